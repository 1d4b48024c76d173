// The four layout classes: NSLayoutManagerQZV, NSTextStorageQZV,
// NSTextContainerQZV and NSTextFinderQZV. The three without superclass carry
// one field of instance data, the Handle (the host's Integer at offset 0), which
// the host reads and writes itself through a direct-access property. The
// layout manager and the text finder construct; the storage and container
// constructors raise.
#include <cstdint>
#include <cstring>
#include <iterator>

#include "classes/classes.h"
#include "core/host.h"
#include "core/log.h"
#include "hostvalues/hostvalues.h"

namespace nstext {

namespace {

constexpr std::int32_t kHandleOffset = 0;  // in the instance data
constexpr HostWord kInstanceDataSize = 8;

// --- callbacks ---------------------------------------------------------------
// Each trace line tests the switch itself, so a change takes effect at the
// next line.

// The Handle of a layout manager instance. The instance data starts at the
// offset the host wrote into the record's forSystemUse when it registered
// the class. A 64-bit host that left it 0 has the data at byte 48, past its
// object header; for a 32-bit one no offset is known, and the Handle counts
// as 0 without any read. Reads only.
HostInteger LayoutManagerHandle(REALobject instance) noexcept {
  if (!instance) return 0;
  HostWord offset = gNSLayoutManagerQZV.forSystemUse;
  if (offset == 0) {
    if (!kHasDefaultInstanceDataOffset) return 0;
    offset = kDefaultInstanceDataOffset;
  }
  HostInteger handle = 0;
  std::memcpy(&handle, reinterpret_cast<const unsigned char*>(instance) + offset + kHandleOffset,
              sizeof handle);
  return handle;
}

// "Constructor" of NSLayoutManagerQZV: passes on a fresh instance (Handle 0);
// raises UnsupportedOperationException on one whose Handle was set. The
// instance is left as it is either way.
void NSLayoutManagerConstructor(REALobject instance) noexcept {
  if (Debugging()) Trace("NSLayoutManagerConstructor");
  if (LayoutManagerHandle(instance) != 0)
    RaiseHostException("UnsupportedOperationException",
                       "Constructor called too often. Object is already initialized.");
}

void NSLayoutManagerDestructor(REALobject) noexcept {
  if (Debugging()) Trace("NSLayoutManagerDestructor");
}

void replaceGlyphAtIndex(REALobject, HostInteger, HostInteger) noexcept {
  if (Debugging()) Trace("replaceGlyphAtIndex");
}

void setCharacterIndex(REALobject, HostInteger, HostInteger) noexcept {
  if (Debugging()) Trace("setCharacterIndex");
}

// Setter of "InvisibleCharMapping(character as integer) as string": the
// string is dropped, the caller keeps it.
void setInvisibleCharMapping(REALobject, HostInteger, REALstring) noexcept {
  if (Debugging()) Trace("setInvisibleCharMapping");
}

// Getter of the same pair: a null string for every character.
REALstring getInvisibleCharMapping(REALobject, HostInteger) noexcept {
  if (Debugging()) Trace("getInvisibleCharMapping");
  return nullptr;
}

REALobject glyphRangeForTextContainer(REALobject, REALobject) noexcept {
  if (Debugging()) Trace("glyphRangeForTextContainer");
  return nullptr;
}

// The rectangle arrays: a new object array without elements (upper bound
// -1), handed to the caller; nil when the host cannot make arrays. The byref
// rectCount is not written. No trace.
REALobject ReturnEmptyObjectArray() noexcept {
  return RuntimeArrayCreateSingleDimBoundedArray(kArrayOfObjects, -1);
}

// The line fragment rectangles: nil. An object in the caller's byref
// effectiveRange is released once and the variable set to nil; a nil
// variable is left alone. No trace.
REALobject ClearRangeReturnNil(REALobject, HostInteger, REALobject* effectiveRange) noexcept {
  if (effectiveRange && *effectiveRange) {
    REALUnlockObject(*effectiveRange);
    *effectiveRange = nullptr;
  }
  return nullptr;
}

// The storage and container constructors trace around their raise; the line
// after it tests the switch again.
void NSTextStorageConstructor(REALobject instance) noexcept {
  if (Debugging()) TracePointer("NSTextStorageConstructor", instance);
  RaiseHostException("PlatformNotSupportedException", "Mac only");
  if (Debugging()) TraceWith("NSTextStorageConstructor", "done");
}

// "Constructor(size as NSSizeQZV)" of NSTextContainerQZV.
void NSTextContainerConstructor(REALobject, REALobject) noexcept {
  if (Debugging()) Trace("NSTextContainerConstructor");
  RaiseHostException("PlatformNotSupportedException", "Mac only");
  if (Debugging()) TraceWith("NSTextContainerConstructor", "done");
}

// "Constructor" of NSTextContainerQZV.
void NSTextContainerConstructor2(REALobject) noexcept {
  if (Debugging()) Trace("NSTextContainerConstructor2");
  RaiseHostException("PlatformNotSupportedException", "Mac only");
  if (Debugging()) TraceWith("NSTextContainerConstructor2", "done");
}

void NSTextContainerDestructor(REALobject) noexcept {
  if (Debugging()) Trace("NSTextContainerDestructor");
}

// --- NSLayoutManagerQZV ------------------------------------------------------

PropertyEntry sNSLayoutManagerProperties[] = {
    {.name = "Handle",                    .type = "Integer",               .flags = kPropertyFlags, .getter = directAccess(),             .setter = directAccess(), .param = kHandleOffset},
    {.name = "usesFontLeading",           .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse),      .setter = callback(DoNothing)},
    {.name = "showInvisibleCharacters",   .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse),      .setter = callback(DoNothing)},
    {.name = "textColor",                 .type = "NSColorQZV",            .flags = kPropertyFlags, .getter = callback(ReturnZero),       .setter = callback(DoNothing)},
    {.name = "font",                      .type = "NSFontQZV",             .flags = kPropertyFlags, .getter = callback(ReturnZero),       .setter = callback(DoNothing)},
    {.name = "backgroundLayoutEnabled",   .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse),      .setter = callback(DoNothing)},
    {.name = "usesScreenFonts",           .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse),      .setter = callback(DoNothing)},
    {.name = "showsInvisibleCharacters",  .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse),      .setter = callback(DoNothing)},
    {.name = "showsControlCharacters",    .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse),      .setter = callback(DoNothing)},
    {.name = "allowsNonContiguousLayout", .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse),      .setter = callback(DoNothing)},
    {.name = "hasNonContiguousLayout",    .type = "Boolean",               .flags = kPropertyFlags, .getter = callback(ReturnFalse)},
    {.name = "attributedString",          .type = "NSAttributedStringQZV", .flags = kPropertyFlags, .getter = callback(ReturnZero)},
    {.name = "hyphenationFactor",         .type = "Double",                .flags = kPropertyFlags, .getter = callback(ReturnZeroDouble), .setter = callback(DoNothing)},
    {.name = "textStorage",               .type = "NSTextStorageQZV",      .flags = kPropertyFlags, .getter = callback(ReturnZero),       .setter = callback(DoNothing)},
};

MethodEntry sNSLayoutManagerMethods[] = {
    {.function = callback(ReturnZero),                                                                      .declaration = "usedRectForTextContainer(container as NSTextContainerQZV) as NSRectQZV", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                                       .declaration = "setExtraLineFragmentRect(fragmentRect as NSRectQZV, usedRect as NSRectQZV, TextContainer as NSTextContainerQZV)", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                                       .declaration = "setLineFragmentRect(fragmentRect as NSRectQZV, glyphRange as NSRangeQZV, usedRect as NSRectQZV)", .flags = kMethodFlags},
    {.function = callback(ReturnEmptyObjectArray),                                                          .declaration = "rectArrayForGlyphRange(glyphRange as NSRangeQZV, selGlyphRange as NSRangeQZV, container as NSTextContainerQZV, byref rectCount as integer) as NSRectQZV()", .flags = kMethodFlags},
    {.function = callback(ReturnEmptyObjectArray),                                                          .declaration = "rectArrayForCharacterRange(charRange as NSRangeQZV, selCharRange as NSRangeQZV, container as NSTextContainerQZV, byref rectCount as integer) as NSRectQZV()", .flags = kMethodFlags},
    {.function = callback(glyphRangeForTextContainer),                                                      .declaration = "glyphRangeForTextContainer(container as NSTextContainerQZV) as NSRangeQZV", .flags = kMethodFlags},
    {.function = callback(ReturnZero),                                                                      .declaration = "rangeOfNominallySpacedGlyphsContainingIndex(glyphIndex as integer) as NSRangeQZV", .flags = kMethodFlags},
    {.function = callback(ReturnZero),                                                                      .declaration = "glyphIndexForPoint(point as NSPointQZV, container as NSTextContainerQZV) as integer", .flags = kMethodFlags},
    {.function = callback(ReturnZero),                                                                      .declaration = "glyphIndexForPoint(point as NSPointQZV, container as NSTextContainerQZV, byref partialFraction as double) as integer", .flags = kMethodFlags},
    {.function = callback(ReturnZero),                                                                      .declaration = "characterIndexForPoint(point as NSPointQZV, container as NSTextContainerQZV, byref partialFraction as double) as integer", .flags = kMethodFlags},
    {.function = callback(ClearRangeReturnNil),                                                             .declaration = "lineFragmentRectForGlyphAtIndex(glyphIndex as integer, byref effectiveRange as NSRangeQZV, withoutAdditionalLayout as boolean) as NSRectQZV", .flags = kMethodFlags},
    {.function = callback(ClearRangeReturnNil),                                                             .declaration = "lineFragmentUsedRectForGlyphAtIndex(glyphIndex as integer, byref effectiveRange as NSRangeQZV, withoutAdditionalLayout as boolean) as NSRectQZV", .flags = kMethodFlags},
    {.function = callback(ClearRangeReturnNil),                                                             .declaration = "lineFragmentRectForGlyphAtIndex(glyphIndex as integer, byref effectiveRange as NSRangeQZV) as NSRectQZV", .flags = kMethodFlags},
    {.function = callback(ClearRangeReturnNil),                                                             .declaration = "lineFragmentUsedRectForGlyphAtIndex(glyphIndex as integer, byref effectiveRange as NSRangeQZV) as NSRectQZV", .flags = kMethodFlags},
    {.function = callback(ReturnZero),                                                                      .declaration = "locationForGlyphAtIndex(glyphIndex as integer) as NSPointQZV", .flags = kMethodFlags},
    {.function = callback(getInvisibleCharMapping),    .setterFunction = callback(setInvisibleCharMapping), .declaration = "InvisibleCharMapping(character as integer) as string", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                                       .declaration = "removeTextContainerAtIndex(index as integer)", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                                       .declaration = "addTextContainer(container as NSTextContainerQZV)", .flags = kMethodFlags},
    {.function = callback(setCharacterIndex),                                                               .declaration = "setCharacterIndex(charIndex as integer, glyphIndex as integer)", .flags = kMethodFlags},
    {.function = callback(replaceGlyphAtIndex),                                                             .declaration = "replaceGlyphAtIndex(glyphIndex as integer, newGlyph as integer)", .flags = kMethodFlags},
    {.function = callback(NSLayoutManagerConstructor),                                                      .declaration = "Constructor", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                                       .declaration = "replaceTextStorage(newTextStorage as NSTextStorageQZV)", .flags = kMethodFlags},
};

static_assert(std::size(sNSLayoutManagerProperties) == 14);
static_assert(std::size(sNSLayoutManagerMethods) == 22);

// --- NSTextStorageQZV --------------------------------------------------------

MethodEntry sNSTextStorageMethods[] = {
    {.function = callback(DoNothing),                .declaration = "ensureAttributesAreFixedInRange(Range as NSRangeQZV)", .flags = kMethodFlags},
    {.function = callback(DoNothing),                .declaration = "invalidateAttributesInRange(Range as NSRangeQZV)", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),              .declaration = "fixesAttributesLazily as boolean", .flags = kMethodFlags},
    {.function = callback(DoNothing),                .declaration = "processEditing", .flags = kMethodFlags},
    {.function = callback(ReturnZero),               .declaration = "editedMask as integer", .flags = kMethodFlags},
    {.function = callback(ReturnZero),               .declaration = "changeInLength as integer", .flags = kMethodFlags},
    {.function = callback(ReturnZero),               .declaration = "editedRange as NSRangeQZV", .flags = kMethodFlags},
    {.function = callback(NSTextStorageConstructor), .declaration = "Constructor", .flags = kMethodFlags},
    {.function = callback(DoNothing),                .declaration = "removeLayoutManager(l as NSLayoutManagerQZV)", .flags = kMethodFlags},
    {.function = callback(DoNothing),                .declaration = "addLayoutManager(l as NSLayoutManagerQZV)", .flags = kMethodFlags},
};

ConstantEntry sNSTextStorageConstants[] = {
    {.declaration = "NSTextStorageEditedAttributes=1"},
    {.declaration = "NSTextStorageEditedCharacters=2"},
};

static_assert(std::size(sNSTextStorageMethods) == 10);
static_assert(std::size(sNSTextStorageConstants) == 2);

// --- NSTextContainerQZV ------------------------------------------------------

PropertyEntry sNSTextContainerProperties[] = {
    {.name = "Handle", .type = "Integer", .flags = kPropertyFlags, .getter = directAccess(), .setter = directAccess(), .param = kHandleOffset},
};

MethodEntry sNSTextContainerMethods[] = {
    {.function = callback(NSTextContainerConstructor2),                                        .declaration = "Constructor", .flags = kMethodFlags},
    {.function = callback(ReturnZero),                  .setterFunction = callback(DoNothing), .declaration = "containerSize as NSSizeQZV", .flags = kMethodFlags},
    {.function = callback(NSTextContainerConstructor),                                         .declaration = "Constructor(size as NSSizeQZV)", .flags = kMethodFlags},
    {.function = callback(ReturnZero),                  .setterFunction = callback(DoNothing), .declaration = "layoutManager as NSLayoutManagerQZV", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                          .declaration = "replaceLayoutManager(l as NSLayoutManagerQZV)", .flags = kMethodFlags},
    {.function = callback(ReturnZero),                  .setterFunction = callback(DoNothing), .declaration = "textView as NSTextViewQZV", .flags = kMethodFlags},
    {.function = callback(ReturnZeroDouble),            .setterFunction = callback(DoNothing), .declaration = "lineFragmentPadding as double", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),                 .setterFunction = callback(DoNothing), .declaration = "widthTracksTextView as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),                 .setterFunction = callback(DoNothing), .declaration = "heightTracksTextView as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),                                                        .declaration = "containsPoint(p as NSPointQZV) as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),                                                        .declaration = "isSimpleRectangularTextContainer as boolean", .flags = kMethodFlags},
};

ConstantEntry sNSTextContainerConstants[] = {
    {.declaration = "NSLineSweepLeft = 0"},
    {.declaration = "NSLineSweepRight = 1"},
    {.declaration = "NSLineSweepDown = 2"},
    {.declaration = "NSLineSweepUp = 3"},
    {.declaration = "NSLineDoesntMove = 0"},
    {.declaration = "NSLineMovesLeft = 1"},
    {.declaration = "NSLineMovesRight = 2"},
    {.declaration = "NSLineMovesDown = 3"},
    {.declaration = "NSLineMovesUp = 4"},
};

static_assert(std::size(sNSTextContainerMethods) == 11);
static_assert(std::size(sNSTextContainerConstants) == 9);

// --- NSTextFinderQZV ---------------------------------------------------------

PropertyEntry sNSTextFinderProperties[] = {
    {.name = "Handle",                                   .type = "Integer",   .flags = kPropertyFlags, .getter = directAccess(),        .setter = directAccess(), .param = kHandleOffset},
    {.name = "findBarContainer",                         .type = "NSViewQZV", .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "client",                                   .type = "NSViewQZV", .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "incrementalSearchingEnabled",              .type = "Boolean",   .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "incrementalSearchingShouldDimContentView", .type = "Boolean",   .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
};

MethodEntry sNSTextFinderMethods[] = {
    {.function = callback(DoNothing),   .declaration = "cancelFindIndicator", .flags = kMethodFlags},
    {.function = callback(DoNothing),   .declaration = "Constructor", .flags = kMethodFlags},
    {.function = callback(DoNothing),   .declaration = "performAction(operation as Integer)", .flags = kMethodFlags},
    {.function = callback(ReturnFalse), .declaration = "validateAction(operation as Integer) as Boolean", .flags = kMethodFlags},
};

ConstantEntry sNSTextFinderConstants[] = {
    {.declaration = "kActionShowFindInterface = 1"},
    {.declaration = "kActionNextMatch = 2"},
    {.declaration = "kActionPreviousMatch = 3"},
    {.declaration = "kActionReplaceAll = 4"},
    {.declaration = "kActionReplace = 5"},
    {.declaration = "kActionReplaceAndFind = 6"},
    {.declaration = "kActionSetSearchString = 7"},
    {.declaration = "kActionReplaceAllInSelection = 8"},
    {.declaration = "kActionSelectAll = 9"},
    {.declaration = "kActionSelectAllInSelection = 10"},
    {.declaration = "kActionHideFindInterface = 11"},
    {.declaration = "kActionShowReplaceInterface = 12"},
    {.declaration = "kActionHideReplaceInterface = 13"},
};

static_assert(std::size(sNSTextFinderProperties) == 5);
static_assert(std::size(sNSTextFinderMethods) == 4);
static_assert(std::size(sNSTextFinderConstants) == 13);

}  // namespace

ClassDefinition gNSLayoutManagerQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "NSLayoutManagerQZV",
    .dataSize      = kInstanceDataSize,
    .destructor    = callback(NSLayoutManagerDestructor),
    .properties    = sNSLayoutManagerProperties,
    .propertyCount = std::size(sNSLayoutManagerProperties),
    .methods       = sNSLayoutManagerMethods,
    .methodCount   = std::size(sNSLayoutManagerMethods),
    .flags         = kClassFlags,
};

ClassDefinition gNSTextStorageQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "NSTextStorageQZV",
    .superName     = "NSMutableAttributedStringQZV",
    .dataSize      = 0,
    .methods       = sNSTextStorageMethods,
    .methodCount   = std::size(sNSTextStorageMethods),
    .constants     = sNSTextStorageConstants,
    .constantCount = std::size(sNSTextStorageConstants),
    .flags         = kClassFlags,
};

ClassDefinition gNSTextContainerQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "NSTextContainerQZV",
    .dataSize      = kInstanceDataSize,
    .destructor    = callback(NSTextContainerDestructor),
    .properties    = sNSTextContainerProperties,
    .propertyCount = std::size(sNSTextContainerProperties),
    .methods       = sNSTextContainerMethods,
    .methodCount   = std::size(sNSTextContainerMethods),
    .constants     = sNSTextContainerConstants,
    .constantCount = std::size(sNSTextContainerConstants),
    .flags         = kClassFlags,
};

ClassDefinition gNSTextFinderQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "NSTextFinderQZV",
    .dataSize      = kInstanceDataSize,
    .constructor   = callback(DoNothing),
    .destructor    = callback(DoNothing),
    .properties    = sNSTextFinderProperties,
    .propertyCount = std::size(sNSTextFinderProperties),
    .methods       = sNSTextFinderMethods,
    .methodCount   = std::size(sNSTextFinderMethods),
    .constants     = sNSTextFinderConstants,
    .constantCount = std::size(sNSTextFinderConstants),
    .flags         = kClassFlags,
};

}  // namespace nstext
