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
  return RuntimeArrayCreateSingleDimBoundedArray(kArrayOfStrings, -1);
}

// --- NSTextFieldQZV ----------------------------------------------------------

PropertyEntry sNSTextFieldProperties[] = {
    {.name = "placeholderAttributedString",       .type = "NSAttributedStringQZV", .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "placeholderString",                 .type = "String",                .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "bezelStyle",                        .type = "Integer",               .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "textColor",                         .type = "NSColorQZV",            .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "drawsBackground",                   .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "backgroundColor",                   .type = "NSColorQZV",            .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "allowsEditingTextAttributes",       .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "importsGraphics",                   .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "Selectable",                        .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "Editable",                          .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "Bordered",                          .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "Bezeled",                           .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "AllowsCharacterPickerTouchBarItem", .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "AutomaticTextCompletionEnabled",    .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
};

MethodEntry sNSTextFieldMethods[] = {
    {.function = callback(RaiseViewMacOnly), .declaration = "Constructor", .flags = kMethodFlags},
    {.function = callback(RaiseViewMacOnly), .declaration = "Constructor(Handle as Integer)", .flags = kMethodFlags},
    {.function = callback(RaiseViewMacOnly), .declaration = "Constructor(left as double, top as double, width as double, height as double)", .flags = kMethodFlags},
    {.function = callback(DoNothing),        .declaration = "selectText", .flags = kMethodFlags},
};

ConstantEntry sNSTextFieldConstants[] = {
    {.declaration = "NSTextFieldSquareBezel = 0"},
    {.declaration = "NSTextFieldRoundedBezel = 1"},
};

static_assert(std::size(sNSTextFieldProperties) == 14);
static_assert(std::size(sNSTextFieldMethods) == 4);
static_assert(std::size(sNSTextFieldConstants) == 2);

// --- NSSecureTextFieldQZV ----------------------------------------------------

MethodEntry sNSSecureTextFieldMethods[] = {
    {.function = callback(RaiseViewMacOnly),                                        .declaration = "Constructor", .flags = kMethodFlags},
    {.function = callback(RaiseViewMacOnly),                                        .declaration = "Constructor(Handle as Integer)", .flags = kMethodFlags},
    {.function = callback(RaiseViewMacOnly),                                        .declaration = "Constructor(left as double, top as double, width as double, height as double)", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),      .setterFunction = callback(DoNothing), .declaration = "echosBullets as boolean", .flags = kMethodFlags},
};

static_assert(std::size(sNSSecureTextFieldMethods) == 4);

// --- NSSearchFieldQZV --------------------------------------------------------

MethodEntry sNSSearchFieldMethods[] = {
    {.function = callback(RaiseViewMacOnly),                                              .declaration = "Constructor", .flags = kMethodFlags},
    {.function = callback(RaiseViewMacOnly),                                              .declaration = "Constructor(Handle as Integer)", .flags = kMethodFlags},
    {.function = callback(RaiseViewMacOnly),                                              .declaration = "Constructor(left as double, top as double, width as double, height as double)", .flags = kMethodFlags},
    {.function = callback(ReturnZero),             .setterFunction = callback(DoNothing), .declaration = "recentsAutosaveName as string", .flags = kMethodFlags},
    {.function = callback(ReturnEmptyStringArray),                                        .declaration = "recentSearches as string()", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                     .declaration = "setRecentSearches(values() as string)", .flags = kMethodFlags},
    {.function = callback(ReturnZero),             .setterFunction = callback(DoNothing), .declaration = "maximumRecents as integer", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),            .setterFunction = callback(DoNothing), .declaration = "sendsWholeSearchString as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),            .setterFunction = callback(DoNothing), .declaration = "sendsSearchStringImmediately as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnZero),             .setterFunction = callback(DoNothing), .declaration = "searchMenuTemplate as NSMenuQZV", .flags = kMethodFlags},
};

ConstantEntry sNSSearchFieldConstants[] = {
    {.declaration = "NSSearchFieldRecentsTitleMenuItemTag = 1000"},
    {.declaration = "NSSearchFieldRecentsMenuItemTag = 1001"},
    {.declaration = "NSSearchFieldClearRecentsMenuItemTag = 1002"},
    {.declaration = "NSSearchFieldNoRecentsMenuItemTag = 1003"},
};

static_assert(std::size(sNSSearchFieldMethods) == 10);
static_assert(std::size(sNSSearchFieldConstants) == 4);

}  // namespace

ClassDefinition gNSTextFieldQZV = {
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

ClassDefinition gNSSecureTextFieldQZV = {
    .version     = kCurrentRecordVersion,
    .name        = "NSSecureTextFieldQZV",
    .superName   = "NSTextFieldQZV",
    .dataSize    = 0,
    .methods     = sNSSecureTextFieldMethods,
    .methodCount = std::size(sNSSecureTextFieldMethods),
    .flags       = kClassFlags,
};

ClassDefinition gNSSearchFieldQZV = {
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

}  // namespace nstext
