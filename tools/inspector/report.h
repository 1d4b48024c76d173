// What a plugin declared, read from the records it registered with the
// simulated host, and its renderings for a person (text), for tools (JSON)
// and as an API reference (Markdown).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostsim/host.h"

namespace inspector {

struct Attribute {
  std::string name, value;  // "nil" for a missing text
};

struct Member {
  std::string kind;         // "property", "method", "event", "constant", ...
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
  std::string name, type;
  std::uint32_t flags = 0;
  std::vector<std::string> fields;
  std::vector<Attribute> attributes;
};

struct Declared {
  std::string kind;  // "class", "class extension", "module", "control"
  std::string name;
  std::string superName;
  std::uint32_t flags = 0;
  std::uint64_t dataSize = 0;
  std::uint32_t defaultWidth = 0, defaultHeight = 0;  // controls
  std::uint32_t paletteIcon = 0, paletteIconDown = 0;  // controls: the IDE's Library icons
  std::vector<int> slots;                             // controls: filled behaviour slots
  std::vector<Member> members;
  std::uint32_t version = 0;
  std::uint64_t forSystemUse = 0;                      // classes and controls
  std::string constructor, destructor;                 // classes: "set" or "null"
  std::string interfaces;                              // classes and controls: the text, or empty
  bool hasInterfaces = false;
  std::vector<Attribute> attributes;
  std::vector<Enum> enums;
  std::vector<std::string> slotNames;                  // controls: parallel to slots
  // The counts of the entries the inspector does not read (their layout is
  // the host's), and of a module's nested records.
  std::uint64_t eventInstanceCount = 0, delegateCount = 0, structureCount = 0,
                interfaceCount = 0, classCount = 0, moduleCount = 0, controlCount = 0,
                mobileControlCount = 0;
  std::vector<std::string> nested;                     // modules: "Class X", "Module Y", ...
  std::vector<std::string> notes;                      // what the host makes of the record
};

// A registration of a record kind the inspector does not read.
struct OtherDeclared {
  std::string kind, entry, name;
};

struct Report {
  double hostVersion = 0;
  bool runtime = false;
  int interfaceVersion = -1;
  std::vector<std::string> log;
  std::vector<Declared> declared;
  std::string pluginName;                  // the plugin's file name without extension
  std::vector<hostsim::Missing> missing;   // asked for during start-up and missing
  std::vector<OtherDeclared> others;
};

// The name of a behaviour slot, as the control's callback table names it.
const char* SlotName(int slot);

// Reads what `host` saw during start-up into a report.
Report ReadReport(const hostsim::Host& host);

// Reads every registration of the host, in registration order.
std::vector<Declared> ReadDeclarations(const hostsim::Host& host);

std::string RenderText(const Report& report);
std::string RenderJson(const Report& report);
// The text as a JSON string, quotes included.
std::string JsonString(const std::string& text);
std::string RenderMarkdown(const Report& report);

// One line per declared thing and member, for comparing two host versions.
std::vector<std::string> DeclarationLines(const std::vector<Declared>& declared);

}  // namespace inspector
