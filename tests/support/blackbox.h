// What the black-box suites share: the plugin's control records, trace and
// journal lines as the suites compare them, and the QZVDEBUG values.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "hostsim/host.h"

namespace testsupport {

// Trace lines as written: the prefix, then the text.
inline std::vector<std::string> Traced(std::initializer_list<std::string> texts) {
  std::vector<std::string> lines;
  for (const std::string& text : texts) lines.push_back("QZV Debug: " + text);
  return lines;
}

// An address as the trace writes it: sixteen upper-case hex digits.
inline std::string Hex16(const void* pointer) {
  char text[32];
  std::snprintf(text, sizeof text, "%016llX",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)));
  return text;
}

using Lines = std::vector<std::string>;

// The plugin's control records, the classic ones first.
inline const char* const kControls[] = {
    "NSTextViewControlQZV",
    "NSTextFieldControlQZV",
    "NSSecureTextFieldControlQZV",
    "NSSearchFieldControlQZV",
    "DesktopNSTextViewControlQZV",
    "DesktopNSTextFieldControlQZV",
    "DesktopNSSecureTextFieldControlQZV",
    "DesktopNSSearchFieldControlQZV",
};

// A handle as the journal writes it.
inline std::string Hex(const void* p) { return hostsim::hex(reinterpret_cast<std::uintptr_t>(p)); }

// The journal as "Name(args)"; the calls named `opaque` show their arguments
// as <string>, for handles that are the host's own.
inline Lines Journal(const hostsim::Host& host, const std::string& opaque = {}) {
  Lines calls;
  for (const auto& call : host.calls())
    calls.push_back(call.name + "(" + (call.name == opaque ? "<string>" : call.args) + ")");
  return calls;
}

// QZVDEBUG values and whether each switches the trace on at start-up.
struct DebugValue {
  const char* value;  // null: not set
  bool on;
};
// The long ones reach the plugin's buffer for the value (8 bytes with its
// end): one that just fits, one as long as the buffer, one past it.
// clang-format off
inline constexpr DebugValue kDebugValues[] = {
    {"1", true},      {"true", true}, {"True", true}, {"YES", true}, {"yes", true},
    {"yes ", false},  {" 1", false},  {"0", false},   {"on", false}, {"no", false},
    {"", false},      {"truex", false}, {nullptr, false},
    {"1234567", false}, {"12345678", false}, {"123456789", false},
    {"1111111111111111111111111111111111111111111111111111111111111111", false},
};
// clang-format on

}  // namespace testsupport
