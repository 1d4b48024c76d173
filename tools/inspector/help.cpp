#include "tools/inspector/help.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "xojo_plugin_testkit/testkit.h"
#include "interface/declared_types.h"
#include "interface/host_versions.h"
#include "tools/inspector/binary.h"
#include "tools/inspector/channel.h"
#include "tools/inspector/draw.h"
#include "tools/inspector/files.h"
#include "tools/inspector/options.h"
#include "tools/inspector/declared.h"
#include "tools/inspector/render.h"

namespace inspector {

namespace {

namespace fs = std::filesystem;
using xojo_plugin_testkit::Host;

// Every text that reaches a page from a record or a line goes through here.
std::string esc(const std::string& text) { return XmlEscape(text); }

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// A file name for a page: letters, digits, '-' and '_' only, so that no name
// from a record can leave the folder or break a link.
std::string pageFile(const std::string& name, std::set<std::string>& taken) {
  std::string stem;
  for (char c : name)
    stem += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
  if (stem.empty()) stem = "unnamed";
  std::string lowered = lower(stem);
  if (lowered == "index" || lowered == "extensions" || lowered == "diagnostics" || lowered == "companions")
    stem += "_page";
  std::string file = stem + ".html";
  for (int n = 2; taken.count(lower(file)); ++n) file = stem + "-" + std::to_string(n) + ".html";
  taken.insert(lower(file));
  return file;
}

// The declaration without "Shared " and the word that says what it is
// ("Property ", "Function ", "Sub ", "Event ", "Const "): the text of the
// member's record entry.
std::string entryText(const Member& m) {
  std::string d = m.declaration;
  if (startsWith(d, "Shared ")) d.erase(0, 7);
  std::size_t space = d.find(' ');
  return space == std::string::npos ? d : d.substr(space + 1);
}

// The member's name: the identifier its entry text starts with.
std::string memberName(const std::string& entry) {
  std::size_t end = 0;
  while (end < entry.size() &&
         (std::isalnum(static_cast<unsigned char>(entry[end])) || entry[end] == '_'))
    ++end;
  return entry.substr(0, end);
}

// "extends ref as TextField" in a module method: the host class it extends.
std::string extendedClass(const std::string& entry) {
  std::string l = lower(entry);
  std::size_t at = l.find("(extends ");
  if (at == std::string::npos) return "";
  std::size_t as = l.find(" as ", at);
  if (as == std::string::npos) return "";
  std::size_t start = as + 4, end = start;
  while (end < entry.size() && entry[end] != ',' && entry[end] != ')' && entry[end] != ' ') ++end;
  return entry.substr(start, end - start);
}

// A host version as the host's users write it: the release it names
// (2021r3), else its number (2013.0).
std::string release(double version) {
  const std::string name = ReleaseName(version);
  return name.empty() ? VersionNumber(version) : name;
}

// A probe's phrase as a sentence: capitalised, its clauses after "; "
// sentences of their own, with a full stop.
std::string sentence(const std::string& phrase) {
  if (phrase.empty()) return phrase;
  std::string out;
  bool start = true;
  for (std::size_t i = 0; i < phrase.size(); ++i) {
    if (phrase.compare(i, 2, "; ") == 0) {
      out += ". ";
      ++i;
      start = true;
      continue;
    }
    char c = phrase[i];
    if (start && std::islower(static_cast<unsigned char>(c))) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    start = false;
    out += c;
  }
  const bool quotedStop = out.size() >= 4 && out.compare(out.size() - 4, 4, ".\u201D") == 0;
  if (out.back() != '.' && !quotedStop) out += '.';
  return out;
}

// An id for an anchor: letters, digits, '-' and '_' of the text.
std::string anchorOf(const std::string& text) {
  std::string id;
  for (char c : text) id += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
  return id.empty() ? "unnamed" : id;
}

// Whether the event is a placeholder: its name begins with an underscore.
bool isPlaceholderEvent(const Member& m) {
  return m.kind == "event" && !entryText(m).empty() && entryText(m)[0] == '_';
}

// The classes of the host's own framework that plugins' declarations name
// (any case), beside the value types of the interface.
constexpr const char* kHostClasses[] = {
    "Object", "Variant", "Auto", "MemoryBlock", "FolderItem", "MenuItem", "Graphics", "Picture",
    "Window", "DesktopWindow", "Control", "DesktopControl", "RectControl", "DesktopUIControl",
    "Canvas", "DesktopCanvas", "TextField", "DesktopTextField", "TextArea", "DesktopTextArea",
    "Label", "DesktopLabel", "StaticText", "SearchField", "DesktopSearchField", "RuntimeException",
    "Date", "DateTime", "Dictionary", "Timer", "Thread", "Font", "StyledText", "Pair", "JSONItem",
    "TextInputStream", "TextOutputStream", "BinaryStream", "Application", "DesktopApplication",
    "ConsoleApplication", "Clipboard", "Point", "Size", "Rect", "Region", "TextEncoding"};

bool isHostType(const std::string& name) {
  const std::string l = lower(name);
  for (const auto& t : nstext::kHostTypeNames)
    if (lower(t.name) == l) return true;
  for (const char* c : kHostClasses)
    if (lower(c) == l) return true;
  return false;
}

// The type names of a declaration: each identifier after the word "as".
std::vector<std::string> typesOf(const std::string& declaration) {
  std::vector<std::string> types;
  const std::string l = lower(declaration);
  for (std::size_t at = l.find(" as "); at != std::string::npos; at = l.find(" as ", at + 1)) {
    std::size_t start = at + 4;
    while (start < l.size() && l[start] == ' ') ++start;
    std::size_t end = start;
    while (end < l.size() && (std::isalnum(static_cast<unsigned char>(l[end])) || l[end] == '_' || l[end] == '.')) ++end;
    if (end > start) types.push_back(declaration.substr(start, end - start));
  }
  return types;
}

// --- the extensions through the host versions ------------------------------------

// The host versions compared: every release from 2000 up to the version of
// the help, then a far later host.
std::vector<double> comparedVersions(double newest) {
  std::vector<double> versions;
  for (int year = 2000; year <= static_cast<int>(newest); ++year)
    for (int release = 0; release <= 5; ++release) {
      double v = year + release / 100.0;
      if (v <= newest + 1e-9) versions.push_back(v);
    }
  if (versions.empty() || versions.back() < newest - 1e-9) versions.push_back(newest);
  versions.push_back(nstext::host_version::kClassExtensionsAgain);
  return versions;
}

struct Form {
  std::string how;  // "class extension of X" or "extension module M"
  std::vector<std::string> declarations;
  bool operator==(const Form& o) const { return how == o.how; }
};

struct Extension {
  std::string hostClass, member;
  std::vector<std::optional<Form>> byVersion;  // parallel to the compared versions
};

// One entry per (host class, member name): how it arrives at each version.
std::vector<Extension> extensionHistory(const std::vector<double>& versions,
                                        const std::vector<std::vector<Declared>>& declared) {
  std::vector<Extension> list;
  std::map<std::string, std::size_t> index;
  for (std::size_t v = 0; v < versions.size(); ++v) {
    for (const Declared& d : declared[v]) {
      if (d.kind != "class extension" && d.kind != "module") continue;
      for (const Member& m : d.members) {
        std::string entry = entryText(m);
        std::string hostClass = d.kind == "module" ? extendedClass(entry) : d.name;
        if (hostClass.empty()) continue;  // a module's own members: not an extension
        std::string name = memberName(entry);
        std::string key = hostClass + "." + name;
        auto [it, added] = index.emplace(key, list.size());
        if (added) list.push_back({hostClass, name, std::vector<std::optional<Form>>(versions.size())});
        auto& slot = list[it->second].byVersion[v];
        if (!slot) slot = Form{d.kind == "module" ? "extension module " + d.name : "class extension of " + d.name, {}};
        slot->declarations.push_back(m.declaration);
      }
    }
  }
  return list;
}

// The compared versions' last is a later host than any release: one that
// takes class extensions again. It is named by what it does, never by its
// number.
std::string rangesText(const std::vector<double>& versions, const Extension& e, const std::string& laterHosts) {
  std::string out;
  const std::size_t later = versions.size() - 1;
  for (std::size_t i = 0; i < versions.size();) {
    if (!e.byVersion[i]) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < versions.size() && e.byVersion[j + 1] && *e.byVersion[j + 1] == *e.byVersion[i]) ++j;
    // A change of form starts the next range; an end is shown only where the
    // member disappears.
    std::string span = i == later ? laterHosts : "from " + release(versions[i]) + (i == 0 ? " or earlier" : "");
    if (j + 1 < versions.size() && !e.byVersion[j + 1]) span += " to " + release(versions[j]);
    out += "<li>" + esc(span) + ": " + esc(e.byVersion[i]->how) + "</li>";
    i = j + 1;
  }
  return "<ul class=\"versions\">" + out + "</ul>";
}

// --- pages ---------------------------------------------------------------------------

struct Help {
  const HelpRequest& request;
  Report report;
  std::map<std::string, std::string> files;  // declared name: page
  std::vector<double> versions;
  std::vector<std::vector<Declared>> declaredByVersion;  // parallel to versions
  std::vector<Extension> extensions;
  std::vector<std::string> tracedLines;  // a traced start-up, and one traced call
  std::string tracedCall;                // the member of that call
  std::string version;                   // what the plugin's file says of its version
  // Types named in declarations that neither the host nor the plugin
  // declares, by name, with where each is named (page, anchor, what).
  struct Use {
    std::string page, anchor, what;
  };
  std::map<std::string, std::vector<Use>> companions;
  const Texts& texts() const { return request.texts; }
  const Probe& probe() const { return request.probe; }
  bool probed() const { return request.probe.ran; }
  // The section `name` as HTML, filled with the common values and `more`
  // (escaped).
  std::string fill(const std::string& name, Values more = {}) const {
    return Fill(texts().get(name), common(std::move(more)), &esc);
  }
  // The section `name` as plain text, to be escaped where it is used.
  std::string text(const std::string& name, Values more = {}) const {
    return Fill(texts().get(name), common(std::move(more)), &same);
  }
  static std::string same(const std::string& s) { return s; }
  Values common(Values more) const {
    more.emplace("plugin", report.pluginName);
    more.emplace("host", hostNote());
    more.emplace("release", release(report.hostVersion));
    more.emplace("interface", std::to_string(report.interfaceVersion));
    more.emplace("version", version);
    return more;
  }
  std::string hostNote() const {
    return runtimeNote(report.runtime) + release(report.hostVersion);
  }
  static std::string runtimeNote(bool runtime) { return runtime ? "an application built with " : "the IDE of "; }
  std::string title() const { return text("title"); }
  bool hasCompanions() const { return !companions.empty(); }
};

// A type name as a link: to the plugin's page of the class or control, or
// to the companion types' entry; else as it is.
std::string typeLink(const Help& help, const std::string& name) {
  auto page = help.files.find(name);
  if (page != help.files.end()) return "<a href=\"" + esc(page->second) + "\">" + esc(name) + "</a>";
  if (help.companions.count(name))
    return "<a href=\"companions.html#" + esc(anchorOf(name)) + "\">" + esc(name) + "</a>";
  return esc(name);
}

// A declaration, escaped, each type after "as" linked where it has a page
// or is a companion type.
std::string declarationHtml(const Help& help, const std::string& declaration) {
  std::string out;
  const std::string l = lower(declaration);
  std::size_t done = 0;
  for (std::size_t at = l.find(" as "); at != std::string::npos; at = l.find(" as ", at + 1)) {
    std::size_t start = at + 4;
    while (start < l.size() && l[start] == ' ') ++start;
    std::size_t end = start;
    while (end < l.size() && (std::isalnum(static_cast<unsigned char>(l[end])) || l[end] == '_' || l[end] == '.')) ++end;
    if (end == start || start < done) continue;
    out += esc(declaration.substr(done, start - done)) + typeLink(help, declaration.substr(start, end - start));
    done = end;
  }
  return out + esc(declaration.substr(done));
}

// The nav bar: the fixed pages, the companion types and the help text's
// own pages.
std::string navigation(const Help& help) {
  std::string nav = "<a href=\"index.html\">Contents</a><a href=\"extensions.html\">Extensions</a>"
                    "<a href=\"diagnostics.html\">Diagnostics</a>";
  if (help.hasCompanions())
    nav += "<a href=\"companions.html\">" + esc(help.text("companions-title")) + "</a>";
  for (const ExtraPage& p : help.texts().pages()) nav += "<a href=\"" + esc(p.file) + "\">" + esc(p.title) + "</a>";
  return nav;
}

std::string page(const Help& help, const std::string& title, const std::string& body) {
  return help.fill("page", {{"title", title}, {"style", help.texts().get("style")}, {"nav", navigation(help)},
                            {"body", body}}) +
         "\n";
}

std::string behaviourCell(const std::string& text, const std::string& note) {
  const bool raises = startsWith(text, "raises") || text.find("; assigning raises") != std::string::npos;
  return std::string(raises ? "<td class=\"raises\">" : "<td>") + esc(sentence(text)) +
         (note.empty() ? "" : " " + note) + "</td>";
}

// Members in the order a reader looks them up: by name, ignoring case, then
// by declaration.
std::vector<const Member*> sortedMembers(const Declared& d, bool (*takes)(const Member&)) {
  std::vector<const Member*> list;
  for (const Member& m : d.members)
    if (takes(m)) list.push_back(&m);
  std::stable_sort(list.begin(), list.end(), [](const Member* a, const Member* b) {
    const std::string na = lower(memberName(entryText(*a))), nb = lower(memberName(entryText(*b)));
    if (na != nb) return na < nb;
    return lower(a->declaration) < lower(b->declaration);
  });
  return list;
}

// The anchor of a member, unique on its page.
std::string memberAnchor(const std::string& section, const Member& m, std::set<std::string>& taken) {
  const std::string stem = section + "-" + anchorOf(memberName(entryText(m)));
  std::string id = stem;
  for (int n = 2; taken.count(id); ++n) id = stem + "-" + std::to_string(n);
  taken.insert(id);
  return id;
}

struct MemberSection {
  const char* id;
  const char* title;
  bool (*takes)(const Member&);
};
constexpr MemberSection kMemberSections[] = {
    {"properties", "Properties", [](const Member& m) { return m.kind == "property" && !m.shared; }},
    {"methods", "Methods", [](const Member& m) { return m.kind == "method" && !m.shared; }},
    {"shared", "Shared members", [](const Member& m) { return m.shared && m.kind != "constant"; }},
    {"constants", "Constants", [](const Member& m) { return m.kind == "constant"; }},
    {"events", "Events", [](const Member& m) { return m.kind == "event" && !isPlaceholderEvent(m); }},
    {"placeholder-events", "Placeholder events", [](const Member& m) { return isPlaceholderEvent(m); }},
};

// The anchor of each member of a page, as its sections list them.
std::map<const Member*, std::string> anchorsOf(const Declared& d) {
  std::map<const Member*, std::string> anchors;
  std::set<std::string> taken;
  for (const MemberSection& s : kMemberSections) {
    const std::string id = s.id;
    const std::string section = id == "events" || id == "placeholder-events" ? "event" : id;
    for (const Member* m : sortedMembers(d, s.takes)) anchors[m] = memberAnchor(section, *m, taken);
  }
  return anchors;
}

// The anchor of an extension's row on the extensions page.
std::string extensionAnchor(const std::string& hostClass, const std::string& member) {
  return anchorOf(hostClass) + "-" + anchorOf(member);
}

// What an event does, from the probe or the record.
std::string eventText(const Help& help, const Declared& d, const Member& m) {
  if (!help.probed()) return m.detail;
  const std::string key = EventKey(d.name, entryText(m));
  auto it = help.probe().raisedBy.find(key);
  const bool classNeverLooks = d.kind == "class" && !help.probe().lookedUp.count(d.name);
  if (it == help.probe().raisedBy.end() && !classNeverLooks) return sentence(help.text("not-tried"));
  if (it == help.probe().raisedBy.end() || it->second.empty()) return sentence(help.text("never-raised"));
  std::string when;
  for (const std::string& w : it->second) when += (when.empty() ? "raised " : ", and ") + w;
  return sentence(when);
}

// The sections of a class's or control's members, sorted, each member with
// an anchor; and the page's contents list for them.
std::string membersSections(const Help& help, const Declared& d, std::string& contents) {
  const std::string heading = esc(help.text(help.probed() ? "behaviour-heading" : "record-heading"));
  std::ostringstream out;
  const std::map<const Member*, std::string> anchors = anchorsOf(d);
  for (const MemberSection& s : kMemberSections) {
    const std::vector<const Member*> members = sortedMembers(d, s.takes);
    if (members.empty()) continue;
    contents += "<li><a href=\"#" + std::string(s.id) + "\">" + s.title + "</a> (" + std::to_string(members.size()) + ")</li>";
    out << "<h2 id=\"" << s.id << "\">" << s.title << "</h2>\n";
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
      } else if (!help.probed()) {
        out << "<td>" << esc(m.detail) << "</td>";
      } else if (m.kind == "constant") {
        out << "<td>" << esc(sentence(help.text("constant-text"))) << "</td>";
      } else {
        auto it = help.probe().behaviour.find(MemberKey(d.name, m.shared, entryText(m)));
        std::string text = it == help.probe().behaviour.end() ? help.text("not-called") : it->second;
        const std::string note = m.shared ? help.fill("shared-note-" + memberName(entryText(m))) : "";
        out << behaviourCell(text, note);
      }
      out << "</tr>\n";
    }
    out << "</table>\n";
  }
  return out.str();
}

// The picture files of a control: its placeholder at the default size and
// at twice that size, beside the page.
std::string pictureFile(const Help& help, const std::string& control, bool twice) {
  const std::string stem = help.files.at(control).substr(0, help.files.at(control).size() - 5);
  return stem + (twice ? "-placeholder-2x.svg" : "-placeholder.svg");
}

std::string declaredPage(const Help& help, const Declared& d) {
  std::ostringstream body;
  bool control = d.kind == "control";
  body << "<h1>" << (control ? "Control " : "Class ") << "<code>" << esc(d.name) << "</code></h1>\n";
  std::string contents;
  const std::string members = membersSections(help, d, contents);
  if (!d.superName.empty()) {
    const std::string foreign = help.companions.count(d.superName) ? help.fill("foreign-superclass") : "";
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
    if (help.probe().pictures.count(d.name)) {
      std::string pictures;
      for (bool twice : {false, true}) {
        if (twice && !help.probe().picturesTwice.count(d.name)) continue;
        const int scale = twice ? 2 : 1;
        pictures += "<img src=\"" + esc(pictureFile(help, d.name, twice)) + "\" width=\"" +
                    std::to_string(d.defaultWidth * scale) + "\" height=\"" + std::to_string(d.defaultHeight * scale) +
                    "\" alt=\"" + esc(d.name) + (twice ? " at twice its default size" : " at its default size") + "\"/>";
      }
      body << help.fill("figure", {{"pictures", pictures}, {"name", d.name},
                                   {"width", std::to_string(d.defaultWidth)},
                                   {"height", std::to_string(d.defaultHeight)}})
           << "\n";
    } else if (failure != help.probe().pictureFailures.end()) {
      body << help.fill("no-picture", {{"what", failure->second}, {"name", d.name}}) << "\n";
    }
  }
  if (!contents.empty()) body << "<ul class=\"contents\">" << contents << "</ul>\n";
  body << members;
  return page(help, (control ? "Control " : "Class ") + d.name, body.str());
}

// What changes between two compared versions' registrations, as a phrase:
// "also the controls A and B", "the extension modules X in place of the
// class extensions Y".
std::string joinCodes(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i)
    out += std::string(i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + "<code>" + esc(names[i]) + "</code>";
  return out;
}

std::string kindPhrase(const std::string& kind, std::size_t n) {
  if (kind == "class") return n == 1 ? "the class " : "the classes ";
  if (kind == "class extension") return n == 1 ? "the class extension of " : "the class extensions of ";
  if (kind == "module") return n == 1 ? "the extension module " : "the extension modules ";
  if (kind == "control") return n == 1 ? "the control " : "the controls ";
  return "the " + kind + (n == 1 ? " " : "s ");
}

std::string registrationsPhrase(const std::vector<std::pair<std::string, std::string>>& list) {
  std::vector<std::string> kinds;
  std::map<std::string, std::vector<std::string>> byKind;
  for (const auto& [kind, name] : list) {
    if (!byKind.count(kind)) kinds.push_back(kind);
    byKind[kind].push_back(name);
  }
  std::string out;
  for (std::size_t i = 0; i < kinds.size(); ++i)
    out += std::string(i == 0 ? "" : i + 1 == kinds.size() ? " and " : ", ") + kindPhrase(kinds[i], byKind[kinds[i]].size()) +
           joinCodes(byKind[kinds[i]]);
  return out;
}

// The host versions: the oldest compared at which the plugin registers,
// and each version at which what it registers changes.
std::string hostsSection(const Help& help) {
  std::size_t oldest = help.versions.size();
  for (std::size_t i = 0; i + 1 < help.versions.size(); ++i)
    if (!help.declaredByVersion[i].empty()) {
      oldest = i;
      break;
    }
  if (oldest == help.versions.size()) return "";
  auto names = [&](std::size_t v) {
    std::vector<std::pair<std::string, std::string>> list;
    for (const Declared& d : help.declaredByVersion[v]) list.push_back({d.kind, d.name});
    return list;
  };
  std::ostringstream gates;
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
    gates << "<li>" << esc(sentence(when).substr(0, 1)) << esc(when.substr(1)) << ": " << what << ".</li>\n";
  }
  return help.fill("hosts", {{"oldest", release(help.versions[oldest])},
                             {"oldest-compared", oldest == 0 ? "yes" : ""},
                             {"gates", gates.str()}});
}

std::string indexPage(const Help& help) {
  const Report& r = help.report;
  Values values{{"title", help.title()}, {"index-intro", help.fill("index-intro")},
                {"installing", help.fill("installing")}, {"systems", help.fill("systems")}};
  if (!help.version.empty()) values["version-line"] = help.fill("index-version");
  if (!r.declared.empty()) values["hosts"] = hostsSection(help);
  if (help.probed() && help.probe().answering + help.probe().raising > 0) {
    std::string raises;
    std::set<std::string> classes;
    for (const std::string& e : help.probe().exceptions) classes.insert(e.substr(0, e.find(':')));
    for (const std::string& c : classes)
      raises += (raises.empty() ? "" : " or ") + std::string("<code>") + esc(c) + "</code>";
    values["summary"] = help.fill("index-summary", {{"raises", raises},
                                                    {"calls", std::to_string(help.probe().answering + help.probe().raising)},
                                                    {"answering", std::to_string(help.probe().answering)},
                                                    {"raising", std::to_string(help.probe().raising)}});
  }
  std::ostringstream contents;
  if (r.declared.empty()) {
    contents << help.fill("nothing-registered") << "\n";
  } else {
    contents << "<h2 id=\"contents\">Contents</h2>\n";
    auto list = [&](const char* kind, const char* title, const char* id) {
      std::vector<const Declared*> sorted;
      for (const Declared& d : r.declared)
        if (d.kind == kind) sorted.push_back(&d);
      std::stable_sort(sorted.begin(), sorted.end(),
                       [](const Declared* a, const Declared* b) { return lower(a->name) < lower(b->name); });
      std::ostringstream rows;
      for (const Declared* dp : sorted) {
        const Declared& d = *dp;
        int members = 0, events = 0, placeholders = 0;
        for (const Member& m : d.members) ++(isPlaceholderEvent(m) ? placeholders : m.kind == "event" ? events : members);
        rows << "<tr><td><a href=\"" << esc(help.files.at(d.name)) << "\"><code>" << esc(d.name)
             << "</code></a></td><td>"
             << (d.superName.empty() ? std::string() : "inherits <code>" + typeLink(help, d.superName) + "</code>; ")
             << members << (members == 1 ? " member, " : " members, ") << events
             << (events == 1 ? " event" : " events")
             << (placeholders ? ", " + std::to_string(placeholders) + (placeholders == 1 ? " placeholder event" : " placeholder events") : "")
             << "</td></tr>\n";
      }
      if (!rows.str().empty())
        contents << "<h3 id=\"" << id << "\">" << title << "</h3>\n<table>\n" << rows.str() << "</table>\n";
    };
    list("class", "Classes", "classes");
    list("control", "Controls", "controls");
    // Everything else the plugin registers, as its records say.
    std::ostringstream others;
    for (const Declared& d : r.declared) {
      if (d.kind == "class" || d.kind == "control" || d.kind == "module" || d.kind == "class extension") continue;
      const std::string summary = Summary(d);
      others << "<tr><td><code>" << esc(Heading(d)) << "</code></td><td>" << esc(summary)
             << (d.slots.empty() ? "" : (summary.empty() ? "" : "; ") + std::string("sets ") + esc(SlotList(d)))
             << "</td></tr>\n";
    }
    if (!others.str().empty()) contents << "<h3 id=\"others\">Other registrations</h3>\n<table>\n" << others.str() << "</table>\n";
    std::ostringstream ext;
    for (const Declared& d : r.declared)
      if (d.kind == "module" || d.kind == "class extension")
        ext << (ext.str().empty() ? "" : ", ") << "<code>" << esc(d.name) << "</code>";
    contents << "<h3><a href=\"extensions.html\">" << esc(help.text("extensions-title")) << "</a></h3>\n";
    if (!ext.str().empty()) contents << "<p>" << ext.str() << "</p>\n";
    else contents << "<p>" << help.fill("no-extension-here") << "</p>\n";
    if (help.hasCompanions())
      contents << "<h3><a href=\"companions.html\">" << esc(help.text("companions-title")) << "</a></h3>\n<p>"
               << help.fill("companions-summary") << "</p>\n";
    contents << "<h3><a href=\"diagnostics.html\">Diagnostics</a></h3>\n<p>" << help.fill("diagnostics-summary")
             << "</p>\n";
  }
  for (const ExtraPage& p : help.texts().pages())
    contents << "<h3><a href=\"" << esc(p.file) << "\">" << esc(p.title) << "</a></h3>\n";
  values["contents"] = contents.str();
  return page(help, help.title(), help.fill("index", values));
}

std::string extensionsPage(const Help& help) {
  std::ostringstream body;
  const std::string title = help.text("extensions-title");
  body << "<h1>" << esc(title) << "</h1>\n" << help.fill("extensions-intro") << "\n";
  std::vector<std::string> modules;
  for (const Declared& d : help.report.declared)
    if (d.kind == "module" || d.kind == "class extension")
      modules.push_back(std::string(d.kind == "module" ? "Module " : "Extends ") + "<code>" + esc(d.name) + "</code>");
  std::sort(modules.begin(), modules.end(), [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  body << "<h2>In " << esc(help.hostNote()) << "</h2>\n";
  if (modules.empty()) {
    body << "<p>None.</p>\n";
  } else {
    body << "<ul>\n";
    for (const std::string& m : modules) body << "<li>" << m << "</li>\n";
    body << "</ul>\n";
  }

  std::map<std::string, std::vector<const Extension*>> byClass;
  for (const Extension& e : help.extensions) byClass[e.hostClass].push_back(&e);
  std::size_t now = 0;
  for (std::size_t i = 0; i < help.versions.size(); ++i)
    if (std::fabs(help.versions[i] - help.report.hostVersion) < 1e-9) now = i;
  const std::string laterHosts = help.text("later-hosts");
  for (auto& [hostClass, members] : byClass) {
    std::stable_sort(members.begin(), members.end(), [](const Extension* a, const Extension* b) {
      return lower(a->member) < lower(b->member);
    });
    body << "<h2 id=\"" << esc(anchorOf(hostClass)) << "\"><code>" << esc(hostClass) << "</code></h2>\n"
         << "<table class=\"members\">\n<tr><th>Declaration in " << esc(release(help.report.hostVersion)) << "</th>"
         << (help.probed() ? "<th>" + esc(help.text("behaviour-heading")) + "</th>" : "")
         << "<th>Host versions</th></tr>\n";
    for (const Extension* e : members) {
      std::string declarations, does;
      const auto& form = e->byVersion[now];
      if (form) {
        std::string owner = form->how.substr(form->how.rfind(' ') + 1);
        for (const std::string& d : form->declarations) {
          declarations += (declarations.empty() ? "" : "<br/>") + std::string("<code>") + declarationHtml(help, d) + "</code>";
          Member m{"", d, "", 0, false, false};
          auto it = help.probe().behaviour.find(MemberKey(owner, false, entryText(m)));
          if (it != help.probe().behaviour.end()) does += (does.empty() ? "" : "<br/>") + esc(sentence(it->second));
        }
      } else {
        declarations = "<span class=\"note\">" + esc(e->member) + ": not in " + esc(release(help.report.hostVersion)) + "</span>";
      }
      body << "<tr id=\"" << esc(extensionAnchor(hostClass, e->member)) << "\"><td>" << declarations << "</td>" << (help.probed() ? "<td>" + does + "</td>" : "") << "<td>"
           << rangesText(help.versions, *e, laterHosts) << "</td></tr>\n";
    }
    body << "</table>\n";
  }
  if (help.extensions.empty()) body << "<p>" << help.fill("extensions-none") << "</p>\n";
  const std::string note = help.fill("extensions-note");
  body << "<p class=\"note\">"
       << help.fill("versions-compared", {{"first", release(help.versions.front())},
                                          {"last", release(help.report.hostVersion)},
                                          {"later-hosts", laterHosts}})
       << (note.empty() ? "" : " " + note) << "</p>\n";
  return page(help, title, body.str());
}

// The companion types: each with the pages and members that name it.
std::string companionsPage(const Help& help) {
  std::ostringstream body;
  const std::string title = help.text("companions-title");
  body << "<h1>" << esc(title) << "</h1>\n" << help.fill("companions-intro") << "\n";
  std::vector<std::string> names;
  for (const auto& [name, uses] : help.companions) names.push_back(name);
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  body << "<table class=\"members\">\n<tr><th>Type</th><th>Named by</th></tr>\n";
  for (const std::string& name : names) {
    std::string uses;
    std::set<std::string> seen;
    for (const Help::Use& u : help.companions.at(name)) {
      const std::string link = "<a href=\"" + esc(u.page) + (u.anchor.empty() ? "" : "#" + esc(u.anchor)) + "\"><code>" +
                               esc(u.what) + "</code></a>";
      if (seen.insert(link).second) uses += (uses.empty() ? "" : ", ") + link;
    }
    body << "<tr id=\"" << esc(anchorOf(name)) << "\"><td><code>" << esc(name) << "</code></td><td>" << uses
         << "</td></tr>\n";
  }
  body << "</table>\n";
  return page(help, title, body.str());
}

std::string raisingMembers(const Help& help);

std::string extraPage(const Help& help, const ExtraPage& p) {
  return page(help, p.title,
              "<h1>" + esc(p.title) + "</h1>\n" + help.fill("page " + p.file, {{"raising-members", raisingMembers(help)}}) + "\n");
}

std::string linesBlock(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += esc(line) + "\n";
  return out;
}

std::string diagnosticsPage(const Help& help) {
  // The owners of the trace switch's shared property, where the texts name one.
  std::ostringstream owners;
  const std::string property = help.texts().get("trace-property");
  for (const Declared& d : help.report.declared)
    for (const Member& m : d.members)
      if (!property.empty() && d.kind != "module" && m.kind == "property" && m.shared &&
          memberName(entryText(m)) == property)
        owners << (owners.str().empty() ? "" : ", ") << "<code>" << esc(d.name) << "." << esc(property) << "</code>";
  Values values{{"owners", owners.str()},
                {"startup-lines", linesBlock(help.report.log)},
                {"traced-lines", linesBlock(help.tracedLines)},
                {"traced-call", help.tracedCall},
                {"trace-environment", help.texts().get("trace-environment")}};
  return page(help, "Diagnostics", help.fill("diagnostics", values));
}

// Finds the companion types: every type named in a declaration or as a
// superclass that is neither the host's nor declared by the plugin.
void findCompanions(Help& help) {
  std::set<std::string> declared;
  for (const Declared& d : help.report.declared) {
    declared.insert(lower(d.name));
    for (const Declared& n : d.nested) declared.insert(lower(n.name));
    for (const Enum& e : d.enums)
      if (e.name) declared.insert(lower(*e.name));
    for (const Structure& st : d.structures)
      if (st.name) declared.insert(lower(*st.name));
    for (const Delegate& g : d.delegates)
      if (g.name) declared.insert(lower(*g.name));
  }
  for (const Extension& e : help.extensions) declared.insert(lower(e.hostClass));  // the host's classes
  auto note = [&](const std::string& type, const Help::Use& use) {
    if (type.empty() || isHostType(type) || declared.count(lower(type))) return;
    help.companions[type].push_back(use);
  };
  for (const Declared& d : help.report.declared) {
    const bool paged = help.files.count(d.name) != 0;
    const std::string page = paged ? help.files.at(d.name) : "extensions.html";
    if (!d.superName.empty() && d.kind != "class extension") note(d.superName, {page, "", d.name});
    const std::map<const Member*, std::string> anchors = anchorsOf(d);
    for (const Member& m : d.members) {
      const std::string name = memberName(entryText(m));
      const std::string host = paged ? "" : d.kind == "module" ? extendedClass(entryText(m))
                                           : d.kind == "class extension" ? d.name : "";
      auto a = anchors.find(&m);
      const std::string anchor = paged ? (a == anchors.end() ? "" : a->second)
                                       : host.empty() ? "" : extensionAnchor(host, name);
      for (const std::string& t : typesOf(m.declaration))
        note(t, {page, anchor, (host.empty() ? d.name : host) + "." + name});
    }
  }
}

// "Owner.Name" linked to the member's row, and its parameters and type
// after the link (a link holds no further links).
std::string memberLink(const Help& help, const std::string& target, const std::string& owner, const std::string& entry) {
  const std::string name = memberName(entry), rest = entry.substr(name.size());
  return "<a href=\"" + esc(target) + "\"><code>" + esc(owner) + "." + esc(name) + "</code></a>" +
         (rest.empty() ? "" : "<code>" + declarationHtml(help, rest) + "</code>");
}

// The members that raised an exception when the help generator called
// them, as a list of links: on the pages of classes and controls, then the
// extensions.
std::string raisingMembers(const Help& help) {
  std::ostringstream out;
  std::vector<const Declared*> paged;
  for (const Declared& d : help.report.declared)
    if (help.files.count(d.name)) paged.push_back(&d);
  std::stable_sort(paged.begin(), paged.end(), [](const Declared* a, const Declared* b) { return lower(a->name) < lower(b->name); });
  for (const Declared* d : paged) {
    const auto anchors = anchorsOf(*d);
    for (const MemberSection& s : kMemberSections)
      for (const Member* m : sortedMembers(*d, s.takes)) {
        auto it = help.probe().behaviour.find(MemberKey(d->name, m->shared, entryText(*m)));
        if (it == help.probe().behaviour.end() || !startsWith(it->second, "raises")) continue;
        out << "<li>" << memberLink(help, help.files.at(d->name) + "#" + anchors.at(m), d->name, entryText(*m)) << ": "
            << esc(sentence(it->second)) << "</li>\n";
      }
  }
  std::size_t now = 0;
  for (std::size_t i = 0; i < help.versions.size(); ++i)
    if (std::fabs(help.versions[i] - help.report.hostVersion) < 1e-9) now = i;
  std::vector<const Extension*> extensions;
  for (const Extension& e : help.extensions) extensions.push_back(&e);
  std::stable_sort(extensions.begin(), extensions.end(), [](const Extension* a, const Extension* b) {
    return lower(a->hostClass + "." + a->member) < lower(b->hostClass + "." + b->member);
  });
  for (const Extension* e : extensions) {
    const auto& form = e->byVersion[now];
    if (!form) continue;
    const std::string owner = form->how.substr(form->how.rfind(' ') + 1);
    for (const std::string& d : form->declarations) {
      Member m{"", d, "", 0, false, false};
      auto it = help.probe().behaviour.find(MemberKey(owner, false, entryText(m)));
      if (it == help.probe().behaviour.end() || !startsWith(it->second, "raises")) continue;
      out << "<li>" << memberLink(help, "extensions.html#" + extensionAnchor(e->hostClass, e->member), e->hostClass, entryText(m))
          << ": " << esc(sentence(it->second)) << "</li>\n";
    }
  }
  return out.str().empty() ? "" : "<ul>\n" + out.str() + "</ul>";
}

// Sets or clears the environment variable of a "NAME=VALUE" text.
void setEnvironment(const std::string& assignment, bool on) {
  const std::size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) return;
  const std::string name = assignment.substr(0, eq), value = assignment.substr(eq + 1);
#if defined(_WIN32)
  SetEnvironmentVariableA(name.c_str(), on ? value.c_str() : nullptr);
  _putenv_s(name.c_str(), on ? value.c_str() : "");
#else
  if (on) setenv(name.c_str(), value.c_str(), 1);
  else unsetenv(name.c_str());
#endif
}

Report load(Host& host, const std::string& path, double version, bool runtime) {
  host.load(path);
  Report report;
  report.hostVersion = version;
  report.runtime = runtime;
  report.interfaceVersion = host.pluginInterfaceVersion();
  report.log = host.log();
  report.declared = ReadDeclarations(host);
  report.pluginName = fs::path(path).stem().string();
  return report;
}

}  // namespace

void WriteHelp(const HelpRequest& request) {
  Help help{request};
  const double version = request.version;
  const bool runtime = request.runtime;
  help.versions = comparedVersions(version);
  std::vector<std::vector<Declared>> declared;
  for (double v : help.versions) {
    Channel::Send({"begin", "start-up as host version " + VersionText(v), ""});
    Host host(HostOf(v, runtime));
    declared.push_back(load(host, request.pluginPath, v, runtime).declared);
  }
  help.extensions = extensionHistory(help.versions, declared);
  help.declaredByVersion = declared;
  {
    Channel::Send({"begin", "start-up", ""});
    Host host(HostOf(version, runtime));
    help.report = load(host, request.pluginPath, version, runtime);
  }
  // A traced start-up, last, so that no other load sees the switch on.
  const std::string trace = request.texts.get("trace-environment");
  if (request.debug) {
    help.tracedLines = help.report.log;  // the start-up above was traced
  } else if (!trace.empty()) {
    Channel::Send({"begin", "traced start-up", ""});
    setEnvironment(trace, true);
    Host host(HostOf(version, false));
    host.load(request.pluginPath);
    help.tracedLines = host.log();
    setEnvironment(trace, false);
  }
  for (const std::string& line : request.probe.tracedLines) help.tracedLines.push_back(line);
  if (!request.probe.tracedLines.empty()) help.tracedCall = request.probe.tracedCall;

  help.version = StatedVersion(CheckFile(request.pluginPath).facts);

  // The help text's own pages keep their names; the fixed pages' names are
  // not theirs to take.
  std::set<std::string> taken = {"index.html", "extensions.html", "diagnostics.html", "companions.html"};
  for (const ExtraPage& p : request.texts.pages())
    if (!taken.insert(lower(p.file)).second)
      throw std::runtime_error("the help text's page " + p.file + " has the name of a page the inspector writes");
  for (const Declared& d : help.report.declared)
    if (d.kind == "class" || d.kind == "control") help.files[d.name] = pageFile(d.name, taken);
  findCompanions(help);

  std::string problem;
  if (!MakeDirectories(request.directory, problem))
    throw std::runtime_error("cannot create the directory " + request.directory + ": " + problem);
  std::vector<std::pair<std::string, std::string>> pages = {
      {"index.html", indexPage(help)},
      {"extensions.html", extensionsPage(help)},
      {"diagnostics.html", diagnosticsPage(help)}};
  if (help.hasCompanions()) pages.emplace_back("companions.html", companionsPage(help));
  for (const ExtraPage& p : request.texts.pages()) pages.emplace_back(p.file, extraPage(help, p));
  for (const Declared& d : help.report.declared) {
    if (!help.files.count(d.name)) continue;
    pages.emplace_back(help.files[d.name], declaredPage(help, d));
    // The placeholder pictures, beside the page (the embedded browsers of
    // some help viewers show no inline SVG).
    auto one = help.probe().pictures.find(d.name), two = help.probe().picturesTwice.find(d.name);
    if (one != help.probe().pictures.end()) pages.emplace_back(pictureFile(help, d.name, false), one->second);
    if (one != help.probe().pictures.end() && two != help.probe().picturesTwice.end())
      pages.emplace_back(pictureFile(help, d.name, true), two->second);
  }
  for (const auto& [file, text] : pages) {
    std::string path = (fs::path(request.directory) / file).string();
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
    Channel::Send({"page", path});
  }
}

}  // namespace inspector
