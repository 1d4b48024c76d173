// Control registration: check the record, prepare it in place (dataSize,
// desktop events, version) and hand its address to the host.
#include <cstdint>
#include <cstring>

#include "core/host.h"
#include "core/log.h"
#include "core/plugin.h"
#include "registry/registry.h"
#include "registry/rules.h"

namespace nstext {

namespace {

// Entries at the head of a shared event array that only the classic variant
// registers.
constexpr HostWord kClassicOnlyEvents = 5;

// A control member must carry the desktop bit and no other target bit.
bool IsNotDesktopMember(std::uint32_t flags) { return (flags & kTargetMask) != kFlagDesktop; }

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
    LogError(
        "Error: The desktop control %s has no event array to drop the first 5 events "
        "from; it is registered without events.",
        name);
  else
    LogError(
        "Error: The desktop control %s has %d events, fewer than the 5 it must drop; "
        "it is registered without events.",
        name, Shown(c.eventCount));
  c.events = nullptr;
  c.eventCount = 0;
}

using C = ControlDefinition;
// clang-format off
constexpr FieldRule<C> kControlFields[] = {
    Counted<&C::propertyCount, &C::properties>(kCountLimit, "Error: The control %s has the wrong propertyCount value: %d"),
    Counted<&C::methodCount, &C::methods>(kCountLimit, "Error: The control %s has the wrong methodCount value: %d"),
    Counted<&C::eventCount, &C::events>(kCountLimit, "Error: The control %s has the wrong eventCount value: %d"),
    Absent<&C::eventInstanceCount, &C::eventInstances>("Error: The control %s has the wrong eventInstanceCount value: %d"),
    Counted<&C::constantCount, &C::constants>(kRecordConstantLimit, "Error: The control %s has the wrong constantCount value: %d"),
    Counted<&C::sharedMethodCount, &C::sharedMethods>(kCountLimit, "Error: The control %s has the wrong sharedMethodCount value: %d"),
    Counted<&C::sharedPropertyCount, &C::sharedProperties>(kCountLimit, "Error: The control %s has the wrong sharedPropertyCount value: %d"),
    Counted<&C::attributeCount, &C::attributes>(kCountLimit, "Error: The control %s has the wrong attributeCount value: %d"),
    Counted<&C::delegateCount, &C::delegates>(kCountLimit, "Error: The control %s has the wrong delegateCount value: %d"),
    Counted<&C::enumCount, &C::enums>(kCountLimit, "Error: The control %s has the wrong enumCount value: %d"),
};
// clang-format on

}  // namespace

// Reports every method, shared method, property and shared property (but the
// shared `Debugging`) whose target bits are not exactly the desktop bit.
// Lines go out whatever the debug switch.
void CheckDesktopTargets(const ControlDefinition& record) {
  const char* owner = record.name;
  ReportMembers<IsNotDesktopMember>("Method in control missing REALTargetDesktop: ", owner,
                                    record.methods, record.methodCount);
  ReportMembers<IsNotDesktopMember>("Shared method in control missing REALTargetDesktop: ", owner,
                                    record.sharedMethods, record.sharedMethodCount);
  ReportMembers<IsNotDesktopMember>("Property in control missing REALTargetDesktop: ", owner,
                                    record.properties, record.propertyCount);
  ReportMembers<IsNotDesktopMember>("Shared property in control missing REALTargetDesktop: ", owner,
                                    record.sharedProperties, record.sharedPropertyCount,
                                    "Debugging");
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

  CheckFields<kControlFields>(c, name);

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
