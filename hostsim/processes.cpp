/*
 * Helps to launch child processes and report how they ended: it quotes arguments for a Windows
 * command line, words exception codes and, on Windows, prepares a job and startup data.
 */
#include "hostsim/processes.h"

#include <cstdio>

namespace hostsim {

std::string QuoteWindowsArgument(const std::string& arg) {
  std::string out = "\"";
  // Counts backslashes not yet written, as the next character decides their number: two before a
  // quote become five, two before a letter stay two.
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
  // A trailing run meets the closing quote, so it is doubled to keep that quote from being
  // escaped.
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

std::string WindowsExceptionName(std::uint32_t code) {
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

#if defined(_WIN32)
HANDLE NewKillOnCloseJob() {
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  if (job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    // Closing the last job handle ends its processes, so it must stay open while they run.
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info);
  }
  return job;
}

STARTUPINFOA StartupWithOutput(HANDLE output) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  startup.hStdError = output;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  return startup;
}
#endif

}  // namespace hostsim
