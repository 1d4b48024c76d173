// What a plugin declared, read from the records it registered with the
// simulated host of the test kit: each record only as far as its version defines it, every
// kind in full (classes, class extensions, modules with their nested
// records, controls, interfaces, mobile controls, and their structures,
// delegates and enums).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "xojo_plugin_testkit/testkit.h"

namespace inspector {

// A flags word as the reports show it: "0x" and upper-case hex digits.
std::string HexFlags(std::uint32_t flags);

// A text of a record: absent (nil) or its bytes.
using Text = std::optional<std::string>;
// How the text and Markdown forms show it: "nil" when absent.
std::string Shown(const Text& text);

struct Attribute {
  Text name, value;
};

struct Member {
  std::string kind;         // "property", "method", "event", "constant"
  std::string declaration;  // in the host language
  std::string detail;       // flags and access, for the text and Markdown forms
  std::uint32_t flags = 0;
  bool shared = false;
  bool hidden = false;
  std::string entry;  // the entry it was read from: "method", "property", "event", "constant"
  // Methods: `function` and `setter` are the function and setterFunction;
  // properties: the getter and setter. Each "set", "null" or "direct".
  std::string function, setter;
  // Properties: param as the host reads it (32 bits) and the padding word
  // after it; the group (empty, with hasGroup false, when nil) and whether an
  // editor is set; the texts of enumEntries.
  std::int32_t param = 0;
  std::uint32_t paramPadding = 0;
  std::string group;
  bool hasGroup = false;
  bool editor = false;
  std::vector<std::string> enumEntries;
  std::vector<Attribute> attributes;
};

struct Enum {
  Text name, type;
  std::uint32_t flags = 0;
  std::vector<Text> fields;
  std::vector<Attribute> attributes;
};

struct Structure {
  Text name;
  std::uint32_t flags = 0;
  std::vector<Text> fields;
  std::vector<Attribute> attributes;
};

struct Delegate {
  Text name, declaration;
  std::uint32_t flags = 0;
  std::vector<Attribute> attributes;
};

// An event instance: the handler a record supplies for an event of its
// superclass, by the event's name.
struct EventInstance {
  Text name;
  bool implemented = false;
};

struct Declared {
  // "class", "class extension", "module", "control", "interface", "mobile control",
  // "global method", "database engine", "database cursor", "database table",
  // "database connection"
  std::string kind;
  std::string name;  // "nil" when the record has none
  std::string superName;
  std::optional<std::uint32_t> flags;  // absent: the record's version has no flags word
  std::uint64_t dataSize = 0;
  std::uint32_t defaultWidth = 0, defaultHeight = 0;   // controls
  std::uint32_t paletteIcon = 0, paletteIconDown = 0;  // controls: the IDE's Library icons
  std::vector<int> slots;  // controls: filled behaviour slots; database records: functions set
  std::vector<std::string> slotNames;  // parallel to slots
  std::vector<int> flagBytes;          // a database engine's three flag bytes
  std::vector<Member> members;
  std::uint32_t version = 0;
  std::uint64_t forSystemUse = 0;       // classes and controls
  std::string constructor, destructor;  // classes: "set" or "null"
  std::string interfaces;               // classes and controls: the text, or empty
  bool hasInterfaces = false;
  std::vector<Attribute> attributes;
  std::vector<Enum> enums;
  std::vector<Structure> structures;  // modules
  std::vector<Delegate> delegates;
  std::uint64_t eventInstanceCount = 0;       // their layout is the host's: counted only
  std::vector<EventInstance> eventInstances;  // classes and controls
  std::vector<Declared>
      nested;  // modules: nested classes, interfaces, modules, controls, mobile controls
  std::vector<std::string> notes;  // what the host makes of the record
};

struct Report {
  double hostVersion = 0;
  bool runtime = false;
  int interfaceVersion = -1;
  std::vector<std::string> log;
  std::vector<Declared> declared;
  std::string pluginName;                             // the plugin's file name without extension
  std::vector<xojo_plugin_testkit::Missing> missing;  // asked for during start-up and missing
  // What the file says of its version (BinaryFacts::versionInfo).
  std::vector<std::pair<std::string, std::string>> versionInfo;
};

// Whether what the plugin asked for and missed is missing only in the
// simulated host (an entry point a real host offers, a method or property
// of the host's graphics object the simulated one lacks), not in every host
// of the version.
bool MissingOnlyHere(const xojo_plugin_testkit::Missing& missing);

// The name of a behaviour slot, as the control's callback table names it;
// the same for a mobile control's table.
const char* SlotName(int slot);
const char* MobileSlotName(int slot);

// The kit's host of this version, the IDE or (`runtime`) a built application.
xojo_plugin_testkit::HostOptions HostOf(double version, bool runtime);

// Reads what `host` saw during start-up into a report.
Report ReadReport(const xojo_plugin_testkit::Host& host);

// Reads every registration of the host, in registration order.
std::vector<Declared> ReadDeclarations(const xojo_plugin_testkit::Host& host);

// One record, read as the host reads it (the record's own version decides
// which fields it has); `kind` as Declared::kind. Records nested deeper
// than a few levels are not followed.
Declared ReadRecord(const std::string& kind, const void* record, int depth = 0);

}  // namespace inspector
