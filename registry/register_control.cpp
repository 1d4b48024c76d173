// Control registration: check the record, prepare it in place (dataSize,
// desktop events, version) and hand its address to the host.
#include <cstdint>
#include <cstring>

#include "core/host.h"
#include "core/log.h"
#include "core/plugin.h"
#include "registry/limits.h"
#include "registry/registry.h"

namespace nstext {

namespace {

// Entries at the head of a shared event array that only the classic variant
// registers.
constexpr HostWord kClassicOnlyEvents = 5;

// A control member must carry the desktop bit and no other target bit.
bool IsDesktopMember(std::uint32_t flags) { return (flags & kTargetMask) == kFlagDesktop; }

void CheckMethodTargets(const char* message, const char* owner, const MethodEntry* entries,
                        HostWord count) {
  if (!entries) return;
  for (HostWord i = 0; i < count; ++i)
    if (!IsDesktopMember(entries[i].flags)) TracePair(message, owner, entries[i].declaration);
}

void CheckPropertyTargets(const char* message, const char* owner, const PropertyEntry* entries,
                          HostWord count, bool exceptDebugging) {
  if (!entries) return;
  for (HostWord i = 0; i < count; ++i) {
    const PropertyEntry& p = entries[i];
    if (exceptDebugging && p.name && std::strcmp(p.name, "Debugging") == 0) continue;
    if (!IsDesktopMember(p.flags)) TracePair(message, owner, p.name);
  }
}

// Hands the desktop variant's events without the classic-only head. A
// record that cannot give up that head (fewer entries, or no array at all)
// is registered without events: the count never goes below 0 and the
// pointer never leaves the array (no events, no pointer).
void DropClassicOnlyEvents(ControlDefinition& c, const char* name) {
  if (c.events && c.eventCount >= kClassicOnlyEvents) {
    c.eventCount -= kClassicOnlyEvents;
    c.events = c.eventCount != 0 ? c.events + kClassicOnlyEvents : nullptr;
    return;
  }
  if (!c.events)
    LogError("Error: The desktop control %s has no event array to drop the first 5 events "
             "from; it is registered without events.",
             name);
  else
    LogError("Error: The desktop control %s has %d events, fewer than the 5 it must drop; "
             "it is registered without events.",
             name, Shown(c.eventCount));
  c.events = nullptr;
  c.eventCount = 0;
}

}  // namespace

// Reports every method, shared method, property and shared property (but the
// shared `Debugging`) whose target bits are not exactly the desktop bit.
// Lines go out whatever the debug switch.
void CheckDesktopTargets(const ControlDefinition& record) {
  const char* owner = record.name;
  CheckMethodTargets("Method in control missing REALTargetDesktop: ", owner, record.methods,
                     record.methodCount);
  CheckMethodTargets("Shared method in control missing REALTargetDesktop: ", owner,
                     record.sharedMethods, record.sharedMethodCount);
  CheckPropertyTargets("Property in control missing REALTargetDesktop: ", owner,
                       record.properties, record.propertyCount, false);
  CheckPropertyTargets("Shared property in control missing REALTargetDesktop: ", owner,
                       record.sharedProperties, record.sharedPropertyCount, true);
}

// Checks a control record, writes every finding, prepares it (dataSize,
// desktop events, version) and registers it. Only a null record or a missing
// plugin name stops, with one line, leaving the record untouched. A desktop
// record must not be registered twice: each pass drops five more events.
void CheckAndRegisterControl(ControlDefinition* record) {
  if (!record) {
    LogError("Error: A control registered is nil.");
    return;
  }
  ControlDefinition& c = *record;
  const char* name = Text(c.name);
  if (!gpartname) {
    LogError("Error: gpartname is nil!? %s", name);
    return;
  }
  if (c.version != kCurrentRecordVersion)
    LogError("Error: The control %s has the wrong kCurrentREALControlVersion: %d vs. %d", name,
             Shown(c.version), Shown(kCurrentRecordVersion));
  if (c.dataSize == 0) LogError("Error: The control %s has the dataSize being zero!", name);
  if (!c.name) LogError("Error: A control without name.");
  if (c.defaultWidth == 0)
    LogError("Error: The control %s has the wrong defaultWidth value: %d", name, 0);
  if (c.defaultHeight == 0)
    LogError("Error: The control %s has the wrong defaultHeight value: %d", name, 0);
  if (c.forSystemUse != 0)
    LogError("Error: The control %s has the wrong forSystemUse value: %d", name,
             Shown(c.forSystemUse));

  CheckArrayCount(name, c.propertyCount, c.properties, kCountLimit,
                  "Error: The control %s has the wrong propertyCount value: %d");
  CheckArrayCount(name, c.methodCount, c.methods, kCountLimit,
                  "Error: The control %s has the wrong methodCount value: %d");
  CheckArrayCount(name, c.eventCount, c.events, kCountLimit,
                  "Error: The control %s has the wrong eventCount value: %d");
  // A control may not declare event instances at all.
  if (c.eventInstanceCount != 0 || c.eventInstances)
    LogError("Error: The control %s has the wrong eventInstanceCount value: %d", name,
             Shown(c.eventInstanceCount));
  CheckArrayCount(name, c.constantCount, c.constants, kRecordConstantLimit,
                  "Error: The control %s has the wrong constantCount value: %d");
  CheckArrayCount(name, c.sharedMethodCount, c.sharedMethods, kCountLimit,
                  "Error: The control %s has the wrong sharedMethodCount value: %d");
  CheckArrayCount(name, c.sharedPropertyCount, c.sharedProperties, kCountLimit,
                  "Error: The control %s has the wrong sharedPropertyCount value: %d");
  CheckArrayCount(name, c.attributeCount, c.attributes, kCountLimit,
                  "Error: The control %s has the wrong attributeCount value: %d");
  CheckArrayCount(name, c.delegateCount, c.delegates, kCountLimit,
                  "Error: The control %s has the wrong delegateCount value: %d");
  CheckArrayCount(name, c.enumCount, c.enums, kCountLimit,
                  "Error: The control %s has the wrong enumCount value: %d");

  CheckMethods(c.name, c.methods, c.methodCount);
  CheckProperties(c.name, c.properties, c.propertyCount);
  CheckConstants(c.name, c.constants, c.constantCount);
  CheckEvents(c.name, c.events, c.eventCount);
  CheckMethods(c.name, c.sharedMethods, c.sharedMethodCount);
  CheckProperties(c.name, c.sharedProperties, c.sharedPropertyCount);
  CheckPropertyOffsets(c.name, c.properties, c.propertyCount, c.dataSize);
  CheckDesktopTargets(c);

  c.dataSize = RoundedDataSize(c.dataSize);
  if (c.flags & kControlDesktopVariant) DropClassicOnlyEvents(c, name);
  c.version = static_cast<std::uint32_t>(gPluginInterfaceVersion);
  PluginRegisterControl(record);
}

}  // namespace nstext
