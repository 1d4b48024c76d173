// Running the plugin's start-up in a child process, so that a plugin that
// crashes or hangs cannot take the inspector with it.
#pragma once

#include <string>
#include <vector>

namespace inspector {

struct ChildResult {
  // kFailed: the child could not be created, waited for or read.
  enum Outcome { kExited, kCrashed, kTimedOut, kFailed } outcome = kExited;
  int exitCode = 0;        // kExited
  std::string signal;      // kCrashed: the signal or exception, in words
  std::string problem;     // kFailed: what failed, with the system's message
  std::string output;      // what the child wrote to standard output
};

// One argument of a Windows command line, quoted so that the C runtime's
// splitting gives it back unchanged: in quotes, each quote escaped, and
// backslashes doubled where they precede a quote (or the closing quote).
std::string QuoteWindowsArgument(const std::string& arg);

// Runs `work(childArgs)` in a child process and waits at most
// `timeoutSeconds`. Linux forks; Windows starts this executable again as
// `self --child childArgs...`, whose main must hand them to `work`.
ChildResult RunChild(int (*work)(const std::vector<std::string>& args),
                     const std::vector<std::string>& childArgs, double timeoutSeconds);

}  // namespace inspector
