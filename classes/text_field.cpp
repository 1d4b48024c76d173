// The three text field classes: NSTextFieldQZV and its subclasses
// NSSecureTextFieldQZV and NSSearchFieldQZV. No instance can be constructed:
// every constructor overload raises, silently. Every other member is a stub.
#include <cstdint>
#include <iterator>

#include "classes/classes.h"
#include "core/host.h"

namespace nstext {

namespace {

// "recentSearches as string()": a new string array without elements (upper
// bound -1), handed to the caller; nil when the host cannot make arrays.
// Writes no trace.
REALobject ReturnEmptyStringArray() noexcept {
  // Indexes run from 0 to the upper bound, so a bound of n makes n + 1 elements: -1 makes none,
  // while 0 would already make one. An array without elements lets a caller loop up to its last
  // index and simply do nothing, which a nil array would not allow. The setter setRecentSearches
  // drops its values, so reading after writing still gives an empty array.
  return RuntimeArrayCreateSingleDimBoundedArray(kArrayOfStrings, -1);
}

// --- NSTextFieldQZV ----------------------------------------------------------

// clang-format off
NSTEXT_TABLE PropertyEntry sNSTextFieldProperties[] = {
    NSTEXT_PROPERTY("placeholderAttributedString",       "NSAttributedStringQZV", kPropertyFlags, ReturnZero,  DoNothing),
    NSTEXT_PROPERTY("placeholderString",                 "String",                kPropertyFlags, ReturnZero,  DoNothing),
    NSTEXT_PROPERTY("bezelStyle",                        "Integer",               kPropertyFlags, ReturnZero,  DoNothing),
    NSTEXT_PROPERTY("textColor",                         "NSColorQZV",            kPropertyFlags, ReturnZero,  DoNothing),
    NSTEXT_PROPERTY("drawsBackground",                   "Boolean",               kPropertyFlags, ReturnFalse, DoNothing),
    NSTEXT_PROPERTY("backgroundColor",                   "NSColorQZV",            kPropertyFlags, ReturnZero,  DoNothing),
    NSTEXT_PROPERTY("allowsEditingTextAttributes",       "Boolean",               kPropertyFlags, ReturnFalse, DoNothing),
    NSTEXT_PROPERTY("importsGraphics",                   "Boolean",               kPropertyFlags, ReturnFalse, DoNothing),
    NSTEXT_PROPERTY("Selectable",                        "Boolean",               kPropertyFlags, ReturnFalse, DoNothing),
    NSTEXT_PROPERTY("Editable",                          "Boolean",               kPropertyFlags, ReturnFalse, DoNothing),
    NSTEXT_PROPERTY("Bordered",                          "Boolean",               kPropertyFlags, ReturnFalse, DoNothing),
    NSTEXT_PROPERTY("Bezeled",                           "Boolean",               kPropertyFlags, ReturnFalse, DoNothing),
    NSTEXT_PROPERTY("AllowsCharacterPickerTouchBarItem", "Boolean",               kPropertyFlags, ReturnFalse, DoNothing),
    NSTEXT_PROPERTY("AutomaticTextCompletionEnabled",    "Boolean",               kPropertyFlags, ReturnFalse, DoNothing),
};
// clang-format on

NSTEXT_TABLE MethodEntry sNSTextFieldMethods[] = {
    NSTEXT_METHOD(RaiseViewMacOnly, "Constructor", kMethodFlags),
    NSTEXT_METHOD(RaiseViewMacOnly, "Constructor(Handle as Integer)", kMethodFlags),
    NSTEXT_METHOD(RaiseViewMacOnly,
                  "Constructor(left as double, top as double, width as double, height as double)",
                  kMethodFlags),
    NSTEXT_METHOD(DoNothing, "selectText", kMethodFlags),
};

// The name and the value stand together in the declaration text, so the value has no C++
// counterpart to keep in step. The getter of bezelStyle is ReturnZero, which equals
// NSTextFieldSquareBezel; assigning 1 goes to DoNothing, and the next read gives 0 again.
NSTEXT_TABLE ConstantEntry sNSTextFieldConstants[] = {
    {.declaration = "NSTextFieldSquareBezel = 0"},
    {.declaration = "NSTextFieldRoundedBezel = 1"},
};

// The record takes its count from std::size, so this line does not feed the host; it stops the
// build when a row is lost or doubled by accident. Of the 14 rows, 9 are Boolean and use
// ReturnFalse, the other 5 use ReturnZero. Keep that pairing when adding a row, because the two
// stubs return types of different width.
static_assert(std::size(sNSTextFieldProperties) == 14);
// Three constructor overloads and selectText. Each overload needs a row of its own because the
// parameters are part of the declaration; one function can serve all three because it reads no
// argument.
static_assert(std::size(sNSTextFieldMethods) == 4);
// A new constant means a new row above and a new number here.
static_assert(std::size(sNSTextFieldConstants) == 2);

// --- NSSecureTextFieldQZV ----------------------------------------------------

// clang-format off
NSTEXT_TABLE MethodEntry sNSSecureTextFieldMethods[] = {
    NSTEXT_METHOD(RaiseViewMacOnly,     "Constructor", kMethodFlags),
    NSTEXT_METHOD(RaiseViewMacOnly,     "Constructor(Handle as Integer)", kMethodFlags),
    NSTEXT_METHOD(RaiseViewMacOnly,     "Constructor(left as double, top as double, width as double, height as double)", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing, "echosBullets as boolean", kMethodFlags),
};
// clang-format on

static_assert(std::size(sNSSecureTextFieldMethods) == 4);

// --- NSSearchFieldQZV --------------------------------------------------------

// clang-format off
NSTEXT_TABLE MethodEntry sNSSearchFieldMethods[] = {
    NSTEXT_METHOD(RaiseViewMacOnly,       "Constructor", kMethodFlags),
    NSTEXT_METHOD(RaiseViewMacOnly,       "Constructor(Handle as Integer)", kMethodFlags),
    NSTEXT_METHOD(RaiseViewMacOnly,       "Constructor(left as double, top as double, width as double, height as double)", kMethodFlags),
    NSTEXT_PAIR(ReturnZero, DoNothing,    "recentsAutosaveName as string", kMethodFlags),
    NSTEXT_METHOD(ReturnEmptyStringArray, "recentSearches as string()", kMethodFlags),
    NSTEXT_METHOD(DoNothing,              "setRecentSearches(values() as string)", kMethodFlags),
    NSTEXT_PAIR(ReturnZero, DoNothing,    "maximumRecents as integer", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing,   "sendsWholeSearchString as boolean", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing,   "sendsSearchStringImmediately as boolean", kMethodFlags),
    NSTEXT_PAIR(ReturnZero, DoNothing,    "searchMenuTemplate as NSMenuQZV", kMethodFlags),
};
// clang-format on

NSTEXT_TABLE ConstantEntry sNSSearchFieldConstants[] = {
    {.declaration = "NSSearchFieldRecentsTitleMenuItemTag = 1000"},
    {.declaration = "NSSearchFieldRecentsMenuItemTag = 1001"},
    {.declaration = "NSSearchFieldClearRecentsMenuItemTag = 1002"},
    {.declaration = "NSSearchFieldNoRecentsMenuItemTag = 1003"},
};

// A getter and setter pair is one row: 3 constructors, 5 pairs and 2 single methods make 10. The
// two single ones are recentSearches and setRecentSearches, declared as separate methods and not
// as a pair. Setters of the pairs are DoNothing, so maximumRecents set to 10 still reads 0.
static_assert(std::size(sNSSearchFieldMethods) == 10);
// The tags run from 1000 to 1003 without a gap. This class has constants and methods but no
// property table; its record leaves those fields out, and they are then zero-initialised or take
// their declared defaults.
static_assert(std::size(sNSSearchFieldConstants) == 4);

}  // namespace

// clang-format off
NSTEXT_TABLE ClassDefinition gNSTextFieldQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "NSTextFieldQZV",
    .superName     = "NSControlQZV",
    .dataSize      = 0,
    .properties    = sNSTextFieldProperties,
    .propertyCount = std::size(sNSTextFieldProperties),
    .methods       = sNSTextFieldMethods,
    .methodCount   = std::size(sNSTextFieldMethods),
    .constants     = sNSTextFieldConstants,
    .constantCount = std::size(sNSTextFieldConstants),
    .flags         = kClassFlags,
};
// clang-format on

// clang-format off
NSTEXT_TABLE ClassDefinition gNSSecureTextFieldQZV = {
    .version     = kCurrentRecordVersion,
    .name        = "NSSecureTextFieldQZV",
    .superName   = "NSTextFieldQZV",
    .dataSize    = 0,
    .methods     = sNSSecureTextFieldMethods,
    .methodCount = std::size(sNSSecureTextFieldMethods),
    .flags       = kClassFlags,
};
// clang-format on

// clang-format off
NSTEXT_TABLE ClassDefinition gNSSearchFieldQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "NSSearchFieldQZV",
    .superName     = "NSTextFieldQZV",
    .dataSize      = 0,
    .methods       = sNSSearchFieldMethods,
    .methodCount   = std::size(sNSSearchFieldMethods),
    .constants     = sNSSearchFieldConstants,
    .constantCount = std::size(sNSSearchFieldConstants),
    .flags         = kClassFlags,
};
// clang-format on

}  // namespace nstext
