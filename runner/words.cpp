// What the runner says, the same on every system: quoting, crashes, the
// deadline, and removing a folder.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "runner/runner.h"

#if !defined(_WIN32)
#include <string.h>
#endif

namespace runner {

// Supplies the wording, time limits and folder removal that the rest of the runner relies on. On
// Windows, Run quotes each argument here, polls a Deadline between reads, and asks IsCrashCode
// before naming the code. Only a Deadline keeps state between calls.
std::string QuoteWindowsArgument(const std::string& arg) {
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled, and the quote escaped; any
    // other backslashes stand for themselves.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

// The breakpoint code lies below the range, so it is tested by itself; an exit code of -1
// (0xFFFFFFFF) counts as a crash.
bool IsCrashCode(std::uint32_t code) { return code >= 0xC0000000u || code == 0x80000003u; }

std::string CrashCodeName(std::uint32_t code) {
  switch (code) {
    case 0xC0000005: return "access violation (0xC0000005)";
    case 0xC00000FD: return "stack overflow (0xC00000FD)";
    case 0xC0000094: return "integer division by zero (0xC0000094)";
    case 0xC000001D: return "illegal instruction (0xC000001D)";
    case 0xC0000409: return "stack buffer overrun (0xC0000409)";
    case 0x80000003: return "breakpoint (0x80000003)";
  }
  char text[48];
  std::snprintf(text, sizeof text, "exception 0x%08lX", static_cast<unsigned long>(code));
  return text;
}

std::string SignalName(int signal) {
  std::string name;
#if !defined(_WIN32)
  if (const char* text = strsignal(signal)) name = text;
#endif
  return "signal " + std::to_string(signal) + (name.empty() ? "" : ", " + name);
}

std::string HostCrashed(const std::string& whose, const std::string& crash) {
  return whose + " simulated host itself crashed (" + crash + ")";
}

std::string HostDefect(const std::string& whose) {
  return "not the plugin: a defect of " + whose + ", which its authors would like to hear of";
}

namespace {
std::int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
}  // namespace

Deadline::Deadline(double seconds) : seconds_(seconds), end_(0) { restart(); }

void Deadline::restart() {
  // Zero or negative seconds store 0, which the other methods read as no limit.
  end_ = seconds_ > 0 ? Now() + static_cast<std::int64_t>(seconds_ * 1e9) : 0;
}

bool Deadline::passed() const { return end_ && Now() >= end_; }

int Deadline::millisecondsLeft() const {
  if (!end_) return -1;
  // Adding 1 keeps a wait from ending early: 0.4 ms left gives 1, not 0.
  const std::int64_t left = (end_ - Now()) / 1000000 + 1;
  return left <= 0 ? 0 : left > 3600000 ? 3600000 : static_cast<int>(left);
}

void RemoveTree(const std::string& path) {
  // A TempFolder that could not be made passes an empty path from its destructor.
  if (path.empty()) return;
  // Failures are dropped, so the Windows janitor checks for the folder itself and retries.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

}  // namespace runner
