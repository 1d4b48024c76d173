// Class and module registration: check the record, prepare it in place for
// the running host, hand its address to the host.
#include <cstdint>
#include <cstring>

#include "core/host.h"
#include "core/log.h"
#include "core/plugin.h"
#include "registry/registry.h"
#include "registry/rules.h"

namespace nstext {

namespace {

// Console-safe members of a console-unsafe module, as declared.
void CheckModuleConsoleSafety(const ModuleDefinition& record) {
  if ((record.flags & ~kFlagConsoleSafe) == 0) return;
  ReportMembers<IsConsoleSafeMember>("Console-safe method in console-unsafe module: ", record.name,
                                     record.methods, record.methodCount);
  ReportMembers<IsConsoleSafeMember>("Console-safe property in console-unsafe module: ",
                                     record.name, record.properties, record.propertyCount);
}

void DefaultScope(std::uint32_t& flags) {
  if ((flags & kScopeMask) == 0) flags |= kScopeDefault;
}

// Gives every entry of a module array without a scope bit the default
// scope. A null array with a count gets one trace line and is not read.
template <class Entry>
void DefaultScopes(Entry* entries, HostWord count, const char* nilArrayLine) {
  if (count == 0) return;
  if (!entries) return Trace(nilArrayLine);
  for (HostWord i = 0; i < count; ++i) DefaultScope(entries[i].flags);
}

void ApplyDefaultScope(ModuleDefinition& record) {
  DefaultScopes(record.methods, record.methodCount,
                "Error: method array is nil while count is not zero!");
  DefaultScopes(record.properties, record.propertyCount,
                "Error: property array is nil while count is not zero!");
  DefaultScopes(record.enums, record.enumCount,
                "Error: enum array is nil while count is not zero!");
}

using C = ClassDefinition;
// clang-format off
constexpr FieldRule<C> kClassFields[] = {
    Counted<&C::propertyCount, &C::properties>(kCountLimit, "Error: The class %s has the wrong propertyCount value: %d"),
    Counted<&C::methodCount, &C::methods>(kCountLimit, "Error: The class %s has the wrong methodCount value: %d"),
    Counted<&C::eventCount, &C::events>(kCountLimit, "Error: The class %s has the wrong eventCount value: %d"),
    Counted<&C::eventInstanceCount, &C::eventInstances>(kCountLimit, "Error: The class %s has the wrong eventInstanceCount value: %d"),
    Counted<&C::constantCount, &C::constants>(kRecordConstantLimit, "Error: The class %s has the wrong constantCount value: %d"),
    Counted<&C::sharedPropertyCount, &C::sharedProperties>(kCountLimit, AsUsersSawIt("Error: The class %s has the wrong sharedPropertyCounttionCount value: %d")),
    Counted<&C::sharedMethodCount, &C::sharedMethods>(kCountLimit, "Error: The class %s has the wrong sharedMethodCount value: %d"),
    Counted<&C::attributeCount, &C::attributes>(kCountLimit, "Error: The class %s has the wrong attributeCount value: %d"),
    Counted<&C::delegateCount, &C::delegates>(kCountLimit, "Error: The class %s has the wrong delegateCount value: %d"),
    Counted<&C::enumCount, &C::enums>(kCountLimit, "Error: The class %s has the wrong enumCount value: %d"),
};
// clang-format on

using M = ModuleDefinition;
// clang-format off
constexpr FieldRule<M> kModuleFields[] = {
    Counted<&M::propertyCount, &M::properties>(kCountLimit, "Error: The module %s has the wrong propertyCount value: %d"),
    Counted<&M::methodCount, &M::methods>(kCountLimit, "Error: The module %s has the wrong methodCount value: %d"),
    Counted<&M::structureCount, &M::structures>(kCountLimit, "Error: The module %s has the wrong structureCount value: %d"),
    Counted<&M::enumCount, &M::enums>(kCountLimit, "Error: The module %s has the wrong enumCount value: %d"),
    Counted<&M::attributeCount, &M::attributes>(kCountLimit, "Error: The module %s has the wrong attributeCount value: %d"),
    Counted<&M::delegateCount, &M::delegates>(kCountLimit, "Error: The module %s has the wrong delegateCount value: %d"),
};
// clang-format on

}  // namespace

// Checks a class record, writes every finding, prepares it (flags, dataSize,
// version) and registers it. Only a null record or a missing plugin name
// stops, with one line, leaving the record untouched.
void CheckAndRegisterClass(ClassDefinition* record) {
  if (!record) {
    LogError("Error: A class registered is nil.");
    return;
  }
  ClassDefinition& c = *record;
  const char* name = Text(c.name);
  if (!gpartname) {
    LogError("Error: gpartname is nil!? %s", name);
    return;
  }
  if (c.version != kCurrentRecordVersion)
    LogError("Error: The class %s has the wrong kCurrentREALControlVersion: %d vs. %d", name,
             Shown(c.version), Shown(kCurrentRecordVersion));
  if (!c.name) LogError("Error: A class without name.");
  if (c.forSystemUse != 0)
    LogError("Error: The class %s has the wrong forSystemUse value: %d", name,
             Shown(c.forSystemUse));

  CheckFields<kClassFields>(c, name);

  // A subclass of one of the family's classes declaring instance data of its own.
  if (c.superName && c.dataSize != 0 && std::strstr(c.superName, "QZV"))
    LogError("Warning: The subclass %s of %s has data size: %d", name, c.superName,
             Shown(c.dataSize));

  CheckAttributes("", c.name, c.attributes, c.attributeCount);
  CheckMethods(c.name, c.methods, c.methodCount);
  CheckProperties(c.name, c.properties, c.propertyCount);
  CheckConstants(c.name, c.constants, c.constantCount);
  CheckEvents(c.name, c.events, c.eventCount);
  CheckMethods(c.name, c.sharedMethods, c.sharedMethodCount);
  CheckProperties(c.name, c.sharedProperties, c.sharedPropertyCount);
  CheckConsoleSafety(c);
  CheckPropertyOffsets(c.name, c.properties, c.propertyCount, c.dataSize);

  AdaptClassFlags(c);
  c.dataSize = RoundedDataSize(c.dataSize);
  c.version = static_cast<std::uint32_t>(gPluginInterfaceVersion);
  PluginRegisterClass(record);
}

// Checks a module record, writes every finding, prepares it (scope default,
// flags, version) and registers it. Only a null record or a missing plugin
// name stops, with one line, leaving the record untouched.
void CheckAndRegisterModule(ModuleDefinition* record) {
  if (!record) {
    LogError("Error: A module registered is nil.");
    return;
  }
  ModuleDefinition& m = *record;
  const char* name = Text(m.name);
  if (!gpartname) {
    LogError("Error: gpartname is nil!? %s", name);
    return;
  }
  if (m.version != kCurrentRecordVersion &&
      m.version != static_cast<std::uint32_t>(gPluginInterfaceVersion))
    LogError("Error: The module %s has the wrong kCurrentREALControlVersion: %d vs. %d", name,
             Shown(m.version), Shown(kCurrentRecordVersion));
  if (!m.name) LogError("Error: A module without name.");

  CheckFields<kModuleFields>(m, name);

  CheckMethods(m.name, m.methods, m.methodCount);
  CheckProperties(m.name, m.properties, m.propertyCount);
  CheckConstants(m.name, m.constants, m.constantCount);
  CheckModuleConsoleSafety(m);

  ApplyDefaultScope(m);
  AdaptModuleFlags(m);
  if (m.flags == 0) m.flags = kFlagConsoleSafe;
  m.version = static_cast<std::uint32_t>(gPluginInterfaceVersion);
  PluginRegisterModule(record);
}

}  // namespace nstext
