// The report as an API reference: a section per kind, a table of members
// per record.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "tools/inspector/options.h"
#include "tools/inspector/render.h"

namespace inspector {

namespace {

// A table cell: printable, with its bars escaped.
std::string cell(const std::string& text) {
  std::string out;
  for (char c : Printable(text)) {
    if (c == '|')
      out += "\\|";
    else
      out += c;
  }
  return out;
}

// Gives a fragment meant to be appended straight after "flags ...": it is either empty or begins
// with ", ". Hidden is pulled out of the list, its value dropped, and put last as a plain word, so
// Hidden beside a Group attribute of value x reads: , attributes Group = "x", hidden.
std::string attributesOf(const std::vector<Attribute>& attributes) {
  std::string out;
  bool hidden = false;
  for (const Attribute& a : attributes) {
    if (a.name == "Hidden") {
      hidden = true;
      continue;
    }
    out += (out.empty() ? "" : ", ") + Shown(a.name) + " = \"" + Shown(a.value) + "\"";
  }
  return (out.empty() ? "" : ", attributes " + out) + (hidden ? ", hidden" : "");
}

// An empty list gives an empty string, which the callers test to leave out the "; " before the
// fields.
std::string joined(const std::vector<Text>& texts) {
  std::string out;
  for (const Text& t : texts) out += (out.empty() ? "" : ", ") + Shown(t);
  return out;
}

void renderRecord(std::ostringstream& out, const Declared& d, const std::string& level) {
  out << "\n"
      << level << " " << cell(d.name.empty() ? Heading(d) : d.name)
      << (level.size() > 3 ? " (" + d.kind + ")" : "") << "\n\n";
  if (!d.superName.empty()) out << "Inherits `" << cell(d.superName) << "`. ";
  out << cell(Summary(d)) << ".\n";
  for (const std::string& line : Extras(d)) out << "\n" << cell(line) << ".\n";
  if (!d.slots.empty())
    out << (d.kind.compare(0, 9, "database ") == 0 ? "\nFunctions set: " : "\nBehaviour slots: ")
        << SlotList(d) << ".\n";
  const bool rows =
      !d.members.empty() || !d.enums.empty() || !d.structures.empty() || !d.delegates.empty();
  if (rows) {
    out << "\n| Kind | Declaration | Notes |\n|---|---|---|\n";
    for (const Member& m : d.members)
      out << "| " << m.kind << " | `" << cell(m.declaration) << "` | " << cell(m.detail) << " |\n";
    for (const Enum& e : d.enums) {
      const std::string fields = joined(e.fields);
      out << "| enum | `" << cell("Enum " + Shown(e.name) + (e.type ? " As " + *e.type : ""))
          << "` | " << cell("flags " + HexFlags(e.flags) + attributesOf(e.attributes))
          << (fields.empty() ? "" : "; " + cell(fields)) << " |\n";
    }
    for (const Structure& s : d.structures) {
      const std::string fields = joined(s.fields);
      out << "| structure | `" << cell("Structure " + Shown(s.name)) << "` | "
          << cell("flags " + HexFlags(s.flags) + attributesOf(s.attributes))
          << (fields.empty() ? "" : "; " + cell(fields)) << " |\n";
    }
    for (const Delegate& g : d.delegates)
      out << "| delegate | `" << cell("Delegate " + Shown(g.name) + " " + Shown(g.declaration))
          << "` | " << cell("flags " + HexFlags(g.flags) + attributesOf(g.attributes)) << " |\n";
  }
  for (const Declared& nested : d.nested) renderRecord(out, nested, level + "#");
}

}  // namespace

std::string RenderMarkdown(const Report& report) {
  std::ostringstream out;
  out << "# " << cell(report.pluginName) << " API reference\n\n"
      << "As the " << (report.runtime ? "built application" : "IDE") << " of host version "
      << VersionText(report.hostVersion) << " sees it (plugin-interface version "
      << report.interfaceVersion << ").\n";
  for (const char* wanted : {"version note", "ProductVersion", "FileVersion"}) {
    auto it = std::find_if(
        report.versionInfo.begin(), report.versionInfo.end(),
        [&](const auto& kv) { return kv.first.compare(0, std::strlen(wanted), wanted) == 0; });
    if (it == report.versionInfo.end()) continue;
    out << "\nVersion " << cell(it->second) << ".\n";
    break;
  }
  for (const bool here : {false, true}) {
    std::string lines;
    for (const auto& m : report.missing)
      if (MissingOnlyHere(m) == here)
        lines += "- " + m.kind + " `" + cell(m.name) + "`, asked " + Times(m.count) + "\n";
    if (!lines.empty())
      out << (here ? "\nAsked for and missing in the simulated host only:\n\n"
                   : "\nAsked for and offered by no host of version " +
                         VersionText(report.hostVersion) + ":\n\n")
          << lines;
  }
  const char* sections[][2] = {{"class extension", "Extensions of the host's classes"},
                               {"module", "Modules"},
                               {"class", "Classes"},
                               {"interface", "Interfaces"},
                               {"control", "Controls"},
                               {"mobile control", "Mobile controls"},
                               {"global method", "Global methods"},
                               {"database engine", "Database engines"},
                               {"database cursor", "Database cursors"},
                               {"database table", "Database tables"},
                               {"database connection", "Database connections"}};
  for (auto& section : sections) {
    bool any = false;
    for (const Declared& d : report.declared) {
      if (d.kind != section[0]) continue;
      if (!any) out << "\n## " << section[1] << "\n";
      any = true;
      renderRecord(out, d, "###");
    }
  }
  return out.str();
}

}  // namespace inspector

namespace inspector {

namespace {

std::string markdownWithTail(const std::string& report, const RunTail& t) {
  std::ostringstream out;
  out << report;
  if (!t.pictures.empty() || !t.noDrawingSlot.empty()) out << "\n## Placeholders\n\n";
  for (const auto& p : t.pictures)
    out << "- " << p.control << ", " << p.slot << ": `" << p.file << "`\n";
  for (const auto& c : t.noDrawingSlot)
    out << "- " << Printable(c) << ": no drawing slot, no picture\n";
  for (const bool here : {false, true}) {
    const std::vector<const xojo_plugin_testkit::Missing*> list = MissingWhileDrawing(t, here);
    if (list.empty()) continue;
    out << "\nAsked for while drawing and "
        << (here ? "missing in the simulated host only" : "offered by no host of the version")
        << ":\n\n";
    for (const xojo_plugin_testkit::Missing* m : list)
      out << "- " << m->kind << " " << Printable(m->name) << ", asked " << Times(m->count) << "\n";
  }
  out << PackageAndOutput(t, "\n");
  return out.str();
}

std::string markdownDiff(const DiffResult& d) {
  std::ostringstream out;
  out << "# " << Printable(d.plugin) << ": from host " << VersionText(d.from) << " to host "
      << VersionText(d.to) << " (" << (d.runtime ? "built application" : "IDE")
      << ")\n\n## Gained\n\n";
  for (const auto& line : d.gained) out << "- `" << Printable(line) << "`\n";
  if (d.gained.empty()) out << "Nothing.\n";
  out << "\n## Lost\n\n";
  for (const auto& line : d.lost) out << "- `" << Printable(line) << "`\n";
  if (d.lost.empty()) out << "Nothing.\n";
  return out.str();
}

}  // namespace

const Printer kMarkdownPrinter = {&RenderMarkdown, &markdownWithTail, &markdownDiff};

}  // namespace inspector
