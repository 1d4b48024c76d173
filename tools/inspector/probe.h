// Calling a plugin's members to say what each does: only on request
// (--probe), never for a report. The calls are items worked through in
// order by a child process, each announced before it runs ("begin") so that
// a crash or hang is pinned to its item; the parent starts a new child
// after the failing item, so one bad member loses nothing else.
//
// Results travel as channel messages:
//   behaviour KEY TEXT    what a member answered, raised or did
//   exception TEXT        "Class: message" of an exception it raised
//   count answering|raising
//   tried EVENTKEY        an event's triggers were tried
//   raised EVENTKEY WHEN  a trigger that raised the event
//   looked-up OWNER       a member of OWNER looked up an event handler
//   picture CONTROL SVG   the control's on-screen placeholder
//   picture-2x CONTROL SVG  the same, drawn at twice the default size
//   debugline LINE / traced-call DECLARATION   one traced call
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/inspector/channel.h"
#include "xojo_plugin_testkit/testkit.h"

namespace inspector {

// The key of a member in the probe's results: its owner, whether it is
// shared, and its entry text ("Name As Type" of a property entry, the
// declaration of a method entry).
std::string MemberKey(const std::string& owner, bool shared, const std::string& entry);
std::string EventKey(const std::string& owner, const std::string& declaration);

struct ProbeItem {
  enum Kind { kMember, kEvent, kPicture } kind = kMember;
  std::size_t registration = 0;  // in host.registrations()
  enum Entry { kProperty, kMethod, kSharedProperty, kSharedMethod } entry = kMethod;
  std::size_t index = 0;    // kMember: in its array; kEvent: the event's
  std::size_t trigger = 0;  // kEvent
  std::string key;          // MemberKey, EventKey, or the control's name
};

// Every item of what the host has registered, in registration order: the
// members of each class, class extension, module and control, each
// control's events under each trigger, each control's picture (in the IDE).
std::vector<ProbeItem> ProbeItems(xojo_plugin_testkit::Host& host);

// Works through items, keeping one instance per class and control.
class Prober {
 public:
  explicit Prober(xojo_plugin_testkit::Host& host);
  ~Prober();
  // Runs the item and sends its results.
  void run(const ProbeItem& item);

 private:
  struct State;
  xojo_plugin_testkit::Host& host_;
  State* state_;
};

// Loads nothing: with `host` started under a trace switch, calls methods in
// registration order until one writes lines, and sends them with its
// declaration. Each attempt is announced ("begin").
void TraceOneCall(xojo_plugin_testkit::Host& host);

// What the probe's messages say, for the help pages.
struct Probe {
  bool ran = false;
  std::map<std::string, std::string> behaviour;              // by MemberKey
  std::map<std::string, std::vector<std::string>> raisedBy;  // by EventKey: triggers
  std::set<std::string> exceptions;                          // "Class: message"
  std::set<std::string> lookedUp;                            // owners
  int answering = 0, raising = 0;
  std::map<std::string, std::string> pictures;         // control: SVG at its default size
  std::map<std::string, std::string> picturesTwice;    // control: SVG at twice that size
  std::map<std::string, std::string> pictureFailures;  // control: what happened
  std::vector<std::string> tracedLines;
  std::string tracedCall;
};
void AddToProbe(Probe& probe, const Message& message);

}  // namespace inspector
