// The four control families, classic and desktop, as data: one row per
// family in each table. A family's two records share its property array,
// event array and behaviour table; the desktop record differs only in name
// and flags (see ClassicRecord and DesktopRecord).
#include "classes/classes.h"
#include "controls/controls.h"
#include "controls/family.h"

namespace nstext {

namespace {

// The placeholder captions, which are also the classic records' names.
constexpr char kTextViewCaption[] = "NSTextViewControlQZV";
// A named array with static storage, because PlaceholderDrawing takes its caption as a template
// argument and a string literal can't be one.
constexpr char kTextFieldCaption[] = "NSTextFieldControlQZV";
constexpr char kSecureFieldCaption[] = "NSSecureTextFieldControlQZV";
constexpr char kSearchFieldCaption[] = "NSSearchFieldControlQZV";

// Instance data of the text view: the View, AcceptTabs and Scrollview fields.
constexpr std::int32_t kTextViewViewOffset = 16;
constexpr std::int32_t kTextViewAcceptTabsOffset = 24;
constexpr std::int32_t kTextViewScrollviewOffset = 32;
// Scrollview, the last field, starts at 32, so a size of 40 leaves it eight bytes. A further field
// needs its own offset and a larger size here, or it would lie outside what the host reserves.
constexpr HostWord kTextViewDataSize = 40;

// The View property: a read-only instance field the host reads itself.
PropertyEntry View(members::CheckedType type, std::int32_t offset) {
  return InGroup("Appearance", DirectProperty("View", type, kViewPropertyFlags, offset, Access::kReadOnly));
}

// The classic and the desktop record both point at this array, so a row added here appears in both
// controls. The count follows through std::size in kTextView, but a row backed by a field also
// needs room in kTextViewDataSize.
PropertyEntry sTextViewProperties[] = {
    View("NSTextViewQZV", kTextViewViewOffset),
    InGroup("Appearance", DirectProperty("Scrollview", "Variant", kViewPropertyFlags, kTextViewScrollviewOffset, Access::kReadOnly)),
    InGroup("",           DirectProperty("AcceptTabs", "Boolean", kControlPropertyFlags, kTextViewAcceptTabsOffset)),
};
PropertyEntry sTextFieldProperties[] = {View("NSTextFieldQZV", kFieldViewOffset)};
// echosBullets is given two functions where View is given an offset, so it claims no instance
// data: View at 8 fills the rest of the 16 bytes in kFieldDataSize.
PropertyEntry sSecureFieldProperties[] = {
    View("NSSecureTextFieldQZV", kFieldViewOffset),
    InGroup("Appearance", NSTEXT_PROPERTY("echosBullets", "Boolean", kControlPropertyFlags, ReturnFalse, DoNothing)),
};
PropertyEntry sSearchFieldProperties[] = {View("NSSearchFieldQZV", kFieldViewOffset)};

// Each family keeps its own copy of its event list, since the host fills the
// entries' hostSlot.
EventListB sTextViewEvents = kEventListB;
// Must have static storage and stay mutable: Forwarders binds to the array itself as a template
// argument, and the forwarders pass the address of an entry to GetEventInstance to find the user's
// handler. An array shared between families would mix up their entries.
EventListA sTextFieldEvents = kEventListA;
EventListA sSecureFieldEvents = kEventListA;
EventListA sSearchFieldEvents = kEventListA;

// clang-format off
constexpr LifecycleLabels kTextViewLabels    = {"NSTextViewControlInitializer",        "NSTextViewControlFinalizer",        "set NSTextViewControlControl.forSystemUse",        "set DesktopNSTextViewControlControl.forSystemUse"};
// Lifecycle takes these labels by reference as a template argument, hence one named constant per
// family. The last two are traced only when PairForSystemUse copies a value.
constexpr LifecycleLabels kTextFieldLabels   = {"NSTextFieldControlInitializer",       "NSTextFieldControlFinalizer",       "set NSTextFieldControlControl.forSystemUse",       "set DesktopNSTextFieldControlControl.forSystemUse"};
constexpr LifecycleLabels kSecureFieldLabels = {"NSSecureTextFieldControlInitializer", "NSSecureTextFieldControlFinalizer", "set NSSecureTextFieldControlControl.forSystemUse", "set DesktopNSSecureTextFieldControlControl.forSystemUse"};
constexpr LifecycleLabels kSearchFieldLabels = {"NSSearchFieldControlInitializer",     "NSSearchFieldControlFinalizer",     "set NSSearchFieldControlControl.forSystemUse",     "set DesktopNSSearchFieldControlControl.forSystemUse"};
// clang-format on

// Only the search field traces the instance in its life cycle and its handle.
HostInteger NSSearchFieldControlHandleGetter(REALcontrolInstance instance) noexcept {
  // Answers 0 just as NoHandle does; the trace is the only difference.
  Debug(TracePointer, "NSSearchFieldControlHandleGetter", instance);
  return 0;
}

// clang-format off
constinit ControlBehaviour sTextViewBehaviour    = BehaviourTable<Lifecycle<kTextViewLabels,    gNSTextViewControlQZV,        gDesktopNSTextViewControlQZV,        false>, Forwarders<sTextViewEvents>>(NoHandle);
// Mutable, since InstallPlaceholderDrawing later fills two slots. The forwarders count back from
// the end of the event list: list A has 9 + 6 + 6 = 21 entries, so the closing events start at 15
// and MouseDown is entry 18. In the text view's 22 entries it is 19.
constinit ControlBehaviour sTextFieldBehaviour   = BehaviourTable<Lifecycle<kTextFieldLabels,   gNSTextFieldControlQZV,       gDesktopNSTextFieldControlQZV,       false>, Forwarders<sTextFieldEvents>>(NoHandle);
// The initializer names both records, which are defined further down and point back at this table;
// only addresses are involved, so constant initialization still works. Each new instance runs the
// pairing: with classic 0 and desktop 7, classic becomes 7, and two nonzero values are left alone.
constinit ControlBehaviour sSecureFieldBehaviour = BehaviourTable<Lifecycle<kSecureFieldLabels, gNSSecureTextFieldControlQZV, gDesktopNSSecureTextFieldControlQZV, false>, Forwarders<sSecureFieldEvents>>(NoHandle);
// The true argument makes the initializer and finalizer trace the instance pointer and close with
// "done"; the other families trace just the label.
constinit ControlBehaviour sSearchFieldBehaviour = BehaviourTable<Lifecycle<kSearchFieldLabels, gNSSearchFieldControlQZV,     gDesktopNSSearchFieldControlQZV,     true>,  Forwarders<sSearchFieldEvents>>(NSSearchFieldControlHandleGetter);

constexpr ControlFamily kTextView    = {.name = kTextViewCaption,    .desktopName = "DesktopNSTextViewControlQZV",        .dataSize = kTextViewDataSize, .paletteIcon = kPaletteTextView,    .defaultWidth = 200, .defaultHeight = 200, .properties = sTextViewProperties,    .propertyCount = std::size(sTextViewProperties),    .events = sTextViewEvents.data(),    .eventCount = sTextViewEvents.size(),    .behaviour = &sTextViewBehaviour};
// The pointers and counts come from the same arrays, so a changed list can't disagree with its
// count. Here that gives one property and 21 events.
constexpr ControlFamily kTextField   = {.name = kTextFieldCaption,   .desktopName = "DesktopNSTextFieldControlQZV",       .dataSize = kFieldDataSize,    .paletteIcon = kPaletteTextField,   .defaultWidth = 100, .defaultHeight = 22,  .properties = sTextFieldProperties,   .propertyCount = std::size(sTextFieldProperties),   .events = sTextFieldEvents.data(),   .eventCount = sTextFieldEvents.size(),   .behaviour = &sTextFieldBehaviour};
constexpr ControlFamily kSecureField = {.name = kSecureFieldCaption, .desktopName = "DesktopNSSecureTextFieldControlQZV", .dataSize = kFieldDataSize,    .paletteIcon = kPaletteTextField,   .defaultWidth = 100, .defaultHeight = 22,  .properties = sSecureFieldProperties, .propertyCount = std::size(sSecureFieldProperties), .events = sSecureFieldEvents.data(), .eventCount = sSecureFieldEvents.size(), .behaviour = &sSecureFieldBehaviour};
constexpr ControlFamily kSearchField = {.name = kSearchFieldCaption, .desktopName = "DesktopNSSearchFieldControlQZV",     .dataSize = kFieldDataSize,    .paletteIcon = kPaletteSearchField, .defaultWidth = 100, .defaultHeight = 22,  .properties = sSearchFieldProperties, .propertyCount = std::size(sSearchFieldProperties), .events = sSearchFieldEvents.data(), .eventCount = sSearchFieldEvents.size(), .behaviour = &sSearchFieldBehaviour};
// clang-format on

}  // namespace

// clang-format off
constinit ControlDefinition gNSTextViewControlQZV               = ClassicRecord(kTextView);
// Built at compile time, so code running during static initialization already sees a complete
// record. It can't be const, because PairForSystemUse writes forSystemUse into it.
constinit ControlDefinition gNSTextFieldControlQZV              = ClassicRecord(kTextField);
constinit ControlDefinition gNSSecureTextFieldControlQZV        = ClassicRecord(kSecureField);
constinit ControlDefinition gNSSearchFieldControlQZV            = ClassicRecord(kSearchField);
// Starts as a copy of the classic record, then gets its own name and the classic flags 0x41
// combined with kControlDesktopVariant. The size stays 200 by 200 and the behaviour pointer is
// still &sTextViewBehaviour.
constinit ControlDefinition gDesktopNSTextViewControlQZV        = DesktopRecord(kTextView);
constinit ControlDefinition gDesktopNSTextFieldControlQZV       = DesktopRecord(kTextField);
constinit ControlDefinition gDesktopNSSecureTextFieldControlQZV = DesktopRecord(kSecureField);
// Shares sSearchFieldBehaviour with the classic record, so a single install call serves both. The
// caption is bound to the table and not to the record, which is why the desktop control's
// placeholder also reads "NSSearchFieldControlQZV".
constinit ControlDefinition gDesktopNSSearchFieldControlQZV     = DesktopRecord(kSearchField);

namespace textview    { void InstallPlaceholderDrawing() { PlaceholderDrawing<kTextViewCaption,    false>::Install(sTextViewBehaviour); } }
namespace textfield   { void InstallPlaceholderDrawing() { PlaceholderDrawing<kTextFieldCaption,   false>::Install(sTextFieldBehaviour); } }
namespace securefield { void InstallPlaceholderDrawing() { PlaceholderDrawing<kSecureFieldCaption, false>::Install(sSecureFieldBehaviour); } }
namespace searchfield { void InstallPlaceholderDrawing() { PlaceholderDrawing<kSearchFieldCaption, true>::Install(sSearchFieldBehaviour); } }
// clang-format on

}  // namespace nstext
