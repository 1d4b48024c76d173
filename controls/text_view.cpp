// The text view control, classic and desktop: one property array, one event
// array and one behaviour table shared by both records.
#include "classes/classes.h"
#include "controls/controls.h"
#include "controls/family.h"
#include "controls/placeholder.h"
#include "core/log.h"

namespace nstext {

namespace {

constexpr char kCaption[] = "NSTextViewControlQZV";

PropertyEntry sProperties[] = {
    {.group  = "Appearance",
     .name   = "View",
     .type   = "NSTextViewQZV",
     .flags  = 0x202,
     .getter = directAccess(),
     .param  = 16},
    {.group  = "Appearance",
     .name   = "Scrollview",
     .type   = "Variant",
     .flags  = 0x202,
     .getter = directAccess(),
     .param  = 32},
    {.group  = "",
     .name   = "AcceptTabs",
     .type   = "Boolean",
     .flags  = 0x200,
     .getter = directAccess(),
     .setter = directAccess(),
     .param  = 24},
};

EventListB sEvents = kEventListB;
using Forward = Forwarders<sEvents>;

// Marks a new instance in the trace and pairs the records' forSystemUse.
void NSTextViewControlInitializer(REALcontrolInstance) {
  if (Debugging()) Trace("NSTextViewControlInitializer");
  PairForSystemUse(gNSTextViewControlQZV, gDesktopNSTextViewControlQZV,
                   "set NSTextViewControlControl.forSystemUse",
                   "set DesktopNSTextViewControlControl.forSystemUse");
}

// Marks the end of an instance in the trace; nothing is held to release.
void NSTextViewControlFinalizer(REALcontrolInstance) {
  if (Debugging()) Trace("NSTextViewControlFinalizer");
}

using Drawing = PlaceholderDrawing<kCaption, false>;

ControlBehaviour sBehaviour = {
    .initializer                = callback(NSTextViewControlInitializer),
    .finalizer                  = callback(NSTextViewControlFinalizer),
    .clickFunction              = callback(Forward::Click),
    .mouseDragFunction          = callback(Forward::MouseDrag),
    .mouseUpFunction            = callback(Forward::MouseUp),
    .handleGetter               = callback(ReturnZero),
    .enableMenuItemsFunction    = callback(Forward::EnableMenuItems),
    .menuItemActionFunction     = callback(Forward::MenuItemAction),
    .scaleFactorChangedFunction = callback(Forward::ScaleFactorChanged),
};

}  // namespace

ControlDefinition gNSTextViewControlQZV = {
    .version       = kCurrentRecordVersion,
    .name          = kCaption,
    .dataSize      = 40,
    .flags         = kClassicControlFlags,
    .hostNumber1   = 40010,
    .hostNumber2   = 40010,
    .defaultWidth  = 200,
    .defaultHeight = 200,
    .properties    = sProperties,
    .propertyCount = std::size(sProperties),
    .events        = sEvents.data(),
    .eventCount    = sEvents.size(),
    .behaviour     = &sBehaviour,
};

ControlDefinition gDesktopNSTextViewControlQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "DesktopNSTextViewControlQZV",
    .dataSize      = 40,
    .flags         = kDesktopControlFlags,
    .hostNumber1   = 40010,
    .hostNumber2   = 40010,
    .defaultWidth  = 200,
    .defaultHeight = 200,
    .properties    = sProperties,
    .propertyCount = std::size(sProperties),
    .events        = sEvents.data(),
    .eventCount    = sEvents.size(),
    .behaviour     = &sBehaviour,
};

namespace textview {

void InstallPlaceholderDrawing() { Drawing::Install(sBehaviour); }

}  // namespace textview

}  // namespace nstext
