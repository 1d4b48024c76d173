/*
 * Loads the plugin under a series of host versions, gathers what it declares into one Help record
 * and writes that record out as HTML pages and pictures. WriteHelp fills the record in a fixed
 * order: extensions, report, traced lines, page names, then companions. findCompanions reads the
 * first two and the page names, and the page builders take the whole record, so a step moved up
 * would work on empty data.
 */
#include "tools/inspector/help.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "tools/inspector/binary.h"
#include "tools/inspector/channel.h"
#include "tools/inspector/files.h"
#include "tools/inspector/help_parts.h"
#include "xojo_plugin_testkit/testkit.h"

namespace inspector {

namespace {

namespace fs = std::filesystem;
using xojo_plugin_testkit::Host;
using namespace pages;

// Finds the companion types: every type named in a declaration or as a
// superclass that is neither the host's nor declared by the plugin.
void findCompanions(Help& help) {
  // Names go in as lower case and are looked up the same way, so a declaration that spells a type
  // with other capitals still finds it.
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
  for (const Extension& e : help.extensions)
    declared.insert(lower(e.hostClass));  // the host's classes
  auto note = [&](const std::string& type, const Help::Use& use) {
    if (type.empty() || isHostType(type) || declared.count(lower(type))) return;
    help.companions[type].push_back(use);
  };
  for (const Declared& d : help.report.declared) {
    const bool paged = help.files.count(d.name) != 0;
    const std::string page = paged ? help.files.at(d.name) : "extensions.html";
    if (!d.superName.empty() && d.kind != "class extension") note(d.superName, {page, "", d.name});
    // The members on the record's page, at their anchors there.
    const Declared view = PageView(d);
    if (paged) {
      // The map is keyed by the addresses of the members in `view`: `view` must outlive it, and
      // the loop must take each member by reference, as a copy would find no anchor.
      const std::map<const Member*, std::string> anchors = anchorsOf(view);
      for (const Member& m : view.members) {
        auto a = anchors.find(&m);
        for (const std::string& t : typesOf(m.declaration))
          note(t, {page, a == anchors.end() ? "" : a->second,
                   d.name + "." + memberName(entryText(m))});
      }
      for (const Enum& e : d.enums)
        if (e.type)
          note(*e.type, {page, "enum-" + anchorOf(Shown(e.name)), d.name + "." + Shown(e.name)});
      for (const Delegate& g : d.delegates)
        for (const std::string& t : typesOf(Shown(g.declaration)))
          note(t, {page, "delegate-" + anchorOf(Shown(g.name)), d.name + "." + Shown(g.name)});
    }
    // The rest on the extensions page, or on no page.
    for (const Member& m : d.members) {
      const std::string name = memberName(entryText(m));
      const std::string host = d.kind == "module"            ? extendedClass(entryText(m))
                               : d.kind == "class extension" ? d.name
                                                             : "";
      // Of a record with a page, only a module's members that extend a class get past this line.
      // They are noted under the extended class, as "Class.member", and not under the module.
      if (paged && (d.kind != "module" || host.empty())) continue;  // on its page, above
      const std::string anchor = host.empty() ? "" : extensionAnchor(host, name);
      for (const std::string& t : typesOf(m.declaration))
        note(t, {"extensions.html", anchor, (host.empty() ? d.name : host) + "." + name});
    }
  }
}

// Sets or clears the environment variable of a "NAME=VALUE" text.
void setEnvironment(const std::string& assignment, bool on) {
  // Splits at the first equals sign, so "A=b=c" sets A to "b=c". A text with no sign, or with no
  // name before it, changes nothing.
  const std::size_t eq = assignment.find('=');
  if (eq == std::string::npos || eq == 0) return;
  const std::string name = assignment.substr(0, eq), value = assignment.substr(eq + 1);
#if defined(_WIN32)
  // The system's environment block and the C runtime's table are separate copies, and getenv reads
  // the second, so both are set. A null value removes the variable from the first, an empty one
  // from the second.
  SetEnvironmentVariableA(name.c_str(), on ? value.c_str() : nullptr);
  _putenv_s(name.c_str(), on ? value.c_str() : "");
#else
  if (on)
    setenv(name.c_str(), value.c_str(), 1);
  else
    unsetenv(name.c_str());
#endif
}

// `version` and `runtime` are only recorded here; the caller must have built the host from the
// same two values, or the report names a host that was not used.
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
  const std::vector<std::vector<Declared>> declared =
      RegistrationsThrough(help.versions, [&](double v) {
        Channel::Send({"begin", "start-up as host version " + VersionText(v), ""});
        Host host(HostOf(v, runtime));
        return load(host, request.pluginPath, v, runtime).declared;
      });
  help.extensions = extensionHistory(help.versions, declared);
  help.declaredByVersion = declared;
  {
    // The inner block ends this host before the traced start-up makes its own, so the two never
    // exist together.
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
    // Switched on before the host exists and off once its log is read. Only the log is kept from
    // this load; the report stays that of the plain start-up.
    setEnvironment(trace, true);
    Host host(HostOf(version, false));
    host.load(request.pluginPath);
    help.tracedLines = host.log();
    setEnvironment(trace, false);
  }
  // The probe's lines follow those of the start-up, whichever branch above supplied them.
  for (const std::string& line : request.probe.tracedLines) help.tracedLines.push_back(line);
  if (!request.probe.tracedLines.empty()) help.tracedCall = request.probe.tracedCall;

  help.version = StatedVersion(CheckFile(request.pluginPath).facts);

  // The help text's own pages keep their names; the fixed pages' names are
  // not theirs to take.
  std::set<std::string> taken = {"index.html", "extensions.html", "diagnostics.html",
                                 "companions.html"};
  // The insert also fails for two help text pages whose names differ only in case, which would be
  // one file on some systems. "companions.html" is reserved even when no such page is written.
  for (const ExtraPage& p : request.texts.pages())
    if (!taken.insert(lower(p.file)).second)
      throw std::runtime_error("the help text's page " + p.file +
                               " has the name of a page the inspector writes");
  // From here on, an entry in help.files is what tells that a record has a page. Of several
  // records with one name, the first sets the file.
  for (const Declared& d : help.report.declared)
    if (HasPage(d) && !help.files.count(d.name)) help.files[d.name] = pageFile(d.name, taken);
  findCompanions(help);

  std::string problem;
  // Comes after the loads and the name check, so a plugin that fails to load leaves no directory
  // behind.
  if (!MakeDirectories(request.directory, problem))
    throw std::runtime_error("cannot create the directory " + request.directory + ": " + problem);
  // Every text is built before the first file is opened; an exception from a page builder
  // therefore leaves no half-written set of pages.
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
    if (one != help.probe().pictures.end())
      pages.emplace_back(pictureFile(help, d.name, false), one->second);
    if (one != help.probe().pictures.end() && two != help.probe().picturesTwice.end())
      pages.emplace_back(pictureFile(help, d.name, true), two->second);
  }
  for (const auto& [file, text] : pages) {
    std::string path = (fs::path(request.directory) / file).string();
    // Binary, so that Windows does not turn each "\n" into "\r\n".
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closed before the test, because buffered text may fail to reach the disk only now, as on a
    // full one. The page is announced only after that.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
    Channel::Send({"page", path});
  }
}

}  // namespace inspector
