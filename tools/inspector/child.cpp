/*
 * Runs a piece of work in a separate process and gathers what comes back on two pipes, one for
 * framed messages and one for plain output. RunChild exists once for Windows and once for the
 * other systems, with the same loop: drain both pipes into a Collector, see whether the child has
 * ended, then check the deadline. Draining comes first because the messages themselves move the
 * deadline. At the end the child's job or process group is killed and the exit status becomes an
 * outcome. ChildSetup is the other half, run in the child, and takes back out the arguments that
 * RunChild appended.
 */
#include "tools/inspector/child.h"

#include "hostsim/processes.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <cstdio>
#include <cstdlib>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace inspector {

namespace {

using Clock = std::chrono::steady_clock;

// A steady clock, so a change of the system time neither shortens nor extends a step. Fractions of
// a millisecond are cut off.
Clock::time_point After(double seconds) {
  return Clock::now() + std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// What the parent does with the bytes of each pipe as they come.
class Collector {
 public:
  // Result, limits and callback are held by reference, so they must outlive the collector; in
  // RunChild they do.
  Collector(ChildResult& result, const ChildLimits& limits,
            const std::function<void(const Message&)>& onMessage)
      : result_(result), limits_(limits), onMessage_(onMessage), deadline_(After(limits.stepSeconds)) {}

  void report(const char* bytes, std::size_t n) {
    if (result_.channelGarbled) return;
    buffer_.append(bytes, n);
    std::vector<Message> messages;
    if (!DecodeMessages(buffer_, messages)) result_.channelGarbled = true;
    // This also runs when decoding failed: the whole messages ahead of the malformed one are still
    // delivered, and later calls return at once.
    for (Message& m : messages) {
      // The step's time counts from when the parent decodes the message, not from when the child
      // sent it.
      if (!m.empty() && m[0] == "begin") deadline_ = After(limits_.stepSeconds);
      // The callback comes before the move, which would leave it an emptied message.
      if (onMessage_) onMessage_(m);
      result_.messages.push_back(std::move(m));
    }
  }
  void output(const char* bytes, std::size_t n) {
    // The output never grows past the limit, so this cannot go below zero. With 65000 bytes held
    // and 1000 arriving, 536 are kept and 464 are counted as dropped.
    const std::size_t room = kMostOutputBytes - result_.output.size();
    result_.output.append(bytes, n < room ? n : room);
    if (n > room) result_.outputDropped += n - room;
  }
  bool late() const { return Clock::now() > deadline_; }

 private:
  ChildResult& result_;
  const ChildLimits& limits_;
  const std::function<void(const Message&)>& onMessage_;
  std::string buffer_;
  Clock::time_point deadline_;
};

// The value of `--name=` in `args`, removed from them; "" when absent.
std::string Take(std::vector<std::string>& args, const std::string& name) {
  const std::string prefix = "--" + name + "=";
  for (auto it = args.begin(); it != args.end(); ++it)
    if (it->compare(0, prefix.size(), prefix) == 0) {
      // The value is copied out before erase destroys the string it comes from. Only the first
      // match is removed.
      std::string value = it->substr(prefix.size());
      args.erase(it);
      return value;
    }
  return "";
}

}  // namespace

std::vector<std::string> ChildSetup(const std::vector<std::string>& given) {
  std::vector<std::string> args = given;
  const std::string channel = Take(args, "channel");
  const std::string temp = Take(args, "temp");
  if (!channel.empty()) Channel::Open(static_cast<std::intptr_t>(std::strtoll(channel.c_str(), nullptr, 10)));
  if (!temp.empty()) {
#if defined(_WIN32)
    // The C runtime keeps its own copy of the environment, which SetEnvironmentVariableA does not
    // change, so both are set.
    SetEnvironmentVariableA("TMP", temp.c_str());
    SetEnvironmentVariableA("TEMP", temp.c_str());
    _putenv_s("TMP", temp.c_str());
    _putenv_s("TEMP", temp.c_str());
#else
    setenv("TMPDIR", temp.c_str(), 1);
#endif
  }
  return args;
}

#if defined(_WIN32)

namespace {
std::string systemMessage(DWORD code) {
  char buffer[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                           0, buffer, sizeof buffer, nullptr);
  std::string text(buffer, n);
  // The system's text ends in a full stop and a line break, which would spoil a message it is
  // embedded in.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  if (text.empty()) text = "error " + std::to_string(code);
  return text;
}

// Reads the last error itself, so it must be called before any clean-up that could replace that
// error.
ChildResult failed(const std::string& what) {
  ChildResult result;
  result.outcome = ChildResult::kFailed;
  result.problem = what + ": " + systemMessage(GetLastError());
  return result;
}

// Reads what the pipe holds now, without waiting; false once it is closed.
bool drain(HANDLE pipe, Collector& collector, bool report) {
  char buffer[65536];
  while (true) {
    DWORD available = 0;
    // Peeking first matters because ReadFile on an empty pipe would block the loop and with it the
    // deadline. The peek fails once the pipe is empty and its writers are gone.
    if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
    if (available == 0) return true;
    DWORD got = 0;
    if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &got, nullptr))
      return false;
    if (report)
      collector.report(buffer, got);
    else
      collector.output(buffer, got);
  }
}
}  // namespace

ChildResult RunChild(ChildWork, const std::vector<std::string>& args, const ChildLimits& limits,
                     const std::function<void(const Message&)>& onMessage) {
  char self[MAX_PATH];
  DWORD selfLength = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (selfLength == 0 || selfLength >= MAX_PATH) return failed("cannot find the inspector's own path");

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE reportRead = nullptr, reportWrite = nullptr, outRead = nullptr, outWrite = nullptr;
  if (!CreatePipe(&reportRead, &reportWrite, &inherit, 0)) return failed("cannot create a pipe");
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) {
    ChildResult failure = failed("cannot create a pipe");
    CloseHandle(reportRead);
    CloseHandle(reportWrite);
    return failure;
  }
  // Both ends were created inheritable; the reading ends are the parent's alone, so the child must
  // not receive them.
  SetHandleInformation(reportRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);

  std::string command = hostsim::QuoteWindowsArgument(self) + " --child";
  for (const auto& arg : args) command += " " + hostsim::QuoteWindowsArgument(arg);
  // An inherited handle has the same value in the child, so its number is all the child needs.
  command += " " + hostsim::QuoteWindowsArgument("--channel=" + std::to_string(reinterpret_cast<std::intptr_t>(reportWrite)));
  if (!limits.tempDir.empty()) command += " " + hostsim::QuoteWindowsArgument("--temp=" + limits.tempDir);

  // The whole tree ends with the job.
  HANDLE job = hostsim::NewKillOnCloseJob();
  STARTUPINFOA startup = hostsim::StartupWithOutput(outWrite);
  PROCESS_INFORMATION process{};
  ChildResult result;
  auto closeAll = [&] {
    CloseHandle(reportRead);
    CloseHandle(outRead);
    if (job) CloseHandle(job);
  };
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                      nullptr, &startup, &process)) {
    ChildResult failure = failed("cannot create the child process");
    CloseHandle(reportWrite);
    CloseHandle(outWrite);
    closeAll();
    return failure;
  }
  // The child is still suspended here, so it is in the job before it can start any process of its
  // own.
  if (job) AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  // While the parent held these writing ends, the pipes would never report that they are closed.
  CloseHandle(reportWrite);
  CloseHandle(outWrite);

  Collector collector(result, limits, onMessage);
  bool reportOpen = true, outOpen = true, ended = false;
  while (true) {
    if (reportOpen) reportOpen = drain(reportRead, collector, true);
    if (outOpen) outOpen = drain(outRead, collector, false);
    DWORD waited = WaitForSingleObject(process.hProcess, 10);
    if (waited == WAIT_FAILED) {
      ChildResult failure = failed("cannot wait for the child process");
      if (job) TerminateJobObject(job, 1);
      TerminateProcess(process.hProcess, 1);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
      closeAll();
      return failure;
    }
    // Checked before the deadline, so a child that ended in time but is noticed late still counts
    // as ended.
    if (waited == WAIT_OBJECT_0) {
      ended = true;
    } else if (collector.late()) {
      if (job) TerminateJobObject(job, 1);
      TerminateProcess(process.hProcess, 1);
      WaitForSingleObject(process.hProcess, INFINITE);
      result.outcome = ChildResult::kTimedOut;
      ended = true;
    }
    if (ended) {
      // Bytes written between the last drain and the child's end are still in the pipes.
      if (reportOpen) drain(reportRead, collector, true);
      if (outOpen) drain(outRead, collector, false);
      if (job) TerminateJobObject(job, 1);  // what the child left running
      break;
    }
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  closeAll();
  if (result.outcome == ChildResult::kTimedOut) return result;
  // A process ended by an unhandled exception has the exception's code as its exit code; an
  // ordinary code such as 3 falls below this range.
  if (code >= 0xC0000000 || code == 0x80000003) {
    result.outcome = ChildResult::kCrashed;
    result.signal = hostsim::WindowsExceptionName(code);
  } else {
    result.exitCode = static_cast<int>(code);
  }
  return result;
}

#else

namespace {
// Takes the error as a number because the close calls made before it may change errno.
ChildResult failed(const std::string& what, int error) {
  ChildResult result;
  result.outcome = ChildResult::kFailed;
  result.problem = what + ": " + strerror(error);
  return result;
}

// Reads what the descriptor holds now, without waiting, at most `most`
// bytes; false once it is closed or failing.
bool drain(int fd, Collector& collector, bool report, std::size_t most = ~std::size_t{0}) {
  char buffer[65536];
  std::size_t total = 0;
  while (total < most) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      total += static_cast<std::size_t>(got);
      if (report)
        collector.report(buffer, static_cast<std::size_t>(got));
      else
        collector.output(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    // An empty pipe gives EAGAIN and counts as open; a read of 0 bytes means that no writer is
    // left.
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;
}
}  // namespace

ChildResult RunChild(ChildWork work, const std::vector<std::string>& args, const ChildLimits& limits,
                     const std::function<void(const Message&)>& onMessage) {
  ChildResult result;
  int report[2], out[2];
  // Close-on-exec keeps the pipes out of programs the child starts, while a plain fork still
  // passes them on.
  if (pipe2(report, O_CLOEXEC) != 0) return failed("cannot create a pipe", errno);
  if (pipe2(out, O_CLOEXEC) != 0) {
    const int error = errno;
    close(report[0]);
    close(report[1]);
    return failed("cannot create a pipe", error);
  }
  // Text still buffered here would be copied by fork and written a second time by the child, into
  // the captured output.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid < 0) {
    const int error = errno;
    for (int fd : {report[0], report[1], out[0], out[1]}) close(fd);
    return failed("cannot create the child process", error);
  }
  if (pid == 0) {
    // A group of its own lets kill(-pid) reach the child's descendants without touching the
    // parent.
    setpgid(0, 0);
    dup2(out[1], STDOUT_FILENO);
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) dup2(null, STDIN_FILENO);
    close(out[0]);
    close(out[1]);
    close(report[0]);
    if (limits.mostFileBytes) {
      // rlim_t may be narrower than 64 bits, so the value is capped before the cast.
      const auto bytes = static_cast<rlim_t>(
          std::min<std::uint64_t>(limits.mostFileBytes, std::numeric_limits<rlim_t>::max()));
      rlimit most{bytes, bytes};
      setrlimit(RLIMIT_FSIZE, &most);
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
    }
    std::vector<std::string> childArgs = args;
    childArgs.push_back("--channel=" + std::to_string(report[1]));
    if (!limits.tempDir.empty()) childArgs.push_back("--temp=" + limits.tempDir);
    const int code = work(childArgs);
    std::fflush(stdout);
    std::fflush(stderr);
    // _exit skips the exit handlers and static destructors inherited from the parent; it also
    // skips flushing, hence the two calls above.
    _exit(code);
  }
  setpgid(pid, pid);  // also here, so that the group exists whoever runs first
  close(report[1]);
  close(out[1]);
  // drain reads until nothing is left, which needs non-blocking reads. The child's writing ends
  // are not affected.
  fcntl(report[0], F_SETFL, O_NONBLOCK);
  fcntl(out[0], F_SETFL, O_NONBLOCK);

  Collector collector(result, limits, onMessage);
  bool reportOpen = true, outOpen = true;
  int status = 0, failure = 0;
  const char* failedTo = "";
  while (true) {
    // poll ignores a negative descriptor. A closed pipe left in the list would report its hang-up
    // at once every time and make the loop spin.
    pollfd fds[2] = {{reportOpen ? report[0] : -1, POLLIN, 0}, {outOpen ? out[0] : -1, POLLIN, 0}};
    const int ready = poll(fds, 2, 20);
    if (ready < 0 && errno != EINTR) {
      failure = errno, failedTo = "cannot read from the child process";
      break;
    }
    if (reportOpen && fds[0].revents) reportOpen = drain(report[0], collector, true);
    if (outOpen && fds[1].revents) outOpen = drain(out[0], collector, false);
    const pid_t waited = waitpid(pid, &status, WNOHANG);
    if (waited < 0 && errno != EINTR) {
      failure = errno, failedTo = "cannot wait for the child process";
      break;
    }
    if (waited == pid) {
      // Done: what it wrote before it ended, then whatever it left running.
      if (reportOpen) drain(report[0], collector, true, 16u << 20);
      // A descendant may go on writing after the child has ended, so both last drains have a
      // limit.
      if (outOpen) drain(out[0], collector, false, 1u << 20);
      kill(-pid, SIGKILL);
      break;
    }
    if (collector.late()) {
      kill(-pid, SIGKILL);
      // The child may have moved to another group, so it is killed by its own number too, then
      // reaped.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.outcome = ChildResult::kTimedOut;
      // The messages sent before the kill still count, as they tell how far the child came.
      drain(report[0], collector, true, 16u << 20);
      break;
    }
  }
  close(report[0]);
  close(out[0]);
  if (failure) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // This is a fresh result: messages collected so far are not in it, though the callback has
    // already seen them.
    return failed(failedTo, failure);
  }
  // Must come before the status is read, or the parent's own SIGKILL would be reported as a crash.
  if (result.outcome == ChildResult::kTimedOut) return result;
  if (WIFSIGNALED(status)) {
    result.outcome = ChildResult::kCrashed;
    result.signal = std::string("signal ") + std::to_string(WTERMSIG(status)) + " (" +
                    strsignal(WTERMSIG(status)) + ")";
  } else {
    result.exitCode = WEXITSTATUS(status);
  }
  return result;
}

#endif

}  // namespace inspector
