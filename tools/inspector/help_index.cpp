// The help's index: what the plugin is, the host versions at which what it
// registers changes, and its contents.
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

// What changes between two compared versions' registrations, as a phrase:
// "also the controls A and B", "the extension modules X in place of the
// class extensions Y".
static std::string joinCodes(const std::vector<std::string>& names) {
  // Three names give "A, B and C", one name stands alone and an empty list gives an empty text.
  // The first position is tested before the last, or a single name would begin with " and ". Names
  // are escaped here, so callers must not escape the result again.
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i)
    out += std::string(i == 0                  ? ""
                       : i + 1 == names.size() ? " and "
                                               : ", ") +
           "<code>" + esc(names[i]) + "</code>";
  return out;
}

static std::string kindPhrase(const std::string& kind, std::size_t n) {
  // The kinds with an irregular plural or another wording are named one by one; the last line just
  // adds an "s", which would make "classs". Each phrase ends in a space because the names follow
  // directly.
  if (kind == "class") return n == 1 ? "the class " : "the classes ";
  if (kind == "class extension")
    return n == 1 ? "the class extension of " : "the class extensions of ";
  if (kind == "module") return n == 1 ? "the extension module " : "the extension modules ";
  if (kind == "control") return n == 1 ? "the control " : "the controls ";
  return "the " + kind + (n == 1 ? " " : "s ");
}

static std::string registrationsPhrase(
    const std::vector<std::pair<std::string, std::string>>& list) {
  // Keeps the kinds in the order they first appear, where the map alone would sort them. Class A,
  // control C, class B gives "the classes A and B and the control C".
  std::vector<std::string> kinds;
  std::map<std::string, std::vector<std::string>> byKind;
  for (const auto& [kind, name] : list) {
    if (!byKind.count(kind)) kinds.push_back(kind);
    byKind[kind].push_back(name);
  }
  std::string out;
  for (std::size_t i = 0; i < kinds.size(); ++i)
    out += std::string(i == 0                  ? ""
                       : i + 1 == kinds.size() ? " and "
                                               : ", ") +
           kindPhrase(kinds[i], byKind[kinds[i]].size()) + joinCodes(byKind[kinds[i]]);
  return out;
}

// The host versions: the oldest compared at which the plugin registers,
// and each version at which what it registers changes.
static std::string hostsSection(const Help& help) {
  std::size_t oldest = help.versions.size();
  // Leaves out the last compared version, the later host that is no release. A plugin that
  // registers only there has no oldest version, and the section stays empty.
  for (std::size_t i = 0; i + 1 < help.versions.size(); ++i)
    if (!help.declaredByVersion[i].empty()) {
      oldest = i;
      break;
    }
  if (oldest == help.versions.size()) return "";
  // A registration is compared by kind and name only. A change in its members does not show, while
  // a name that moves from class extension to module counts as one lost and one gained.
  auto names = [&](std::size_t v) {
    std::vector<std::pair<std::string, std::string>> list;
    for (const Declared& d : help.declaredByVersion[v]) list.push_back({d.kind, d.name});
    return list;
  };
  std::ostringstream gates;
  // Starts after the oldest version, as the registrations found there are the starting point and
  // no change.
  for (std::size_t v = oldest + 1; v < help.versions.size(); ++v) {
    const auto before = names(v - 1), now = names(v);
    std::vector<std::pair<std::string, std::string>> gained, lost;
    for (const auto& n : now)
      if (std::find(before.begin(), before.end(), n) == before.end()) gained.push_back(n);
    for (const auto& n : before)
      if (std::find(now.begin(), now.end(), n) == now.end()) lost.push_back(n);
    if (gained.empty() && lost.empty()) continue;
    const bool later = v + 1 == help.versions.size();
    std::string what;
    if (!gained.empty() && !lost.empty())
      what = registrationsPhrase(gained) + " in place of " + registrationsPhrase(lost);
    else if (!gained.empty())
      what = "also " + registrationsPhrase(gained);
    else
      what = "no longer " + registrationsPhrase(lost);
    const std::string when = later ? help.text("later-hosts") : "from " + release(help.versions[v]);
    // Only the first character is taken from sentence(), the rest from `when` itself. substr(1)
    // throws on an empty string, so the "later-hosts" text must not be empty. `what` already holds
    // markup and goes in unescaped.
    gates << "<li>" << esc(sentence(when).substr(0, 1)) << esc(when.substr(1)) << ": " << what
          << ".</li>\n";
  }
  // With `oldest` at 0 the plugin registers at the very first version compared, so it may well
  // work on earlier ones; the flag lets the text say so.
  return help.fill("hosts", {{"oldest", release(help.versions[oldest])},
                             {"oldest-compared", oldest == 0 ? "yes" : ""},
                             {"gates", gates.str()}});
}

std::string indexPage(const Help& help) {
  const Report& r = help.report;
  // The values put in later, "version-line", "hosts" and "summary", are set only when there is
  // something to show.
  Values values{{"title", help.title()},
                {"index-intro", help.fill("index-intro")},
                {"installing", help.fill("installing")},
                {"systems", help.fill("systems")}};
  if (!help.version.empty()) values["version-line"] = help.fill("index-version");
  if (!r.declared.empty()) values["hosts"] = hostsSection(help);
  if (help.probed() && help.probe().answering + help.probe().raising > 0) {
    std::string raises;
    std::set<std::string> classes;
    // Keeps what stands before the first colon, or the whole text when there is none. The set
    // sorts the names and drops repeats: "A: x", "A: y" and "B: z" give "A or B".
    for (const std::string& e : help.probe().exceptions) classes.insert(e.substr(0, e.find(':')));
    for (const std::string& c : classes)
      raises += (raises.empty() ? "" : " or ") + std::string("<code>") + esc(c) + "</code>";
    values["summary"] = help.fill(
        "index-summary", {{"raises", raises},
                          {"calls", std::to_string(help.probe().answering + help.probe().raising)},
                          {"answering", std::to_string(help.probe().answering)},
                          {"raising", std::to_string(help.probe().raising)}});
  }
  std::ostringstream contents;
  if (r.declared.empty()) {
    contents << help.fill("nothing-registered") << "\n";
  } else {
    contents << "<h2 id=\"contents\">Contents</h2>\n";
    // Writes the table for one kind, from records that have a page, sorted without regard to case.
    // With no rows it writes no heading either. The sorted pointers refer into the report, which
    // must not change meanwhile.
    auto list = [&](const char* kind, const char* title, const char* id) {
      std::vector<const Declared*> sorted;
      for (const Declared& d : r.declared)
        if (d.kind == kind && help.files.count(d.name)) sorted.push_back(&d);
      std::stable_sort(sorted.begin(), sorted.end(), [](const Declared* a, const Declared* b) {
        return lower(a->name) < lower(b->name);
      });
      std::ostringstream rows;
      for (const Declared* dp : sorted) {
        const Declared& d = *dp;
        int members = 0, events = 0, placeholders = 0;
        // Counts the members of the page's view, so that the numbers agree with the page linked.
        // The placeholder test comes first, which keeps such an event out of the event count:
        // three methods, one event and one placeholder count as 3, 1 and 1.
        for (const Member& m : PageView(d).members)
          ++(isPlaceholderEvent(m) ? placeholders : m.kind == "event" ? events : members);
        auto count = [](std::size_t n, const char* one, const char* many) {
          return ", " + std::to_string(n) + " " + (n == 1 ? one : many);
        };
        // For a module this takes the place of the event count, and a sort it lacks is left out.
        // Other kinds state their events even when there are 0.
        const std::string more =
            d.kind != "module"
                ? ""
                : (d.enums.empty() ? "" : count(d.enums.size(), "enum", "enums")) +
                      (d.structures.empty()
                           ? ""
                           : count(d.structures.size(), "structure", "structures")) +
                      (d.delegates.empty() ? ""
                                           : count(d.delegates.size(), "delegate", "delegates"));
        rows << "<tr><td><a href=\"" << esc(help.files.at(d.name)) << "\"><code>" << esc(d.name)
             << "</code></a></td><td>"
             << (d.superName.empty()
                     ? std::string()
                     : "inherits <code>" + typeLink(help, d.superName) + "</code>; ")
             << members << (members == 1 ? " member" : " members")
             << (d.kind == "module"
                     ? more
                     : std::string(events == 1 ? ", 1 event"
                                               : ", " + std::to_string(events) + " events"))
             << (placeholders
                     ? ", " + std::to_string(placeholders) +
                           (placeholders == 1 ? " placeholder event" : " placeholder events")
                     : "")
             << "</td></tr>\n";
      }
      if (!rows.str().empty())
        contents << "<h3 id=\"" << id << "\">" << title << "</h3>\n<table>\n"
                 << rows.str() << "</table>\n";
    };
    list("class", "Classes", "classes");
    list("control", "Controls", "controls");
    list("module", "Modules", "modules");
    // Everything else the plugin registers, as its records say.
    std::ostringstream others;
    for (const Declared& d : r.declared) {
      // Must name each kind that is listed above or under the extensions; a kind given its own
      // list but not added here would appear twice.
      if (d.kind == "class" || d.kind == "control" || d.kind == "module" ||
          d.kind == "class extension")
        continue;
      others << "<tr><td><code>" << esc(Heading(d)) << "</code></td><td>"
             << esc(UserSummary(help, d)) << "</td></tr>\n";
    }
    if (!others.str().empty())
      contents << "<h3 id=\"others\">Other registrations</h3>\n<table>\n"
               << others.str() << "</table>\n";
    std::ostringstream ext;
    // Takes in modules whether or not they have a page, so one may stand both here and under
    // Modules.
    for (const Declared& d : r.declared)
      if (d.kind == "module" || d.kind == "class extension")
        ext << (ext.str().empty() ? "" : ", ") << "<code>" << esc(d.name) << "</code>";
    contents << "<h3><a href=\"extensions.html\">" << esc(help.text("extensions-title"))
             << "</a></h3>\n";
    if (!ext.str().empty())
      contents << "<p>" << ext.str() << "</p>\n";
    else
      contents << "<p>" << help.fill("no-extension-here") << "</p>\n";
    // The same test decides in WriteHelp whether the page is written; a different one here could
    // leave a dead link.
    if (help.hasCompanions())
      contents << "<h3><a href=\"companions.html\">" << esc(help.text("companions-title"))
               << "</a></h3>\n<p>" << help.fill("companions-summary") << "</p>\n";
    contents << "<h3><a href=\"diagnostics.html\">Diagnostics</a></h3>\n<p>"
             << help.fill("diagnostics-summary") << "</p>\n";
  }
  // Outside the branch above, so these pages are linked even when the plugin registers nothing.
  for (const ExtraPage& p : help.texts().pages())
    contents << "<h3><a href=\"" << esc(p.file) << "\">" << esc(p.title) << "</a></h3>\n";
  values["contents"] = contents.str();
  return page(help, help.title(), help.fill("index", values));
}

}  // namespace inspector::pages
