/*
 * Reads the records a plugin registered with the simulated host into plain Declared values, then
 * renders them as text, JSON or Markdown. ReadReport calls ReadDeclarations, which casts each
 * record by its registration kind and copies names, members, enums and attributes into strings and
 * vectors. The detail phrases are composed during that reading, so the renderers work from the
 * Report and don't go back to the plugin's records. Text and Markdown share the heading, summary
 * and extras helpers, while JSON writes the separate fields. Array walks over plugin records stop
 * at a null pointer, the stated count or kMostEntries, whichever comes first.
 */
#include "tools/inspector/report.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "interface/records.h"

namespace inspector {

using namespace nstext;

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  // Iterating as unsigned char keeps bytes from 0x80 up out of the c < 0x20 branch; as signed char
  // they would be negative and be escaped as control characters. They are copied as they stand.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04X", c);
          out += code;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

namespace {

// Building a std::string from a null pointer is undefined, so a null text becomes the word nil.
// enumText relies on that exact word to recognise an enum without a type.
std::string str(const char* text) { return text ? text : "nil"; }

// Entries beyond this many are not read: a count this large is a fault the
// plugin's own checks report, and the array behind it is not trusted.
constexpr std::uint64_t kMostEntries = 100000;

std::string hexFlags(std::uint32_t flags) {
  // A 32-bit value needs at most 0x, eight digits and the terminator, 11 bytes in all.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", flags);
  return buffer;
}

// A null array gives an empty list even when the count is not zero, since the pointer is tested
// before the first entry is read.
std::vector<Attribute> attributesOf(const AttributeEntry* attributes, std::uint64_t count) {
  std::vector<Attribute> out;
  for (std::uint64_t i = 0; attributes && i < count && i < kMostEntries; ++i)
    out.push_back({str(attributes[i].name), str(attributes[i].value)});
  return out;
}

// Compares the name exactly, case included, and ignores the value, so Hidden counts as present
// whatever it is set to.
bool hasAttribute(const std::vector<Attribute>& attributes, const char* name) {
  for (const Attribute& a : attributes)
    if (a.name == name) return true;
  return false;
}

// Each attribute other than Hidden (which the detail names on its own), as
// name = "value".
std::string attributeList(const std::vector<Attribute>& attributes) {
  std::string out;
  for (const Attribute& a : attributes) {
    if (a.name == "Hidden") continue;
    out += (out.empty() ? "" : ", ") + a.name + " = \"" + a.value + "\"";
  }
  return out;
}

// The null test comes first, so isDirectAccess is asked just about callbacks that are set. The
// three words go into the JSON as the state of a getter, setter or function.
std::string callbackState(Callback c) {
  if (!c) return "null";
  return isDirectAccess(c) ? "direct" : "set";
}

// " as " outside the parameter list, any case: the member has a result.
bool hasResult(const std::string& declaration) {
  // Looking after the last ')' keeps parameter types out: "Find(key As String)" leaves an empty
  // tail and is a Sub, while "Find(key As String) As Integer" leaves " As Integer" and is a
  // Function. Without parentheses the whole declaration is searched.
  std::size_t close = declaration.rfind(')');
  std::string tail = close == std::string::npos ? declaration : declaration.substr(close + 1);
  std::string lower;
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char c : tail) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(" as ") != std::string::npos;
}

// Builds a member from a method entry, whose two callbacks decide what it is. Function and setter
// together make a computed property, a setter alone a write-only property, and all else a Function
// or Sub chosen by hasResult. The detail grows in a fixed order: flags, then the property or
// missing-function remark, then attributes.
Member method(const MethodEntry& m, bool shared) {
  std::string declaration = str(m.declaration);
  Member member{"method", "", "flags " + hexFlags(m.flags), m.flags, shared, false};
  // entry records which table the member came from and stays "method" even when kind turns into
  // "property" below. RenderJson chooses the callback keys by entry, so the two must not be
  // merged.
  member.entry = "method";
  member.function = callbackState(m.function);
  member.setter = callbackState(m.setterFunction);
  member.attributes = attributesOf(m.attributes, m.attributeCount);
  if (m.function && m.setterFunction) {
    member.kind = "property";
    member.declaration = "Property " + declaration;
    member.detail += ", computed";
  } else if (!m.function && m.setterFunction) {
    member.kind = "property";
    member.declaration = "Property " + declaration;
    member.detail += ", write-only";
  } else {
    member.declaration = (hasResult(declaration) ? "Function " : "Sub ") + declaration;
    if (!m.function) member.detail += ", no function";
  }
  // Added last so that it stands before the word chosen above, as in "Shared Function Count() As
  // Integer".
  if (shared) member.declaration = "Shared " + member.declaration;
  std::string more = attributeList(member.attributes);
  if (!more.empty()) member.detail += ", attributes " + more;
  return member;
}

// Builds a member from a property entry. Each optional part adds its phrase to detail just when it
// is present, in a fixed order, while the separate fields keep the values for the JSON.
Member property(const PropertyEntry& p, bool shared) {
  Member member{"property", "", "flags " + hexFlags(p.flags), p.flags, shared, false};
  member.declaration = std::string(shared ? "Shared " : "") + "Property " + str(p.name) + " As " +
                       str(p.type);
  member.entry = "property";
  member.function = callbackState(p.getter);
  member.setter = callbackState(p.setter);
  // The host declares param as a 32-bit integer followed by padding; read
  // both words from the bytes, whatever width the field has here.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&p) + offsetof(PropertyEntry, param);
  std::memcpy(&member.param, bytes, 4);
  // The second word exists just in the 64-bit data model, where the field and its padding take
  // eight bytes. On a little-endian machine the bytes 08 00 00 00 01 00 00 00 give param 8 and
  // padding 1. Reading by memcpy avoids depending on the declared width.
  if constexpr (nstext::kDataModel64) std::memcpy(&member.paramPadding, bytes + 4, 4);
  // Kept beside the text because a null group and an empty one both end up as an empty string; the
  // JSON writes null for the first and "" for the second.
  member.hasGroup = p.group != nullptr;
  member.group = p.group ? p.group : "";
  member.editor = p.editor != nullptr;
  for (std::uint64_t i = 0; p.enumEntries && i < p.enumCount && i < kMostEntries; ++i)
    member.enumEntries.push_back(str(p.enumEntries[i]));
  member.attributes = attributesOf(p.attributes, p.attributeCount);

  // One direct accessor is enough for param to be described as an offset. With param 24 the detail
  // says "direct at offset 24" if either accessor is direct and "param 24" otherwise. An offset of
  // 0 is still printed, a plain param of 0 is not.
  bool direct = isDirectAccess(p.getter) || isDirectAccess(p.setter);
  // Writability is judged by the setter alone; a missing getter gets its own remark further down.
  member.detail += p.setter ? ", read/write" : ", read-only";
  if (direct) member.detail += ", direct at offset " + std::to_string(member.param);
  if (!p.getter) member.detail += ", no getter";
  if (!direct && member.param) member.detail += ", param " + std::to_string(member.param);
  if (member.paramPadding) member.detail += ", padding after param " + hexFlags(member.paramPadding);
  // The second test leaves an empty group out of the detail, although hasGroup is still true for
  // it.
  if (p.group && *p.group) member.detail += ", group \"" + std::string(p.group) + "\"";
  if (member.editor) member.detail += ", editor set";
  if (!member.enumEntries.empty()) {
    member.detail += ", choices";
    // The first choice follows the word "choices" after a space, the later ones after a comma:
    // choices "Left", "Right".
    for (std::size_t i = 0; i < member.enumEntries.size(); ++i)
      member.detail += (i ? ", \"" : " \"") + member.enumEntries[i] + "\"";
  }
  // Set before attributeList is used because that list leaves Hidden out; the word is added to the
  // detail here instead.
  member.hidden = hasAttribute(member.attributes, "Hidden");
  if (member.hidden) member.detail += ", hidden";
  std::string more = attributeList(member.attributes);
  if (!more.empty()) member.detail += ", attributes " + more;
  return member;
}

Member constant(const ConstantEntry& c) {
  std::string declaration = str(c.declaration);
  // Splits at the first '=' so that later ones stay in the value. The spaces next to it are
  // trimmed and put back as one on each side, so "kMax=10" and "kMax  =  10" both become "kMax =
  // 10". A declaration without '=' is kept as it is.
  std::size_t eq = declaration.find('=');
  if (eq != std::string::npos) {
    std::string name = declaration.substr(0, eq), value = declaration.substr(eq + 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    declaration = name + " = " + value;
  }
  Member member{"constant", "Const " + declaration, "", c.flags, false, false};
  member.entry = "constant";
  member.attributes = attributesOf(c.attributes, c.attributeCount);
  // Zero flags are left out for a constant, unlike for methods and properties, so the detail can
  // be empty. The next line therefore adds a comma just when flags were written.
  if (c.flags) member.detail = "flags " + hexFlags(c.flags);
  std::string more = attributeList(member.attributes);
  if (!more.empty()) member.detail += (member.detail.empty() ? "" : ", ") + ("attributes " + more);
  member.hidden = hasAttribute(member.attributes, "Hidden");
  return member;
}

// The entry's flags are not used: the member gets 0, and its detail stays empty unless there are
// attributes other than Hidden.
Member event(const EventEntry& e) {
  Member member{"event", "Event " + str(e.declaration), "", 0, false, false};
  member.entry = "event";
  member.attributes = attributesOf(e.attributes, e.attributeCount);
  std::string more = attributeList(member.attributes);
  if (!more.empty()) member.detail = "attributes " + more;
  member.hidden = hasAttribute(member.attributes, "Hidden");
  return member;
}

std::vector<Enum> enumsOf(const EnumEntry* enums, std::uint64_t count) {
  std::vector<Enum> out;
  for (std::uint64_t i = 0; enums && i < count && i < kMostEntries; ++i) {
    const EnumEntry& e = enums[i];
    Enum entry{str(e.name), str(e.type), e.flags, {}, attributesOf(e.attributes, e.attributeCount)};
    // The field list has its own null test and limit, so an enum with no fields array is still
    // reported by name.
    for (std::uint64_t f = 0; e.fields && f < e.fieldCount && f < kMostEntries; ++f)
      entry.fields.push_back(str(e.fields[f]));
    out.push_back(entry);
  }
  return out;
}

// Reads what class and control records share; it works for any record type that has these field
// names. Members are appended in table order: properties, methods, events, constants, then shared
// properties and shared methods. The renderers print them in that order, and DeclarationLines does
// too, so moving a loop changes the output for the same plugin. Flags, sizes and constructor
// states are left to the caller.
template <class Record>
void addCommon(Declared& d, const Record& r) {
  for (std::uint64_t i = 0; r.properties && i < r.propertyCount && i < kMostEntries; ++i)
    d.members.push_back(property(r.properties[i], false));
  for (std::uint64_t i = 0; r.methods && i < r.methodCount && i < kMostEntries; ++i)
    d.members.push_back(method(r.methods[i], false));
  for (std::uint64_t i = 0; r.events && i < r.eventCount && i < kMostEntries; ++i)
    d.members.push_back(event(r.events[i]));
  for (std::uint64_t i = 0; r.constants && i < r.constantCount && i < kMostEntries; ++i)
    d.members.push_back(constant(r.constants[i]));
  for (std::uint64_t i = 0; r.sharedProperties && i < r.sharedPropertyCount && i < kMostEntries; ++i)
    d.members.push_back(property(r.sharedProperties[i], true));
  for (std::uint64_t i = 0; r.sharedMethods && i < r.sharedMethodCount && i < kMostEntries; ++i)
    d.members.push_back(method(r.sharedMethods[i], true));
  d.version = r.version;
  d.forSystemUse = r.forSystemUse;
  // A null pointer and an empty string give the same text, so this flag carries the difference to
  // extras and the JSON.
  d.hasInterfaces = r.interfaces != nullptr;
  d.interfaces = r.interfaces ? r.interfaces : "";
  d.attributes = attributesOf(r.attributes, r.attributeCount);
  d.enums = enumsOf(r.enums, r.enumCount);
  // Just the counts are taken for event instances and delegates; their arrays are not walked.
  d.eventInstanceCount = r.eventInstanceCount;
  d.delegateCount = r.delegateCount;
}

// The host reads a module record's flags word from record version 14 on.
constexpr std::uint32_t kModuleFlagsFromVersion = 14;

// Modules have their own reader, which takes methods before properties. The numbers that a module
// does not have are set to 0 in the initialiser.
Declared readModule(const ModuleDefinition& m) {
  Declared d{"module", str(m.name), "", m.flags, 0, 0, 0, 0, 0, {}, {}};
  for (std::uint64_t i = 0; m.methods && i < m.methodCount && i < kMostEntries; ++i)
    d.members.push_back(method(m.methods[i], false));
  for (std::uint64_t i = 0; m.properties && i < m.propertyCount && i < kMostEntries; ++i)
    d.members.push_back(property(m.properties[i], false));
  for (std::uint64_t i = 0; m.constants && i < m.constantCount && i < kMostEntries; ++i)
    d.members.push_back(constant(m.constants[i]));
  d.version = m.version;
  d.attributes = attributesOf(m.attributes, m.attributeCount);
  d.enums = enumsOf(m.enums, m.enumCount);
  // These counts are copied in full, even above kMostEntries, so a reported count can exceed the
  // number of names listed in nested.
  d.structureCount = m.structureCount;
  d.delegateCount = m.delegateCount;
  d.interfaceCount = m.interfaceCount;
  d.classCount = m.classCount;
  d.moduleCount = m.moduleCount;
  d.controlCount = m.controlCount;
  d.mobileControlCount = m.mobileControlCount;
  // Nested records are listed by heading and name, without reading their members.
  for (std::uint64_t i = 0; m.classes && i < m.classCount && i < kMostEntries; ++i)
    d.nested.push_back("Class " + str(m.classes[i].name));
  for (std::uint64_t i = 0; m.modules && i < m.moduleCount && i < kMostEntries; ++i)
    d.nested.push_back("Module " + str(m.modules[i].name));
  for (std::uint64_t i = 0; m.controls && i < m.controlCount && i < kMostEntries; ++i)
    d.nested.push_back("Control " + str(m.controls[i].name));
  // The flags word stays in d.flags and is still shown; the note says that it has no effect.
  // Version 13 with flags 0x200 gets the note, while version 14, or version 13 with flags 0, does
  // not.
  if (m.version < kModuleFlagsFromVersion && m.flags != 0)
    d.notes.push_back("flags word " + hexFlags(m.flags) + " is not read: the host reads a module's flags word from record version 14 on, and this record has version " + std::to_string(m.version));
  return d;
}

Declared readControl(const ControlDefinition& c) {
  Declared d{"control", str(c.name), "", c.flags, c.dataSize, c.defaultWidth, c.defaultHeight,
             c.paletteIcon, c.paletteIconDown, {}, {}};
  addCommon(d, c);
  // The behaviour structure is read as kBehaviourSlots callback pointers in a row, so it must have
  // no other fields in between and be at least that long. With 8-byte pointers slot 3 starts at
  // byte 24. A control without a behaviour leaves both slot lists empty.
  if (c.behaviour) {
    const auto* table = reinterpret_cast<const unsigned char*>(c.behaviour);
    for (int i = 0; i < kBehaviourSlots; ++i) {
      Callback slot = nullptr;
      std::memcpy(&slot, table + i * sizeof slot, sizeof slot);
      // Null slots are skipped, so slots holds rising slot numbers with gaps. If just slots 0 and
      // 2 are set, it is {0, 2}, and slotNames holds initializer and redrawFunction at the same
      // positions.
      if (!slot) continue;
      d.slots.push_back(i);
      d.slotNames.push_back(SlotName(i));
    }
  }
  return d;
}

// The kind is matched as a string, and anything that is not a class, extension or module is worded
// as a control. closing uses the same tests and fallback, so the two lines of a block match.
std::string heading(const Declared& d) {
  if (d.kind == "class")
    return "Class " + d.name + (d.superName.empty() ? "" : " Inherits " + d.superName);
  if (d.kind == "class extension") return "Extends " + d.name;
  if (d.kind == "module") return "Module " + d.name;
  return "Control " + d.name;
}

std::string closing(const Declared& d) {
  if (d.kind == "class") return "End Class";
  if (d.kind == "class extension") return "End Extends";
  if (d.kind == "module") return "End Module";
  return "End Control";
}

std::string summary(const Declared& d) {
  std::string s = "version " + std::to_string(d.version) + ", flags " + hexFlags(d.flags);
  if (d.kind == "class" || d.kind == "class extension") {
    s += ", instance data " + std::to_string(d.dataSize) + " bytes";
    // An offset of zero is not mentioned for classes and extensions. A control prints the same
    // field below under its own name, zero included.
    if (d.forSystemUse) s += " at offset " + std::to_string(d.forSystemUse);
    s += ", constructor " + d.constructor + ", destructor " + d.destructor;
  }
  if (d.kind == "control")
    s += ", instance data " + std::to_string(d.dataSize) + " bytes, default size " +
         std::to_string(d.defaultWidth) + " x " + std::to_string(d.defaultHeight) +
         ", palette icons " + std::to_string(d.paletteIcon) + " and " +
         std::to_string(d.paletteIconDown) + ", forSystemUse " + std::to_string(d.forSystemUse);
  return s;
}

// The record's further contents, one line each: interfaces, attributes,
// counts of what the inspector does not read, nested records, notes.
std::vector<std::string> extras(const Declared& d) {
  std::vector<std::string> out;
  if (d.hasInterfaces) out.push_back("interfaces \"" + d.interfaces + "\"");
  std::string attributes;
  for (const Attribute& a : d.attributes)
    attributes += (attributes.empty() ? "" : ", ") + a.name + " = \"" + a.value + "\"";
  if (!attributes.empty()) out.push_back("attributes " + attributes);
  std::string counts;
  // Adds a count just when it is not zero and places the comma itself. Two delegates and three
  // structures give "not read: 2 delegates, 3 structures"; with all counts at zero the line is
  // dropped.
  auto count = [&](const char* what, std::uint64_t n) {
    if (n) counts += (counts.empty() ? "" : ", ") + std::to_string(n) + " " + what;
  };
  count("event instances", d.eventInstanceCount);
  count("delegates", d.delegateCount);
  count("structures", d.structureCount);
  count("interfaces", d.interfaceCount);
  count("nested classes", d.classCount);
  count("nested modules", d.moduleCount);
  count("nested controls", d.controlCount);
  count("mobile controls", d.mobileControlCount);
  if (!counts.empty()) out.push_back("not read: " + counts);
  // Names gathered by readModule follow the counts, so a nested class appears both in a number and
  // by name.
  for (const std::string& n : d.nested) out.push_back("nested " + n);
  for (const std::string& n : d.notes) out.push_back("note: " + n);
  return out;
}

std::string enumText(const Enum& e) {
  // The word nil comes from str when the type pointer is null, and then no As part is written.
  std::string s = "Enum " + e.name + (e.type == "nil" ? "" : " As " + e.type);
  return s;
}

std::string enumDetail(const Enum& e) {
  std::string s = "flags " + hexFlags(e.flags);
  std::string attributes = attributeList(e.attributes);
  if (!attributes.empty()) s += ", attributes " + attributes;
  if (hasAttribute(e.attributes, "Hidden")) s += ", hidden";
  return s;
}

std::string slotList(const Declared& d) {
  std::string s;
  // Indexes both lists with one number, which holds because readControl appends to them together.
  // The result reads "0 initializer, 2 redrawFunction".
  for (std::size_t i = 0; i < d.slots.size(); ++i)
    s += (s.empty() ? "" : ", ") + std::to_string(d.slots[i]) + " " + d.slotNames[i];
  return s;
}

std::string times(int n) { return n == 1 ? "once" : std::to_string(n) + " times"; }


std::string versionText(double version) {
  char buffer[32];
  // Two decimals are always written, so 1.5 becomes 1.50. RenderJson uses the result without
  // quotes, so it has to stay a plain number.
  std::snprintf(buffer, sizeof buffer, "%.2f", version);
  return buffer;
}

// An unescaped '|' would end the table cell early and shift the rest of the row into the next
// column.
std::string markdownCell(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += "\\|";
    else out += c;
  }
  return out;
}

}  // namespace

// The position of a name is its slot number, so the order must follow the callbacks in the
// behaviour table. If kBehaviourSlots grows, names must be added too: an entry left out would be
// null, and readControl stores the result as a string. The array is static, so the returned
// pointer stays valid.
const char* SlotName(int slot) {
  static const char* const kNames[kBehaviourSlots] = {
      "initializer",           "finalizer",
      "redrawFunction",        "clickFunction",
      "mouseDragFunction",     "mouseUpFunction",
      "gainedFocusFunction",   "lostFocusFunction",
      "keyDownFunction",       "openFunction",
      "closeFunction",         "backgroundIdleFunction",
      "drawOffscreenFunction", "setSpecialBackground",
      "constantChanging",      "droppedNewInstance",
      "mouseEnterFunction",    "mouseExitFunction",
      "mouseMoveFunction",     "stateChangedFunction",
      "actionEventFunction",   "handleGetter",
      "mouseWheelFunction",    "enableMenuItemsFunction",
      "menuItemActionFunction", "controlAcceptFocus",
      "keyUpFunction",         "redrawWithRectsFunction",
      "unfilteredKeyDownFunction", "scaleFactorChangedFunction",
      "reserved30",            "reserved31"};
  return slot >= 0 && slot < kBehaviourSlots ? kNames[slot] : "unknown slot";
}

// Keeps the order of registration. The kind alone decides which type the record pointer is cast
// to, so it must match what was registered; a wrong kind would read the fields at wrong offsets.
std::vector<Declared> ReadDeclarations(const hostsim::Host& host) {
  std::vector<Declared> declared;
  for (const hostsim::Registration& r : host.registrations()) {
    switch (r.kind) {
      case hostsim::Registration::kClass:
      case hostsim::Registration::kClassExtension: {
        // Classes and extensions use the same record type and differ just in the kind string. A
        // null superName becomes empty rather than nil, because heading and the renderers test for
        // empty to leave out the Inherits part.
        auto& c = *static_cast<const ClassDefinition*>(r.record);
        Declared d{r.kind == hostsim::Registration::kClass ? "class" : "class extension",
                   str(c.name), c.superName ? c.superName : "", c.flags, c.dataSize, 0, 0, 0, 0, {}, {}};
        addCommon(d, c);
        // Set just here, which is why summary and RenderJson write the two states for classes and
        // extensions alone.
        d.constructor = c.constructor ? "set" : "null";
        d.destructor = c.destructor ? "set" : "null";
        declared.push_back(d);
        break;
      }
      case hostsim::Registration::kModule:
        declared.push_back(readModule(*static_cast<const ModuleDefinition*>(r.record)));
        break;
      case hostsim::Registration::kControl:
        declared.push_back(readControl(*static_cast<const ControlDefinition*>(r.record)));
        break;
    }
  }
  return declared;
}

// Fills what the host knows. The plugin name, host version, runtime flag and log are not set here,
// although the renderers use them, so the caller has to supply them before rendering.
Report ReadReport(const hostsim::Host& host) {
  Report report;
  report.interfaceVersion = host.reportedInterfaceVersion();
  report.declared = ReadDeclarations(host);
  report.missing = host.missing();
  for (const hostsim::OtherRegistration& o : host.otherRegistrations())
    report.others.push_back({o.kind, o.entry, o.name});
  return report;
}

// Lays the report out like source code: each record is a block between heading and closing, and
// remarks follow an apostrophe. The start-up log and missing names come first, then the records in
// registration order.
std::string RenderText(const Report& report) {
  std::ostringstream out;
  out << report.pluginName << " in host version " << versionText(report.hostVersion) << " ("
      << (report.runtime ? "built application" : "IDE") << ")\n";
  out << "plugin-interface version "
      << (report.interfaceVersion < 0 ? std::string("not reported")
                                      : std::to_string(report.interfaceVersion))
      << "\n";
  out << "debug lines during start-up: " << report.log.size() << "\n";
  for (const auto& line : report.log) out << "  | " << line << "\n";
  out << "asked for and missing in the host: " << report.missing.size() << "\n";
  for (const auto& m : report.missing)
    out << "  " << m.kind << " " << m.name << ", asked " << times(m.count) << "\n";
  if (!report.others.empty()) {
    out << "registered, of kinds not read: " << report.others.size() << "\n";
    for (const auto& o : report.others)
      out << "  " << o.kind << " " << (o.name.empty() ? "(no name)" : o.name) << " (" << o.entry
          << ")\n";
  }
  out << "registered, in order: " << report.declared.size() << "\n";
  for (const Declared& d : report.declared) {
    out << "\n" << heading(d) << "    ' " << summary(d) << "\n";
    for (const std::string& line : extras(d)) out << "  ' " << line << "\n";
    for (const Member& m : d.members) {
      out << "  " << m.declaration;
      // Constants and events can have an empty detail; the test avoids a bare apostrophe at the
      // end of the line.
      if (!m.detail.empty()) out << "    ' " << m.detail;
      out << "\n";
    }
    for (const Enum& e : d.enums) {
      out << "  " << enumText(e) << "    ' " << enumDetail(e) << "\n";
      for (const std::string& f : e.fields) out << "    " << f << "\n";
      out << "  End Enum\n";
    }
    if (!d.slots.empty()) out << "  ' behaviour: " << slotList(d) << "\n";
    out << closing(d) << "\n";
  }
  return out.str();
}

namespace {

// An array of objects instead of one object keyed by name, so that repeated attribute names and
// their order survive.
std::string jsonAttributes(const std::vector<Attribute>& attributes) {
  std::string out = "[";
  for (std::size_t i = 0; i < attributes.size(); ++i)
    out += (i ? ", " : "") + ("{\"name\": " + JsonString(attributes[i].name) +
                              ", \"value\": " + JsonString(attributes[i].value) + "}");
  return out + "]";
}

std::string jsonStrings(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + JsonString(texts[i]);
  return out + "]";
}

}  // namespace

// Writes the JSON by hand, with commas placed by index. Inside an object the optional keys start
// with their own comma, so they must come after the keys that are always written, such as kind and
// name. Text passes through JsonString; numbers and booleans are written bare.
std::string RenderJson(const Report& report) {
  std::ostringstream out;
  out << "{\n  \"plugin\": " << JsonString(report.pluginName)
      << ",\n  \"hostVersion\": " << versionText(report.hostVersion)
      << ",\n  \"runtime\": " << (report.runtime ? "true" : "false")
      << ",\n  \"interfaceVersion\": " << report.interfaceVersion << ",\n  \"log\": [";
  for (std::size_t i = 0; i < report.log.size(); ++i)
    out << (i ? ", " : "") << JsonString(report.log[i]);
  out << "],\n  \"missing\": [";
  for (std::size_t i = 0; i < report.missing.size(); ++i)
    out << (i ? ", " : "") << "{\"kind\": " << JsonString(report.missing[i].kind)
        << ", \"name\": " << JsonString(report.missing[i].name)
        << ", \"count\": " << report.missing[i].count << "}";
  out << "],\n  \"otherRegistrations\": [";
  for (std::size_t i = 0; i < report.others.size(); ++i)
    out << (i ? ", " : "") << "{\"kind\": " << JsonString(report.others[i].kind)
        << ", \"entry\": " << JsonString(report.others[i].entry)
        << ", \"name\": " << JsonString(report.others[i].name) << "}";
  out << "],\n  \"registered\": [";
  for (std::size_t i = 0; i < report.declared.size(); ++i) {
    const Declared& d = report.declared[i];
    out << (i ? "," : "") << "\n    {\"kind\": " << JsonString(d.kind)
        << ", \"name\": " << JsonString(d.name) << ", \"version\": " << d.version
        << ", \"flags\": " << d.flags;
    if (!d.superName.empty()) out << ", \"superName\": " << JsonString(d.superName);
    // Which keys appear depends on the kind: a module gets none of these, since readModule does
    // not fill them. A reader of the JSON has to look at kind first.
    if (d.kind != "module") {
      out << ", \"dataSize\": " << d.dataSize << ", \"forSystemUse\": " << d.forSystemUse
          << ", \"interfaces\": " << (d.hasInterfaces ? JsonString(d.interfaces) : "null")
          << ", \"eventInstanceCount\": " << d.eventInstanceCount;
    }
    if (d.kind == "class" || d.kind == "class extension")
      out << ", \"constructor\": " << JsonString(d.constructor)
          << ", \"destructor\": " << JsonString(d.destructor);
    if (d.kind == "control") {
      out << ", \"defaultWidth\": " << d.defaultWidth << ", \"defaultHeight\": " << d.defaultHeight
          << ", \"paletteIcons\": [" << d.paletteIcon << ", " << d.paletteIconDown << "]"
          << ", \"behaviourSlots\": [";
      // Slot numbers and names go out as two arrays of the same length, matched by position.
      for (std::size_t s = 0; s < d.slots.size(); ++s) out << (s ? ", " : "") << d.slots[s];
      out << "], \"behaviourSlotNames\": " << jsonStrings(d.slotNames);
    }
    if (d.kind == "module")
      out << ", \"structureCount\": " << d.structureCount
          << ", \"interfaceCount\": " << d.interfaceCount << ", \"classCount\": " << d.classCount
          << ", \"moduleCount\": " << d.moduleCount << ", \"controlCount\": " << d.controlCount
          << ", \"mobileControlCount\": " << d.mobileControlCount
          << ", \"nested\": " << jsonStrings(d.nested);
    // Written for every kind, so these commas always follow at least the flags key.
    out << ", \"delegateCount\": " << d.delegateCount
        << ", \"attributes\": " << jsonAttributes(d.attributes) << ", \"notes\": " << jsonStrings(d.notes)
        << ", \"enums\": [";
    for (std::size_t e = 0; e < d.enums.size(); ++e) {
      const Enum& en = d.enums[e];
      out << (e ? ", " : "") << "{\"name\": " << JsonString(en.name) << ", \"type\": "
          << JsonString(en.type) << ", \"flags\": " << en.flags
          << ", \"fields\": " << jsonStrings(en.fields)
          << ", \"attributes\": " << jsonAttributes(en.attributes) << "}";
    }
    out << "], \"members\": [";
    for (std::size_t m = 0; m < d.members.size(); ++m) {
      const Member& member = d.members[m];
      out << (m ? "," : "") << "\n      {\"kind\": " << JsonString(member.kind)
          << ", \"declaration\": " << JsonString(member.declaration)
          << ", \"flags\": " << member.flags << ", \"shared\": " << (member.shared ? "true" : "false")
          << ", \"hidden\": " << (member.hidden ? "true" : "false");
      // Tests entry, not kind: a computed property from the method table has kind "property" but
      // no param, group or editor, and takes the branch below. Constants and events match neither
      // and get just the common keys.
      if (member.entry == "property")
        out << ", \"getter\": " << JsonString(member.function)
            << ", \"setter\": " << JsonString(member.setter) << ", \"param\": " << member.param
            << ", \"paramPadding\": " << member.paramPadding
            << ", \"group\": " << (member.hasGroup ? JsonString(member.group) : "null")
            << ", \"editor\": " << (member.editor ? "true" : "false")
            << ", \"enumEntries\": " << jsonStrings(member.enumEntries);
      if (member.entry == "method")
        out << ", \"function\": " << JsonString(member.function)
            << ", \"setter\": " << JsonString(member.setter);
      out << ", \"attributes\": " << jsonAttributes(member.attributes) << "}";
    }
    out << "]}";
  }
  out << "\n  ]\n}\n";
  return out.str();
}

// Groups records by kind instead of keeping one registration order. Detail and extras are the same
// phrases as in the text report, passed through markdownCell.
std::string RenderMarkdown(const Report& report) {
  std::ostringstream out;
  out << "# " << report.pluginName << " API reference\n\n"
      << "As the " << (report.runtime ? "built application" : "IDE") << " of host version "
      << versionText(report.hostVersion) << " sees it (plugin-interface version "
      << report.interfaceVersion << ").\n";
  if (!report.missing.empty()) {
    out << "\nAsked for and missing in the host:\n\n";
    for (const auto& m : report.missing)
      out << "- " << m.kind << " `" << m.name << "`, asked " << times(m.count) << "\n";
  }
  if (!report.others.empty()) {
    out << "\nRegistered, of kinds not read:\n\n";
    for (const auto& o : report.others)
      out << "- " << o.kind << " `" << (o.name.empty() ? "(no name)" : o.name) << "` (" << o.entry
          << ")\n";
  }
  // The first string must equal a kind set in ReadDeclarations or the readers it calls, and the
  // second is the title. The row order is the section order, and a kind without a row would not be
  // printed.
  const char* sections[][2] = {{"class extension", "Extensions of the host's controls"},
                               {"module", "Extension modules"},
                               {"class", "Classes"},
                               {"control", "Controls"}};
  for (auto& section : sections) {
    // The section title waits for the first matching record, so a kind the plugin does not use
    // leaves no empty section. Within a section the records keep their registration order.
    bool any = false;
    for (const Declared& d : report.declared) {
      if (d.kind != section[0]) continue;
      if (!any) out << "\n## " << section[1] << "\n";
      any = true;
      out << "\n### " << d.name << "\n\n";
      if (!d.superName.empty()) out << "Inherits `" << d.superName << "`. ";
      out << summary(d) << ".\n";
      for (const std::string& line : extras(d)) out << "\n" << markdownCell(line) << ".\n";
      if (!d.slots.empty()) out << "\nBehaviour slots: " << slotList(d) << ".\n";
      // Skips the table header when no rows would follow; the summary and extras are already
      // written by then.
      if (d.members.empty() && d.enums.empty()) continue;
      out << "\n| Kind | Declaration | Notes |\n|---|---|---|\n";
      for (const Member& m : d.members)
        out << "| " << m.kind << " | `" << markdownCell(m.declaration) << "` | "
            << markdownCell(m.detail) << " |\n";
      for (const Enum& e : d.enums) {
        // An enum takes one row, so its fields are joined into the Notes cell after the detail, as
        // in "flags 0x0; Red = 0, Blue = 1".
        std::string fields;
        for (const std::string& f : e.fields) fields += (fields.empty() ? "" : ", ") + f;
        out << "| enum | `" << markdownCell(enumText(e)) << "` | " << markdownCell(enumDetail(e))
            << (fields.empty() ? "" : "; " + markdownCell(fields)) << " |\n";
      }
    }
  }
  return out.str();
}

std::vector<std::string> DeclarationLines(const std::vector<Declared>& declared) {
  std::vector<std::string> lines;
  for (const Declared& d : declared) {
    // The heading is repeated before each member so that a line can be compared by itself: equal
    // members of two classes stay different, as in "Class A: Sub Run()" and "Class B: Sub Run()".
    // Details and enums are not included, so a change in them alone leaves the lines equal.
    std::string head = heading(d);
    lines.push_back(head);
    for (const Member& m : d.members) lines.push_back(head + ": " + m.declaration);
  }
  return lines;
}

}  // namespace inspector
