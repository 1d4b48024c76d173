// The search field control, classic and desktop: one property array, one event
// array and one behaviour table shared by both records.
#include <cstdint>

#include "classes/classes.h"
#include "controls/controls.h"
#include "controls/family.h"
#include "controls/placeholder.h"
#include "core/log.h"

namespace nstext {

namespace {

constexpr char kCaption[] = "NSSearchFieldControlQZV";

PropertyEntry sProperties[] = {
    {.group  = "Appearance",
     .name   = "View",
     .type   = "NSSearchFieldQZV",
     .flags  = 0x202,
     .getter = directAccess(),
     .param  = 8},
};

EventListA sEvents = kEventListA;
using Forward = Forwarders<sEvents>;

// Marks a new instance in the trace and pairs the records' forSystemUse.
void NSSearchFieldControlInitializer(REALcontrolInstance instance) {
  if (Debugging()) TracePointer("NSSearchFieldControlInitializer", instance);
  PairForSystemUse(gNSSearchFieldControlQZV, gDesktopNSSearchFieldControlQZV,
                   "set NSSearchFieldControlControl.forSystemUse",
                   "set DesktopNSSearchFieldControlControl.forSystemUse");
  if (Debugging()) TraceWith("NSSearchFieldControlInitializer", "done");
}

// Marks the end of an instance in the trace; nothing is held to release.
void NSSearchFieldControlFinalizer(REALcontrolInstance instance) {
  if (Debugging()) TracePointer("NSSearchFieldControlFinalizer", instance);
  if (Debugging()) TraceWith("NSSearchFieldControlFinalizer", "done");
}

// No native view on this system: always 0, traced.
std::int64_t NSSearchFieldControlHandleGetter(REALcontrolInstance instance) {
  if (Debugging()) TracePointer("NSSearchFieldControlHandleGetter", instance);
  return 0;
}

using Drawing = PlaceholderDrawing<kCaption, true>;

ControlBehaviour sBehaviour = {
    .initializer                = callback(NSSearchFieldControlInitializer),
    .finalizer                  = callback(NSSearchFieldControlFinalizer),
    .clickFunction              = callback(Forward::Click),
    .mouseDragFunction          = callback(Forward::MouseDrag),
    .mouseUpFunction            = callback(Forward::MouseUp),
    .handleGetter               = callback(NSSearchFieldControlHandleGetter),
    .enableMenuItemsFunction    = callback(Forward::EnableMenuItems),
    .menuItemActionFunction     = callback(Forward::MenuItemAction),
    .scaleFactorChangedFunction = callback(Forward::ScaleFactorChanged),
};

}  // namespace

ControlDefinition gNSSearchFieldControlQZV = {
    .version       = kCurrentRecordVersion,
    .name          = kCaption,
    .dataSize      = 16,
    .flags         = kClassicControlFlags,
    .hostNumber1   = 40011,
    .hostNumber2   = 40011,
    .defaultWidth  = 100,
    .defaultHeight = 22,
    .properties    = sProperties,
    .propertyCount = std::size(sProperties),
    .events        = sEvents.data(),
    .eventCount    = sEvents.size(),
    .behaviour     = &sBehaviour,
};

ControlDefinition gDesktopNSSearchFieldControlQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "DesktopNSSearchFieldControlQZV",
    .dataSize      = 16,
    .flags         = kDesktopControlFlags,
    .hostNumber1   = 40011,
    .hostNumber2   = 40011,
    .defaultWidth  = 100,
    .defaultHeight = 22,
    .properties    = sProperties,
    .propertyCount = std::size(sProperties),
    .events        = sEvents.data(),
    .eventCount    = sEvents.size(),
    .behaviour     = &sBehaviour,
};

namespace searchfield {

void InstallPlaceholderDrawing() { Drawing::Install(sBehaviour); }

}  // namespace searchfield

}  // namespace nstext
