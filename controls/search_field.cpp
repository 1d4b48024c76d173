// The search field control, classic and desktop. Unlike the other families
// it traces the instance in every life-cycle callback and its handle getter.
#include "controls/controls.h"
#include "controls/family.h"

namespace nstext {

namespace {

// Serves both as the classic control's name and as the drawn caption. It is a named array with
// static storage because a string literal cannot be a template argument.
constexpr char kCaption[] = "NSSearchFieldControlQZV";

// View has no setter entry; its getter reads the instance data at the offset given in param.
PropertyEntry sProperties[] = {
    {.group  = "Appearance",
     .name   = "View",
     .type   = "NSSearchFieldQZV",
     .flags  = kViewPropertyFlags,
     .getter = directAccess(),
     .param  = kFieldViewOffset},
};

// This family's own writable copy, since the host writes into the hostSlot of event entries.
// Forwarders and kFamily must both name this array.
EventListA sEvents = kEventListA;

constexpr LifecycleLabels kLabels = {
    .initializer    = "NSSearchFieldControlInitializer",
    .finalizer      = "NSSearchFieldControlFinalizer",
    .classicPairing = "set NSSearchFieldControlControl.forSystemUse",
    .desktopPairing = "set DesktopNSSearchFieldControlControl.forSystemUse",
};
using Life = Lifecycle<kLabels, gNSSearchFieldControlQZV, gDesktopNSSearchFieldControlQZV, true>;

// No native view on these systems: always 0, traced.
HostInteger NSSearchFieldControlHandleGetter(REALcontrolInstance instance) noexcept {
  // TracePointer writes regardless of the switch, so the switch is tested here.
  if (Debugging()) TracePointer("NSSearchFieldControlHandleGetter", instance);
  return 0;
}

// Built at compile time yet not const, because InstallPlaceholderDrawing hands it to Install.
constinit ControlBehaviour sBehaviour =
    BehaviourTable<Life, Forwarders<sEvents>>(NSSearchFieldControlHandleGetter);

constexpr ControlFamily kFamily = {
    .name          = kCaption,
    .desktopName   = "DesktopNSSearchFieldControlQZV",
    .dataSize      = kFieldDataSize,
    .paletteIcon   = kPaletteSearchField,
    .defaultWidth  = 100,
    .defaultHeight = 22,
    .properties    = sProperties,
    .propertyCount = std::size(sProperties),
    .events        = sEvents.data(),
    .eventCount    = sEvents.size(),
    .behaviour     = &sBehaviour,
};

}  // namespace

// Both records come from kFamily, so a change to its properties, events or behaviour concerns the
// classic and the desktop control alike.
constinit ControlDefinition gNSSearchFieldControlQZV = ClassicRecord(kFamily);
constinit ControlDefinition gDesktopNSSearchFieldControlQZV = DesktopRecord(kFamily);

namespace searchfield {
// The flag is true as in Life; the other field controls pass false in both places.
void InstallPlaceholderDrawing() { PlaceholderDrawing<kCaption, true>::Install(sBehaviour); }
}  // namespace searchfield

}  // namespace nstext
