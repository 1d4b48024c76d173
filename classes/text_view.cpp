// The two view classes, NSTextQZV and NSTextViewQZV, and the shared property
// Debugging. Every constructor overload traces (while the switch is on) and
// raises PlatformNotSupportedException; every other member is a stub.
#include <cstdint>
#include <iterator>

#include "classes/classes.h"
#include "core/host.h"
#include "core/log.h"

namespace nstext {

namespace {

// --- callbacks ---------------------------------------------------------------
// Each trace line tests the switch itself, so a change takes effect at the
// next line.

// Record constructors: a trace only.
void NSTextConstructor(REALobject) noexcept {
  Debug(Trace, "NSTextConstructor");
}

void NSTextViewConstructor(REALobject) noexcept {
  Debug(Trace, "NSTextViewConstructor");
}

// "Constructor(left as double, top as double, width as double, height as
// double)": traces the instance and the frame, then raises.
void ConstructorFrame(REALobject instance, double left, double top, double width,
                      double height) noexcept {
  Debug(TracePointer, "ConstructorFrame", instance);
  Debug(TraceDouble, "left", left);
  Debug(TraceDouble, "top", top);
  Debug(TraceDouble, "width", width);
  Debug(TraceDouble, "height", height);
  RaiseViewMacOnly();
}

// "Constructor(Handle as Integer)": traces the instance and the handle
// (signed 64-bit), then raises.
void ConstructorHandle(REALobject instance, HostInteger handle) noexcept {
  Debug(TracePointer, "ConstructorHandle", instance);
  Debug(TraceInt64, "handle", handle);
  RaiseViewMacOnly();
}

// "Constructor": the frame constructor with a 100 by 100 frame at 0, 0.
void ConstructorDummy(REALobject instance) noexcept {
  Debug(Trace, "ConstructorDummy");
  ConstructorFrame(instance, 0.0, 0.0, 100.0, 100.0);
}

// Setter of "text as string": the value is dropped, the caller keeps it.
void setString(REALobject, REALstring) noexcept {
  Debug(Trace, "setString");
}

void toggleItalic(REALobject) noexcept {
  Debug(TraceWith, "toggleItalic", "start");
  Debug(TraceWith, "toggleItalic", AsUsersSawIt("ende"));
}

void toggleBold(REALobject) noexcept {
  Debug(TraceWith, "toggleBold", "start");
  Debug(TraceWith, "toggleBold", AsUsersSawIt("ende"));
}

// Refuses every change, whatever the range and the replacement.
bool shouldChangeTextInRange(REALobject, REALobject, REALstring) noexcept {
  Debug(Trace, "shouldChangeTextInRange");
  Debug(TraceInt, "result", 0);
  return false;
}

bool GetBold(REALobject) noexcept {
  Debug(TraceWith, "GetBold", "start");
  Debug(TraceWith, "GetBold", "done");
  return false;
}

void SetBold(REALobject, bool) noexcept {
  Debug(TraceWith, "SetBold", "start");
  Debug(TraceWith, "SetBold", "done");
}

bool GetItalic(REALobject) noexcept {
  Debug(TraceWith, "GetItalic", "start");
  Debug(TraceWith, "GetItalic", "done");
  return false;
}

void SetItalic(REALobject, bool) noexcept {
  Debug(TraceWith, "SetItalic", "start");
  Debug(TraceWith, "SetItalic", "done");
}

// --- NSTextQZV ---------------------------------------------------------------

MethodEntry sNSTextMethods[] = {
    Method(ConstructorDummy,     "Constructor", kMethodFlags),
    Method(ConstructorHandle,    "Constructor(Handle as Integer)", kMethodFlags),
    Method(ConstructorFrame,     "Constructor(left as double, top as double, width as double, height as double)", kMethodFlags),
    Method(DoNothing,            "setMinSize(width as double, height as double)", kMethodFlags),
    Method(DoNothing,            "setMaxSize(width as double, height as double)", kMethodFlags),
    Method(ReturnZeroDouble,     "minSizeWidth as double", kMethodFlags),
    Method(ReturnZeroDouble,     "minSizeHeight as double", kMethodFlags),
    Method(ReturnZeroDouble,     "maxSizeWidth as double", kMethodFlags),
    Method(ReturnZeroDouble,     "maxSizeHeight as double", kMethodFlags),
    Method(ReturnFalse,          "writeRTFDToFile(file as folderitem, atomically as boolean) as boolean", kMethodFlags),
    Method(ReturnFalse,          "readRTFDFromFile(file as folderitem) as boolean", kMethodFlags),
    Pair(ReturnZero, DoNothing,  "selectedRange as NSRangeQZV", kMethodFlags),
    Method(DoNothing,            "setTextColorForRange(colorValue as NSColorQZV, start as integer, length as integer)", kMethodFlags),
    Method(DoNothing,            "setFontForRange(font as NSFontQZV, start as integer, length as integer)", kMethodFlags),
    Method(DoNothing,            "replaceCharactersInRangeWithString(start as integer, length as integer, text as string)", kMethodFlags),
    Method(DoNothing,            "replaceCharactersInRangeWithRTF(start as integer, length as integer, rtfData as memoryblock)", kMethodFlags),
    Method(DoNothing,            "replaceCharactersInRangeWithRTFD(start as integer, length as integer, rtfdData as memoryblock)", kMethodFlags),
    Method(DoNothing,            "scrollRangeToVisible(start as integer, length as integer)", kMethodFlags),
    Method(ReturnZero,           "RTFFromRange(start as integer, length as integer) as Memoryblock", kMethodFlags),
    Method(ReturnZero,           "RTFDFromRange(start as integer, length as integer) as Memoryblock", kMethodFlags),
    Method(DoNothing,            "sizeToFit", kMethodFlags),
    Method(DoNothing,            "copy", kMethodFlags),
    Method(DoNothing,            "copyFont", kMethodFlags),
    Method(DoNothing,            "copyRuler", kMethodFlags),
    Method(DoNothing,            "cut", kMethodFlags),
    Method(DoNothing,            "delete", kMethodFlags),
    Method(DoNothing,            "paste", kMethodFlags),
    Method(DoNothing,            "pasteFont", kMethodFlags),
    Method(DoNothing,            "pasteRuler", kMethodFlags),
    Method(DoNothing,            "selectAll", kMethodFlags),
    Method(DoNothing,            "changeFont", kMethodFlags),
    Method(DoNothing,            "alignLeft", kMethodFlags),
    Method(DoNothing,            "alignRight", kMethodFlags),
    Method(DoNothing,            "alignCenter", kMethodFlags),
    Method(DoNothing,            "subscript", kMethodFlags),
    Method(DoNothing,            "superscript", kMethodFlags),
    Method(DoNothing,            "underline", kMethodFlags),
    Method(DoNothing,            "unscript", kMethodFlags),
    Method(DoNothing,            "toggleRuler", kMethodFlags),
    Method(DoNothing,            "showGuessPanel", kMethodFlags),
    Method(DoNothing,            "checkSpelling", kMethodFlags),
    Pair(ReturnFalse, DoNothing, "isHorizontallyResizable as boolean", kMethodFlags),
    Pair(ReturnFalse, DoNothing, "isVerticallyResizable as boolean", kMethodFlags),
    Pair(ReturnFalse, DoNothing, "usesFontPanel as boolean", kMethodFlags),
    Pair(ReturnZero, setString,  "text as string", kMethodFlags),
    Method(ReturnZero,           "textLength as integer", kMethodFlags),
    Pair(ReturnFalse, DoNothing, "isEditable as boolean", kMethodFlags),
    Pair(ReturnFalse, DoNothing, "isSelectable as boolean", kMethodFlags),
    Pair(ReturnFalse, DoNothing, "isRichText as boolean", kMethodFlags),
    Pair(ReturnFalse, DoNothing, "importsGraphics as boolean", kMethodFlags),
    Pair(ReturnFalse, DoNothing, "drawsBackground as boolean", kMethodFlags),
    Method(ReturnFalse,          "isRulerVisible as boolean", kMethodFlags),
    Pair(ReturnZero, DoNothing,  "backgroundColor as NSColorQZV", kMethodFlags),
    Pair(ReturnZero, DoNothing,  "textColor as NSColorQZV", kMethodFlags),
    Pair(ReturnZero, DoNothing,  "alignment as integer", kMethodFlags),
    Pair(ReturnFalse, DoNothing, "isFieldEditor as boolean", kMethodFlags),
    Pair(ReturnZero, DoNothing,  "font as NSFontQZV", kMethodFlags),
    Pair(ReturnZero, DoNothing,  "baseWritingDirection as integer", kMethodFlags),
    Pair(ReturnFalse, DoNothing, "Enabled as boolean", kMethodFlags),
};

EventEntry sNSTextEvents[] = {
    {.declaration = "textDidBeginEditing"},
    {.declaration = "textDidChange"},
    {.declaration = "textDidEndEditing"},
    {.declaration = "textShouldBeginEditing as boolean"},
    {.declaration = "textShouldEndEditing as boolean"},
};

ConstantEntry sNSTextConstants[] = {
    {.declaration = "NSLeftTextAlignment=0"},
    {.declaration = "NSRightTextAlignment=1"},
    {.declaration = "NSCenterTextAlignment=2"},
    {.declaration = "NSJustifiedTextAlignment=3"},
    {.declaration = "NSNaturalTextAlignment=4"},
    {.declaration = "NSEnterCharacter=3"},
    {.declaration = "NSBackspaceCharacter=8"},
    {.declaration = "NSTabCharacter=9"},
    {.declaration = "NSNewlineCharacter=10"},
    {.declaration = "NSFormFeedCharacter=12"},
    {.declaration = "NSCarriageReturnCharacter=13"},
    {.declaration = "NSBackTabCharacter=&h19"},
    {.declaration = "NSDeleteCharacter=&h7F"},
    {.declaration = "NSLineSeparatorCharacter=&h2028"},
    {.declaration = "NSParagraphSeparatorCharacter=&h2029"},
    {.declaration = "NSWritingDirectionNatural=-1"},
    {.declaration = "NSWritingDirectionLeftToRight=0"},
    {.declaration = "NSWritingDirectionRightToLeft=1"},
    {.declaration = "NSIllegalTextMovement=0"},
    {.declaration = "NSReturnTextMovement=&h10"},
    {.declaration = "NSTabTextMovement=&h11"},
    {.declaration = "NSBacktabTextMovement=&h12"},
    {.declaration = "NSLeftTextMovement=&h13"},
    {.declaration = "NSRightTextMovement=&h14"},
    {.declaration = "NSUpTextMovement=&h15"},
    {.declaration = "NSDownTextMovement=&h16"},
    {.declaration = "NSCancelTextMovement=&h17"},
    {.declaration = "NSOtherTextMovement=0"},
    {.declaration = "NSTextWritingDirectionEmbedding=0"},
    {.declaration = "NSTextWritingDirectionOverride=1"},
};

static_assert(std::size(sNSTextMethods) == 59);
static_assert(std::size(sNSTextEvents) == 5);
static_assert(std::size(sNSTextConstants) == 30);

AttributeEntry sHiddenAttribute[] = {
    {.name = "Hidden", .value = ""},
};

// --- NSTextViewQZV -----------------------------------------------------------

PropertyEntry sNSTextViewProperties[] = {
    Property("Bold",                                "Boolean",            kPropertyFlags, GetBold,         SetBold),
    Property("Italic",                              "Boolean",            kPropertyFlags, GetItalic,       SetItalic),
    Property("usesInspectorBar",                    "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("AutomaticQuoteSubstitutionEnabled",   "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("AutomaticLinkDetectionEnabled",       "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("allowsImageEditing",                  "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("backgroundColor",                     "NSColorQZV",         kPropertyFlags, ReturnZero,      DoNothing),
    Property("insertionPointColor",                 "NSColorQZV",         kPropertyFlags, ReturnZero,      DoNothing),
    Property("RulerVisible",                        "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("usesRuler",                           "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("acceptsGlyphInfo",                    "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("displaysLinkToolTips",                "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("allowsUndo",                          "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("usesFontPanel",                       "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("usesFindPanel",                       "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("usesFindBar",                         "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("allowsDocumentBackgroundColorChange", "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("ContinuousSpellCheckingEnabled",      "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("RTFData",                             "MemoryBlock",        kPropertyFlags, ReturnZero,      DoNothing),
    Property("textContainer",                       "NSTextContainerQZV", kPropertyFlags, ReturnZero,      DoNothing),
    Property("linkTextAttributes",                  "Dictionary",         kPropertyFlags, ReturnZero,      DoNothing),
    Property("markedTextAttributes",                "Dictionary",         kPropertyFlags, ReturnZero,      DoNothing),
    Property("selectedTextAttributes",              "Dictionary",         kPropertyFlags, ReturnZero,      DoNothing),
    Property("smartInsertDeleteEnabled",            "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("GrammarCheckingEnabled",              "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("enabledTextCheckingTypes",            "Int64",              kPropertyFlags, ReturnZeroInt64, DoNothing),
    Property("AutomaticTextReplacementEnabled",     "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("AutomaticDataDetectionEnabled",       "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("AutomaticDashSubstitutionEnabled",    "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("AutomaticSpellingCorrectionEnabled",  "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    Property("textContainerInset",                  "NSSizeQZV",          kPropertyFlags, ReturnZero,      DoNothing),
    Property("textContainerOrigin",                 "NSPointQZV",         kPropertyFlags, ReturnZero),
    Property("typingAttributes",                    "Dictionary",         kPropertyFlags, ReturnZero,      DoNothing),
    Property("defaultParagraphStyle",               "Variant",            kPropertyFlags, ReturnZero,      DoNothing),
    Property("isCoalescingUndo",                    "Boolean",            kPropertyFlags, ReturnFalse),
    Property("layoutManager",                       "NSLayoutManagerQZV", kPropertyFlags, ReturnZero),
    Property("textStorage",                         "NSTextStorageQZV",   kPropertyFlags, ReturnZero),
    Property("spellCheckerDocumentTag",             "Integer",            kPropertyFlags, ReturnZero),
};

MethodEntry sNSTextViewMethods[] = {
    Method(shouldChangeTextInRange, "shouldChangeTextInRange(affectedCharRange as NSRangeQZV, replacementString as string = \"\") as Boolean", kMethodFlags),
    Method(DoNothing,               "didChangeText", kMethodFlags),
    Method(toggleItalic,            "toggleItalic", kMethodFlags),
    Method(toggleBold,              "toggleBold", kMethodFlags),
    Method(DoNothing,               "replaceTextContainer(textContainer as NSTextContainerQZV)", kMethodFlags),
    Method(DoNothing,               "pasteAsPlainText", kMethodFlags),
    Method(DoNothing,               "pasteAsRichText", kMethodFlags),
    Method(DoNothing,               "complete", kMethodFlags),
    Method(DoNothing,               "breakUndoCoalescing", kMethodFlags),
    Method(DoNothing,               "showFindIndicatorForRange(charRange as NSRangeQZV)", kMethodFlags),
    Method(DoNothing,               "insertText(attributedString as NSAttributedStringQZV)", kMethodFlags),
    Method(DoNothing,               "insertText(text as string)", kMethodFlags),
    Method(DoNothing,               "orderFrontSubstitutionsPanel", kMethodFlags),
    Method(DoNothing,               "checkTextInSelection", kMethodFlags),
    Method(DoNothing,               "checkTextInDocument", kMethodFlags),
    Method(DoNothing,               "toggleAutomaticDataDetection", kMethodFlags),
    Method(DoNothing,               "toggleAutomaticDashSubstitution", kMethodFlags),
    Method(DoNothing,               "toggleAutomaticTextReplacement", kMethodFlags),
    Method(DoNothing,               "toggleAutomaticSpellingCorrection", kMethodFlags),
    Method(DoNothing,               "orderFrontLinkPanel", kMethodFlags),
    Method(DoNothing,               "orderFrontSpacingPanel", kMethodFlags),
    Method(DoNothing,               "orderFrontListPanel", kMethodFlags),
    Method(DoNothing,               "orderFrontTablePanel", kMethodFlags),
    Method(DoNothing,               "invalidateTextContainerOrigin", kMethodFlags),
    Method(ConstructorDummy,        "Constructor", kMethodFlags),
    Method(ConstructorHandle,       "Constructor(Handle as Integer)", kMethodFlags),
    Method(ConstructorFrame,        "Constructor(left as double, top as double, width as double, height as double)", kMethodFlags),
    Method(DoNothing,               "updateFontPanel", kMethodFlags),
    Method(DoNothing,               "updateRuler", kMethodFlags),
    Method(DoNothing,               "updateDragTypeRegistration", kMethodFlags),
    Method(DoNothing,               "alignJustified", kMethodFlags),
    Method(DoNothing,               "changeColor", kMethodFlags),
    Method(DoNothing,               "changeAttributes", kMethodFlags),
    Method(DoNothing,               "changeDocumentBackgroundColor", kMethodFlags),
    Method(DoNothing,               "performFindPanelAction(sender as object)", kMethodFlags),
    Method(DoNothing,               "performFindPanelAction(FindAction as integer)", kMethodFlags),
    Method(DoNothing,               "turnOffKerning", kMethodFlags),
    Method(DoNothing,               "tightenKerning", kMethodFlags),
    Method(DoNothing,               "loosenKerning", kMethodFlags),
    Method(DoNothing,               "useStandardKerning", kMethodFlags),
    Method(DoNothing,               "turnOffLigatures", kMethodFlags),
    Method(DoNothing,               "useStandardLigatures", kMethodFlags),
    Method(DoNothing,               "useAllLigatures", kMethodFlags),
    Method(DoNothing,               "raiseBaseline", kMethodFlags),
    Method(DoNothing,               "lowerBaseline", kMethodFlags),
    Method(DoNothing,               "toggleTraditionalCharacterShape", kMethodFlags),
    Method(DoNothing,               "outline", kMethodFlags),
    Method(DoNothing,               "toggleSmartInsertDelete", kMethodFlags),
    Method(DoNothing,               "startSpeaking", kMethodFlags),
    Method(DoNothing,               "stopSpeaking", kMethodFlags),
    Method(DoNothing,               "toggleContinuousSpellChecking", kMethodFlags),
    Method(DoNothing,               "toggleGrammarChecking", kMethodFlags),
    Method(DoNothing,               "toggleAutomaticLinkDetection", kMethodFlags),
    Method(DoNothing,               "toggleAutomaticQuoteSubstitution", kMethodFlags),
};

EventEntry sNSTextViewEvents[] = {
    {.declaration = "textViewDidChangeSelection"},
    {.declaration = "shouldChangeTextInRange(affectedCharRange as NSRangeQZV, replacementString as string) as boolean"},
};

ConstantEntry sNSTextViewConstants[] = {
    {.declaration = "NSSelectionAffinityUpstream=0"},
    {.declaration = "NSSelectionAffinityDownstream=1"},
    {.declaration = "NSSelectByCharacter=0"},
    {.declaration = "NSSelectByWord=1"},
    {.declaration = "NSSelectByParagraph=2"},
    {.declaration = "NSFindPanelSubstringMatchTypeContains=0"},
    {.declaration = "NSFindPanelSubstringMatchTypeStartsWith=1"},
    {.declaration = "NSFindPanelSubstringMatchTypeFullWord=2"},
    {.declaration = "NSFindPanelSubstringMatchTypeEndsWith=3"},
};

static_assert(std::size(sNSTextViewProperties) == 38);
static_assert(std::size(sNSTextViewMethods) == 54);
static_assert(std::size(sNSTextViewEvents) == 2);
static_assert(std::size(sNSTextViewConstants) == 9);

}  // namespace

// The shared property Debugging: the library-wide trace switch. Shared
// accessors receive no instance: the getter takes nothing, the setter the
// new value only.
PropertyEntry gDebuggingProperty[1] = {
    WithAttributes(SharedProperty("Debugging", "Boolean", kDebuggingFlags, GetDebugging, SetDebugging),
                   sHiddenAttribute),
};

ClassDefinition gNSTextQZV = {
    .version             = kCurrentRecordVersion,
    .name                = "NSTextQZV",
    .superName           = "NSViewQZV",
    .dataSize            = 0,
    .constructor         = InstanceCallback(NSTextConstructor),
    .methods             = sNSTextMethods,
    .methodCount         = std::size(sNSTextMethods),
    .events              = sNSTextEvents,
    .eventCount          = std::size(sNSTextEvents),
    .constants           = sNSTextConstants,
    .constantCount       = std::size(sNSTextConstants),
    .flags               = kClassFlags,
    .sharedProperties    = gDebuggingProperty,
    .sharedPropertyCount = std::size(gDebuggingProperty),
};

ClassDefinition gNSTextViewQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "NSTextViewQZV",
    .superName     = "NSTextQZV",
    .dataSize      = 0,
    .constructor   = InstanceCallback(NSTextViewConstructor),
    .properties    = sNSTextViewProperties,
    .propertyCount = std::size(sNSTextViewProperties),
    .methods       = sNSTextViewMethods,
    .methodCount   = std::size(sNSTextViewMethods),
    .events        = sNSTextViewEvents,
    .eventCount    = std::size(sNSTextViewEvents),
    .constants     = sNSTextViewConstants,
    .constantCount = std::size(sNSTextViewConstants),
    .flags         = kClassFlags,
};

}  // namespace nstext
