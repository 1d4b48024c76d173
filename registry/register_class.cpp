// Class and module registration: check the record, prepare it in place for
// the running host, hand its address to the host.
#include <cstdint>
#include <cstring>

#include "core/host.h"
#include "core/log.h"
#include "core/plugin.h"
#include "registry/limits.h"
#include "registry/registry.h"

namespace nstext {

namespace {

// Console-safe members of a console-unsafe module, as declared.
void CheckModuleConsoleSafety(const ModuleDefinition& record) {
  if ((record.flags & ~kFlagConsoleSafe) == 0) return;
  if (record.methods)
    for (HostWord i = 0; i < record.methodCount; ++i)
      if ((record.methods[i].flags & kTargetMask) == kFlagConsoleSafe)
        TracePair("Console-safe method in console-unsafe module: ", record.name,
                  record.methods[i].declaration);
  if (record.properties)
    for (HostWord i = 0; i < record.propertyCount; ++i)
      if ((record.properties[i].flags & kTargetMask) == kFlagConsoleSafe)
        TracePair("Console-safe property in console-unsafe module: ", record.name,
                  record.properties[i].name);
}

void DefaultScope(std::uint32_t& flags) {
  if ((flags & kScopeMask) == 0) flags |= kScopeDefault;
}

// Gives every method, property and enum entry without a scope bit the default
// scope. A null array with a count gets one trace line and is not read.
void ApplyDefaultScope(ModuleDefinition& record) {
  if (record.methodCount != 0) {
    if (!record.methods)
      Trace("Error: method array is nil while count is not zero!");
    else
      for (HostWord i = 0; i < record.methodCount; ++i) DefaultScope(record.methods[i].flags);
  }
  if (record.propertyCount != 0) {
    if (!record.properties)
      Trace("Error: property array is nil while count is not zero!");
    else
      for (HostWord i = 0; i < record.propertyCount; ++i)
        DefaultScope(record.properties[i].flags);
  }
  if (record.enumCount != 0) {
    if (!record.enums)
      Trace("Error: enum array is nil while count is not zero!");
    else
      for (HostWord i = 0; i < record.enumCount; ++i) DefaultScope(record.enums[i].flags);
  }
}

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

  CheckArrayCount(name, c.propertyCount, c.properties, kCountLimit,
                  "Error: The class %s has the wrong propertyCount value: %d");
  CheckArrayCount(name, c.methodCount, c.methods, kCountLimit,
                  "Error: The class %s has the wrong methodCount value: %d");
  CheckArrayCount(name, c.eventCount, c.events, kCountLimit,
                  "Error: The class %s has the wrong eventCount value: %d");
  CheckArrayCount(name, c.eventInstanceCount, c.eventInstances, kCountLimit,
                  "Error: The class %s has the wrong eventInstanceCount value: %d");
  CheckArrayCount(name, c.constantCount, c.constants, kRecordConstantLimit,
                  "Error: The class %s has the wrong constantCount value: %d");
  CheckArrayCount(name, c.sharedPropertyCount, c.sharedProperties, kCountLimit,
                  "Error: The class %s has the wrong sharedPropertyCounttionCount value: %d");
  CheckArrayCount(name, c.sharedMethodCount, c.sharedMethods, kCountLimit,
                  "Error: The class %s has the wrong sharedMethodCount value: %d");
  CheckArrayCount(name, c.attributeCount, c.attributes, kCountLimit,
                  "Error: The class %s has the wrong attributeCount value: %d");
  CheckArrayCount(name, c.delegateCount, c.delegates, kCountLimit,
                  "Error: The class %s has the wrong delegateCount value: %d");
  CheckArrayCount(name, c.enumCount, c.enums, kCountLimit,
                  "Error: The class %s has the wrong enumCount value: %d");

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

  CheckArrayCount(name, m.propertyCount, m.properties, kCountLimit,
                  "Error: The module %s has the wrong propertyCount value: %d");
  CheckArrayCount(name, m.methodCount, m.methods, kCountLimit,
                  "Error: The module %s has the wrong methodCount value: %d");
  CheckArrayCount(name, m.structureCount, m.structures, kCountLimit,
                  "Error: The module %s has the wrong structureCount value: %d");
  CheckArrayCount(name, m.enumCount, m.enums, kCountLimit,
                  "Error: The module %s has the wrong enumCount value: %d");
  CheckArrayCount(name, m.attributeCount, m.attributes, kCountLimit,
                  "Error: The module %s has the wrong attributeCount value: %d");
  CheckArrayCount(name, m.delegateCount, m.delegates, kCountLimit,
                  "Error: The module %s has the wrong delegateCount value: %d");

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
