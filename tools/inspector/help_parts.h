// The help's parts, shared by the files that write its pages (help.h is the
// outside's view): what one help knows (Help), the words and links every
// page uses, and each page's writer. Nothing outside the help includes it.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/inspector/declared.h"
#include "tools/inspector/help.h"
#include "tools/inspector/options.h"
#include "tools/inspector/render.h"

namespace inspector::pages {

// --- words -------------------------------------------------------------------

// Every text that reaches a page from a record or a line goes through here.
std::string esc(const std::string& text);
std::string lower(std::string s);
bool startsWith(const std::string& s, const std::string& prefix);
// A file name for a page: letters, digits, '-' and '_' only, so that no name
// from a record can leave the folder or break a link; unique in `taken`.
std::string pageFile(const std::string& name, std::set<std::string>& taken);
// The declaration without "Shared " and the word that says what it is.
std::string entryText(const Member& m);
// The member's name: the identifier its entry text starts with.
std::string memberName(const std::string& entry);
// "extends ref as TextField" in a module method: the host class it extends.
std::string extendedClass(const std::string& entry);
// A host version as the host's users write it (2021r3), else its number.
std::string release(double version);
// A probe's phrase as a sentence.
std::string sentence(const std::string& phrase);
// An id for an anchor: letters, digits, '-' and '_' of the text.
std::string anchorOf(const std::string& text);
// Whether the event is a placeholder: its name begins with an underscore.
bool isPlaceholderEvent(const Member& m);
// Whether the type is the host's own (an intrinsic type or a class).
bool isHostType(const std::string& name);
// The type names of a declaration: each identifier after the word "as".
std::vector<std::string> typesOf(const std::string& declaration);

// --- the extensions through the host versions ----------------------------------

struct Form {
  std::string how;  // "class extension of X" or "extension module M"
  std::vector<std::string> declarations;
  bool operator==(const Form& o) const { return how == o.how; }
};

struct Extension {
  std::string hostClass, member;
  std::vector<std::optional<Form>> byVersion;  // parallel to the compared versions
};

// The host versions compared: every release from 2000 up to `newest`, then
// a far later host.
std::vector<double> comparedVersions(double newest);
// What the plugin registers at each of `versions` (ascending), from
// `load`, which loads it into a host of one version.
std::vector<std::vector<Declared>> RegistrationsThrough(
    const std::vector<double>& versions, const std::function<std::vector<Declared>(double)>& load);
// One entry per (host class, member name): how it arrives at each version.
std::vector<Extension> extensionHistory(const std::vector<double>& versions,
                                        const std::vector<std::vector<Declared>>& declared);

// --- one help ------------------------------------------------------------------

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
  std::string hostNote() const { return runtimeNote(report.runtime) + release(report.hostVersion); }
  static std::string runtimeNote(bool runtime) {
    return runtime ? "an application built with " : "the IDE of ";
  }
  std::string title() const { return text("title"); }
  bool hasCompanions() const { return !companions.empty(); }
};

// --- links and the page frame ----------------------------------------------------

// A type name as a link: to the plugin's page of it, or to the companion
// types' entry; else as it is.
std::string typeLink(const Help& help, const std::string& name);
// A declaration, escaped, each type after "as" linked.
std::string declarationHtml(const Help& help, const std::string& declaration);
// A whole page: the frame of the texts around `body`.
std::string page(const Help& help, const std::string& title, const std::string& body);
std::string behaviourCell(const std::string& text, const std::string& note);

struct MemberSection {
  const char* id;
  const char* title;
  bool (*takes)(const Member&);
};
extern const MemberSection kMemberSections[6];
// Members in the order a reader looks them up: by name, ignoring case.
std::vector<const Member*> sortedMembers(const Declared& d, bool (*takes)(const Member&));
// The anchor of each member of a page, as its sections list them.
std::map<const Member*, std::string> anchorsOf(const Declared& d);
// The anchor of an extension's row on the extensions page.
std::string extensionAnchor(const std::string& hostClass, const std::string& member);
// The picture files of a control, beside its page.
std::string pictureFile(const Help& help, const std::string& control, bool twice);
// "Owner.Name" linked to the member's row, its parameters and type after.
std::string memberLink(const Help& help, const std::string& target, const std::string& owner,
                       const std::string& entry);

// --- what has a page ------------------------------------------------------------------

// Whether the record has a page of its own: every class and control, and
// every module with something of its own (a member that extends no host
// class and is not hidden, an enum, a structure, a delegate, a nested
// record); a module of extensions alone is on the extensions page.
bool HasPage(const Declared& d);
// The record as its page shows it: a module without its extensions of the
// host's classes (the extensions page lists those).
Declared PageView(const Declared& d);
// What a record says of a member that a user can act on, in sentences: how
// a property is read and written, its choices, its attributes, whether it
// is hidden, a constant's value; never its flags or the host's words.
std::string UserDetail(const Help& help, const Member& m);
// A registration with no page, for the index: its version and the
// functions it sets, never its flag bytes or forSystemUse.
std::string UserSummary(const Help& help, const Declared& d);

// --- the pages ---------------------------------------------------------------------

std::string indexPage(const Help& help);
std::string extensionsPage(const Help& help);
// A class's, control's or module's own page (of its PageView).
std::string declaredPage(const Help& help, const Declared& d);
std::string companionsPage(const Help& help);
std::string diagnosticsPage(const Help& help);
std::string extraPage(const Help& help, const ExtraPage& p);
// The members that raised an exception when called, as a list of links.
std::string raisingMembers(const Help& help);

}  // namespace inspector::pages
