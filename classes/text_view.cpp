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
void NSTextConstructor(REALobject) noexcept { Debug(Trace, "NSTextConstructor"); }

void NSTextViewConstructor(REALobject) noexcept { Debug(Trace, "NSTextViewConstructor"); }

// "Constructor(left as double, top as double, width as double, height as
// double)": traces the instance and the frame, then raises.
void ConstructorFrame(REALobject instance, double left, double top, double width,
                      double height) noexcept {
  // Tracing comes before the raise, so the log holds the instance and the rejected arguments even
  // when the caller catches the exception.
  Debug(TracePointer, "ConstructorFrame", instance);
  // The trace function has to match the type of the value, hence TraceDouble for the four
  // coordinates. They are logged as they came: a negative width or a NaN is not checked and ends
  // in the same exception.
  Debug(TraceDouble, "left", left);
  Debug(TraceDouble, "top", top);
  Debug(TraceDouble, "width", width);
  Debug(TraceDouble, "height", height);
  // Stands last on purpose: a raise returns to its caller here, so statements below it would still
  // run.
  RaiseViewMacOnly();
}

// "Constructor(Handle as Integer)": traces the instance and the handle
// (signed 64-bit), then raises.
void ConstructorHandle(REALobject instance, HostInteger handle) noexcept {
  // The same opening as in ConstructorFrame, which lets the log lines of one instance be matched
  // by its pointer.
  Debug(TracePointer, "ConstructorHandle", instance);
  // Where the host's Integer has 32 bits, the value is widened with its sign, so -1 is still -1 in
  // the log. The handle is treated as a number and not followed as a pointer, so 0 or a stale
  // value does no harm at this point.
  Debug(TraceInt64, "handle", handle);
  // Raised for every handle, 0 included; no value takes another path.
  RaiseViewMacOnly();
}

// "Constructor": the frame constructor with a 100 by 100 frame at 0, 0.
void ConstructorDummy(REALobject instance) noexcept {
  // Logged first, so the log shows that the frame lines after it come from the overload without
  // arguments.
  Debug(Trace, "ConstructorDummy");
  // The exception is raised inside this call, so none may be added here or the host would get two.
  // With the switch on, one use of this overload makes six trace calls: the name above, then the
  // instance, left 0, top 0, width 100 and height 100.
  ConstructorFrame(instance, 0.0, 0.0, 100.0, 100.0);
}

// Setter of "text as string": the value is dropped, the caller keeps it.
void setString(REALobject, REALstring) noexcept { Debug(Trace, "setString"); }

// Keeps no italic state and does not go through GetItalic or SetItalic. Calling it once or twice
// leaves the same result: the Italic property still reads False.
void toggleItalic(REALobject) noexcept {
  Debug(TraceWith, "toggleItalic", "start");
  // The closing word passes through AsUsersSawIt, unlike the plain "done" of the getters and
  // setters below. Keep that difference when merging these functions, or the log text changes.
  Debug(TraceWith, "toggleItalic", AsUsersSawIt("ende"));
}

// The counterpart of toggleItalic for Bold, with the same two trace calls and no effect on what
// GetBold returns.
void toggleBold(REALobject) noexcept {
  Debug(TraceWith, "toggleBold", "start");
  // Treated like the closing word in toggleItalic, so the two toggles stay alike in the log.
  Debug(TraceWith, "toggleBold", AsUsersSawIt("ende"));
}

// Refuses every change, whatever the range and the replacement.
bool shouldChangeTextInRange(REALobject, REALobject, REALstring) noexcept {
  // The range and the replacement are left out of the trace. Neither is read, so a nil range gets
  // the same answer as a valid one.
  Debug(Trace, "shouldChangeTextInRange");
  // The 0 is written out by hand and stands for the false returned below. If the result ever
  // depends on the arguments, this value has to follow it, or the log will contradict the answer.
  Debug(TraceInt, "result", 0);
  // A caller that asks before it edits is told no each time. The answer is fixed here: the event
  // of the same name is not consulted.
  return false;
}

// Backs the Bold property. The two trace calls frame an empty body, so "start" is followed
// directly by "done".
bool GetBold(REALobject) noexcept {
  Debug(TraceWith, "GetBold", "start");
  Debug(TraceWith, "GetBold", "done");
  // A constant, not a stored setting: after Bold = True the property still reads False.
  return false;
}

// The new value has no parameter name because it is neither stored nor logged; assigning True and
// assigning False leave identical traces.
void SetBold(REALobject, bool) noexcept {
  Debug(TraceWith, "SetBold", "start");
  Debug(TraceWith, "SetBold", "done");
}

// Works like GetBold, for the Italic property, and shares no state with it or with toggleItalic.
bool GetItalic(REALobject) noexcept {
  Debug(TraceWith, "GetItalic", "start");
  Debug(TraceWith, "GetItalic", "done");
  // Also False right after SetItalic was given True.
  return false;
}

// Drops the value as SetBold does. The assignment succeeds quietly, with no exception to tell the
// caller that it had no effect.
void SetItalic(REALobject, bool) noexcept {
  Debug(TraceWith, "SetItalic", "start");
  Debug(TraceWith, "SetItalic", "done");
}

// --- NSTextQZV ---------------------------------------------------------------

// clang-format off
NSTEXT_TABLE MethodEntry sNSTextMethods[] = {
    NSTEXT_METHOD(ConstructorDummy,     "Constructor", kMethodFlags),
    NSTEXT_METHOD(ConstructorHandle,    "Constructor(Handle as Integer)", kMethodFlags),
    NSTEXT_METHOD(ConstructorFrame,     "Constructor(left as double, top as double, width as double, height as double)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "setMinSize(width as double, height as double)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "setMaxSize(width as double, height as double)", kMethodFlags),
    NSTEXT_METHOD(ReturnZeroDouble,     "minSizeWidth as double", kMethodFlags),
    NSTEXT_METHOD(ReturnZeroDouble,     "minSizeHeight as double", kMethodFlags),
    NSTEXT_METHOD(ReturnZeroDouble,     "maxSizeWidth as double", kMethodFlags),
    NSTEXT_METHOD(ReturnZeroDouble,     "maxSizeHeight as double", kMethodFlags),
    NSTEXT_METHOD(ReturnFalse,          "writeRTFDToFile(file as folderitem, atomically as boolean) as boolean", kMethodFlags),
    NSTEXT_METHOD(ReturnFalse,          "readRTFDFromFile(file as folderitem) as boolean", kMethodFlags),
    NSTEXT_PAIR(ReturnZero, DoNothing,  "selectedRange as NSRangeQZV", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "setTextColorForRange(colorValue as NSColorQZV, start as integer, length as integer)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "setFontForRange(font as NSFontQZV, start as integer, length as integer)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "replaceCharactersInRangeWithString(start as integer, length as integer, text as string)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "replaceCharactersInRangeWithRTF(start as integer, length as integer, rtfData as memoryblock)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "replaceCharactersInRangeWithRTFD(start as integer, length as integer, rtfdData as memoryblock)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "scrollRangeToVisible(start as integer, length as integer)", kMethodFlags),
    NSTEXT_METHOD(ReturnZero,           "RTFFromRange(start as integer, length as integer) as Memoryblock", kMethodFlags),
    NSTEXT_METHOD(ReturnZero,           "RTFDFromRange(start as integer, length as integer) as Memoryblock", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "sizeToFit", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "copy", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "copyFont", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "copyRuler", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "cut", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "delete", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "paste", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "pasteFont", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "pasteRuler", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "selectAll", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "changeFont", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "alignLeft", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "alignRight", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "alignCenter", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "subscript", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "superscript", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "underline", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "unscript", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "toggleRuler", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "showGuessPanel", kMethodFlags),
    NSTEXT_METHOD(DoNothing,            "checkSpelling", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing, "isHorizontallyResizable as boolean", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing, "isVerticallyResizable as boolean", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing, "usesFontPanel as boolean", kMethodFlags),
    NSTEXT_PAIR(ReturnZero, setString,  "text as string", kMethodFlags),
    NSTEXT_METHOD(ReturnZero,           "textLength as integer", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing, "isEditable as boolean", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing, "isSelectable as boolean", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing, "isRichText as boolean", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing, "importsGraphics as boolean", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing, "drawsBackground as boolean", kMethodFlags),
    NSTEXT_METHOD(ReturnFalse,          "isRulerVisible as boolean", kMethodFlags),
    NSTEXT_PAIR(ReturnZero, DoNothing,  "backgroundColor as NSColorQZV", kMethodFlags),
    NSTEXT_PAIR(ReturnZero, DoNothing,  "textColor as NSColorQZV", kMethodFlags),
    NSTEXT_PAIR(ReturnZero, DoNothing,  "alignment as integer", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing, "isFieldEditor as boolean", kMethodFlags),
    NSTEXT_PAIR(ReturnZero, DoNothing,  "font as NSFontQZV", kMethodFlags),
    NSTEXT_PAIR(ReturnZero, DoNothing,  "baseWritingDirection as integer", kMethodFlags),
    NSTEXT_PAIR(ReturnFalse, DoNothing, "Enabled as boolean", kMethodFlags),
};
// clang-format on

NSTEXT_TABLE EventEntry sNSTextEvents[] = {
    {.declaration = "textDidBeginEditing"},
    {.declaration = "textDidChange"},
    {.declaration = "textDidEndEditing"},
    {.declaration = "textShouldBeginEditing as boolean"},
    {.declaration = "textShouldEndEditing as boolean"},
};

NSTEXT_TABLE ConstantEntry sNSTextConstants[] = {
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

// A getter and setter pair counts once, so this is the number of declarations, not of callbacks.
// It has to be changed together with the table, or the build stops.
static_assert(std::size(sNSTextMethods) == 59);
// Three notifications and two questions make up the 5.
static_assert(std::size(sNSTextEvents) == 5);
// Sets that share numbers still count in full: the 30 are names, not distinct values.
static_assert(std::size(sNSTextConstants) == 30);

NSTEXT_TABLE AttributeEntry sHiddenAttribute[] = {
    {.name = "Hidden", .value = ""},
};

// --- NSTextViewQZV -----------------------------------------------------------

// clang-format off
NSTEXT_TABLE PropertyEntry sNSTextViewProperties[] = {
    NSTEXT_PROPERTY("Bold",                                "Boolean",            kPropertyFlags, GetBold,         SetBold),
    NSTEXT_PROPERTY("Italic",                              "Boolean",            kPropertyFlags, GetItalic,       SetItalic),
    NSTEXT_PROPERTY("usesInspectorBar",                    "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("AutomaticQuoteSubstitutionEnabled",   "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("AutomaticLinkDetectionEnabled",       "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("allowsImageEditing",                  "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("backgroundColor",                     "NSColorQZV",         kPropertyFlags, ReturnZero,      DoNothing),
    NSTEXT_PROPERTY("insertionPointColor",                 "NSColorQZV",         kPropertyFlags, ReturnZero,      DoNothing),
    NSTEXT_PROPERTY("RulerVisible",                        "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("usesRuler",                           "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("acceptsGlyphInfo",                    "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("displaysLinkToolTips",                "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("allowsUndo",                          "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("usesFontPanel",                       "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("usesFindPanel",                       "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("usesFindBar",                         "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("allowsDocumentBackgroundColorChange", "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("ContinuousSpellCheckingEnabled",      "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("RTFData",                             "MemoryBlock",        kPropertyFlags, ReturnZero,      DoNothing),
    NSTEXT_PROPERTY("textContainer",                       "NSTextContainerQZV", kPropertyFlags, ReturnZero,      DoNothing),
    NSTEXT_PROPERTY("linkTextAttributes",                  "Dictionary",         kPropertyFlags, ReturnZero,      DoNothing),
    NSTEXT_PROPERTY("markedTextAttributes",                "Dictionary",         kPropertyFlags, ReturnZero,      DoNothing),
    NSTEXT_PROPERTY("selectedTextAttributes",              "Dictionary",         kPropertyFlags, ReturnZero,      DoNothing),
    NSTEXT_PROPERTY("smartInsertDeleteEnabled",            "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("GrammarCheckingEnabled",              "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("enabledTextCheckingTypes",            "Int64",              kPropertyFlags, ReturnZeroInt64, DoNothing),
    NSTEXT_PROPERTY("AutomaticTextReplacementEnabled",     "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("AutomaticDataDetectionEnabled",       "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("AutomaticDashSubstitutionEnabled",    "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("AutomaticSpellingCorrectionEnabled",  "Boolean",            kPropertyFlags, ReturnFalse,     DoNothing),
    NSTEXT_PROPERTY("textContainerInset",                  "NSSizeQZV",          kPropertyFlags, ReturnZero,      DoNothing),
    NSTEXT_READONLY_PROPERTY("textContainerOrigin",        "NSPointQZV",         kPropertyFlags, ReturnZero),
    NSTEXT_PROPERTY("typingAttributes",                    "Dictionary",         kPropertyFlags, ReturnZero,      DoNothing),
    NSTEXT_PROPERTY("defaultParagraphStyle",               "Variant",            kPropertyFlags, ReturnZero,      DoNothing),
    NSTEXT_READONLY_PROPERTY("isCoalescingUndo",           "Boolean",            kPropertyFlags, ReturnFalse),
    NSTEXT_READONLY_PROPERTY("layoutManager",              "NSLayoutManagerQZV", kPropertyFlags, ReturnZero),
    NSTEXT_READONLY_PROPERTY("textStorage",                "NSTextStorageQZV",   kPropertyFlags, ReturnZero),
    NSTEXT_READONLY_PROPERTY("spellCheckerDocumentTag",    "Integer",            kPropertyFlags, ReturnZero),
};
// clang-format on

// clang-format off
NSTEXT_TABLE MethodEntry sNSTextViewMethods[] = {
    NSTEXT_METHOD(shouldChangeTextInRange, "shouldChangeTextInRange(affectedCharRange as NSRangeQZV, replacementString as string = \"\") as Boolean", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "didChangeText", kMethodFlags),
    NSTEXT_METHOD(toggleItalic,            "toggleItalic", kMethodFlags),
    NSTEXT_METHOD(toggleBold,              "toggleBold", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "replaceTextContainer(textContainer as NSTextContainerQZV)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "pasteAsPlainText", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "pasteAsRichText", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "complete", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "breakUndoCoalescing", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "showFindIndicatorForRange(charRange as NSRangeQZV)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "insertText(attributedString as NSAttributedStringQZV)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "insertText(text as string)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "orderFrontSubstitutionsPanel", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "checkTextInSelection", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "checkTextInDocument", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "toggleAutomaticDataDetection", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "toggleAutomaticDashSubstitution", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "toggleAutomaticTextReplacement", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "toggleAutomaticSpellingCorrection", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "orderFrontLinkPanel", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "orderFrontSpacingPanel", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "orderFrontListPanel", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "orderFrontTablePanel", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "invalidateTextContainerOrigin", kMethodFlags),
    NSTEXT_METHOD(ConstructorDummy,        "Constructor", kMethodFlags),
    NSTEXT_METHOD(ConstructorHandle,       "Constructor(Handle as Integer)", kMethodFlags),
    NSTEXT_METHOD(ConstructorFrame,        "Constructor(left as double, top as double, width as double, height as double)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "updateFontPanel", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "updateRuler", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "updateDragTypeRegistration", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "alignJustified", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "changeColor", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "changeAttributes", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "changeDocumentBackgroundColor", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "performFindPanelAction(sender as object)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "performFindPanelAction(FindAction as integer)", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "turnOffKerning", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "tightenKerning", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "loosenKerning", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "useStandardKerning", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "turnOffLigatures", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "useStandardLigatures", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "useAllLigatures", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "raiseBaseline", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "lowerBaseline", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "toggleTraditionalCharacterShape", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "outline", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "toggleSmartInsertDelete", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "startSpeaking", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "stopSpeaking", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "toggleContinuousSpellChecking", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "toggleGrammarChecking", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "toggleAutomaticLinkDetection", kMethodFlags),
    NSTEXT_METHOD(DoNothing,               "toggleAutomaticQuoteSubstitution", kMethodFlags),
};
// clang-format on

NSTEXT_TABLE EventEntry sNSTextViewEvents[] = {
    {.declaration = "textViewDidChangeSelection"},
    {.declaration = "shouldChangeTextInRange(affectedCharRange as NSRangeQZV, replacementString as "
                    "string) as boolean"},
};

NSTEXT_TABLE ConstantEntry sNSTextViewConstants[] = {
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

// One of the 38, enabledTextCheckingTypes, is declared as Int64 and has the stub ReturnZeroInt64.
// Where the host's Integer has 32 bits, a stub that returns an Integer would fill just half of
// such a result. A property added here needs the stub that fits its declared type.
static_assert(std::size(sNSTextViewProperties) == 38);
// Each overload is an entry of its own, so the three constructors account for 3 of the 54.
static_assert(std::size(sNSTextViewMethods) == 54);
// Counts the events alone; the method shouldChangeTextInRange is part of the method count above.
static_assert(std::size(sNSTextViewEvents) == 2);
// The three sets add up as 2 + 3 + 4 = 9.
static_assert(std::size(sNSTextViewConstants) == 9);

}  // namespace

// The shared property Debugging: the library-wide trace switch. Shared
// accessors receive no instance: the getter takes nothing, the setter the
// new value only.
NSTEXT_TABLE PropertyEntry gDebuggingProperty[1] = {
    NSTEXT_SHARED_PROPERTY("Debugging", "Boolean", kDebuggingFlags, GetDebugging, SetDebugging,
                           sHiddenAttribute),
};

// clang-format off
NSTEXT_TABLE ClassDefinition gNSTextQZV = {
    .version             = kCurrentRecordVersion,
    .name                = "NSTextQZV",
    .superName           = "NSViewQZV",
    .dataSize            = 0,
    .constructor         = NSTEXT_INSTANCE_CALLBACK(NSTextConstructor),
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
// clang-format on

// clang-format off
NSTEXT_TABLE ClassDefinition gNSTextViewQZV = {
    .version       = kCurrentRecordVersion,
    .name          = "NSTextViewQZV",
    .superName     = "NSTextQZV",
    .dataSize      = 0,
    .constructor   = NSTEXT_INSTANCE_CALLBACK(NSTextViewConstructor),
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
// clang-format on

}  // namespace nstext
