#include "tools/inspector/help.h"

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

#include "hostsim/host.h"
#include "interface/host_versions.h"
#include "tools/inspector/channel.h"
#include "tools/inspector/draw.h"
#include "tools/inspector/files.h"
#include "tools/inspector/options.h"
#include "tools/inspector/records.h"
#include "tools/inspector/render.h"

namespace inspector {

namespace {

namespace fs = std::filesystem;
using hostsim::Host;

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
  if (lowered == "index" || lowered == "extensions" || lowered == "diagnostics") stem += "_page";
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

std::string rangesText(const std::vector<double>& versions, const Extension& e) {
  std::string out;
  for (std::size_t i = 0; i < versions.size();) {
    if (!e.byVersion[i]) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < versions.size() && e.byVersion[j + 1] && *e.byVersion[j + 1] == *e.byVersion[i]) ++j;
    // A change of form starts the next range; an end is shown only where the
    // member disappears.
    std::string span = "from " + VersionText(versions[i]) + (i == 0 ? " or earlier" : "");
    if (j + 1 < versions.size() && !e.byVersion[j + 1]) span += " to " + VersionText(versions[j]);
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
  std::vector<Extension> extensions;
  std::vector<std::string> tracedLines;  // a traced start-up, and one traced call
  std::string tracedCall;                // the member of that call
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
    more.emplace("interface", std::to_string(report.interfaceVersion));
    return more;
  }
  std::string hostNote() const {
    return std::string(report.runtime ? "the built application" : "the IDE") + " of host version " +
           VersionText(report.hostVersion);
  }
  std::string title() const { return text("title"); }
};

std::string page(const Help& help, const std::string& title, const std::string& body) {
  return help.fill("page", {{"title", title}, {"style", help.texts().get("style")}, {"body", body}}) + "\n";
}

std::string behaviourCell(const std::string& text, const std::string& note) {
  const bool raises = startsWith(text, "raises") || text.find("; assigning raises") != std::string::npos;
  return std::string(raises ? "<td class=\"raises\">" : "<td>") + esc(text) + (note.empty() ? "" : " " + note) + "</td>";
}

std::string declarationCell(const Member& m) { return "<td><code>" + esc(m.declaration) + "</code></td>"; }

// The tables of a class's or control's members: what each does when the
// members were probed, else what its record says.
std::string membersTables(const Help& help, const Declared& d) {
  struct Section {
    const char* title;
    bool (*takes)(const Member&);
  };
  const Section sections[] = {
      {"Properties", [](const Member& m) { return m.kind == "property" && !m.shared; }},
      {"Methods", [](const Member& m) { return m.kind == "method" && !m.shared; }},
      {"Shared members", [](const Member& m) { return m.shared; }},
      {"Constants", [](const Member& m) { return m.kind == "constant"; }},
  };
  const std::string heading = esc(help.text(help.probed() ? "behaviour-heading" : "record-heading"));
  std::ostringstream out;
  for (const Section& s : sections) {
    std::ostringstream rows;
    for (const Member& m : d.members) {
      if (!s.takes(m)) continue;
      rows << "<tr>" << declarationCell(m);
      if (!help.probed()) {
        rows << "<td>" << esc(m.detail) << "</td>";
      } else if (m.kind == "constant") {
        rows << "<td>" << esc(help.text("constant-text")) << "</td>";
      } else {
        auto it = help.probe().behaviour.find(MemberKey(d.name, m.shared, entryText(m)));
        std::string text = it == help.probe().behaviour.end() ? help.text("not-called") : it->second;
        const std::string note = m.shared ? help.fill("shared-note-" + memberName(entryText(m))) : "";
        rows << behaviourCell(text, note);
      }
      rows << "</tr>\n";
    }
    if (rows.str().empty()) continue;
    out << "<h2>" << s.title << "</h2>\n<table>\n<tr><th>Declaration</th><th>" << heading << "</th></tr>\n"
        << rows.str() << "</table>\n";
  }
  std::ostringstream events;
  for (const Member& m : d.members) {
    if (m.kind != "event") continue;
    std::string when;
    if (!help.probed()) {
      when = m.detail;
    } else {
      const std::string key = EventKey(d.name, entryText(m));
      auto it = help.probe().raisedBy.find(key);
      const bool classNeverLooks = d.kind == "class" && !help.probe().lookedUp.count(d.name);
      if (it == help.probe().raisedBy.end() && !classNeverLooks)
        when = help.text("not-tried");
      else if (it == help.probe().raisedBy.end() || it->second.empty())
        when = help.text("never-raised");
      else
        for (const std::string& w : it->second) when += (when.empty() ? "raised " : ", and ") + w;
    }
    events << "<tr>" << declarationCell(m) << "<td>" << esc(when) << "</td></tr>\n";
  }
  if (!events.str().empty())
    out << "<h2>Events</h2>\n<table>\n<tr><th>Declaration</th><th>" << heading << "</th></tr>\n"
        << events.str() << "</table>\n";
  return out.str();
}

// The picture at twice its size on the page (the drawing keeps its own
// coordinates through the viewBox), so that a 22-point-high field is legible.
std::string twiceTheSize(std::string svg) {
  std::size_t end = svg.find('>');
  for (const char* attribute : {" width=\"", " height=\""}) {
    std::size_t at = svg.find(attribute);
    if (at == std::string::npos || at > end) continue;
    at += std::strlen(attribute);
    std::size_t close = svg.find('"', at);
    char* stop = nullptr;
    std::string number = svg.substr(at, close - at);
    double value = std::strtod(number.c_str(), &stop);
    if (stop == number.c_str() || *stop) continue;
    std::ostringstream twice;
    twice << value * 2;
    svg.replace(at, close - at, twice.str());
    end = svg.find('>');
  }
  return svg;
}

std::string declaredPage(const Help& help, const Declared& d) {
  std::ostringstream body;
  bool control = d.kind == "control";
  body << "<h1>" << (control ? "Control " : "Class ") << "<code>" << esc(d.name) << "</code></h1>\n";
  if (!d.superName.empty()) {
    auto super = help.files.find(d.superName);
    const std::string foreign = help.fill("foreign-superclass");
    body << "<p>Inherits <code>"
         << (super != help.files.end() ? "<a href=\"" + esc(super->second) + "\">" + esc(d.superName) + "</a>"
                                       : esc(d.superName))
         << "</code>"
         << (super == help.files.end() && !foreign.empty() ? " <span class=\"note\">(" + foreign + ")</span>" : "")
         << ".</p>\n";
  }
  if (control) {
    body << help.fill("control-intro", {{"width", std::to_string(d.defaultWidth)},
                                        {"height", std::to_string(d.defaultHeight)},
                                        {"icon", std::to_string(d.paletteIcon)},
                                        {"control-note", help.fill("control-note")}})
         << "\n";
    auto picture = help.probe().pictures.find(d.name);
    auto failure = help.probe().pictureFailures.find(d.name);
    if (picture != help.probe().pictures.end())
      body << help.fill("figure", {{"picture", twiceTheSize(picture->second)}, {"name", d.name}}) << "\n";
    else if (failure != help.probe().pictureFailures.end())
      body << help.fill("no-picture", {{"what", failure->second}, {"name", d.name}}) << "\n";
  }
  body << membersTables(help, d);
  return page(help, (control ? "Control " : "Class ") + d.name, body.str());
}

std::string indexPage(const Help& help) {
  const Report& r = help.report;
  Values values{{"title", help.title()}, {"index-intro", help.fill("index-intro")},
                {"installing", help.fill("installing")}};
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
    contents << "<h2>Contents</h2>\n";
    auto list = [&](const char* kind, const char* title) {
      std::ostringstream rows;
      for (const Declared& d : r.declared) {
        if (d.kind != kind) continue;
        int members = 0, events = 0;
        for (const Member& m : d.members) ++(m.kind == "event" ? events : members);
        rows << "<tr><td><a href=\"" << esc(help.files.at(d.name)) << "\"><code>" << esc(d.name)
             << "</code></a></td><td>"
             << (d.superName.empty() ? std::string() : "inherits <code>" + esc(d.superName) + "</code>; ")
             << members << (members == 1 ? " member, " : " members, ") << events
             << (events == 1 ? " event" : " events") << "</td></tr>\n";
      }
      if (!rows.str().empty()) contents << "<h3>" << title << "</h3>\n<table>\n" << rows.str() << "</table>\n";
    };
    list("class", "Classes");
    list("control", "Controls");
    // Everything else the plugin registers, as its records say.
    std::ostringstream others;
    for (const Declared& d : r.declared) {
      if (d.kind == "class" || d.kind == "control" || d.kind == "module" || d.kind == "class extension") continue;
      const std::string summary = Summary(d);
      others << "<tr><td><code>" << esc(Heading(d)) << "</code></td><td>" << esc(summary)
             << (d.slots.empty() ? "" : (summary.empty() ? "" : "; ") + std::string("sets ") + esc(SlotList(d)))
             << "</td></tr>\n";
    }
    if (!others.str().empty()) contents << "<h3>Other registrations</h3>\n<table>\n" << others.str() << "</table>\n";
    std::ostringstream ext;
    for (const Declared& d : r.declared)
      if (d.kind == "module" || d.kind == "class extension")
        ext << (ext.str().empty() ? "" : ", ") << "<code>" << esc(d.name) << "</code>";
    contents << "<h3><a href=\"extensions.html\">" << esc(help.text("extensions-title")) << "</a></h3>\n";
    if (!ext.str().empty()) contents << "<p>" << ext.str() << "</p>\n";
    else contents << "<p>" << help.fill("no-extension-here") << "</p>\n";
    contents << "<h3><a href=\"diagnostics.html\">Diagnostics</a></h3>\n<p>" << help.fill("diagnostics-summary")
             << "</p>\n";
  }
  values["contents"] = contents.str();
  return page(help, help.title(), help.fill("index", values));
}

std::string extensionsPage(const Help& help) {
  std::ostringstream body;
  const std::string title = help.text("extensions-title");
  body << "<h1>" << esc(title) << "</h1>\n" << help.fill("extensions-intro") << "\n";
  std::ostringstream modules;
  for (const Declared& d : help.report.declared)
    if (d.kind == "module" || d.kind == "class extension")
      modules << "<li>" << (d.kind == "module" ? "Module " : "Extends ") << "<code>" << esc(d.name) << "</code></li>\n";
  body << "<h2>As " << esc(help.hostNote()) << " shows them</h2>\n";
  if (modules.str().empty()) body << "<p>None.</p>\n";
  else body << "<ul>\n" << modules.str() << "</ul>\n";

  std::map<std::string, std::vector<const Extension*>> byClass;
  for (const Extension& e : help.extensions) byClass[e.hostClass].push_back(&e);
  std::size_t now = 0;
  for (std::size_t i = 0; i < help.versions.size(); ++i)
    if (std::fabs(help.versions[i] - help.report.hostVersion) < 1e-9) now = i;
  for (const auto& [hostClass, members] : byClass) {
    body << "<h2><code>" << esc(hostClass) << "</code></h2>\n<table>\n<tr><th>Declaration at "
         << esc(VersionText(help.report.hostVersion)) << "</th>"
         << (help.probed() ? "<th>" + esc(help.text("behaviour-heading")) + "</th>" : "")
         << "<th>Host versions</th></tr>\n";
    for (const Extension* e : members) {
      std::string declarations, does;
      const auto& form = e->byVersion[now];
      if (form) {
        std::string owner = form->how.substr(form->how.rfind(' ') + 1);
        for (const std::string& d : form->declarations) {
          declarations += (declarations.empty() ? "" : "<br/>") + std::string("<code>") + esc(d) + "</code>";
          Member m{"", d, "", 0, false, false};
          auto it = help.probe().behaviour.find(MemberKey(owner, false, entryText(m)));
          if (it != help.probe().behaviour.end()) does += (does.empty() ? "" : "<br/>") + esc(it->second);
        }
      } else {
        declarations = "<span class=\"note\">" + esc(e->member) + ": not at this host version</span>";
      }
      body << "<tr><td>" << declarations << "</td>" << (help.probed() ? "<td>" + does + "</td>" : "") << "<td>"
           << rangesText(help.versions, *e) << "</td></tr>\n";
    }
    body << "</table>\n";
  }
  if (help.extensions.empty()) body << "<p>" << help.fill("extensions-none") << "</p>\n";
  const std::string note = help.fill("extensions-note");
  body << "<p class=\"note\">"
       << help.fill("versions-compared", {{"first", VersionText(help.versions.front())},
                                          {"last", VersionText(help.report.hostVersion)},
                                          {"later", VersionText(help.versions.back())}})
       << (note.empty() ? "" : " " + note) << "</p>\n";
  return page(help, title, body.str());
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
  report.interfaceVersion = host.reportedInterfaceVersion();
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
    Host host(hostsim::Options{v, runtime, true});
    declared.push_back(load(host, request.pluginPath, v, runtime).declared);
  }
  help.extensions = extensionHistory(help.versions, declared);
  {
    Channel::Send({"begin", "start-up", ""});
    Host host(hostsim::Options{version, runtime, true});
    help.report = load(host, request.pluginPath, version, runtime);
  }
  // A traced start-up, last, so that no other load sees the switch on.
  const std::string trace = request.texts.get("trace-environment");
  if (request.debug) {
    help.tracedLines = help.report.log;  // the start-up above was traced
  } else if (!trace.empty()) {
    Channel::Send({"begin", "traced start-up", ""});
    setEnvironment(trace, true);
    Host host(hostsim::Options{version, false, true});
    host.load(request.pluginPath);
    help.tracedLines = host.log();
    setEnvironment(trace, false);
  }
  for (const std::string& line : request.probe.tracedLines) help.tracedLines.push_back(line);
  if (!request.probe.tracedLines.empty()) help.tracedCall = request.probe.tracedCall;

  std::set<std::string> taken;
  for (const Declared& d : help.report.declared)
    if (d.kind == "class" || d.kind == "control") help.files[d.name] = pageFile(d.name, taken);

  std::string problem;
  if (!MakeDirectories(request.directory, problem))
    throw std::runtime_error("cannot create the directory " + request.directory + ": " + problem);
  std::vector<std::pair<std::string, std::string>> pages = {
      {"index.html", indexPage(help)},
      {"extensions.html", extensionsPage(help)},
      {"diagnostics.html", diagnosticsPage(help)}};
  for (const Declared& d : help.report.declared)
    if (help.files.count(d.name)) pages.emplace_back(help.files[d.name], declaredPage(help, d));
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
