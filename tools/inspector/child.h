// Running the plugin in a child process, so that a plugin that crashes,
// hangs, forks, prints or closes its standard output cannot take the
// inspector with it or fool it.
//
// The child runs on the process runner (runner/runner.h): a report channel
// of its own (channel.h) and a private temporary directory; its standard
// output (and on Windows its standard error) is captured as the plugin's
// output. It runs in a process group (Linux) or job (Windows) of its own,
// which is ended as a whole at the timeout and as soon as the child is
// done; on Linux the inspector is the subreaper of the child's descendants
// and ends every one left, also one that left the group or the session.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runner/runner.h"
#include "tools/inspector/channel.h"

namespace inspector {

struct ChildLimits {
  // Seconds the child may go on without beginning a new step: the deadline
  // restarts at every message whose first field is "begin".
  double stepSeconds = 20;
  // The child's temporary directory (TMPDIR, or TMP and TEMP on Windows),
  // and the guarded folder it lies in, whose janitor is told of the child.
  std::string tempDir;
  runner::TempFolder* folder = nullptr;
  // Linux: the most bytes the child may write into any one file.
  std::uint64_t mostFileBytes = 0;  // 0: no limit
};

struct ChildResult {
  // kFailed: the child could not be created, waited for or read;
  // kInterrupted: the inspector was told to stop (runner::CatchStopSignals).
  enum Outcome { kExited, kCrashed, kTimedOut, kFailed, kInterrupted } outcome = kExited;
  int exitCode = 0;                 // kExited
  std::string signal;               // kCrashed: the signal or exception, in words
  std::string problem;              // kFailed: what failed, with the system's message
  std::vector<Message> messages;    // everything the child sent, in order
  bool channelGarbled = false;      // a malformed message ended the reading
  std::string output;               // the child's standard output, at most kMostOutputBytes
  std::uint64_t outputDropped = 0;  // bytes beyond that
};

inline constexpr std::size_t kMostOutputBytes = 64 * 1024;

// The child's work: called with the arguments, after ChildSetup.
using ChildWork = int (*)(const std::vector<std::string>& args);

// Runs `work(args)` in a child and waits for it, calling `onMessage` with
// each message as it arrives. Linux forks; Windows starts this executable
// again as `self --child args...`, whose main must hand them to ChildMain.
ChildResult RunChild(ChildWork work, const std::vector<std::string>& args,
                     const ChildLimits& limits,
                     const std::function<void(const Message&)>& onMessage = {});

// In the child, first of all: opens the channel that RunChild passed
// (--channel=), and returns the other arguments.
std::vector<std::string> ChildSetup(const std::vector<std::string>& args);

}  // namespace inspector
