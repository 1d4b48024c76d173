/*
 * Turns diagnostic messages into single lines and passes them to the platform's writer. The trace
 * forms add a common prefix and replace null texts, then all go through LogError, which formats
 * into a stack buffer. The debug switch is one shared atomic that starts off and is changed by the
 * property setter or the environment; nothing that writes a line here tests it.
 */
#include "core/log.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/platform.h"
#include "interface/types.h"

namespace nstext {

std::atomic<unsigned char> gDebugSwitch{0};

void LogError(const char* format, ...) noexcept {
  // One byte beyond the line's capacity lets the seam append its "\n".
  char line[kLineCapacity + 1] = {};
  va_list args;
  va_start(args, format);
  // The limit is kLineCapacity, not the array size: at most 4095 characters and a zero, which
  // leaves the last byte spare.
  std::vsnprintf(line, kLineCapacity, format, args);
  va_end(args);
  platform::WriteLine(line, std::strlen(line));
}

bool GetDebugging() noexcept { return Debugging(); }
void SetDebugging(std::uint32_t value) noexcept {
  gDebugSwitch.store(IsTrue(value) ? 1 : 0, std::memory_order_relaxed);
}

void ApplyDebugEnvironment() noexcept {
  char value[8];
  // An unset variable leaves the switch as it was.
  if (!platform::ReadEnvironment("QZVDEBUG", value, sizeof value)) return;
  if (EqualsIgnoringAsciiCase(value, "1") || EqualsIgnoringAsciiCase(value, "true") ||
      EqualsIgnoringAsciiCase(value, "yes"))
    gDebugSwitch.store(1, std::memory_order_relaxed);
}

// The text is passed as an argument, never as the format, so a percent sign in it prints as it
// stands.
void Trace(const char* text) noexcept { LogError("%s%s", kTracePrefix, Text(text)); }
void TraceWith(const char* label, const char* text) noexcept {
  LogError("%s%s %s", kTracePrefix, Text(label), Text(text));
}
void TracePair(const char* label, const char* first, const char* second) noexcept {
  LogError("%s%s %s, %s", kTracePrefix, Text(label), Text(first), Text(second));
}
void TraceInt(const char* label, std::int32_t value) noexcept {
  LogError("%s%s %d", kTracePrefix, Text(label), value);
}
void TraceUInt(const char* label, std::uint32_t value) noexcept {
  LogError("%s%s %u", kTracePrefix, Text(label), value);
}
void TraceInt64(const char* label, std::int64_t value) noexcept {
  LogError("%s%s %" PRId64, kTracePrefix, Text(label), value);
}
void TraceDouble(const char* label, double value) noexcept {
  LogError("%s%s %f", kTracePrefix, Text(label), value);
}
// Sixteen upper-case hex digits on both systems (glibc's %p would print
// "(nil)" or "0x...").
void TracePointer(const char* label, const void* pointer) noexcept {
  // Widened to 64 bits to match the format on any target; null prints as sixteen zeros.
  LogError("%s%s %016" PRIX64, kTracePrefix, Text(label),
           static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)));
}

}  // namespace nstext
