// The text view control, classic and desktop.
#include "controls/controls.h"
#include "controls/family.h"

namespace nstext {

namespace {

constexpr char kCaption[] = "NSTextViewControlQZV";

// Instance data: the View, AcceptTabs and Scrollview fields.
constexpr std::int32_t kViewOffset = 16;
// The three fields start eight bytes apart, at 16, 24 and 32, so AcceptTabs takes a full step
// although it is a Boolean. The last one ends at 32 + 8 = 40, which is kDataSize; a further field
// must raise that size too.
constexpr std::int32_t kAcceptTabsOffset = 24;
constexpr std::int32_t kScrollviewOffset = 32;
constexpr HostWord kDataSize = 40;

// View and Scrollview have a getter only. AcceptTabs has direct access both ways, so no code in
// this table runs when it changes.
PropertyEntry sProperties[] = {
    {.group  = "Appearance",
     .name   = "View",
     .type   = "NSTextViewQZV",
     .flags  = kViewPropertyFlags,
     .getter = directAccess(),
     .param  = kViewOffset},
    {.group  = "Appearance",
     .name   = "Scrollview",
     .type   = "Variant",
     .flags  = kViewPropertyFlags,
     .getter = directAccess(),
     .param  = kScrollviewOffset},
    {.group  = "",
     .name   = "AcceptTabs",
     .type   = "Boolean",
     .flags  = kControlPropertyFlags,
     .getter = directAccess(),
     .setter = directAccess(),
     .param  = kAcceptTabsOffset},
};

// Uses list B where the field controls use list A; the copy gives the host entries of its own to
// write into.
EventListB sEvents = kEventListB;

constexpr LifecycleLabels kLabels = {
    .initializer    = "NSTextViewControlInitializer",
    .finalizer      = "NSTextViewControlFinalizer",
    .classicPairing = "set NSTextViewControlControl.forSystemUse",
    .desktopPairing = "set DesktopNSTextViewControlControl.forSystemUse",
};
using Life = Lifecycle<kLabels, gNSTextViewControlQZV, gDesktopNSTextViewControlQZV, false>;

// The event forwarders are generated from sEvents, so they follow the list chosen above.
constinit ControlBehaviour sBehaviour = BehaviourTable<Life, Forwarders<sEvents>>(NoHandle);

// Takes its own data size instead of kFieldDataSize, since the instance holds two fields more than
// View.
constexpr ControlFamily kFamily = {
    .name          = kCaption,
    .desktopName   = "DesktopNSTextViewControlQZV",
    .dataSize      = kDataSize,
    .paletteIcon   = kPaletteTextView,
    .defaultWidth  = 200,
    .defaultHeight = 200,
    .properties    = sProperties,
    .propertyCount = std::size(sProperties),
    .events        = sEvents.data(),
    .eventCount    = sEvents.size(),
    .behaviour     = &sBehaviour,
};

}  // namespace

// Both records carry the same property offsets, so the layout above has to hold for classic and
// desktop instances.
constinit ControlDefinition gNSTextViewControlQZV = ClassicRecord(kFamily);
constinit ControlDefinition gDesktopNSTextViewControlQZV = DesktopRecord(kFamily);

namespace textview {
// Works on the behaviour table that kFamily points to, not on a copy.
void InstallPlaceholderDrawing() { PlaceholderDrawing<kCaption, false>::Install(sBehaviour); }
}  // namespace textview

}  // namespace nstext
