// The text field control, classic and desktop: one property array, one event
// array and one behaviour table shared by both records.
#include "classes/classes.h"
#include "controls/controls.h"
#include "controls/family.h"
#include "controls/placeholder.h"
#include "core/log.h"

namespace nstext {

namespace {

constexpr char kCaption[] = "NSTextFieldControlQZV";

PropertyEntry sProperties[] = {
    {.group  = "Appearance",
     .name   = "View",
     .type   = "NSTextFieldQZV",
     .flags  = 0x202,
     .getter = directAccess(),
     .param  = 8},
};

EventListA sEvents = kEventListA;
using Forward = Forwarders<sEvents>;

// Marks a new instance in the trace and pairs the records' forSystemUse.
void NSTextFieldControlInitializer(REALcontrolInstance) {
  if (Debugging()) Trace("NSTextFieldControlInitializer");
  PairForSystemUse(gNSTextFieldControlQZV, gDesktopNSTextFieldControlQZV,
                   "set NSTextFieldControlControl.forSystemUse",
                   "set DesktopNSTextFieldControlControl.forSystemUse");
}

// Marks the end of an instance in the trace; nothing is held to release.
void NSTextFieldControlFinalizer(REALcontrolInstance) {
  if (Debugging()) Trace("NSTextFieldControlFinalizer");
}

using Drawing = PlaceholderDrawing<kCaption, false>;

ControlBehaviour sBehaviour = {
    .initializer                = callback(NSTextFieldControlInitializer),
    .finalizer                  = callback(NSTextFieldControlFinalizer),
    .clickFunction              = callback(Forward::Click),
    .mouseDragFunction          = callback(Forward::MouseDrag),
    .mouseUpFunction            = callback(Forward::MouseUp),
    .handleGetter               = callback(ReturnZero),
    .enableMenuItemsFunction    = callback(Forward::EnableMenuItems),
    .menuItemActionFunction     = callback(Forward::MenuItemAction),
    .scaleFactorChangedFunction = callback(Forward::ScaleFactorChanged),
};

}  // namespace

ControlDefinition gNSTextFieldControlQZV = {
    .version       = kCurrentRecordVersion,
    .name          = kCaption,
    .dataSize      = 16,
    .flags         = kClassicControlFlags,
    .hostNumber1   = 40009,
    .hostNumber2   = 40009,
    .defaultWidth  = 100,
    .defaultHeight = 22,
    .properties    = sProperties,
    .propertyCount = std::size(sProperties),
    .events        = sEvents.data(),
    .eventCount    = sEvents.size(),
    .behaviour     = &sBehaviour,
};

ControlDefinition gDesktopNSTextFieldControlQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "DesktopNSTextFieldControlQZV",
    .dataSize      = 16,
    .flags         = kDesktopControlFlags,
    .hostNumber1   = 40009,
    .hostNumber2   = 40009,
    .defaultWidth  = 100,
    .defaultHeight = 22,
    .properties    = sProperties,
    .propertyCount = std::size(sProperties),
    .events        = sEvents.data(),
    .eventCount    = sEvents.size(),
    .behaviour     = &sBehaviour,
};

namespace textfield {

void InstallPlaceholderDrawing() { Drawing::Install(sBehaviour); }

}  // namespace textfield

}  // namespace nstext
