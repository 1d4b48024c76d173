/*
 * Starts work in a child process and gathers what it reports, and prepares the child at its start.
 * RunChild describes the launch; while it runs, a hook decodes the channel's bytes, hands each
 * message on and keeps it, and at the end the runner's outcome becomes a ChildResult. In the
 * child, ChildSetup opens the channel before it installs the crash handlers, because those send on
 * it.
 */
#include "tools/inspector/child.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "hostsim/host.h"
#include "runner/runner.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace inspector {

namespace {

// The value of `--name=` in `args`, removed from them; "" when absent.
std::string Take(std::vector<std::string>& args, const std::string& name) {
  const std::string prefix = "--" + name + "=";
  for (auto it = args.begin(); it != args.end(); ++it)
    if (it->compare(0, prefix.size(), prefix) == 0) {
      // Copied before the erase, which invalidates the iterator.
      std::string value = it->substr(prefix.size());
      args.erase(it);
      return value;
    }
  return "";
}

// A crash outside the plugin's code is the simulated host's own: the parent
// is told before the child dies of it.
void TellOfHostCrash() {
  if (!hostsim::InPluginCode())
    Channel::SendInHandler("host-crashed", hostsim::EntryPointUnderWay());
}

#if defined(_WIN32)
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS*) {
  TellOfHostCrash();
  // The exception stays unhandled, so the system still ends the process with it.
  return EXCEPTION_CONTINUE_SEARCH;
}
#else
void OnCrash(int sig) {
  TellOfHostCrash();
  // The default action comes back first; otherwise the raise would enter this handler again,
  // without end.
  signal(sig, SIG_DFL);
  raise(sig);  // at once (SA_NODEFER): the child ends of the same signal
}
#endif

void WatchForHostCrashes() {
#if defined(_WIN32)
  SetUnhandledExceptionFilter(OnUnhandledException);
#else
  struct sigaction action {};
  action.sa_handler = OnCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_NODEFER;
  for (int sig : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT}) sigaction(sig, &action, nullptr);
#endif
}

}  // namespace

std::vector<std::string> ChildSetup(const std::vector<std::string>& given) {
  std::vector<std::string> args = given;
  const std::string channel = Take(args, "channel");
  // Without the argument the channel stays closed and sends do nothing.
  if (!channel.empty())
    Channel::Open(static_cast<std::intptr_t>(std::strtoll(channel.c_str(), nullptr, 10)));
  WatchForHostCrashes();
  return args;
}

ChildResult RunChild(ChildWork work, const std::vector<std::string>& args,
                     const ChildLimits& limits,
                     const std::function<void(const Message&)>& onMessage) {
  ChildResult result;
  runner::Launch launch;
#if defined(_WIN32)
  (void)work;
  const std::string self = runner::SelfPath();
  if (self.empty()) {
    result.outcome = ChildResult::kFailed;
    result.problem = "cannot find the inspector's own path";
    return result;
  }
  // Windows starts this executable again, whose main hands the arguments
  // to ChildMain; its standard error is kept with its output.
  launch.command = {self, "--child"};
  launch.captureStderr = true;
#else
  launch.work = work;
  launch.captureStderr = false;
  launch.endDescendants = true;
#endif
  launch.command.insert(launch.command.end(), args.begin(), args.end());
  launch.channelFlag = "--channel=";
  launch.tempDir = limits.tempDir;
  launch.folder = limits.folder;
  launch.seconds = limits.stepSeconds;
  launch.mostFileBytes = limits.mostFileBytes;
  launch.mostOutputBytes = kMostOutputBytes;
  // Lives as long as the run, so that a message split between two reads is completed by the later
  // one.
  std::string buffer;
  runner::Hooks hooks;
  hooks.channel = [&](const char* bytes, std::size_t n, runner::Deadline& deadline) {
    // After a malformed message the start of the next is unknown, so later bytes are ignored.
    if (result.channelGarbled) return;
    buffer.append(bytes, n);
    std::vector<Message> messages;
    // No return here: the messages decoded before the malformed one are still handled below.
    if (!DecodeMessages(buffer, messages)) result.channelGarbled = true;
    for (Message& m : messages) {
      // A message may have no fields at all, hence the test before m[0].
      if (!m.empty() && m[0] == "begin") deadline.restart();
      // Called before the move below, which empties m.
      if (onMessage) onMessage(m);
      result.messages.push_back(std::move(m));
    }
  };
  runner::Result ran = runner::Run(launch, hooks);
  result.output = std::move(ran.output);
  result.outputDropped = ran.outputDropped;
  switch (ran.outcome) {
    // The outcome is kExited from the start, so only the code is set.
    case runner::Result::kExited: result.exitCode = ran.exitCode; break;
    case runner::Result::kCrashed:
      result.outcome = ChildResult::kCrashed;
      result.signal = ran.signal;
      break;
    case runner::Result::kHung: result.outcome = ChildResult::kTimedOut; break;
    case runner::Result::kInterrupted: result.outcome = ChildResult::kInterrupted; break;
    case runner::Result::kNotRun:
      result.outcome = ChildResult::kFailed;
      result.problem = ran.problem;
      break;
  }
  return result;
}

}  // namespace inspector
