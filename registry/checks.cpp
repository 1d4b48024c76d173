// Member checks of definition records and the rewriting of flag words for
// older hosts. Every finding is one line, written whatever the debug switch;
// no check refuses a record or stops at a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/log.h"
#include "core/plugin.h"
#include "interface/host_versions.h"
#include "registry/registry.h"
#include "registry/rules.h"

namespace nstext {

namespace {

constexpr std::uint32_t kTargetsButConsoleSafe = kTargetMask & ~kFlagConsoleSafe;  // 0x708

// The count rule for a pair inside a member entry; the message names the
// owner and the member. Most pairs are empty: those cost one test here.
inline void CheckMemberCount(const char* owner, const char* member, HostWord count,
                             const void* array, const char* message) {
  if (count == 0 && !array) return;
  int shown = 0;
  if (CountFinding(count, array, kCountLimit, shown))
    LogError(message, Text(owner), Text(member), shown);
}

// The whole text equals "double", ASCII letters in any case.
bool IsDoubleType(const char* type) { return EqualsIgnoringAsciiCase(type, "double"); }

bool HasDirectAccess(const PropertyEntry& p) {
  return isDirectAccess(p.getter) || isDirectAccess(p.setter);
}

void AdaptMethodFlags(MethodEntry* entries, HostWord count, double hostVersion) {
  if (!entries) return;
  for (HostWord i = 0; i < count; ++i) AdaptFlagWord(entries[i].flags, hostVersion);
}

void AdaptPropertyFlags(PropertyEntry* entries, HostWord count, double hostVersion) {
  if (!entries) return;
  for (HostWord i = 0; i < count; ++i) AdaptFlagWord(entries[i].flags, hostVersion);
}

}  // namespace

// At most one line: the message with the owner and the value to show.
void CheckArrayCount(const char* owner, HostWord count, const void* array, HostWord limit,
                     const char* message) {
  int shown = 0;
  if (CountFinding(count, array, limit, shown)) LogError(message, Text(owner), shown);
}

// Reads no entry of a null array; reports it once instead.
void CheckMethods(const char* owner, const MethodEntry* entries, HostWord count) {
  if (count == 0) return;
  if (!entries) {
    LogError("Error: method %s.%d is NULL.", Text(owner), 0);
    return;
  }
  for (HostWord i = 0; i < count; ++i) {
    const MethodEntry& m = entries[i];
    if (!m.declaration)
      LogError("Error: The method %s.%d has nil declaration.", Text(owner), Shown(i));
    if (!m.function)
      LogError("Error: The method %s.%s has nil function.", Text(owner), Text(m.declaration));
    CheckMemberCount(owner, m.declaration, m.attributeCount, m.attributes,
                     "Error: The method %s.%s has the wrong attributeCount value: %d");
    CheckAttributes(owner, m.declaration, m.attributes, m.attributeCount);
  }
}

// A null array is left to the record's count rule and never read.
void CheckProperties(const char* owner, const PropertyEntry* entries, HostWord count) {
  if (!entries) return;
  for (HostWord i = 0; i < count; ++i) {
    const PropertyEntry& p = entries[i];
    const char* name = Text(p.name);
    if (!p.name) LogError("Error: The property %s.%d has nil name.", Text(owner), Shown(i));
    if (!p.getter) LogError("Error: The property %s.%s has nil getter.", Text(owner), name);
    if (!p.type) {
      LogError("Error: The property %s.%d has nil type.", Text(owner), Shown(i));
    } else if (IsDoubleType(p.type)) {
      // The host cannot access a double field directly.
      if (isDirectAccess(p.getter))
        LogError("Error: The property %s.%s needs custom getter.", Text(owner), name);
      if (isDirectAccess(p.setter))
        LogError("Error: The property %s.%s needs custom setter.", Text(owner), name);
    } else {
      const std::uint32_t offset = static_cast<std::uint32_t>(p.param);
      if (offset % 4 != 0) {
        if (isDirectAccess(p.getter))
          LogError("Error: The property %s.%s has unaligned offset %d.", Text(owner), name,
                   Shown(offset));
        if (isDirectAccess(p.setter))
          LogError("Error: The property %s.%s has unaligned offset %d.", Text(owner), name,
                   Shown(offset));
      }
    }
    if (p.editor) LogError("Error: The property %s.%s has editor.", Text(owner), name);
    CheckMemberCount(owner, p.name, p.enumCount, p.enumEntries,
                     "Error: The property %s.%s has wrong enumCount: %d");
    CheckMemberCount(owner, p.name, p.attributeCount, p.attributes,
                     "Error: The property %s.%s has attributes: %d");
    CheckAttributes(owner, p.name, p.attributes, p.attributeCount);
  }
}

// Reads no entry of a null array; reports it once instead.
void CheckConstants(const char* owner, const ConstantEntry* entries, HostWord count) {
  if (count == 0) return;
  if (!entries) {
    LogError("Error: Constant %s.%d is NULL.", Text(owner), 0);
    return;
  }
  for (HostWord i = 0; i < count; ++i) {
    const ConstantEntry& c = entries[i];
    if (!c.declaration)
      LogError("Error: The constant %s.%d has nil declaration.", Text(owner), Shown(i));
    CheckMemberCount(owner, c.declaration, c.attributeCount, c.attributes,
                     "Error: The constant %s.%s has the wrong attributeCount value: %d");
    CheckAttributes(owner, c.declaration, c.attributes, c.attributeCount);
  }
}

// A null array is left to the record's count rule and never read.
void CheckEvents(const char* owner, const EventEntry* entries, HostWord count) {
  if (!entries) return;
  for (HostWord i = 0; i < count; ++i) {
    const EventEntry& e = entries[i];
    if (!e.declaration)
      LogError("Error: The event %s.%d has nil declaration.", Text(owner), Shown(i));
    CheckMemberCount(owner, e.declaration, e.attributeCount, e.attributes,
                     "Error: The event %s.%s has the wrong attributeCount value: %d");
    CheckAttributes(owner, e.declaration, e.attributes, e.attributeCount);
  }
}

// Every attribute needs a name and a value; the empty text counts as present.
void CheckAttributes(const char* owner, const char* member, const AttributeEntry* entries,
                     HostWord count) {
  if (!entries || count == 0) return;
  for (HostWord j = 0; j < count; ++j) {
    const AttributeEntry& a = entries[j];
    if (!a.name)
      LogError("Error: %s.%s has an attribute without name! Index: %d", Text(owner), Text(member),
               Shown(j));
    if (!a.value)
      LogError("Error: %s.%s has an attribute without value! Name: %s Index: %d", Text(owner),
               Text(member), Text(a.name), Shown(j));
  }
}

// Reports, in a console-unsafe class, every console-safe member, except the
// shared property "Debugging". Looks at the flags as declared.
void CheckConsoleSafety(const ClassDefinition& record) {
  if ((record.flags & ~kFlagConsoleSafe) == 0) return;
  const char* owner = record.name;
  ReportMembers<IsConsoleSafeMember>("Console-safe method in console-unsafe class: ", owner,
                                     record.methods, record.methodCount);
  ReportMembers<IsConsoleSafeMember>("Console-safe shared method in console-unsafe class: ", owner,
                                     record.sharedMethods, record.sharedMethodCount);
  ReportMembers<IsConsoleSafeMember>("Console-safe property in console-unsafe class: ", owner,
                                     record.properties, record.propertyCount);
  ReportMembers<IsConsoleSafeMember>(
      "Console-safe shared property in console-unsafe class: ", owner, record.sharedProperties,
      record.sharedPropertyCount, "Debugging");
}

// Every direct-access field, taken as 4 bytes, must end within the declared
// instance data.
void CheckPropertyOffsets(const char* owner, const PropertyEntry* entries, HostWord count,
                          HostWord dataSize) {
  if (!entries) return;
  for (HostWord i = 0; i < count; ++i) {
    const PropertyEntry& p = entries[i];
    if (!HasDirectAccess(p)) continue;
    const std::int64_t offset = p.param;  // signed 32-bit on every target
    if (offset + 4 > static_cast<std::int64_t>(dataSize))
      LogError("Error: Offset for variable too big: %s.%s %d %d", Text(owner), Text(p.name),
               static_cast<int>(offset), Shown(dataSize));
  }
}

// Rewrites the target bits an older host does not know. A second pass over
// the same word changes nothing.
void AdaptFlagWord(std::uint32_t& word, double hostVersion) {
  if (hostVersion < host_version::kTargetFlags &&
      (word & kTargetsButConsoleSafe) == kLegacyTargetSet)
    word = (word & ~kLegacyTargetSet) | kFlagConsoleSafe;
  if (word & kConsoleSafeRequest) {
    word &= ~kConsoleSafeRequest;
    if (hostVersion >= host_version::kConsoleSafeRequest) word |= kFlagConsoleSafe;
  }
}

// The class's own flags, then its methods, shared methods, properties and
// shared properties; null arrays are skipped.
void AdaptClassFlags(ClassDefinition& record) {
  AdaptFlagWord(record.flags, gHostVersion);
  AdaptMethodFlags(record.methods, record.methodCount, gHostVersion);
  AdaptMethodFlags(record.sharedMethods, record.sharedMethodCount, gHostVersion);
  AdaptPropertyFlags(record.properties, record.propertyCount, gHostVersion);
  AdaptPropertyFlags(record.sharedProperties, record.sharedPropertyCount, gHostVersion);
}

// The module's methods and properties; its own flags, constants and enums
// stay as they are.
void AdaptModuleFlags(ModuleDefinition& record) {
  AdaptMethodFlags(record.methods, record.methodCount, gHostVersion);
  AdaptPropertyFlags(record.properties, record.propertyCount, gHostVersion);
}

}  // namespace nstext
