// The four text controls (classic and desktop records) and their IDE
// placeholder drawing.
#pragma once

#include "interface/records.h"

namespace nstext {

extern ControlDefinition gNSTextViewControlQZV;
extern ControlDefinition gNSTextFieldControlQZV;
extern ControlDefinition gNSSecureTextFieldControlQZV;
extern ControlDefinition gNSSearchFieldControlQZV;
extern ControlDefinition gDesktopNSTextViewControlQZV;
extern ControlDefinition gDesktopNSTextFieldControlQZV;
extern ControlDefinition gDesktopNSSecureTextFieldControlQZV;
extern ControlDefinition gDesktopNSSearchFieldControlQZV;

// In the IDE, put the family's drawing callbacks into slots 2 and 12 of the
// behaviour table its classic and desktop records share.
namespace textview {
void InstallPlaceholderDrawing();
}
namespace searchfield {
void InstallPlaceholderDrawing();
}
namespace textfield {
void InstallPlaceholderDrawing();
}
namespace securefield {
void InstallPlaceholderDrawing();
}

}  // namespace nstext
