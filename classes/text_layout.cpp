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

// Used both by the direct-access property rows, through which the host finds the field, and by
// LayoutManagerHandle. The two must agree, or the constructor would test other bytes than the ones
// the host writes.
constexpr std::int32_t kHandleOffset = 0;  // in the instance data
// Eight bytes hold a 64-bit Integer in full, and a narrower one with room to spare. The three
// records with a Handle declare this size; the storage class, which has none, declares 0.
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
  // A nil instance counts as having Handle 0, so the constructor lets it pass without raising.
  if (!instance) return 0;
  // Read anew on every call, so the value is current whenever the host has registered the class.
  // The offset belongs to NSLayoutManagerQZV alone; do not use this function for a container or a
  // text finder, which have records of their own.
  HostWord offset = gNSLayoutManagerQZV.forSystemUse;
  if (offset == 0) {
    // Without a known offset, a read could land in the host's own object header. Answering 0 means
    // that the constructor accepts every instance on such a host.
    if (!kHasDefaultInstanceDataOffset) return 0;
    // With the fallback the field starts at 48 + 0, so an 8-byte Handle occupies bytes 48 to 55 of
    // the object.
    offset = kDefaultInstanceDataOffset;
  }
  HostInteger handle = 0;
  // The instance is an opaque host type, so the bytes are copied instead of read through a cast
  // pointer; that needs no assumption about alignment or aliasing. With forSystemUse at 64, an
  // 8-byte Handle comes from bytes 64 to 71.
  std::memcpy(&handle, reinterpret_cast<const unsigned char*>(instance) + offset + kHandleOffset,
              sizeof handle);
  return handle;
}

// "Constructor" of NSLayoutManagerQZV: passes on a fresh instance (Handle 0);
// raises UnsupportedOperationException on one whose Handle was set. The
// instance is left as it is either way.
void NSLayoutManagerConstructor(REALobject instance) noexcept {
  // Traced before the test, so a call that is then refused leaves its line too.
  Debug(Trace, "NSLayoutManagerConstructor");
  // Handle 0 returns quietly and any other value, negative ones included, raises. Nothing here
  // sets the Handle, so a second constructor call on an untouched instance passes as well; only a
  // Handle assigned from outside makes it raise.
  if (LayoutManagerHandle(instance) != 0)
    RaiseHostException("UnsupportedOperationException",
                       "Constructor called too often. Object is already initialized.");
}

// Releases nothing and does not look at the Handle: whoever stored a value there remains
// responsible for it.
void NSLayoutManagerDestructor(REALobject) noexcept { Debug(Trace, "NSLayoutManagerDestructor"); }

// Like setCharacterIndex below, it does what DoNothing does but leaves a trace line. Both indexes
// are ignored, so no range check is needed.
void replaceGlyphAtIndex(REALobject, HostInteger, HostInteger) noexcept {
  Debug(Trace, "replaceGlyphAtIndex");
}

// The host passes the instance first and the declared parameters after it, which is why the
// signature has one parameter more than the declaration.
void setCharacterIndex(REALobject, HostInteger, HostInteger) noexcept {
  Debug(Trace, "setCharacterIndex");
}

// Setter of "InvisibleCharMapping(character as integer) as string": the
// string is dropped, the caller keeps it.
void setInvisibleCharMapping(REALobject, HostInteger, REALstring) noexcept {
  // The string must not be unlocked here: the reference is the caller's, and giving it up would
  // leave the caller with one it no longer holds.
  Debug(Trace, "setInvisibleCharMapping");
}

// Getter of the same pair: a null string for every character.
REALstring getInvisibleCharMapping(REALobject, HostInteger) noexcept {
  // Writing a mapping and reading it back gives a null string, because the setter stores nothing.
  Debug(Trace, "getInvisibleCharMapping");
  return nullptr;
}

// Gives the same nil as ReturnZero and is separate only in that it traces. Callers receive no
// range object, so they must test for nil before using the result.
REALobject glyphRangeForTextContainer(REALobject, REALobject) noexcept {
  Debug(Trace, "glyphRangeForTextContainer");
  return nullptr;
}

// The rectangle arrays: a new object array without elements (upper bound
// -1), handed to the caller; nil when the host cannot make arrays. The byref
// rectCount is not written. No trace.
REALobject ReturnEmptyObjectArray() noexcept {
  // As with the string array of the search field, the bound is the last index, so -1 means no
  // elements where 0 would mean one. The element kind must be the object one, since both
  // declarations that use this function promise NSRectQZV().
  return RuntimeArrayCreateSingleDimBoundedArray(kArrayOfObjects, -1);
}

// The line fragment rectangles: nil. An object in the caller's byref
// effectiveRange is released once and the variable set to nil; a nil
// variable is left alone. No trace.
REALobject ClearRangeReturnNil(REALobject, HostInteger, REALobject* effectiveRange) noexcept {
  // Two separate tests: the first covers a missing variable, the second a variable that holds nil,
  // which has nothing to release. Four declarations share this function, and two of them have a
  // further parameter, withoutAdditionalLayout, which is not taken here because the result does
  // not depend on it.
  if (effectiveRange && *effectiveRange) {
    // The release has to come before the assignment, which overwrites the only pointer at hand.
    // Without the assignment the caller's variable would keep pointing at an object whose
    // reference is gone, and the caller could release it a second time.
    REALUnlockObject(*effectiveRange);
    *effectiveRange = nullptr;
  }
  // The result is nil whether or not a range was cleared.
  return nullptr;
}

// The storage and container constructors trace around their raise; the line
// after it tests the switch again.
void NSTextStorageConstructor(REALobject instance) noexcept {
  // Traces the address of the instance along with the label, which the container constructors
  // below do not do.
  Debug(TracePointer, "NSTextStorageConstructor", instance);
  // The call returns like any other function, so the "done" line after it is reached; the
  // exception is delivered once the callback has returned.
  RaiseHostException("PlatformNotSupportedException", "Mac only");
  Debug(TraceWith, "NSTextStorageConstructor", "done");
}

// "Constructor(size as NSSizeQZV)" of NSTextContainerQZV.
void NSTextContainerConstructor(REALobject, REALobject) noexcept {
  // The size object is neither read nor released; it stays with the caller.
  Debug(Trace, "NSTextContainerConstructor");
  RaiseHostException("PlatformNotSupportedException", "Mac only");
  Debug(TraceWith, "NSTextContainerConstructor", "done");
}

// "Constructor" of NSTextContainerQZV.
void NSTextContainerConstructor2(REALobject) noexcept {
  // The suffix 2 marks the overload without parameters, while the plain name belongs to the one
  // that takes a size. Since the label is the function's name, the trace shows which of them ran;
  // keep the label and the row in the method table matched when changing either.
  Debug(Trace, "NSTextContainerConstructor2");
  RaiseHostException("PlatformNotSupportedException", "Mac only");
  Debug(TraceWith, "NSTextContainerConstructor2", "done");
}

// Traces and leaves the Handle alone. The text finder uses DoNothing for the same purpose, so its
// destruction leaves no line.
void NSTextContainerDestructor(REALobject) noexcept { Debug(Trace, "NSTextContainerDestructor"); }

// --- NSLayoutManagerQZV ------------------------------------------------------

// clang-format off
NSTEXT_TABLE PropertyEntry sNSLayoutManagerProperties[] = {
    NSTEXT_DIRECT_PROPERTY("Handle",                           "Integer",               kPropertyFlags, kHandleOffset),
    NSTEXT_PROPERTY("usesFontLeading",                 "Boolean",               kPropertyFlags, ReturnFalse,      DoNothing),
    NSTEXT_PROPERTY("showInvisibleCharacters",         "Boolean",               kPropertyFlags, ReturnFalse,      DoNothing),
    NSTEXT_PROPERTY("textColor",                       "NSColorQZV",            kPropertyFlags, ReturnZero,       DoNothing),
    NSTEXT_PROPERTY("font",                            "NSFontQZV",             kPropertyFlags, ReturnZero,       DoNothing),
    NSTEXT_PROPERTY("backgroundLayoutEnabled",         "Boolean",               kPropertyFlags, ReturnFalse,      DoNothing),
    NSTEXT_PROPERTY("usesScreenFonts",                 "Boolean",               kPropertyFlags, ReturnFalse,      DoNothing),
    NSTEXT_PROPERTY("showsInvisibleCharacters",        "Boolean",               kPropertyFlags, ReturnFalse,      DoNothing),
    NSTEXT_PROPERTY("showsControlCharacters",          "Boolean",               kPropertyFlags, ReturnFalse,      DoNothing),
    NSTEXT_PROPERTY("allowsNonContiguousLayout",       "Boolean",               kPropertyFlags, ReturnFalse,      DoNothing),
    NSTEXT_READONLY_PROPERTY("hasNonContiguousLayout", "Boolean",               kPropertyFlags, ReturnFalse),
    NSTEXT_READONLY_PROPERTY("attributedString",       "NSAttributedStringQZV", kPropertyFlags, ReturnZero),
    NSTEXT_PROPERTY("hyphenationFactor",               "Double",                kPropertyFlags, ReturnZeroDouble, DoNothing),
    NSTEXT_PROPERTY("textStorage",                     "NSTextStorageQZV",      kPropertyFlags, ReturnZero,       DoNothing),
};
// clang-format on

// clang-format off
NSTEXT_TABLE MethodEntry sNSLayoutManagerMethods[] = {
    NSTEXT_METHOD(ReturnZero,                                     "usedRectForTextContainer(container as NSTextContainerQZV) as NSRectQZV", kMethodFlags),
    NSTEXT_METHOD(DoNothing,                                      "setExtraLineFragmentRect(fragmentRect as NSRectQZV, usedRect as NSRectQZV, TextContainer as NSTextContainerQZV)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,                                      "setLineFragmentRect(fragmentRect as NSRectQZV, glyphRange as NSRangeQZV, usedRect as NSRectQZV)", kMethodFlags),
    NSTEXT_METHOD(ReturnEmptyObjectArray,                         "rectArrayForGlyphRange(glyphRange as NSRangeQZV, selGlyphRange as NSRangeQZV, container as NSTextContainerQZV, byref rectCount as integer) as NSRectQZV()", kMethodFlags),
    NSTEXT_METHOD(ReturnEmptyObjectArray,                         "rectArrayForCharacterRange(charRange as NSRangeQZV, selCharRange as NSRangeQZV, container as NSTextContainerQZV, byref rectCount as integer) as NSRectQZV()", kMethodFlags),
    NSTEXT_METHOD(glyphRangeForTextContainer,                     "glyphRangeForTextContainer(container as NSTextContainerQZV) as NSRangeQZV", kMethodFlags),
    NSTEXT_METHOD(ReturnZero,                                     "rangeOfNominallySpacedGlyphsContainingIndex(glyphIndex as integer) as NSRangeQZV", kMethodFlags),
    NSTEXT_METHOD(ReturnZero,                                     "glyphIndexForPoint(point as NSPointQZV, container as NSTextContainerQZV) as integer", kMethodFlags),
    NSTEXT_METHOD(ReturnZero,                                     "glyphIndexForPoint(point as NSPointQZV, container as NSTextContainerQZV, byref partialFraction as double) as integer", kMethodFlags),
    NSTEXT_METHOD(ReturnZero,                                     "characterIndexForPoint(point as NSPointQZV, container as NSTextContainerQZV, byref partialFraction as double) as integer", kMethodFlags),
    NSTEXT_METHOD(ClearRangeReturnNil,                            "lineFragmentRectForGlyphAtIndex(glyphIndex as integer, byref effectiveRange as NSRangeQZV, withoutAdditionalLayout as boolean) as NSRectQZV", kMethodFlags),
    NSTEXT_METHOD(ClearRangeReturnNil,                            "lineFragmentUsedRectForGlyphAtIndex(glyphIndex as integer, byref effectiveRange as NSRangeQZV, withoutAdditionalLayout as boolean) as NSRectQZV", kMethodFlags),
    NSTEXT_METHOD(ClearRangeReturnNil,                            "lineFragmentRectForGlyphAtIndex(glyphIndex as integer, byref effectiveRange as NSRangeQZV) as NSRectQZV", kMethodFlags),
    NSTEXT_METHOD(ClearRangeReturnNil,                            "lineFragmentUsedRectForGlyphAtIndex(glyphIndex as integer, byref effectiveRange as NSRangeQZV) as NSRectQZV", kMethodFlags),
    NSTEXT_METHOD(ReturnZero,                                     "locationForGlyphAtIndex(glyphIndex as integer) as NSPointQZV", kMethodFlags),
    NSTEXT_PAIR(getInvisibleCharMapping, setInvisibleCharMapping, "InvisibleCharMapping(character as integer) as string", kMethodFlags),
    NSTEXT_METHOD(DoNothing,                                      "removeTextContainerAtIndex(index as integer)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,                                      "addTextContainer(container as NSTextContainerQZV)", kMethodFlags),
    NSTEXT_METHOD(setCharacterIndex,                              "setCharacterIndex(charIndex as integer, glyphIndex as integer)", kMethodFlags),
    NSTEXT_METHOD(replaceGlyphAtIndex,                            "replaceGlyphAtIndex(glyphIndex as integer, newGlyph as integer)", kMethodFlags),
    NSTEXT_METHOD(NSLayoutManagerConstructor,                     "Constructor", kMethodFlags),
    NSTEXT_METHOD(DoNothing,                                      "replaceTextStorage(newTextStorage as NSTextStorageQZV)", kMethodFlags),
};
// clang-format on

static_assert(std::size(sNSLayoutManagerProperties) == 14);
// Overloads count separately: glyphIndexForPoint has two rows, and the two line fragment methods
// have two each. Rows served by ReturnZero never write a byref parameter, so partialFraction keeps
// the value the caller had in it.
static_assert(std::size(sNSLayoutManagerMethods) == 22);

// --- NSTextStorageQZV --------------------------------------------------------

// clang-format off
NSTEXT_TABLE MethodEntry sNSTextStorageMethods[] = {
    NSTEXT_METHOD(DoNothing,                "ensureAttributesAreFixedInRange(Range as NSRangeQZV)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,                "invalidateAttributesInRange(Range as NSRangeQZV)", kMethodFlags),
    NSTEXT_METHOD(ReturnFalse,              "fixesAttributesLazily as boolean", kMethodFlags),
    NSTEXT_METHOD(DoNothing,                "processEditing", kMethodFlags),
    NSTEXT_METHOD(ReturnZero,               "editedMask as integer", kMethodFlags),
    NSTEXT_METHOD(ReturnZero,               "changeInLength as integer", kMethodFlags),
    NSTEXT_METHOD(ReturnZero,               "editedRange as NSRangeQZV", kMethodFlags),
    NSTEXT_METHOD(NSTextStorageConstructor, "Constructor", kMethodFlags),
    NSTEXT_METHOD(DoNothing,                "removeLayoutManager(l as NSLayoutManagerQZV)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,                "addLayoutManager(l as NSLayoutManagerQZV)", kMethodFlags),
};
// clang-format on

NSTEXT_TABLE ConstantEntry sNSTextStorageConstants[] = {
    {.declaration = "NSTextStorageEditedAttributes=1"},
    {.declaration = "NSTextStorageEditedCharacters=2"},
};

// None of the ten is a pair. The stub has to fit the declared result: ReturnFalse for the boolean,
// ReturnZero for integers and for the range object, which becomes nil.
static_assert(std::size(sNSTextStorageMethods) == 10);
// The values 1 and 2 are separate bits. Since editedMask answers 0, testing it for either of them
// finds nothing set.
static_assert(std::size(sNSTextStorageConstants) == 2);

// --- NSTextContainerQZV ------------------------------------------------------

NSTEXT_TABLE PropertyEntry sNSTextContainerProperties[] = {
    NSTEXT_DIRECT_PROPERTY("Handle", "Integer", kPropertyFlags, kHandleOffset),
};

// clang-format off
NSTEXT_TABLE MethodEntry sNSTextContainerMethods[] = {
    NSTEXT_METHOD(NSTextContainerConstructor2, "Constructor", kMethodFlags),
    NSTEXT_PAIR(ReturnZero, DoNothing,         "containerSize as NSSizeQZV", kMethodFlags),
    NSTEXT_METHOD(NSTextContainerConstructor,  "Constructor(size as NSSizeQZV)", kMethodFlags),
    NSTEXT_PAIR(ReturnZero, DoNothing,         "layoutManager as NSLayoutManagerQZV", kMethodFlags),
    NSTEXT_METHOD(DoNothing,                   "replaceLayoutManager(l as NSLayoutManagerQZV)", kMethodFlags),
    NSTEXT_PAIR(ReturnZero, DoNothing,         "textView as NSTextViewQZV", kMethodFlags),
    NSTEXT_PAIR(ReturnZeroDouble, DoNothing,   "lineFragmentPadding as double", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing,        "widthTracksTextView as boolean", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing,        "heightTracksTextView as boolean", kMethodFlags),
    NSTEXT_METHOD(ReturnFalse,                 "containsPoint(p as NSPointQZV) as boolean", kMethodFlags),
    NSTEXT_METHOD(ReturnFalse,                 "isSimpleRectangularTextContainer as boolean", kMethodFlags),
};
// clang-format on

NSTEXT_TABLE ConstantEntry sNSTextContainerConstants[] = {
    {.declaration = "NSLineSweepLeft = 0"},  {.declaration = "NSLineSweepRight = 1"},
    {.declaration = "NSLineSweepDown = 2"},  {.declaration = "NSLineSweepUp = 3"},
    {.declaration = "NSLineDoesntMove = 0"}, {.declaration = "NSLineMovesLeft = 1"},
    {.declaration = "NSLineMovesRight = 2"}, {.declaration = "NSLineMovesDown = 3"},
    {.declaration = "NSLineMovesUp = 4"},
};

// Six pairs and five single methods. lineFragmentPadding needs ReturnZeroDouble, because common
// calling conventions return a double in a floating-point register, where the integer 0 of
// ReturnZero would not arrive.
static_assert(std::size(sNSTextContainerMethods) == 11);
// Two independent series share this table: four sweep directions numbered 0 to 3 and five
// movements numbered 0 to 4. Equal numbers are therefore intended, for example NSLineSweepRight
// and NSLineMovesLeft, both 1.
static_assert(std::size(sNSTextContainerConstants) == 9);

// --- NSTextFinderQZV ---------------------------------------------------------

// clang-format off
NSTEXT_TABLE PropertyEntry sNSTextFinderProperties[] = {
    NSTEXT_DIRECT_PROPERTY("Handle",                                    "Integer",   kPropertyFlags, kHandleOffset),
    NSTEXT_PROPERTY("findBarContainer",                         "NSViewQZV", kPropertyFlags, ReturnZero,  DoNothing),
    NSTEXT_PROPERTY("client",                                   "NSViewQZV", kPropertyFlags, ReturnZero,  DoNothing),
    NSTEXT_PROPERTY("incrementalSearchingEnabled",              "Boolean",   kPropertyFlags, ReturnFalse, DoNothing),
    NSTEXT_PROPERTY("incrementalSearchingShouldDimContentView", "Boolean",   kPropertyFlags, ReturnFalse, DoNothing),
};
// clang-format on

// clang-format off
NSTEXT_TABLE MethodEntry sNSTextFinderMethods[] = {
    NSTEXT_METHOD(DoNothing,   "cancelFindIndicator", kMethodFlags),
    NSTEXT_METHOD(DoNothing,   "Constructor", kMethodFlags),
    NSTEXT_METHOD(DoNothing,   "performAction(operation as Integer)", kMethodFlags),
    NSTEXT_METHOD(ReturnFalse, "validateAction(operation as Integer) as Boolean", kMethodFlags),
};
// clang-format on

NSTEXT_TABLE ConstantEntry sNSTextFinderConstants[] = {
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

// The Handle plus four stubbed properties. The Handle row names no getter or setter, only the
// offset, so reading or writing it calls no code here and leaves no trace.
static_assert(std::size(sNSTextFinderProperties) == 5);
// Constructor is DoNothing here, so creating a text finder succeeds, unlike a storage or a
// container. The record also names DoNothing as its constructor and destructor callback, apart
// from this method row.
static_assert(std::size(sNSTextFinderMethods) == 4);
// The actions run from 1 to 13 without a gap. No code here tells them apart: performAction ignores
// its number, and validateAction answers false for every one, so a caller that validates first
// never gets as far as performing.
static_assert(std::size(sNSTextFinderConstants) == 13);

}  // namespace

// clang-format off
NSTEXT_TABLE ClassDefinition gNSLayoutManagerQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "NSLayoutManagerQZV",
    .dataSize      = kInstanceDataSize,
    .destructor    = NSTEXT_INSTANCE_CALLBACK(NSLayoutManagerDestructor),
    .properties    = sNSLayoutManagerProperties,
    .propertyCount = std::size(sNSLayoutManagerProperties),
    .methods       = sNSLayoutManagerMethods,
    .methodCount   = std::size(sNSLayoutManagerMethods),
    .flags         = kClassFlags,
};
// clang-format on

// clang-format off
NSTEXT_TABLE ClassDefinition gNSTextStorageQZV = {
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
// clang-format on

// clang-format off
NSTEXT_TABLE ClassDefinition gNSTextContainerQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "NSTextContainerQZV",
    .dataSize      = kInstanceDataSize,
    .destructor    = NSTEXT_INSTANCE_CALLBACK(NSTextContainerDestructor),
    .properties    = sNSTextContainerProperties,
    .propertyCount = std::size(sNSTextContainerProperties),
    .methods       = sNSTextContainerMethods,
    .methodCount   = std::size(sNSTextContainerMethods),
    .constants     = sNSTextContainerConstants,
    .constantCount = std::size(sNSTextContainerConstants),
    .flags         = kClassFlags,
};
// clang-format on

// clang-format off
NSTEXT_TABLE ClassDefinition gNSTextFinderQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "NSTextFinderQZV",
    .dataSize      = kInstanceDataSize,
    .constructor   = NSTEXT_INSTANCE_CALLBACK(DoNothing),
    .destructor    = NSTEXT_INSTANCE_CALLBACK(DoNothing),
    .properties    = sNSTextFinderProperties,
    .propertyCount = std::size(sNSTextFinderProperties),
    .methods       = sNSTextFinderMethods,
    .methodCount   = std::size(sNSTextFinderMethods),
    .constants     = sNSTextFinderConstants,
    .constantCount = std::size(sNSTextFinderConstants),
    .flags         = kClassFlags,
};
// clang-format on

}  // namespace nstext
