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
  if (Debugging()) Trace("NSTextConstructor");
}

void NSTextViewConstructor(REALobject) noexcept {
  if (Debugging()) Trace("NSTextViewConstructor");
}

// "Constructor(left as double, top as double, width as double, height as
// double)": traces the instance and the frame, then raises.
void ConstructorFrame(REALobject instance, double left, double top, double width,
                      double height) noexcept {
  if (Debugging()) TracePointer("ConstructorFrame", instance);
  if (Debugging()) TraceDouble("left", left);
  if (Debugging()) TraceDouble("top", top);
  if (Debugging()) TraceDouble("width", width);
  if (Debugging()) TraceDouble("height", height);
  RaiseViewMacOnly();
}

// "Constructor(Handle as Integer)": traces the instance and the handle
// (signed 64-bit), then raises.
void ConstructorHandle(REALobject instance, HostInteger handle) noexcept {
  if (Debugging()) TracePointer("ConstructorHandle", instance);
  if (Debugging()) TraceInt64("handle", handle);
  RaiseViewMacOnly();
}

// "Constructor": the frame constructor with a 100 by 100 frame at 0, 0.
void ConstructorDummy(REALobject instance) noexcept {
  if (Debugging()) Trace("ConstructorDummy");
  ConstructorFrame(instance, 0.0, 0.0, 100.0, 100.0);
}

// Setter of "text as string": the value is dropped, the caller keeps it.
void setString(REALobject, REALstring) noexcept {
  if (Debugging()) Trace("setString");
}

void toggleItalic(REALobject) noexcept {
  if (Debugging()) TraceWith("toggleItalic", "start");
  if (Debugging()) TraceWith("toggleItalic", "ende");
}

void toggleBold(REALobject) noexcept {
  if (Debugging()) TraceWith("toggleBold", "start");
  if (Debugging()) TraceWith("toggleBold", "ende");
}

// Refuses every change, whatever the range and the replacement.
bool shouldChangeTextInRange(REALobject, REALobject, REALstring) noexcept {
  if (Debugging()) Trace("shouldChangeTextInRange");
  if (Debugging()) TraceInt("result", 0);
  return false;
}

bool GetBold(REALobject) noexcept {
  if (Debugging()) TraceWith("GetBold", "start");
  if (Debugging()) TraceWith("GetBold", "done");
  return false;
}

void SetBold(REALobject, bool) noexcept {
  if (Debugging()) TraceWith("SetBold", "start");
  if (Debugging()) TraceWith("SetBold", "done");
}

bool GetItalic(REALobject) noexcept {
  if (Debugging()) TraceWith("GetItalic", "start");
  if (Debugging()) TraceWith("GetItalic", "done");
  return false;
}

void SetItalic(REALobject, bool) noexcept {
  if (Debugging()) TraceWith("SetItalic", "start");
  if (Debugging()) TraceWith("SetItalic", "done");
}

// --- NSTextQZV ---------------------------------------------------------------

MethodEntry sNSTextMethods[] = {
    {.function = callback(ConstructorDummy),                                         .declaration = "Constructor", .flags = kMethodFlags},
    {.function = callback(ConstructorHandle),                                        .declaration = "Constructor(Handle as Integer)", .flags = kMethodFlags},
    {.function = callback(ConstructorFrame),                                         .declaration = "Constructor(left as double, top as double, width as double, height as double)", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "setMinSize(width as double, height as double)", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "setMaxSize(width as double, height as double)", .flags = kMethodFlags},
    {.function = callback(ReturnZeroDouble),                                         .declaration = "minSizeWidth as double", .flags = kMethodFlags},
    {.function = callback(ReturnZeroDouble),                                         .declaration = "minSizeHeight as double", .flags = kMethodFlags},
    {.function = callback(ReturnZeroDouble),                                         .declaration = "maxSizeWidth as double", .flags = kMethodFlags},
    {.function = callback(ReturnZeroDouble),                                         .declaration = "maxSizeHeight as double", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),                                              .declaration = "writeRTFDToFile(file as folderitem, atomically as boolean) as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),                                              .declaration = "readRTFDFromFile(file as folderitem) as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnZero),        .setterFunction = callback(DoNothing), .declaration = "selectedRange as NSRangeQZV", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "setTextColorForRange(colorValue as NSColorQZV, start as integer, length as integer)", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "setFontForRange(font as NSFontQZV, start as integer, length as integer)", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "replaceCharactersInRangeWithString(start as integer, length as integer, text as string)", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "replaceCharactersInRangeWithRTF(start as integer, length as integer, rtfData as memoryblock)", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "replaceCharactersInRangeWithRTFD(start as integer, length as integer, rtfdData as memoryblock)", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "scrollRangeToVisible(start as integer, length as integer)", .flags = kMethodFlags},
    {.function = callback(ReturnZero),                                               .declaration = "RTFFromRange(start as integer, length as integer) as Memoryblock", .flags = kMethodFlags},
    {.function = callback(ReturnZero),                                               .declaration = "RTFDFromRange(start as integer, length as integer) as Memoryblock", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "sizeToFit", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "copy", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "copyFont", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "copyRuler", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "cut", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "delete", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "paste", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "pasteFont", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "pasteRuler", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "selectAll", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "changeFont", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "alignLeft", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "alignRight", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "alignCenter", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "subscript", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "superscript", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "underline", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "unscript", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "toggleRuler", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "showGuessPanel", .flags = kMethodFlags},
    {.function = callback(DoNothing),                                                .declaration = "checkSpelling", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),       .setterFunction = callback(DoNothing), .declaration = "isHorizontallyResizable as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),       .setterFunction = callback(DoNothing), .declaration = "isVerticallyResizable as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),       .setterFunction = callback(DoNothing), .declaration = "usesFontPanel as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnZero),        .setterFunction = callback(setString), .declaration = "text as string", .flags = kMethodFlags},
    {.function = callback(ReturnZero),                                               .declaration = "textLength as integer", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),       .setterFunction = callback(DoNothing), .declaration = "isEditable as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),       .setterFunction = callback(DoNothing), .declaration = "isSelectable as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),       .setterFunction = callback(DoNothing), .declaration = "isRichText as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),       .setterFunction = callback(DoNothing), .declaration = "importsGraphics as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),       .setterFunction = callback(DoNothing), .declaration = "drawsBackground as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),                                              .declaration = "isRulerVisible as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnZero),        .setterFunction = callback(DoNothing), .declaration = "backgroundColor as NSColorQZV", .flags = kMethodFlags},
    {.function = callback(ReturnZero),        .setterFunction = callback(DoNothing), .declaration = "textColor as NSColorQZV", .flags = kMethodFlags},
    {.function = callback(ReturnZero),        .setterFunction = callback(DoNothing), .declaration = "alignment as integer", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),       .setterFunction = callback(DoNothing), .declaration = "isFieldEditor as boolean", .flags = kMethodFlags},
    {.function = callback(ReturnZero),        .setterFunction = callback(DoNothing), .declaration = "font as NSFontQZV", .flags = kMethodFlags},
    {.function = callback(ReturnZero),        .setterFunction = callback(DoNothing), .declaration = "baseWritingDirection as integer", .flags = kMethodFlags},
    {.function = callback(ReturnFalse),       .setterFunction = callback(DoNothing), .declaration = "Enabled as boolean", .flags = kMethodFlags},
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
    {.name = "Bold",                                .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(GetBold),     .setter = callback(SetBold)},
    {.name = "Italic",                              .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(GetItalic),   .setter = callback(SetItalic)},
    {.name = "usesInspectorBar",                    .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "AutomaticQuoteSubstitutionEnabled",   .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "AutomaticLinkDetectionEnabled",       .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "allowsImageEditing",                  .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "backgroundColor",                     .type = "NSColorQZV",         .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "insertionPointColor",                 .type = "NSColorQZV",         .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "RulerVisible",                        .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "usesRuler",                           .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "acceptsGlyphInfo",                    .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "displaysLinkToolTips",                .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "allowsUndo",                          .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "usesFontPanel",                       .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "usesFindPanel",                       .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "usesFindBar",                         .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "allowsDocumentBackgroundColorChange", .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "ContinuousSpellCheckingEnabled",      .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "RTFData",                             .type = "MemoryBlock",        .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "textContainer",                       .type = "NSTextContainerQZV", .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "linkTextAttributes",                  .type = "Dictionary",         .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "markedTextAttributes",                .type = "Dictionary",         .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "selectedTextAttributes",              .type = "Dictionary",         .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "smartInsertDeleteEnabled",            .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "GrammarCheckingEnabled",              .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "enabledTextCheckingTypes",            .type = "Int64",              .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "AutomaticTextReplacementEnabled",     .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "AutomaticDataDetectionEnabled",       .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "AutomaticDashSubstitutionEnabled",    .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "AutomaticSpellingCorrectionEnabled",  .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse), .setter = callback(DoNothing)},
    {.name = "textContainerInset",                  .type = "NSSizeQZV",          .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "textContainerOrigin",                 .type = "NSPointQZV",         .flags = kPropertyFlags, .getter = callback(ReturnZero)},
    {.name = "typingAttributes",                    .type = "Dictionary",         .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "defaultParagraphStyle",               .type = "Variant",            .flags = kPropertyFlags, .getter = callback(ReturnZero),  .setter = callback(DoNothing)},
    {.name = "isCoalescingUndo",                    .type = "Boolean",            .flags = kPropertyFlags, .getter = callback(ReturnFalse)},
    {.name = "layoutManager",                       .type = "NSLayoutManagerQZV", .flags = kPropertyFlags, .getter = callback(ReturnZero)},
    {.name = "textStorage",                         .type = "NSTextStorageQZV",   .flags = kPropertyFlags, .getter = callback(ReturnZero)},
    {.name = "spellCheckerDocumentTag",             .type = "Integer",            .flags = kPropertyFlags, .getter = callback(ReturnZero)},
};

MethodEntry sNSTextViewMethods[] = {
    {.function = callback(shouldChangeTextInRange), .declaration = "shouldChangeTextInRange(affectedCharRange as NSRangeQZV, replacementString as string = \"\") as Boolean", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "didChangeText", .flags = kMethodFlags},
    {.function = callback(toggleItalic),            .declaration = "toggleItalic", .flags = kMethodFlags},
    {.function = callback(toggleBold),              .declaration = "toggleBold", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "replaceTextContainer(textContainer as NSTextContainerQZV)", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "pasteAsPlainText", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "pasteAsRichText", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "complete", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "breakUndoCoalescing", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "showFindIndicatorForRange(charRange as NSRangeQZV)", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "insertText(attributedString as NSAttributedStringQZV)", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "insertText(text as string)", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "orderFrontSubstitutionsPanel", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "checkTextInSelection", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "checkTextInDocument", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "toggleAutomaticDataDetection", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "toggleAutomaticDashSubstitution", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "toggleAutomaticTextReplacement", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "toggleAutomaticSpellingCorrection", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "orderFrontLinkPanel", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "orderFrontSpacingPanel", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "orderFrontListPanel", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "orderFrontTablePanel", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "invalidateTextContainerOrigin", .flags = kMethodFlags},
    {.function = callback(ConstructorDummy),        .declaration = "Constructor", .flags = kMethodFlags},
    {.function = callback(ConstructorHandle),       .declaration = "Constructor(Handle as Integer)", .flags = kMethodFlags},
    {.function = callback(ConstructorFrame),        .declaration = "Constructor(left as double, top as double, width as double, height as double)", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "updateFontPanel", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "updateRuler", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "updateDragTypeRegistration", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "alignJustified", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "changeColor", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "changeAttributes", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "changeDocumentBackgroundColor", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "performFindPanelAction(sender as object)", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "performFindPanelAction(FindAction as integer)", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "turnOffKerning", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "tightenKerning", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "loosenKerning", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "useStandardKerning", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "turnOffLigatures", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "useStandardLigatures", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "useAllLigatures", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "raiseBaseline", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "lowerBaseline", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "toggleTraditionalCharacterShape", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "outline", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "toggleSmartInsertDelete", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "startSpeaking", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "stopSpeaking", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "toggleContinuousSpellChecking", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "toggleGrammarChecking", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "toggleAutomaticLinkDetection", .flags = kMethodFlags},
    {.function = callback(DoNothing),               .declaration = "toggleAutomaticQuoteSubstitution", .flags = kMethodFlags},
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
    {.name           = "Debugging",
     .type           = "Boolean",
     .flags          = kDebuggingFlags,
     .getter         = callback(GetDebugging),
     .setter         = callback(SetDebugging),
     .attributeCount = std::size(sHiddenAttribute),
     .attributes     = sHiddenAttribute},
};

ClassDefinition gNSTextQZV = {
    .version             = kCurrentRecordVersion,
    .name                = "NSTextQZV",
    .superName           = "NSViewQZV",
    .dataSize            = 0,
    .constructor         = callback(NSTextConstructor),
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
    .constructor   = callback(NSTextViewConstructor),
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
