// What the tools that run a plugin in a child process of their own (the
// inspector, the test kit) say about starting and ending one, the same on
// every system they run on.
#pragma once

#include <cstdint>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace hostsim {

// One argument of a Windows command line, quoted so that the child's C
// runtime reads it back as it was: in double quotes, with the backslashes
// before a quote (and at the end) doubled and the quote escaped.
std::string QuoteWindowsArgument(const std::string& arg);

// A Windows process's exit code that is an exception's, by name: "access
// violation (0xC0000005)", ...; "exception 0x........" for any other.
std::string WindowsExceptionName(std::uint32_t code);

#if defined(_WIN32)
// A job object that ends every process in it when its last handle closes;
// null where none can be made.
HANDLE NewKillOnCloseJob();

// Start-up information that gives the child `output` as its standard output
// and error, and this process's standard input.
STARTUPINFOA StartupWithOutput(HANDLE output);
#endif

}  // namespace hostsim
