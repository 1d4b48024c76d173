/*
 * Defines the eight control records with nothing but a record version and a name, plus four
 * placeholder installers whose bodies are empty. The records are plain mutable globals that other
 * code reaches through the extern declarations in the header. Calling an installer here changes no
 * record and no behaviour table.
 */
#include "controls/controls.h"

namespace nstext {

// Members left out of a designated initializer take their default member initializer or, without
// one, are zeroed. No data size, event array or behaviour table is set here.
ControlDefinition gNSTextViewControlQZV = {.version = kCurrentRecordVersion,
                                           .name = "NSTextViewControlQZV"};
ControlDefinition gNSTextFieldControlQZV = {.version = kCurrentRecordVersion,
                                            .name = "NSTextFieldControlQZV"};
ControlDefinition gNSSecureTextFieldControlQZV = {.version = kCurrentRecordVersion,
                                                  .name = "NSSecureTextFieldControlQZV"};
ControlDefinition gNSSearchFieldControlQZV = {.version = kCurrentRecordVersion,
                                              .name = "NSSearchFieldControlQZV"};
ControlDefinition gDesktopNSTextViewControlQZV = {.version = kCurrentRecordVersion,
                                                  .name = "DesktopNSTextViewControlQZV"};
ControlDefinition gDesktopNSTextFieldControlQZV = {.version = kCurrentRecordVersion,
                                                   .name = "DesktopNSTextFieldControlQZV"};
ControlDefinition gDesktopNSSecureTextFieldControlQZV = {
    .version = kCurrentRecordVersion, .name = "DesktopNSSecureTextFieldControlQZV"};
ControlDefinition gDesktopNSSearchFieldControlQZV = {.version = kCurrentRecordVersion,
                                                     .name = "DesktopNSSearchFieldControlQZV"};

namespace textview { void InstallPlaceholderDrawing() {} }
namespace searchfield { void InstallPlaceholderDrawing() {} }
namespace textfield { void InstallPlaceholderDrawing() {} }
namespace securefield { void InstallPlaceholderDrawing() {} }

}  // namespace nstext
