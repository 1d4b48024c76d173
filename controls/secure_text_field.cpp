// The secure text field control, classic and desktop: one property array, one event
// array and one behaviour table shared by both records.
#include "classes/classes.h"
#include "controls/controls.h"
#include "controls/family.h"
#include "controls/placeholder.h"
#include "core/log.h"

namespace nstext {

namespace {

constexpr char kCaption[] = "NSSecureTextFieldControlQZV";

PropertyEntry sProperties[] = {
    {.group  = "Appearance",
     .name   = "View",
     .type   = "NSSecureTextFieldQZV",
     .flags  = 0x202,
     .getter = directAccess(),
     .param  = 8},
    {.group  = "Appearance",
     .name   = "echosBullets",
     .type   = "Boolean",
     .flags  = 0x200,
     .getter = callback(ReturnFalse),
     .setter = callback(DoNothing)},
};

EventListA sEvents = kEventListA;
using Forward = Forwarders<sEvents>;

// Marks a new instance in the trace and pairs the records' forSystemUse.
void NSSecureTextFieldControlInitializer(REALcontrolInstance) {
  if (Debugging()) Trace("NSSecureTextFieldControlInitializer");
  PairForSystemUse(gNSSecureTextFieldControlQZV, gDesktopNSSecureTextFieldControlQZV,
                   "set NSSecureTextFieldControlControl.forSystemUse",
                   "set DesktopNSSecureTextFieldControlControl.forSystemUse");
}

// Marks the end of an instance in the trace; nothing is held to release.
void NSSecureTextFieldControlFinalizer(REALcontrolInstance) {
  if (Debugging()) Trace("NSSecureTextFieldControlFinalizer");
}

using Drawing = PlaceholderDrawing<kCaption, false>;

ControlBehaviour sBehaviour = {
    .initializer                = callback(NSSecureTextFieldControlInitializer),
    .finalizer                  = callback(NSSecureTextFieldControlFinalizer),
    .clickFunction              = callback(Forward::Click),
    .mouseDragFunction          = callback(Forward::MouseDrag),
    .mouseUpFunction            = callback(Forward::MouseUp),
    .handleGetter               = callback(ReturnZero),
    .enableMenuItemsFunction    = callback(Forward::EnableMenuItems),
    .menuItemActionFunction     = callback(Forward::MenuItemAction),
    .scaleFactorChangedFunction = callback(Forward::ScaleFactorChanged),
};

}  // namespace

ControlDefinition gNSSecureTextFieldControlQZV = {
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

ControlDefinition gDesktopNSSecureTextFieldControlQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "DesktopNSSecureTextFieldControlQZV",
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

namespace securefield {

void InstallPlaceholderDrawing() { Drawing::Install(sBehaviour); }

}  // namespace securefield

}  // namespace nstext
