// The text field control, classic and desktop.
#include "controls/controls.h"
#include "controls/family.h"

namespace nstext {

namespace {

// Changing this text changes both the control's registered name and the caption of its
// placeholder.
constexpr char kCaption[] = "NSTextFieldControlQZV";

// A single property, read straight from the instance at kFieldViewOffset and given no setter.
PropertyEntry sProperties[] = {
    {.group  = "Appearance",
     .name   = "View",
     .type   = "NSTextFieldQZV",
     .flags  = kViewPropertyFlags,
     .getter = directAccess(),
     .param  = kFieldViewOffset},
};

// Copied rather than shared, because the host stores its event identification in the entries
// themselves.
EventListA sEvents = kEventListA;

constexpr LifecycleLabels kLabels = {
    .initializer    = "NSTextFieldControlInitializer",
    .finalizer      = "NSTextFieldControlFinalizer",
    .classicPairing = "set NSTextFieldControlControl.forSystemUse",
    .desktopPairing = "set DesktopNSTextFieldControlControl.forSystemUse",
};
using Life = Lifecycle<kLabels, gNSTextFieldControlQZV, gDesktopNSTextFieldControlQZV, false>;

// Stays writable for Install below, while constinit guarantees that it is filled before any
// dynamic initialisation runs.
constinit ControlBehaviour sBehaviour = BehaviourTable<Life, Forwarders<sEvents>>(NoHandle);

// Holds addresses of the tables above, not copies, so those tables need static storage.
constexpr ControlFamily kFamily = {
    .name          = kCaption,
    .desktopName   = "DesktopNSTextFieldControlQZV",
    .dataSize      = kFieldDataSize,
    .paletteIcon   = kPaletteTextField,
    .defaultWidth  = 100,
    .defaultHeight = 22,
    .properties    = sProperties,
    .propertyCount = std::size(sProperties),
    .events        = sEvents.data(),
    .eventCount    = sEvents.size(),
    .behaviour     = &sBehaviour,
};

}  // namespace

// Life names both records as template arguments, so they need linkage and a declaration ahead of
// this definition.
constinit ControlDefinition gNSTextFieldControlQZV = ClassicRecord(kFamily);
constinit ControlDefinition gDesktopNSTextFieldControlQZV = DesktopRecord(kFamily);

namespace textfield {
// Lives in its own namespace because each control family defines a function of this name.
void InstallPlaceholderDrawing() { PlaceholderDrawing<kCaption, false>::Install(sBehaviour); }
}  // namespace textfield

}  // namespace nstext
