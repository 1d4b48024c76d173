// The secure text field control, classic and desktop.
#include "classes/classes.h"
#include "controls/controls.h"
#include "controls/family.h"

namespace nstext {

namespace {

constexpr char kCaption[] = "NSSecureTextFieldControlQZV";

// View is read directly from the instance data. echosBullets has no offset and goes through two
// callbacks instead, so it takes no room in the instance.
PropertyEntry sProperties[] = {
    {.group  = "Appearance",
     .name   = "View",
     .type   = "NSSecureTextFieldQZV",
     .flags  = kViewPropertyFlags,
     .getter = directAccess(),
     .param  = kFieldViewOffset},
    {.group  = "Appearance",
     .name   = "echosBullets",
     .type   = "Boolean",
     .flags  = kControlPropertyFlags,
     .getter = callback(ReturnFalse),
     .setter = callback(DoNothing)},
};

// A separate copy of the shared list, so the slots the host fills here are not those of another
// control family.
EventListA sEvents = kEventListA;

constexpr LifecycleLabels kLabels = {
    .initializer    = "NSSecureTextFieldControlInitializer",
    .finalizer      = "NSSecureTextFieldControlFinalizer",
    .classicPairing = "set NSSecureTextFieldControlControl.forSystemUse",
    .desktopPairing = "set DesktopNSSecureTextFieldControlControl.forSystemUse",
};
using Life =
    Lifecycle<kLabels, gNSSecureTextFieldControlQZV, gDesktopNSSecureTextFieldControlQZV, false>;

// Forwarders is bound to the same sEvents that kFamily lists, which keeps forwarded events and
// registered entries in step. NoHandle takes the place of a handle getter of its own.
constinit ControlBehaviour sBehaviour = BehaviourTable<Life, Forwarders<sEvents>>(NoHandle);

// The data size stays that of the plain field, as echosBullets adds no storage. The counts are
// derived from the arrays, so adding an entry needs no change here.
constexpr ControlFamily kFamily = {
    .name          = kCaption,
    .desktopName   = "DesktopNSSecureTextFieldControlQZV",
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

// The classic and the desktop record are built from one description and differ only in what the
// two builders make of it.
constinit ControlDefinition gNSSecureTextFieldControlQZV = ClassicRecord(kFamily);
constinit ControlDefinition gDesktopNSSecureTextFieldControlQZV = DesktopRecord(kFamily);

namespace securefield {
void InstallPlaceholderDrawing() { PlaceholderDrawing<kCaption, false>::Install(sBehaviour); }
}  // namespace securefield

}  // namespace nstext
