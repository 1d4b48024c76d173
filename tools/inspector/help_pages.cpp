// The pages of what the plugin declares (each class, control and module),
// of the companion types, of diagnostics and the help text's own pages.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/inspector/help_parts.h"

namespace inspector::pages {

// What an event does, from the probe or the record.
static std::string eventText(const Help& help, const Declared& d, const Member& m) {
  // Without a probe run there is nothing observed to report, so the record's own detail stands in,
  // returned as it is and not passed through sentence().
  if (!help.probed()) return m.detail;
  const std::string key = EventKey(d.name, entryText(m));
  auto it = help.probe().raisedBy.find(key);
  // For a class missing from lookedUp, a missing raisedBy entry is an answer in itself: the event
  // reads as never raised, not as untried. Controls and modules don't get this reading.
  const bool classNeverLooks = d.kind == "class" && !help.probe().lookedUp.count(d.name);
  if (it == help.probe().raisedBy.end() && !classNeverLooks)
    return sentence(help.text("not-tried"));
  // The end() test has to come first, since it guards the dereference of `it`. An entry with an
  // empty list means the same here as a class that never looks.
  if (it == help.probe().raisedBy.end() || it->second.empty())
    return sentence(help.text("never-raised"));
  std::string when;
  // Only the first phrase gets the word "raised". Phrases "by Open" and "by Close" give "raised by
  // Open, and by Close", which sentence() then capitalises and ends with a full stop.
  for (const std::string& w : it->second) when += (when.empty() ? "raised " : ", and ") + w;
  return sentence(when);
}

// The sections of a class's or control's members, sorted, each member with
// an anchor; and the page's contents list for them.
static std::string membersSections(const Help& help, const Declared& d, std::string& contents) {
  const std::string heading =
      esc(help.text(help.probed() ? "behaviour-heading" : "record-heading"));
  std::ostringstream out;
  // The keys are pointers into d.members, so d must stay alive and unchanged while the sections
  // are written. anchorsOf walks the same section table with the same filters, so at() below finds
  // every member listed.
  const std::map<const Member*, std::string> anchors = anchorsOf(d);
  for (const MemberSection& s : kMemberSections) {
    const std::vector<const Member*> members = sortedMembers(d, s.takes);
    if (members.empty()) continue;
    // The link's target and the heading's id both come from s.id, so the two must change together.
    // Sections without members get neither.
    contents += "<li><a href=\"#" + std::string(s.id) + "\">" + s.title + "</a> (" +
                std::to_string(members.size()) + ")</li>";
    out << "<h2 id=\"" << s.id << "\">" << s.title << "</h2>\n";
    // Placeholder events are a plain list under their own introduction: they have no behaviour
    // column, and eventText is not asked about them.
    if (std::string(s.id) == "placeholder-events") {
      out << help.fill("placeholder-events") << "\n<ul class=\"members\">\n";
      for (const Member* m : members)
        out << "<li id=\"" << anchors.at(m) << "\"><code>" << declarationHtml(help, m->declaration)
            << "</code></li>\n";
      out << "</ul>\n";
      continue;
    }
    out << "<table class=\"members\">\n<tr><th>Declaration</th><th>" << heading << "</th></tr>\n";
    for (const Member* mp : members) {
      const Member& m = *mp;
      out << "<tr id=\"" << anchors.at(mp) << "\"><td><code>"
          << declarationHtml(help, m.declaration) << "</code></td>";
      if (m.kind == "event") {
        out << "<td>" << esc(eventText(help, d, m)) << "</td>";
      } else if (!help.probed() || m.kind == "constant") {
        // A constant has nothing to call, so its value comes from the record even when the probe
        // ran.
        out << "<td>" << esc(UserDetail(help, m)) << "</td>";
      } else {
        auto it = help.probe().behaviour.find(MemberKey(d.name, m.shared, entryText(m)));
        std::string text =
            it == help.probe().behaviour.end() ? help.text("not-called") : it->second;
        // The note comes from fill() and is already HTML. behaviourCell escapes the text but
        // appends the note as it stands, so plain text must not be passed as the note.
        const std::string note =
            m.shared ? help.fill("shared-note-" + memberName(entryText(m))) : "";
        out << behaviourCell(text, note);
      }
      out << "</tr>\n";
    }
    out << "</table>\n";
  }
  return out.str();
}

// A module's enums, structures and delegates, and the records it nests.
static std::string moduleSections(const Help& help, const Declared& d, std::string& contents) {
  std::ostringstream out;
  // Adds the contents entry and opens the table; the caller writes the rows and must close the
  // table itself.
  auto section = [&](const char* id, const char* title, std::size_t n) {
    contents += "<li><a href=\"#" + std::string(id) + "\">" + title + "</a> (" + std::to_string(n) +
                ")</li>";
    out << "<h2 id=\"" << id << "\">" << title << "</h2>\n<table class=\"members\">\n";
  };
  auto fields = [](const std::vector<Text>& texts) {
    std::string list;
    // The explicit std::string makes this a string concatenation; two bare literals could not be
    // added.
    for (const Text& t : texts)
      list += (list.empty() ? "" : "<br/>") + std::string("<code>") + esc(Shown(t)) + "</code>";
    return list;
  };
  if (!d.enums.empty()) {
    section("enums", "Enums", d.enums.size());
    // The "enum-" prefix, like "structure-" and "delegate-" below, keeps the ids apart when an
    // enum and a structure share a name.
    for (const Enum& e : d.enums)
      out << "<tr id=\"enum-" << esc(anchorOf(Shown(e.name))) << "\"><td><code>Enum "
          << esc(Shown(e.name)) << (e.type ? " As " + declarationHtml(help, *e.type) : "")
          << "</code></td><td>" << fields(e.fields) << "</td></tr>\n";
    out << "</table>\n";
  }
  if (!d.structures.empty()) {
    section("structures", "Structures", d.structures.size());
    for (const Structure& st : d.structures)
      out << "<tr id=\"structure-" << esc(anchorOf(Shown(st.name))) << "\"><td><code>Structure "
          << esc(Shown(st.name)) << "</code></td><td>" << fields(st.fields) << "</td></tr>\n";
    out << "</table>\n";
  }
  if (!d.delegates.empty()) {
    section("delegates", "Delegates", d.delegates.size());
    for (const Delegate& g : d.delegates) {
      const std::string declaration = Shown(g.declaration);
      // A parameter list follows the name directly, as in "Delegate Done(ok As Boolean)"; a
      // declaration that starts otherwise is set off by a space.
      out << "<tr id=\"delegate-" << esc(anchorOf(Shown(g.name))) << "\"><td><code>Delegate "
          << esc(Shown(g.name)) << (declaration.compare(0, 1, "(") == 0 ? "" : " ")
          << declarationHtml(help, declaration) << "</code></td><td></td></tr>\n";
    }
    out << "</table>\n";
  }
  if (!d.nested.empty()) {
    section("nested", "Nested declarations", d.nested.size());
    for (const Declared& n : d.nested)
      out << "<tr><td><code>" << esc(Heading(n)) << "</code></td><td></td></tr>\n";
    out << "</table>\n";
  }
  return out.str();
}

std::string declaredPage(const Help& help, const Declared& whole) {
  // This local copy must outlive the section calls, which take pointers to its members. `whole` is
  // still needed below to tell whether the view left anything out.
  const Declared d = PageView(whole);
  std::ostringstream body;
  bool control = d.kind == "control";
  const std::string word = control ? "Control " : d.kind == "module" ? "Module " : "Class ";
  body << "<h1>" << word << "<code>" << esc(d.name) << "</code></h1>\n";
  std::string contents;
  // The section writers also append to `contents`, so they run before the body is put together,
  // although the contents list is printed above the members.
  std::string members = membersSections(help, d, contents);
  if (d.kind == "module") {
    members += moduleSections(help, d, contents);
    // PageView only removes members, so differing counts mean that extensions were left out: 5 in
    // the record and 3 in the view puts the pointer to the extensions page here.
    if (d.members.size() != whole.members.size())
      body << "<p>Its extensions of the host's classes are on the <a href=\"extensions.html\">"
           << esc(help.text("extensions-title")) << "</a> page.</p>\n";
  }
  if (!d.superName.empty()) {
    const std::string foreign =
        help.companions.count(d.superName) ? help.fill("foreign-superclass") : "";
    body << "<p>Inherits <code>" << typeLink(help, d.superName) << "</code>"
         << (foreign.empty() ? "" : " <span class=\"note\">(" + foreign + ")</span>") << ".</p>\n";
  }
  if (control) {
    body << help.fill("control-intro", {{"width", std::to_string(d.defaultWidth)},
                                        {"height", std::to_string(d.defaultHeight)},
                                        {"icon", std::to_string(d.paletteIcon)},
                                        {"control-note", help.fill("control-note")}})
         << "\n";
    auto failure = help.probe().pictureFailures.find(d.name);
    // A picture takes precedence over a recorded failure. A control with neither gets no figure
    // and no message.
    if (help.probe().pictures.count(d.name)) {
      std::string pictures;
      // The default size comes first, and the doubled picture is added only if the probe has one.
      // A control 80 wide gets images of width 80 and 160.
      for (bool twice : {false, true}) {
        if (twice && !help.probe().picturesTwice.count(d.name)) continue;
        const int scale = twice ? 2 : 1;
        // pictureFile looks the control up with files.at() and throws if it has no page there. It
        // swaps the ".html" ending, so "Gauge.html" gives "Gauge-placeholder.svg" and
        // "Gauge-placeholder-2x.svg".
        pictures += "<img src=\"" + esc(pictureFile(help, d.name, twice)) + "\" width=\"" +
                    std::to_string(d.defaultWidth * scale) + "\" height=\"" +
                    std::to_string(d.defaultHeight * scale) + "\" alt=\"" + esc(d.name) +
                    (twice ? " at twice its default size" : " at its default size") + "\"/>";
      }
      body << help.fill("figure", {{"pictures", pictures},
                                   {"name", d.name},
                                   {"width", std::to_string(d.defaultWidth)},
                                   {"height", std::to_string(d.defaultHeight)}})
           << "\n";
    } else if (failure != help.probe().pictureFailures.end()) {
      body << help.fill("no-picture", {{"what", failure->second}, {"name", d.name}}) << "\n";
    }
  }
  if (!contents.empty()) body << "<ul class=\"contents\">" << contents << "</ul>\n";
  body << members;
  return page(help, word + d.name, body.str());
}

// The companion types: each with the pages and members that name it.
std::string companionsPage(const Help& help) {
  std::ostringstream body;
  const std::string title = help.text("companions-title");
  body << "<h1>" << esc(title) << "</h1>\n" << help.fill("companions-intro") << "\n";
  std::vector<std::string> names;
  for (const auto& [name, uses] : help.companions) names.push_back(name);
  // The map orders names by byte, putting "Zone" before "area"; this sort ignores case. Being
  // stable, it keeps the map's order for names that differ only in case.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  body << "<table class=\"members\">\n<tr><th>Type</th><th>Named by</th></tr>\n";
  for (const std::string& name : names) {
    std::string uses;
    std::set<std::string> seen;
    for (const Help::Use& u : help.companions.at(name)) {
      // A use without an anchor links to the page as a whole.
      const std::string link = "<a href=\"" + esc(u.page) +
                               (u.anchor.empty() ? "" : "#" + esc(u.anchor)) + "\"><code>" +
                               esc(u.what) + "</code></a>";
      // The finished link is the key, so a use repeated with the same page, anchor and text is
      // listed once, at its first place.
      if (seen.insert(link).second) uses += (uses.empty() ? "" : ", ") + link;
    }
    // typeLink points at "companions.html#" plus anchorOf(name), so this id must be built the same
    // way or those links miss their row.
    body << "<tr id=\"" << esc(anchorOf(name)) << "\"><td><code>" << esc(name) << "</code></td><td>"
         << uses << "</td></tr>\n";
  }
  body << "</table>\n";
  return page(help, title, body.str());
}

// The page's text is the section named "page " plus its file name, so "faq.html" is filled from
// "page faq.html". The list of raising members is supplied to every such page, whichever one uses
// it.
std::string extraPage(const Help& help, const ExtraPage& p) {
  return page(help, p.title,
              "<h1>" + esc(p.title) + "</h1>\n" +
                  help.fill("page " + p.file, {{"raising-members", raisingMembers(help)}}) + "\n");
}

// Every line ends in a newline, the last one included; an empty log gives an empty string.
static std::string linesBlock(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += esc(line) + "\n";
  return out;
}

std::string diagnosticsPage(const Help& help) {
  // The owners of the trace switch's shared property, where the texts name one.
  std::ostringstream owners;
  // If the texts name no property, the owners stay empty. The name is compared exactly, case
  // included, and only with shared properties of top-level records that are not modules.
  const std::string property = help.texts().get("trace-property");
  for (const Declared& d : help.report.declared)
    for (const Member& m : d.members)
      if (!property.empty() && d.kind != "module" && m.kind == "property" && m.shared &&
          memberName(entryText(m)) == property)
        owners << (owners.str().empty() ? "" : ", ") << "<code>" << esc(d.name) << "."
               << esc(property) << "</code>";
  Values values{{"owners", owners.str()},
                {"startup-lines", linesBlock(help.report.log)},
                {"traced-lines", linesBlock(help.tracedLines)},
                {"traced-call", help.tracedCall},
                {"trace-environment", help.texts().get("trace-environment")}};
  return page(help, "Diagnostics", help.fill("diagnostics", values));
}

}  // namespace inspector::pages
