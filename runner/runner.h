// Running a child process, written once for every tool that runs something
// it does not trust (the test kit's isolated tests, the inspector's child):
// a deadline, a process group (Linux) or job (Windows) of its own, a
// private temporary folder, its output captured, and one rule, in one
// wording, for what counts as a crash. Whatever the child started is ended
// when it is done, at the deadline, and when this process is told to stop.
//
// It stands on the C++ and system libraries alone.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace runner {

// --- words ----------------------------------------------------------------

// One argument of a Windows command line, quoted so that the child's C
// runtime reads it back as it was: in double quotes, with the backslashes
// before a quote (and at the end) doubled and the quote escaped.
std::string QuoteWindowsArgument(const std::string& arg);

// Whether a Windows process's exit code is an exception's: a crash.
bool IsCrashCode(std::uint32_t code);

// A crash in words, the same on every system: "signal 11, Segmentation
// fault" (Linux), "access violation (0xC0000005)" (Windows; "exception
// 0x........" for a code without a name).
std::string SignalName(int signal);
std::string CrashCodeName(std::uint32_t code);

// A crash of a tool's own simulated host, which is no fault of the plugin
// it runs, in the same words in every tool: HostCrashed("the kit's",
// "signal 11, Segmentation fault") is "the kit's simulated host itself
// crashed (signal 11, Segmentation fault)", and HostDefect("the kit's") is
// "not the plugin: a defect of the kit's, which its authors would like to
// hear of".
std::string HostCrashed(const std::string& whose, const std::string& crash);
std::string HostDefect(const std::string& whose);

// --- a private temporary folder -----------------------------------------------

// A folder of this process's own in the system's temporary folder (TMPDIR;
// TMP or TEMP on Windows), readable by its owner only, removed with
// everything in it when the object goes.
class TempFolder {
 public:
  // "<temporary folder>/<stem>-<process id>-<n>-<random>"; path() is empty (and
  // problem() says why) when none could be made.
  explicit TempFolder(const std::string& stem);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  const std::string& problem() const { return problem_; }

  // A small process of its own, the janitor, removes the folder should
  // this process die without removing it, killed or killed by its own
  // child. Linux: a fork, which also ends the process group of each child
  // run in the folder (see Launch::folder). Windows: this program started
  // again (see ServeAsJanitor), which waits until the jobs that ended with
  // this process have let go of the folder.
  void guard();
  void watchGroup(long group);

 private:
  std::string path_;
  std::string problem_;
  std::intptr_t guardPipe_ = -1;  // the write end of the janitor's pipe (a HANDLE on Windows)
  [[maybe_unused]] void* janitor_ = nullptr;  // Windows: the janitor's process
};

// Windows: a program that guards a folder calls this first thing in main,
// with main's arguments; started as a janitor, it does the janitor's work
// and does not return. Linux: returns at once.
void ServeAsJanitor(int argc, char** argv);

// Removes a file or a folder with everything in it; no error when it is
// not there.
void RemoveTree(const std::string& path);

// --- a child --------------------------------------------------------------

// The time a child may take, restarted by whoever reads its channel.
class Deadline {
 public:
  explicit Deadline(double seconds);
  void restart();
  bool passed() const;
  // Milliseconds until it passes (-1: none), for a wait.
  int millisecondsLeft() const;

 private:
  double seconds_;
  std::int64_t end_;  // steady clock, nanoseconds; 0: none
};

// What to start and how: the command (or work in a forked child), its
// environment and temporary folder, its deadline, what is captured.
struct Launch {
  // The program and its arguments. Linux: a program named without a slash
  // is searched for in PATH. Windows: the command line is quoted from them.
  std::vector<std::string> command;
  // Linux: instead of starting a program, the forked child calls this with
  // `command` (the channel's argument added) and exits with its answer.
  int (*work)(const std::vector<std::string>& args) = nullptr;
  // The child's environment: this process's, with each of these set, or
  // removed where the value is absent; a name ending in '*' removes every
  // variable it begins.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
  // The child's temporary folder (TMPDIR; TMP and TEMP on Windows).
  std::string tempDir;
  // A TempFolder::guard()ed folder that the child's group is told to.
  TempFolder* folder = nullptr;
  // Seconds the child may take; 0: no limit. Restartable (Hooks).
  double seconds = 0;
  // Non-empty: a report channel of the child's own (a pipe), handed to it
  // as the argument `channelFlag` followed by its descriptor (a HANDLE's
  // number on Windows).
  std::string channelFlag;
  // The child's standard error goes with its output (else it is this
  // process's).
  bool captureStderr = true;
  // Linux: the most bytes the child may write into any one file (0: any).
  std::uint64_t mostFileBytes = 0;
  // Linux: this process becomes the subreaper of the child's descendants,
  // and every one of them still running when the child is done is ended,
  // also one that left the child's group or session. (Windows: the job
  // does this always.)
  bool endDescendants = false;
  // The most bytes of output kept; the rest is counted.
  std::size_t mostOutputBytes = 64 * 1024;
};

struct Result {
  enum Outcome {
    kExited,       // exitCode
    kCrashed,      // signal: a signal, or an exception's exit code
    kHung,         // the deadline passed, and the child was ended
    kInterrupted,  // this process was told to stop (CatchStopSignals)
    kNotRun,       // problem: it could not be started, waited for or read
  } outcome = kNotRun;
  int exitCode = 0;
  std::string signal;
  std::string problem;
  std::string output;  // what it wrote, at most mostOutputBytes
  std::uint64_t outputDropped = 0;
  int wakeups = 0;  // how often the wait woke, for tests of idling
};

struct Hooks {
  // Each piece of the channel's bytes as it arrives.
  std::function<void(const char* bytes, std::size_t size, Deadline& deadline)> channel;
  // Each piece of the output as it arrives (also the part not kept).
  std::function<void(const char* bytes, std::size_t size)> output;
};

// Starts the child, reads its channel and output until it is done (or the
// deadline passes, or this process is told to stop), ends whatever it left
// running and says how it ended.
Result Run(const Launch& launch, const Hooks& hooks = {});

// The path of this program ("" when it cannot be found).
std::string SelfPath();

// --- being told to stop ---------------------------------------------------

// SIGINT, SIGTERM and SIGHUP (Windows: the console's Ctrl-C and close)
// no longer end this process at once: the child being run is ended, Run
// answers kInterrupted, and the caller cleans up and then calls
// ExitIfStopped(), which ends the process with the signal's status.
void CatchStopSignals();
// The signal that arrived, or 0.
int StopSignal();
// Ends this process as the signal would have, when one arrived.
void ExitIfStopped();

}  // namespace runner
