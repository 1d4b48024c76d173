// The report for a person: the record texts as the host language writes
// declarations, each record's details in comments.
#include <cstdio>
#include <sstream>

#include "tools/inspector/options.h"
#include "tools/inspector/render.h"

namespace inspector {

namespace {

// Joins the attributes as name = "value" pairs. The comma depends on whether `out` already holds
// something, not on position, so a skipped Hidden in front leaves no stray separator: Hidden, A, B
// gives A = "1", B = "2". entryDetail prints Hidden as a plain word instead.
std::string attributeText(const std::vector<Attribute>& attributes) {
  std::string out;
  for (const Attribute& a : attributes) {
    if (a.name == "Hidden") continue;
    out += (out.empty() ? "" : ", ") + Shown(a.name) + " = \"" + Shown(a.value) + "\"";
  }
  return out;
}

// The flags, attributes and hidden mark of an enum, structure or delegate.
std::string entryDetail(std::uint32_t flags, const std::vector<Attribute>& attributes) {
  std::string s = "flags " + HexFlags(flags);
  // Empty when there are no attributes and also when Hidden is the only one, so the word
  // "attributes" is not printed without a list behind it.
  const std::string more = attributeText(attributes);
  if (!more.empty()) s += ", attributes " + more;
  for (const Attribute& a : attributes)
    if (a.name == "Hidden") {
      s += ", hidden";
      break;
    }
  return s;
}

// One record and what it nests, each line printable, indented by `pad`.
void renderRecord(std::ostringstream& out, const Declared& d, const std::string& pad) {
  // Each line of the record passes through Printable here, so the code below need not do it; `pad`
  // is the record's own depth and `indent` the depth within it.
  auto line = [&](const std::string& indent, const std::string& text) {
    out << pad << indent << Printable(text) << "\n";
  };
  const std::string summary = Summary(d);
  line("", Heading(d) + (summary.empty() ? "" : "    ' " + summary));
  // A global method is its heading alone: leaving here also skips Closing, so no end line is
  // written for it.
  if (d.kind == "global method") return;
  for (const std::string& extra : Extras(d)) line("  ", "' " + extra);
  for (const Member& m : d.members)
    line("  ", m.declaration + (m.detail.empty() ? "" : "    ' " + m.detail));
  for (const Enum& e : d.enums) {
    line("  ", "Enum " + Shown(e.name) + (e.type ? " As " + *e.type : "") + "    ' " +
                   entryDetail(e.flags, e.attributes));
    for (const Text& f : e.fields) line("    ", Shown(f));
    line("  ", "End Enum");
  }
  for (const Structure& s : d.structures) {
    line("  ", "Structure " + Shown(s.name) + "    ' " + entryDetail(s.flags, s.attributes));
    for (const Text& f : s.fields) line("    ", Shown(f));
    line("  ", "End Structure");
  }
  for (const Delegate& g : d.delegates) {
    const std::string declaration = Shown(g.declaration);
    // A declaration that opens with a parenthesis joins the name directly, as in Name(x); others
    // get a space. On an empty string compare(0, 1, ...) is nonzero, not an error, so that case
    // takes the space too.
    line("  ", "Delegate " + Shown(g.name) + (declaration.compare(0, 1, "(") == 0 ? "" : " ") +
                   declaration + "    ' " + entryDetail(g.flags, g.attributes));
  }
  // The 9 characters compared include the space, so a kind that merely begins with "database" as
  // part of a longer word does not match.
  if (!d.slots.empty())
    line("  ", (d.kind.compare(0, 9, "database ") == 0 ? "' functions: " : "' behaviour: ") +
                   SlotList(d));
  // Nested records come before this record's closing line, which keeps them inside it, two columns
  // deeper for each level.
  for (const Declared& nested : d.nested) renderRecord(out, nested, pad + "  ");
  line("", Closing(d));
}

}  // namespace

std::string RenderText(const Report& report) {
  std::ostringstream out;
  out << Printable(report.pluginName) << " in host version " << VersionText(report.hostVersion)
      << ", " << (report.runtime ? "built application" : "IDE") << "\n";
  // A negative number stands for no report; 0 is printed as a version.
  out << "plugin-interface version "
      << (report.interfaceVersion < 0 ? std::string("not reported")
                                      : std::to_string(report.interfaceVersion))
      << "\n";
  if (!report.versionInfo.empty()) {
    out << "version information of the file: " << report.versionInfo.size() << "\n";
    for (const auto& [key, value] : report.versionInfo)
      out << "  " << Printable(key) << ": " << Printable(value) << "\n";
  }
  out << "debug lines during start-up: " << report.log.size() << "\n";
  for (const auto& line : report.log) out << "  | " << Printable(line) << "\n";
  // What no host of the version offers, and what only the simulated host lacks.
  for (const bool here : {false, true}) {
    // The matches are gathered in a buffer of their own because the heading, written first, needs
    // their count. A pass without matches still prints its heading, with 0.
    std::ostringstream lines;
    int n = 0;
    for (const auto& m : report.missing)
      if (MissingOnlyHere(m) == here) {
        lines << "  " << m.kind << " " << Printable(m.name) << ", asked " << Times(m.count) << "\n";
        ++n;
      }
    out << (here ? "asked for and missing in the simulated host only: "
                 : "asked for and offered by no host of version " +
                       VersionText(report.hostVersion) + ": ")
        << n << "\n"
        << lines.str();
  }
  out << "registered, in order: " << report.declared.size() << "\n";
  for (const Declared& d : report.declared) {
    out << "\n";
    renderRecord(out, d, "");
  }
  return out.str();
}

}  // namespace inspector

namespace inspector {

namespace {

std::string textWithTail(const std::string& report, const RunTail& t) {
  std::ostringstream out;
  out << report;
  for (const auto& p : t.pictures) out << "drew " << p.file << "\n";
  for (const auto& c : t.noDrawingSlot) out << Printable(c) << ": no drawing slot, no picture\n";
  for (const bool here : {false, true}) {
    const std::vector<const xojo_plugin_testkit::Missing*> list = MissingWhileDrawing(t, here);
    // Unlike the lists in RenderText, a group with nothing in it gets no heading at all.
    if (list.empty()) continue;
    out << "asked for while drawing and "
        << (here ? "missing in the simulated host only" : "offered by no host of the version")
        << ": " << list.size() << "\n";
    for (const xojo_plugin_testkit::Missing* m : list)
      out << "  " << m->kind << " " << Printable(m->name) << ", asked " << Times(m->count) << "\n";
  }
  out << PackageAndOutput(t, "");
  return out.str();
}

std::string textDiff(const DiffResult& d) {
  std::ostringstream out;
  out << "from host " << VersionText(d.from) << " to host " << VersionText(d.to) << " ("
      << (d.runtime ? "built application" : "IDE") << "):\n";
  for (const auto& line : d.gained) out << "+ " << Printable(line) << "\n";
  for (const auto& line : d.lost) out << "- " << Printable(line) << "\n";
  out << d.gained.size() << " gained, " << d.lost.size() << " lost\n";
  return out.str();
}

}  // namespace

// The initialisers are positional and must keep the member order of Printer. textWithTail and
// textDiff have internal linkage, so other sources can reach them only through these pointers.
const Printer kTextPrinter = {&RenderText, &textWithTail, &textDiff};

}  // namespace inspector
