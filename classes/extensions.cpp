// Extensions of the host's own text controls: accessors to the Cocoa object
// behind a text field, text area, label or search field, and a text area's
// content as RTF data. There is no Cocoa object here, so the accessors answer
// nil and the RTF pair raises.
//
// A classic control and its desktop variant share one method array; the
// three label records share one.
#include <iterator>

#include "classes/classes.h"
#include "core/host.h"
#include "core/log.h"
#include "hostvalues/hostvalues.h"

namespace nstext {

namespace {

constexpr const char* kCocoaOnlyClass = "UnsupportedOperationException";
constexpr const char* kCocoaOnlyMessage = "Cocoa only";

// Traces the accessor's label and its nil result; reads no argument.
REALobject AnswerNil(const char* label) noexcept {
  Debug(Trace, label);
  Debug(TracePointer, "result", nullptr);
  return nullptr;
}

REALobject GetTextFieldNSTextFieldQZV(REALcontrolInstance) noexcept {
  return AnswerNil("GetTextFieldNSTextFieldQZV");
}
REALobject GetTextFieldNSTextViewQZV(REALcontrolInstance) noexcept {
  return AnswerNil("GetTextFieldNSTextViewQZV");
}
REALobject GetTextAreaNSTextViewQZV(REALcontrolInstance) noexcept {
  return AnswerNil("GetTextAreaNSTextViewQZV");
}
REALobject GetTextAreaNSTextFieldQZV(REALcontrolInstance) noexcept {
  return AnswerNil("GetTextAreaNSTextFieldQZV");
}
REALobject GetStatictextNSTextFieldQZV(REALcontrolInstance) noexcept {
  return AnswerNil("GetStatictextNSTextFieldQZV");
}
REALobject GetSearchFieldNSSearchFieldQZV(REALcontrolInstance) noexcept {
  return AnswerNil("GetSearchFieldNSSearchFieldQZV");
}

// Reading RTFDataQZV: raises, then answers nil (the exception is delivered
// after the return).
REALobject RTFData_QZV(REALcontrolInstance) noexcept {
  Debug(Trace, "RTFData_QZV");
  RaiseHostException(kCocoaOnlyClass, kCocoaOnlyMessage);
  Debug(TracePointer, "result", nullptr);
  return nullptr;
}

// Assigning RTFDataQZV: raises; the value is not read.
void setRTFData_QZV(REALcontrolInstance, REALobject) noexcept {
  Debug(Trace, "setRTFData_QZV");
  RaiseHostException(kCocoaOnlyClass, kCocoaOnlyMessage);
}

NSTEXT_TABLE MethodEntry sTextFieldMethods[] = {
    NSTEXT_METHOD(GetTextFieldNSTextFieldQZV, "NSTextFieldQZV as NSTextFieldQZV", kFlagDesktop),
    NSTEXT_METHOD(GetTextFieldNSTextViewQZV, "NSTextViewQZV as NSTextViewQZV", kFlagDesktop),
};

NSTEXT_TABLE MethodEntry sTextAreaMethods[] = {
    NSTEXT_PAIR(RTFData_QZV, setRTFData_QZV, "RTFDataQZV as Memoryblock", kFlagDesktop),
    NSTEXT_METHOD(GetTextAreaNSTextViewQZV, "NSTextViewQZV as NSTextViewQZV", kFlagDesktop),
    NSTEXT_METHOD(GetTextAreaNSTextFieldQZV, "NSTextFieldQZV as NSTextFieldQZV", kFlagDesktop),
};

NSTEXT_TABLE MethodEntry sLabelMethods[] = {
    NSTEXT_METHOD(GetStatictextNSTextFieldQZV, "NSTextFieldQZV as NSTextFieldQZV", kFlagDesktop),
};

NSTEXT_TABLE MethodEntry sSearchFieldMethods[] = {
    NSTEXT_METHOD(GetSearchFieldNSSearchFieldQZV, "NSSearchFieldQZV as NSSearchFieldQZV",
                  kFlagDesktop),
};

}  // namespace

// clang-format off
NSTEXT_TABLE ClassDefinition gDesktopTextAreaExtension = {
    .version     = kCurrentRecordVersion,
    .name        = "DesktopTextArea",
    .methods     = sTextAreaMethods,
    .methodCount = std::size(sTextAreaMethods),
    .flags       = kFlagDesktop,
};
// clang-format on

// clang-format off
NSTEXT_TABLE ClassDefinition gDesktopTextFieldExtension = {
    .version     = kCurrentRecordVersion,
    .name        = "DesktopTextField",
    .methods     = sTextFieldMethods,
    .methodCount = std::size(sTextFieldMethods),
    .flags       = kFlagDesktop,
};
// clang-format on

// clang-format off
NSTEXT_TABLE ClassDefinition gDesktopLabelExtension = {
    .version     = kCurrentRecordVersion,
    .name        = "DesktopLabel",
    .methods     = sLabelMethods,
    .methodCount = std::size(sLabelMethods),
    .flags       = kFlagDesktop,
};
// clang-format on

// clang-format off
NSTEXT_TABLE ClassDefinition gDesktopSearchFieldExtension = {
    .version     = kCurrentRecordVersion,
    .name        = "DesktopSearchField",
    .methods     = sSearchFieldMethods,
    .methodCount = std::size(sSearchFieldMethods),
    .flags       = kFlagDesktop,
};
// clang-format on

// clang-format off
NSTEXT_TABLE ClassDefinition gTextAreaExtension = {
    .version     = kCurrentRecordVersion,
    .name        = "TextArea",
    .methods     = sTextAreaMethods,
    .methodCount = std::size(sTextAreaMethods),
    .flags       = kFlagDesktop,
};
// clang-format on

// clang-format off
NSTEXT_TABLE ClassDefinition gTextFieldExtension = {
    .version     = kCurrentRecordVersion,
    .name        = "TextField",
    .methods     = sTextFieldMethods,
    .methodCount = std::size(sTextFieldMethods),
    .flags       = kFlagDesktop,
};
// clang-format on

// clang-format off
NSTEXT_TABLE ClassDefinition gLabelExtension = {
    .version     = kCurrentRecordVersion,
    .name        = "Label",
    .methods     = sLabelMethods,
    .methodCount = std::size(sLabelMethods),
    .flags       = kFlagDesktop,
};
// clang-format on

// clang-format off
NSTEXT_TABLE ClassDefinition gSearchFieldExtension = {
    .version     = kCurrentRecordVersion,
    .name        = "SearchField",
    .methods     = sSearchFieldMethods,
    .methodCount = std::size(sSearchFieldMethods),
    .flags       = kFlagDesktop,
};
// clang-format on

// "Statictext" with a lower-case second "t", as the host names the class.
// clang-format off
NSTEXT_TABLE ClassDefinition gStatictextExtension = {
    .version     = kCurrentRecordVersion,
    .name        = "Statictext",
    .methods     = sLabelMethods,
    .methodCount = std::size(sLabelMethods),
    .flags       = kFlagDesktop,
};
// clang-format on

}  // namespace nstext
