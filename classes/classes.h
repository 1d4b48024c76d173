// The declared text classes, the extensions of the host's text controls, and
// the stub callbacks they share with the controls.
#pragma once

#include <cstdint>

#include "interface/members.h"
#include "interface/records.h"

namespace nstext {

// Flags words of the class records and their members. Bit 0x2 of the
// property flags and the bits of the Debugging property beyond ConsoleSafe
// are the host's; the plugin hands them on unchanged.
inline constexpr std::uint32_t kClassFlags = kFlagDesktop;           // 0x200
inline constexpr std::uint32_t kMethodFlags = kFlagDesktop;          // 0x200
inline constexpr std::uint32_t kPropertyFlags = kFlagDesktop | 0x2;  // 0x202
inline constexpr std::uint32_t kDebuggingFlags = 0x26;

// Where a 64-bit host places the instance data of a class without
// superclass, for a host that leaves a record's forSystemUse at 0: past its
// object header. The fallback belongs to that header; a 32-bit host that
// leaves forSystemUse at 0 gets no fixed offset (see LayoutManagerHandle).
inline constexpr HostWord kDefaultInstanceDataOffset = 48;
inline constexpr bool kHasDefaultInstanceDataOffset = kDataModel64;

// Shared stubs. They read no argument (the host passes the instance first,
// then the declared parameters) and keep no state.
HostInteger ReturnZero() noexcept;        // 0: nil, a null string, 0
std::int64_t ReturnZeroInt64() noexcept;  // 0 for a declared Int64, on every data model
void DoNothing() noexcept;
bool ReturnFalse() noexcept;
double ReturnZeroDouble() noexcept;
// Raises PlatformNotSupportedException "NSView class is Mac only." and
// returns; writes no trace.
void RaiseViewMacOnly() noexcept;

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
