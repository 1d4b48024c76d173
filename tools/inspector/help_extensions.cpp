// The extensions of the host's classes through the host versions: which
// form each takes at which version, and the page that lists them.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "interface/entry_points.h"
#include "interface/host_versions.h"
#include "tools/inspector/help_parts.h"

namespace inspector::pages {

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

namespace {

// The host versions at which a host itself changes what a plugin sees: its
// gates (interface/host_versions.h) and the versions from which entry
// points are offered (interface/entry_points.h). Between two of them every
// release is the same host to a plugin, but for the version it reports.
std::vector<double> hostGates() {
  namespace hv = nstext::host_version;
  std::vector<double> gates = {hv::kTextControlExtensions, hv::kLabelExtension,
                               hv::kConsoleSafeRequest,
                               // clang-format off
                               hv::kInterface10,           hv::kInterface11,    hv::kInterface12,
                               hv::kInterface13,           hv::kDoubleStringWidth, hv::kDoubleGraphics,
                               hv::kFontSize,              hv::kTargetFlags,    hv::kDesktopControls,
                               // clang-format on
                               hv::kClassExtensionsAgain};
  for (const nstext::EntryPointRow& row : nstext::kEntryPointRows)
    if (row.since > 0) gates.push_back(row.since);
  return gates;
}

}  // namespace

// Each band of releases between two of the host's gates is read at its
// first and last release; where two neighbouring reads differ (a gate, or
// a version the plugin tests on its own) the releases between them are
// halved until the change is found. A plugin whose registrations change
// only at the host's gates is so read twice per gate, not once per release.
std::vector<std::vector<Declared>> RegistrationsThrough(
    const std::vector<double>& versions, const std::function<std::vector<Declared>(double)>& load) {
  const std::size_t n = versions.size();
  std::vector<std::vector<Declared>> declared(n);
  std::vector<bool> read(n, false);
  std::vector<std::vector<std::string>> lines(n);
  auto at = [&](std::size_t i) {
    if (!read[i])
      declared[i] = load(versions[i]), lines[i] = DeclarationLines(declared[i]), read[i] = true;
  };
  if (n == 0) return declared;
  std::set<std::size_t> points = {0, n - 1};
  for (double gate : hostGates()) {
    std::size_t i = 0;
    while (i < n && versions[i] < gate - 1e-9) ++i;
    if (i < n) points.insert(i);
    if (i > 0 && i <= n) points.insert(i - 1);
  }
  for (std::size_t i : points) at(i);
  // Fills the releases strictly between a and b, both read.
  std::function<void(std::size_t, std::size_t)> fill = [&](std::size_t a, std::size_t b) {
    if (b <= a + 1) return;
    if (lines[a] == lines[b]) {
      for (std::size_t i = a + 1; i < b; ++i) declared[i] = declared[a], read[i] = true;
      return;
    }
    const std::size_t mid = a + (b - a) / 2;
    at(mid);
    fill(a, mid);
    fill(mid, b);
  };
  for (auto it = points.begin(); std::next(it) != points.end(); ++it) fill(*it, *std::next(it));
  return declared;
}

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
        if (added)
          list.push_back({hostClass, name, std::vector<std::optional<Form>>(versions.size())});
        auto& slot = list[it->second].byVersion[v];
        if (!slot)
          slot = Form{
              d.kind == "module" ? "extension module " + d.name : "class extension of " + d.name,
              {}};
        slot->declarations.push_back(m.declaration);
      }
    }
  }
  return list;
}

// The compared versions' last is a later host than any release: one that
// takes class extensions again. It is named by what it does, never by its
// number.
std::string rangesText(const std::vector<double>& versions, const Extension& e,
                       const std::string& laterHosts) {
  std::string out;
  const std::size_t later = versions.size() - 1;
  for (std::size_t i = 0; i < versions.size();) {
    if (!e.byVersion[i]) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < versions.size() && e.byVersion[j + 1] && *e.byVersion[j + 1] == *e.byVersion[i])
      ++j;
    // A change of form starts the next range; an end is shown only where the
    // member disappears.
    std::string span =
        i == later ? laterHosts : "from " + release(versions[i]) + (i == 0 ? " or earlier" : "");
    if (j + 1 < versions.size() && !e.byVersion[j + 1]) span += " to " + release(versions[j]);
    out += "<li>" + esc(span) + ": " + esc(e.byVersion[i]->how) + "</li>";
    i = j + 1;
  }
  return "<ul class=\"versions\">" + out + "</ul>";
}

std::string extensionsPage(const Help& help) {
  std::ostringstream body;
  const std::string title = help.text("extensions-title");
  body << "<h1>" << esc(title) << "</h1>\n" << help.fill("extensions-intro") << "\n";
  std::vector<std::string> modules;
  for (const Declared& d : help.report.declared)
    if (d.kind == "module" || d.kind == "class extension")
      modules.push_back(std::string(d.kind == "module" ? "Module " : "Extends ") + "<code>" +
                        esc(d.name) + "</code>");
  std::sort(modules.begin(), modules.end(),
            [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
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
    body << "<h2 id=\"" << esc(anchorOf(hostClass)) << "\"><code>" << esc(hostClass)
         << "</code></h2>\n"
         << "<table class=\"members\">\n<tr><th>Declaration in "
         << esc(release(help.report.hostVersion)) << "</th>"
         << (help.probed() ? "<th>" + esc(help.text("behaviour-heading")) + "</th>" : "")
         << "<th>Host versions</th></tr>\n";
    for (const Extension* e : members) {
      std::string declarations, does;
      const auto& form = e->byVersion[now];
      if (form) {
        std::string owner = form->how.substr(form->how.rfind(' ') + 1);
        for (const std::string& d : form->declarations) {
          declarations += (declarations.empty() ? "" : "<br/>") + std::string("<code>") +
                          declarationHtml(help, d) + "</code>";
          Member m{"", d, "", 0, false, false};
          auto it = help.probe().behaviour.find(MemberKey(owner, false, entryText(m)));
          if (it != help.probe().behaviour.end())
            does += (does.empty() ? "" : "<br/>") + esc(sentence(it->second));
        }
      } else {
        declarations = "<span class=\"note\">" + esc(e->member) + ": not in " +
                       esc(release(help.report.hostVersion)) + "</span>";
      }
      body << "<tr id=\"" << esc(extensionAnchor(hostClass, e->member)) << "\"><td>" << declarations
           << "</td>" << (help.probed() ? "<td>" + does + "</td>" : "") << "<td>"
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

// The members that raised an exception when the help generator called
// them, as a list of links: on the pages of classes and controls, then the
// extensions.
std::string raisingMembers(const Help& help) {
  std::ostringstream out;
  std::vector<const Declared*> paged;
  for (const Declared& d : help.report.declared)
    if (help.files.count(d.name)) paged.push_back(&d);
  std::stable_sort(paged.begin(), paged.end(), [](const Declared* a, const Declared* b) {
    return lower(a->name) < lower(b->name);
  });
  for (const Declared* d : paged) {
    const auto anchors = anchorsOf(*d);
    for (const MemberSection& s : kMemberSections)
      for (const Member* m : sortedMembers(*d, s.takes)) {
        auto it = help.probe().behaviour.find(MemberKey(d->name, m->shared, entryText(*m)));
        if (it == help.probe().behaviour.end() || !startsWith(it->second, "raises")) continue;
        out << "<li>"
            << memberLink(help, help.files.at(d->name) + "#" + anchors.at(m), d->name,
                          entryText(*m))
            << ": " << esc(sentence(it->second)) << "</li>\n";
      }
  }
  std::size_t now = 0;
  for (std::size_t i = 0; i < help.versions.size(); ++i)
    if (std::fabs(help.versions[i] - help.report.hostVersion) < 1e-9) now = i;
  std::vector<const Extension*> extensions;
  for (const Extension& e : help.extensions) extensions.push_back(&e);
  std::stable_sort(
      extensions.begin(), extensions.end(), [](const Extension* a, const Extension* b) {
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
      out << "<li>"
          << memberLink(help, "extensions.html#" + extensionAnchor(e->hostClass, e->member),
                        e->hostClass, entryText(m))
          << ": " << esc(sentence(it->second)) << "</li>\n";
    }
  }
  return out.str().empty() ? "" : "<ul>\n" + out.str() + "</ul>";
}

}  // namespace inspector::pages
