// The declared text classes, the extensions of the host's text controls, and
// the stub callbacks they share with the controls.
#pragma once

#include <cstdint>

#include "registry/records.h"

namespace nstext {

// Shared stubs. They read no argument; the host passes the instance first.
std::int64_t ReturnZero();
void DoNothing();
bool ReturnFalse();
double ReturnZeroDouble();
void RaiseViewMacOnly();

// Class records, registered in start-up order.
extern ClassDefinition gNSTextQZV;
extern ClassDefinition gNSTextFieldQZV;
extern ClassDefinition gNSTextStorageQZV;
extern ClassDefinition gNSTextViewQZV;
extern ClassDefinition gNSSecureTextFieldQZV;
extern ClassDefinition gNSSearchFieldQZV;
extern ClassDefinition gNSLayoutManagerQZV;
extern ClassDefinition gNSTextContainerQZV;
extern ClassDefinition gNSTextFinderQZV;

// The shared property `Debugging` of NSTextQZV, which every generated
// extension module uses by reference.
extern PropertyEntry gDebuggingProperty[1];

// Extension records of the host's own controls, named after the host class.
extern ClassDefinition gDesktopTextAreaExtension;
extern ClassDefinition gDesktopTextFieldExtension;
extern ClassDefinition gDesktopLabelExtension;
extern ClassDefinition gDesktopSearchFieldExtension;
extern ClassDefinition gTextAreaExtension;
extern ClassDefinition gTextFieldExtension;
extern ClassDefinition gLabelExtension;
extern ClassDefinition gSearchFieldExtension;
extern ClassDefinition gStatictextExtension;

}  // namespace nstext
