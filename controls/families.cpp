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
// Named arrays are needed here because PlaceholderDrawing takes its caption as a `const char*`
// template argument, and C++ does not let such an argument point at a string literal.
constexpr char kTextFieldCaption[] = "NSTextFieldControlQZV";
constexpr char kSecureFieldCaption[] = "NSSecureTextFieldControlQZV";
constexpr char kSearchFieldCaption[] = "NSSearchFieldControlQZV";

// Instance data of the text view: the View, AcceptTabs and Scrollview fields.
constexpr std::int32_t kTextViewViewOffset = 16;
// Each of the three fields has an 8-byte slot, so the Boolean AcceptTabs owns bytes 24 to 31 and
// Scrollview starts at 32.
constexpr std::int32_t kTextViewAcceptTabsOffset = 24;
constexpr std::int32_t kTextViewScrollviewOffset = 32;
// The end of the last slot: 32 + 8 = 40. A field added behind Scrollview must raise this too, or
// it would lie outside the data the host reserves.
constexpr HostWord kTextViewDataSize = 40;

// The View property: a read-only instance field the host reads itself.
#define VIEW_PROPERTY(TYPE, OFFSET) \
  NSTEXT_DIRECT_READONLY_PROPERTY_IN("Appearance", "View", TYPE, kViewPropertyFlags, OFFSET)

// clang-format off
NSTEXT_TABLE PropertyEntry sTextViewProperties[] = {
    VIEW_PROPERTY("NSTextViewQZV", kTextViewViewOffset),
    NSTEXT_DIRECT_READONLY_PROPERTY_IN("Appearance", "Scrollview", "Variant", kViewPropertyFlags,    kTextViewScrollviewOffset),
    NSTEXT_DIRECT_PROPERTY_IN(         "",           "AcceptTabs", "Boolean", kControlPropertyFlags, kTextViewAcceptTabsOffset),
};
NSTEXT_TABLE PropertyEntry sTextFieldProperties[] = {VIEW_PROPERTY("NSTextFieldQZV", kFieldViewOffset)};
// echosBullets has no offset because it goes through functions: reads are served by ReturnFalse
// and writes by DoNothing. With no state of its own, the secure field gets by with the same
// kFieldDataSize as the other two fields.
NSTEXT_TABLE PropertyEntry sSecureFieldProperties[] = {
    VIEW_PROPERTY("NSSecureTextFieldQZV", kFieldViewOffset),
    NSTEXT_PROPERTY_IN("Appearance", "echosBullets", "Boolean", kControlPropertyFlags, ReturnFalse, DoNothing),
};
NSTEXT_TABLE PropertyEntry sSearchFieldProperties[] = {VIEW_PROPERTY("NSSearchFieldQZV", kFieldViewOffset)};
#undef VIEW_PROPERTY
// clang-format on

// Each family keeps its own copy of its event list, since the host fills the
// entries' hostSlot.
NSTEXT_TABLE EventListB sTextViewEvents = kEventListB;
// Forwarders find their entries by counting back from the end of the array: list A has 9 + 6 + 6 =
// 21 entries, so the closing events start at 15 and MouseDown is entry 15 + 3 = 18; in the text
// view's 22 entries it is 19. The entry's address is what the handler lookup passes to the host,
// so a family's record and its Forwarders must name the same copy.
NSTEXT_TABLE EventListA sTextFieldEvents = kEventListA;
NSTEXT_TABLE EventListA sSecureFieldEvents = kEventListA;
NSTEXT_TABLE EventListA sSearchFieldEvents = kEventListA;

// clang-format off
constexpr LifecycleLabels kTextViewLabels    = {"NSTextViewControlInitializer",        "NSTextViewControlFinalizer",        "set NSTextViewControlControl.forSystemUse",        "set DesktopNSTextViewControlControl.forSystemUse"};
// The third label is traced when the classic record takes the desktop value, the fourth when the
// desktop record takes the classic one.
constexpr LifecycleLabels kTextFieldLabels   = {"NSTextFieldControlInitializer",       "NSTextFieldControlFinalizer",       "set NSTextFieldControlControl.forSystemUse",       "set DesktopNSTextFieldControlControl.forSystemUse"};
constexpr LifecycleLabels kSecureFieldLabels = {"NSSecureTextFieldControlInitializer", "NSSecureTextFieldControlFinalizer", "set NSSecureTextFieldControlControl.forSystemUse", "set DesktopNSSecureTextFieldControlControl.forSystemUse"};
constexpr LifecycleLabels kSearchFieldLabels = {"NSSearchFieldControlInitializer",     "NSSearchFieldControlFinalizer",     "set NSSearchFieldControlControl.forSystemUse",     "set DesktopNSSearchFieldControlControl.forSystemUse"};
// clang-format on

// Only the search field traces the instance in its life cycle and its handle.
HostInteger NSSearchFieldControlHandleGetter(REALcontrolInstance instance) noexcept {
  Debug(TracePointer, "NSSearchFieldControlHandleGetter", instance);
  // The same answer as NoHandle; the trace above is the one difference.
  return 0;
}

// clang-format off
NSTEXT_TABLE ControlBehaviour sTextViewBehaviour    = BehaviourTable<Lifecycle<kTextViewLabels,    gNSTextViewControlQZV,        gDesktopNSTextViewControlQZV,        false>, Forwarders<sTextViewEvents>>(NoHandle);
// The records are defined further down and point back to this table; the extern declarations in
// controls.h make that cycle possible. Classic must come before desktop: with classic 0 and
// desktop 7 the initializer sets classic to 7, with 5 and 0 it sets desktop to 5, and two nonzero
// values stay as they are.
NSTEXT_TABLE ControlBehaviour sTextFieldBehaviour   = BehaviourTable<Lifecycle<kTextFieldLabels,   gNSTextFieldControlQZV,       gDesktopNSTextFieldControlQZV,       false>, Forwarders<sTextFieldEvents>>(NoHandle);
NSTEXT_TABLE ControlBehaviour sSecureFieldBehaviour = BehaviourTable<Lifecycle<kSecureFieldLabels, gNSSecureTextFieldControlQZV, gDesktopNSSecureTextFieldControlQZV, false>, Forwarders<sSecureFieldEvents>>(NoHandle);
// The behaviour tables must stay writable, since InstallPlaceholderDrawing stores the two drawing
// callbacks in them at run time.
NSTEXT_TABLE ControlBehaviour sSearchFieldBehaviour = BehaviourTable<Lifecycle<kSearchFieldLabels, gNSSearchFieldControlQZV,     gDesktopNSSearchFieldControlQZV,     true>,  Forwarders<sSearchFieldEvents>>(NSSearchFieldControlHandleGetter);

constexpr ControlFamily kTextView    = {.name = kTextViewCaption,    .desktopName = "DesktopNSTextViewControlQZV",        .dataSize = kTextViewDataSize, .paletteIcon = kPaletteTextView,    .defaultWidth = 200, .defaultHeight = 200, .properties = sTextViewProperties,    .propertyCount = std::size(sTextViewProperties),    .events = sTextViewEvents.data(),    .eventCount = sTextViewEvents.size(),    .behaviour = &sTextViewBehaviour};
// The family itself is constant, but its pointers lead to writable arrays, so what the host stores
// in an event entry holds for both records built from it.
constexpr ControlFamily kTextField   = {.name = kTextFieldCaption,   .desktopName = "DesktopNSTextFieldControlQZV",       .dataSize = kFieldDataSize,    .paletteIcon = kPaletteTextField,   .defaultWidth = 100, .defaultHeight = 22,  .properties = sTextFieldProperties,   .propertyCount = std::size(sTextFieldProperties),   .events = sTextFieldEvents.data(),   .eventCount = sTextFieldEvents.size(),   .behaviour = &sTextFieldBehaviour};
// The counts come from the arrays themselves, here 2 properties and 21 events, so an added row is
// counted without a change here.
constexpr ControlFamily kSecureField = {.name = kSecureFieldCaption, .desktopName = "DesktopNSSecureTextFieldControlQZV", .dataSize = kFieldDataSize,    .paletteIcon = kPaletteTextField,   .defaultWidth = 100, .defaultHeight = 22,  .properties = sSecureFieldProperties, .propertyCount = std::size(sSecureFieldProperties), .events = sSecureFieldEvents.data(), .eventCount = sSecureFieldEvents.size(), .behaviour = &sSecureFieldBehaviour};
constexpr ControlFamily kSearchField = {.name = kSearchFieldCaption, .desktopName = "DesktopNSSearchFieldControlQZV",     .dataSize = kFieldDataSize,    .paletteIcon = kPaletteSearchField, .defaultWidth = 100, .defaultHeight = 22,  .properties = sSearchFieldProperties, .propertyCount = std::size(sSearchFieldProperties), .events = sSearchFieldEvents.data(), .eventCount = sSearchFieldEvents.size(), .behaviour = &sSearchFieldBehaviour};
// clang-format on

}  // namespace

// clang-format off
NSTEXT_TABLE ControlDefinition gNSTextViewControlQZV               = ClassicRecord(kTextView);
NSTEXT_TABLE ControlDefinition gNSTextFieldControlQZV              = ClassicRecord(kTextField);
NSTEXT_TABLE ControlDefinition gNSSecureTextFieldControlQZV        = ClassicRecord(kSecureField);
NSTEXT_TABLE ControlDefinition gNSSearchFieldControlQZV            = ClassicRecord(kSearchField);
// A separate object, not an alias of the classic record, because each carries its own
// forSystemUse, which the family's initializer pairs.
NSTEXT_TABLE ControlDefinition gDesktopNSTextViewControlQZV        = DesktopRecord(kTextView);
NSTEXT_TABLE ControlDefinition gDesktopNSTextFieldControlQZV       = DesktopRecord(kTextField);
NSTEXT_TABLE ControlDefinition gDesktopNSSecureTextFieldControlQZV = DesktopRecord(kSecureField);
// One Install call covers this record and the classic one through their common table. The
// callbacks have the caption fixed at compile time, so a desktop control's placeholder also shows
// the classic name.
NSTEXT_TABLE ControlDefinition gDesktopNSSearchFieldControlQZV     = DesktopRecord(kSearchField);

namespace textview    { void InstallPlaceholderDrawing() { PlaceholderDrawing<kTextViewCaption,    false>::Install(sTextViewBehaviour); } }
namespace textfield   { void InstallPlaceholderDrawing() { PlaceholderDrawing<kTextFieldCaption,   false>::Install(sTextFieldBehaviour); } }
namespace securefield { void InstallPlaceholderDrawing() { PlaceholderDrawing<kSecureFieldCaption, false>::Install(sSecureFieldBehaviour); } }
namespace searchfield { void InstallPlaceholderDrawing() { PlaceholderDrawing<kSearchFieldCaption, true>::Install(sSearchFieldBehaviour); } }
// clang-format on

}  // namespace nstext
