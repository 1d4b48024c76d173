// Diagnostics log: single lines to the debug channel, and the debug switch.
//
// Neither LogError nor the trace forms look at the switch: every call writes
// its line, and whether a line waits for the switch is up to the caller.
// Callback traces (entry, arguments, results) go through Debug(), which reads
// the switch at each line, so a change takes effect at the next one. Findings
// about faulty records, failed allocations and a faulty plugin name are
// written whatever the switch, through LogError or through a trace form
// (which still puts "QZV Debug: " first). The start-up line goes through
// LogError, but only while the switch is on.
#pragma once

#include <atomic>
#include <cstdint>

#if defined(__GNUC__)
#define NSTEXT_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define NSTEXT_PRINTF(fmt, args)
#endif

namespace nstext {

inline constexpr int kLineCapacity = 4096;  // bytes, terminating zero included
inline constexpr const char* kTracePrefix = "QZV Debug: ";

// A line whose wording, a misspelling included, is kept exactly as the
// host's users have always seen it: not to be corrected.
constexpr const char* AsUsersSawIt(const char* text) { return text; }

// The printed form of a missing text wherever a message names one.
inline const char* Text(const char* text) { return text ? text : "nil"; }

// Formats like printf; text beyond 4095 characters is cut. Never allocates.
void LogError(const char* format, ...) noexcept NSTEXT_PRINTF(1, 2);

// The debug switch, 0 or 1. Host threads may test it while another sets it;
// relaxed order is enough, since no other data is published through it.
extern std::atomic<unsigned char> gDebugSwitch;
inline bool Debugging() { return gDebugSwitch.load(std::memory_order_relaxed) != 0; }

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

// The one form of a trace line that waits for the switch, read at this very
// line: `Debug(TraceWith, "toggleBold", "start")` writes the line while the
// switch is on, and nothing else.
template <class... Parameters, class... Arguments>
inline void Debug(void (*form)(Parameters...) noexcept, Arguments... arguments) noexcept {
  if (Debugging()) form(arguments...);
}

}  // namespace nstext
