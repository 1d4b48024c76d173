// Diagnostics log: single lines to the debug channel, and the debug switch.
//
// LogError lines are always written. Trace lines are written by callers only
// after testing Debugging() before each line; the trace forms themselves
// never look at the switch.
#pragma once

#include <cstdint>

#if defined(__GNUC__)
#define NSTEXT_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define NSTEXT_PRINTF(fmt, args)
#endif

namespace nstext {

inline constexpr int kLineCapacity = 4096;  // bytes, terminating zero included
inline constexpr const char* kTracePrefix = "QZV Debug: ";

// The printed form of a missing text wherever a message names one.
inline const char* Text(const char* text) { return text ? text : "nil"; }

// Formats like printf; text beyond 4095 characters is cut. Never allocates.
void LogError(const char* format, ...) noexcept NSTEXT_PRINTF(1, 2);

extern unsigned char gDebugSwitch;
inline bool Debugging() { return gDebugSwitch != 0; }

// Accessors of the shared property `Debugging`.
bool GetDebugging() noexcept;
void SetDebugging(std::uint32_t value) noexcept;  // on when the low byte is not zero

// Turns the switch on when QZVDEBUG is "1", "true" or "yes" (any case, whole
// value); never turns it off.
void ApplyDebugEnvironment() noexcept;

void Trace(const char* text) noexcept;
void TraceWith(const char* label, const char* text) noexcept;
void TracePair(const char* label, const char* first, const char* second) noexcept;
void TraceInt(const char* label, std::int32_t value) noexcept;
void TraceUInt(const char* label, std::uint32_t value) noexcept;
void TraceInt64(const char* label, std::int64_t value) noexcept;
void TraceDouble(const char* label, double value) noexcept;
void TracePointer(const char* label, const void* pointer) noexcept;

}  // namespace nstext
