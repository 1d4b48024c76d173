#include "classes/classes.h"

namespace nstext {

std::int64_t ReturnZero() { return 0; }
void DoNothing() {}
bool ReturnFalse() { return false; }
double ReturnZeroDouble() { return 0.0; }
void RaiseViewMacOnly() {}

PropertyEntry gDebuggingProperty[1] = {};

ClassDefinition gNSTextQZV = {.version = kCurrentRecordVersion, .name = "NSTextQZV"};
ClassDefinition gNSTextFieldQZV = {.version = kCurrentRecordVersion, .name = "NSTextFieldQZV"};
ClassDefinition gNSTextStorageQZV = {.version = kCurrentRecordVersion, .name = "NSTextStorageQZV"};
ClassDefinition gNSTextViewQZV = {.version = kCurrentRecordVersion, .name = "NSTextViewQZV"};
ClassDefinition gNSSecureTextFieldQZV = {.version = kCurrentRecordVersion,
                                         .name = "NSSecureTextFieldQZV"};
ClassDefinition gNSSearchFieldQZV = {.version = kCurrentRecordVersion, .name = "NSSearchFieldQZV"};
ClassDefinition gNSLayoutManagerQZV = {.version = kCurrentRecordVersion,
                                       .name = "NSLayoutManagerQZV"};
ClassDefinition gNSTextContainerQZV = {.version = kCurrentRecordVersion,
                                       .name = "NSTextContainerQZV"};
ClassDefinition gNSTextFinderQZV = {.version = kCurrentRecordVersion, .name = "NSTextFinderQZV"};

}  // namespace nstext
