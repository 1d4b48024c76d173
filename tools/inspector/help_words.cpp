// The words and links every help page uses, and the page frame.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "interface/declared_types.h"
#include "interface/host_classes.h"
#include "tools/inspector/draw.h"
#include "tools/inspector/help_parts.h"

namespace inspector::pages {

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
  if (lowered == "index" || lowered == "extensions" || lowered == "diagnostics" ||
      lowered == "companions")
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
    if (start && std::islower(static_cast<unsigned char>(c)))
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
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
  for (char c : text)
    id += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
  return id.empty() ? "unnamed" : id;
}

// Whether the event is a placeholder: its name begins with an underscore.
bool isPlaceholderEvent(const Member& m) {
  return m.kind == "event" && !entryText(m).empty() && entryText(m)[0] == '_';
}

// The host's own: its intrinsic and declared types and the framework
// classes the interface names (interface/host_classes.h), any case.
bool isHostType(const std::string& name) {
  const std::string l = lower(name);
  for (const auto& t : nstext::kHostTypeNames)
    if (lower(t.name) == l) return true;
  for (const char* t : nstext::kIntrinsicTypes)
    if (lower(t) == l) return true;
  for (const char* c : nstext::kHostClasses)
    if (lower(c) == l) return true;
  return false;
}

bool HasPage(const Declared& d) {
  if (d.kind == "class" || d.kind == "control") return true;
  if (d.kind != "module") return false;
  if (!d.enums.empty() || !d.structures.empty() || !d.delegates.empty() || !d.nested.empty())
    return true;
  for (const Member& m : d.members)
    if (!m.hidden && extendedClass(entryText(m)).empty()) return true;
  return false;
}

Declared PageView(const Declared& d) {
  if (d.kind != "module") return d;
  Declared view = d;
  view.members.clear();
  for (const Member& m : d.members)
    if (extendedClass(entryText(m)).empty()) view.members.push_back(m);
  return view;
}

// "A, B and C".
static std::string listed(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i)
    out += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
  return out;
}

std::string UserDetail(const Help& help, const Member& m) {
  std::vector<std::string> sentences;
  if (m.kind == "constant") {
    const std::string entry = entryText(m);
    const std::size_t eq = entry.find(" = ");
    sentences.push_back(sentence(help.text(
        "constant-text", {{"value", eq == std::string::npos ? "" : entry.substr(eq + 3)}})));
  } else if (m.kind == "property") {
    const bool get = m.function != "null", set = m.setter != "null";
    sentences.push_back(get && set ? "Read and write."
                        : get      ? "Read only."
                        : set      ? "Write only."
                                   : "Neither read nor written.");
    if (!m.enumEntries.empty()) {
      std::vector<std::string> choices;
      for (const std::string& c : m.enumEntries) choices.push_back("\u201C" + c + "\u201D");
      sentences.push_back("One of " + listed(choices) + ".");
    }
  } else if (m.kind == "method" && m.function == "null" && m.setter == "null" &&
             m.entry == "method") {
    sentences.push_back("Has no function: calling it does nothing.");
  }
  for (const Attribute& a : m.attributes)
    if (a.name != "Hidden")
      sentences.push_back(Shown(a.name) + (a.value && !a.value->empty() ? ": " + *a.value : "") +
                          ".");
  if (m.hidden) sentences.push_back("Hidden.");
  std::string out;
  for (const std::string& s : sentences) out += (out.empty() ? "" : " ") + s;
  return out;
}

std::string UserSummary(const Help& help, const Declared& d) {
  std::vector<std::string> parts;
  if (d.kind == "global method") return d.members.empty() ? "" : UserDetail(help, d.members[0]);
  if (d.version && d.kind != "database cursor" && d.kind != "database table")
    parts.push_back("version " + std::to_string(d.version));
  if (d.kind == "mobile control")
    parts.push_back("default size " + std::to_string(d.defaultWidth) + " \u00D7 " +
                    std::to_string(d.defaultHeight));
  if (d.kind == "database connection")
    parts.push_back(d.nested.empty() ? "no engine" : "with its engine");
  if (!d.slotNames.empty()) parts.push_back("sets " + listed(d.slotNames));
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : "; ") + p;
  return out;
}

// The type names of a declaration: each identifier after the word "as".
std::vector<std::string> typesOf(const std::string& declaration) {
  std::vector<std::string> types;
  const std::string l = lower(declaration);
  for (std::size_t at = l.find(" as "); at != std::string::npos; at = l.find(" as ", at + 1)) {
    std::size_t start = at + 4;
    while (start < l.size() && l[start] == ' ') ++start;
    std::size_t end = start;
    while (end < l.size() &&
           (std::isalnum(static_cast<unsigned char>(l[end])) || l[end] == '_' || l[end] == '.'))
      ++end;
    if (end > start) types.push_back(declaration.substr(start, end - start));
  }
  return types;
}

// A type name as a link: to the plugin's page of the class or control, or
// to the companion types' entry; else as it is.
std::string typeLink(const Help& help, const std::string& name) {
  auto page = help.files.find(name);
  if (page != help.files.end())
    return "<a href=\"" + esc(page->second) + "\">" + esc(name) + "</a>";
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
    while (end < l.size() &&
           (std::isalnum(static_cast<unsigned char>(l[end])) || l[end] == '_' || l[end] == '.'))
      ++end;
    if (end == start || start < done) continue;
    out += esc(declaration.substr(done, start - done)) +
           typeLink(help, declaration.substr(start, end - start));
    done = end;
  }
  return out + esc(declaration.substr(done));
}

// The nav bar: the fixed pages, the companion types and the help text's
// own pages.
static std::string navigation(const Help& help) {
  std::string nav =
      "<a href=\"index.html\">Contents</a><a href=\"extensions.html\">Extensions</a>"
      "<a href=\"diagnostics.html\">Diagnostics</a>";
  if (help.hasCompanions())
    nav += "<a href=\"companions.html\">" + esc(help.text("companions-title")) + "</a>";
  for (const ExtraPage& p : help.texts().pages())
    nav += "<a href=\"" + esc(p.file) + "\">" + esc(p.title) + "</a>";
  return nav;
}

std::string page(const Help& help, const std::string& title, const std::string& body) {
  return help.fill("page", {{"title", title},
                            {"style", help.texts().get("style")},
                            {"nav", navigation(help)},
                            {"body", body}}) +
         "\n";
}

std::string behaviourCell(const std::string& text, const std::string& note) {
  const bool raises =
      startsWith(text, "raises") || text.find("; assigning raises") != std::string::npos;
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
static std::string memberAnchor(const std::string& section, const Member& m,
                                std::set<std::string>& taken) {
  const std::string stem = section + "-" + anchorOf(memberName(entryText(m)));
  std::string id = stem;
  for (int n = 2; taken.count(id); ++n) id = stem + "-" + std::to_string(n);
  taken.insert(id);
  return id;
}

const MemberSection kMemberSections[6] = {
    {"properties", "Properties", [](const Member& m) { return m.kind == "property" && !m.shared; }},
    {"methods", "Methods", [](const Member& m) { return m.kind == "method" && !m.shared; }},
    {"shared", "Shared members", [](const Member& m) { return m.shared && m.kind != "constant"; }},
    {"constants", "Constants", [](const Member& m) { return m.kind == "constant"; }},
    {"events", "Events",
     [](const Member& m) { return m.kind == "event" && !isPlaceholderEvent(m); }},
    {"placeholder-events", "Placeholder events",
     [](const Member& m) { return isPlaceholderEvent(m); }},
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

// The picture files of a control: its placeholder at the default size and
// at twice that size, beside the page.
std::string pictureFile(const Help& help, const std::string& control, bool twice) {
  const std::string stem = help.files.at(control).substr(0, help.files.at(control).size() - 5);
  return stem + (twice ? "-placeholder-2x.svg" : "-placeholder.svg");
}

// "Owner.Name" linked to the member's row, and its parameters and type
// after the link (a link holds no further links).
std::string memberLink(const Help& help, const std::string& target, const std::string& owner,
                       const std::string& entry) {
  const std::string name = memberName(entry), rest = entry.substr(name.size());
  return "<a href=\"" + esc(target) + "\"><code>" + esc(owner) + "." + esc(name) + "</code></a>" +
         (rest.empty() ? "" : "<code>" + declarationHtml(help, rest) + "</code>");
}

}  // namespace inspector::pages
