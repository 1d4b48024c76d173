// A child on Linux: forked into a process group of its own, which ends
// with it; its output and channel read through pipes; waited for on a
// process descriptor where the kernel has them, so that nothing idles.
#if !defined(_WIN32)
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "runner/internal.h"
#include "runner/runner.h"

extern char** environ;

namespace runner {

// --- the janitors' pipes ----------------------------------------------------------

namespace internal {
namespace {
std::mutex gGuardsMutex;
std::map<int, long>& Guards() {
  static auto* guards = new std::map<int, long>;
  return *guards;
}
}  // namespace

void RememberGuard(int pipe, long janitor) {
  std::lock_guard<std::mutex> lock(gGuardsMutex);
  Guards()[pipe] = janitor;
}
long ForgetGuard(int pipe) {
  std::lock_guard<std::mutex> lock(gGuardsMutex);
  auto it = Guards().find(pipe);
  if (it == Guards().end()) return -1;
  const long pid = it->second;
  Guards().erase(it);
  return pid;
}
bool IsJanitor(long pid) {
  std::lock_guard<std::mutex> lock(gGuardsMutex);
  for (const auto& [pipe, janitor] : Guards())
    if (janitor == pid) return true;
  return false;
}
// In a forked child: no lock (another thread may have held it at the fork).
void CloseGuards() {
  for (const auto& [pipe, janitor] : Guards()) close(pipe);
}
}  // namespace internal

// --- being told to stop -----------------------------------------------------------

namespace {

volatile std::sig_atomic_t gStop = 0;
int gWake[2] = {-1, -1};  // the handler writes a byte, so that a wait wakes
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

void OnStop(int signal) {
  const int saved = errno;
  if (!gStop) gStop = signal;
  if (gWake[1] >= 0) {
    const char byte = 1;
    ssize_t ignored = write(gWake[1], &byte, 1);
    (void)ignored;
  }
  errno = saved;
}

}  // namespace

void CatchStopSignals() {
  if (gWake[0] < 0 && pipe2(gWake, O_CLOEXEC | O_NONBLOCK) != 0) gWake[0] = gWake[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait returns
  for (int sig : kStopSignals) sigaction(sig, &action, nullptr);
}

int StopSignal() { return gStop; }

void ExitIfStopped() {
  const int sig = gStop;
  if (!sig) return;
  std::fflush(nullptr);
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

// --- this program -------------------------------------------------------------------

std::string SelfPath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  return std::string(path, static_cast<std::size_t>(length));
}

namespace {

// --- the environment ----------------------------------------------------------------

bool Matches(const std::string& pattern, const char* entry) {
  const char* equals = std::strchr(entry, '=');
  const std::string name(entry,
                         equals ? static_cast<std::size_t>(equals - entry) : std::strlen(entry));
  if (!pattern.empty() && pattern.back() == '*')
    return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return name == pattern;
}

// This process's environment with the launch's changes, as "NAME=VALUE".
std::vector<std::string> ChildEnvironment(const Launch& launch) {
  std::vector<std::pair<std::string, std::optional<std::string>>> edits = launch.environment;
  if (!launch.tempDir.empty()) edits.push_back({"TMPDIR", launch.tempDir});
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) {
    bool keep = true;
    for (const auto& [name, value] : edits)
      if (Matches(name, *e)) keep = false;
    if (keep) out.push_back(*e);
  }
  for (const auto& [name, value] : edits)
    if (value && (name.empty() || name.back() != '*')) out.push_back(name + "=" + *value);
  return out;
}

// --- descendants ---------------------------------------------------------------------

// The processes whose parent is this one, but the janitors.
std::vector<pid_t> Children() {
  std::vector<pid_t> children;
  const pid_t self = getpid();
  DIR* proc = opendir("/proc");
  if (!proc) return children;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end) continue;
    char path[64], text[512];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) continue;
    text[n] = '\0';
    // pid (name) state ppid ...: the name may hold anything, but not after its last ')'.
    const char* close = std::strrchr(text, ')');
    char state = 0;
    long parent = 0;
    if (close && std::sscanf(close + 1, " %c %ld", &state, &parent) == 2 && parent == self &&
        !internal::IsJanitor(pid))
      children.push_back(static_cast<pid_t>(pid));
  }
  closedir(proc);
  return children;
}

// Ends every child of this process (and, as this process is their
// subreaper, every descendant that they leave behind), round by round.
void EndDescendants() {
  for (int round = 0; round < 1000; ++round) {
    const std::vector<pid_t> children = Children();
    if (children.empty()) return;
    for (pid_t pid : children) {
      kill(-pid, SIGKILL);  // a group it leads, too
      kill(pid, SIGKILL);
    }
    for (pid_t pid : children)
      while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
  }
}

int OpenProcessDescriptor(pid_t pid) {
#if defined(SYS_pidfd_open)
  const long fd = syscall(SYS_pidfd_open, pid, 0);
  if (fd >= 0) fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
  return static_cast<int>(fd);
#else
  (void)pid;
  return -1;
#endif
}

class Reader {
 public:
  Reader(const Launch& launch, const Hooks& hooks, Result& result, Deadline& deadline)
      : launch_(launch), hooks_(hooks), result_(result), deadline_(deadline) {}

  // Reads what `fd` holds now, without waiting, at most `most` bytes;
  // false once it is closed or failing.
  bool drain(int fd, bool channel, std::size_t most = std::numeric_limits<std::size_t>::max()) {
    char buffer[65536];
    std::size_t total = 0;
    while (total < most) {
      const ssize_t got = read(fd, buffer, sizeof buffer);
      if (got > 0) {
        total += static_cast<std::size_t>(got);
        take(buffer, static_cast<std::size_t>(got), channel);
        continue;
      }
      if (got < 0 && errno == EINTR) continue;
      return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
  }

 private:
  void take(const char* bytes, std::size_t n, bool channel) {
    internal::Take(launch_, hooks_, result_, deadline_, bytes, n, channel);
  }

  const Launch& launch_;
  const Hooks& hooks_;
  Result& result_;
  Deadline& deadline_;
};

Result NotRun(const std::string& what, int error) {
  Result result;
  result.outcome = Result::kNotRun;
  result.problem = what + ": " + std::strerror(error);
  return result;
}

}  // namespace

Result Run(const Launch& launch, const Hooks& hooks) {
  Result result;
  if (gStop) {
    result.outcome = Result::kInterrupted;
    return result;
  }
  if (launch.command.empty() && !launch.work) {
    result.problem = "no command";
    return result;
  }
  int out[2], channel[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0) return NotRun("cannot create a pipe", errno);
  const bool withChannel = !launch.channelFlag.empty();
  if (withChannel && pipe2(channel, O_CLOEXEC) != 0) {
    const int error = errno;
    close(out[0]);
    close(out[1]);
    return NotRun("cannot create a pipe", error);
  }
  // Everything the child needs, made before the fork: after it, a child of
  // a process with threads may only make system calls.
  std::vector<std::string> args = launch.command;
  if (withChannel) args.push_back(launch.channelFlag + std::to_string(channel[1]));
  std::vector<std::string> environment = ChildEnvironment(launch);
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (launch.endDescendants) {
#if defined(PR_SET_CHILD_SUBREAPER)
    prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0);
#endif
  }
  const pid_t parent = getpid();
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    const int error = errno;
    for (int fd : {out[0], out[1], channel[0], channel[1], null})
      if (fd >= 0) close(fd);
    return NotRun("cannot create the child process", error);
  }
  if (pid == 0) {
    setpgid(0, 0);  // a group of its own, ended as a whole
#if defined(PR_SET_PDEATHSIG)
    prctl(PR_SET_PDEATHSIG, SIGKILL, 0, 0, 0);  // and with this process
#endif
    if (getppid() != parent) _exit(127);
    for (int sig : kStopSignals) signal(sig, SIG_DFL);
    if (gWake[0] >= 0) close(gWake[0]), close(gWake[1]);
    internal::CloseGuards();
    dup2(out[1], STDOUT_FILENO);
    if (launch.captureStderr) dup2(out[1], STDERR_FILENO);
    if (null >= 0) dup2(null, STDIN_FILENO);
    if (withChannel) {
      // The channel's end stays open across an exec.
      close(channel[0]);
      fcntl(channel[1], F_SETFD, 0);
    }
    if (launch.mostFileBytes) {
      const auto bytes = static_cast<rlim_t>(
          std::min<std::uint64_t>(launch.mostFileBytes, std::numeric_limits<rlim_t>::max()));
      rlimit most{bytes, bytes};
      setrlimit(RLIMIT_FSIZE, &most);
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
    }
    if (launch.work) {
      environ = envp.data();
      const int code = launch.work(args);
      std::fflush(nullptr);
      _exit(code);
    }
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  setpgid(pid, pid);  // also here, so that the group exists whoever runs first
  if (launch.folder) launch.folder->watchGroup(pid);
  close(out[1]);
  if (withChannel) close(channel[1]);
  if (null >= 0) close(null);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  if (withChannel) fcntl(channel[0], F_SETFL, O_NONBLOCK);
  const int process = OpenProcessDescriptor(pid);

  Deadline deadline(launch.seconds);
  Reader reader(launch, hooks, result, deadline);
  bool outOpen = true, channelOpen = withChannel;
  int status = 0, failure = 0;
  const char* failedTo = "";
  bool ended = false;
  while (!ended) {
    pollfd fds[4] = {{channelOpen ? channel[0] : -1, POLLIN, 0},
                     {outOpen ? out[0] : -1, POLLIN, 0},
                     {process, POLLIN, 0},
                     {gWake[0], POLLIN, 0}};
    // With a process descriptor the wait needs no timeout but the
    // deadline's; without one, the child's end is asked for every 10 ms.
    int timeout = deadline.millisecondsLeft();
    if (process < 0 && (timeout < 0 || timeout > 10)) timeout = 10;
    const int ready = poll(fds, 4, timeout);
    ++result.wakeups;
    if (ready < 0 && errno != EINTR) {
      failure = errno, failedTo = "cannot read from the child process";
      break;
    }
    if (channelOpen && fds[0].revents) channelOpen = reader.drain(channel[0], true);
    if (outOpen && fds[1].revents) outOpen = reader.drain(out[0], false);
    if (gStop) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      result.outcome = Result::kInterrupted;
      break;
    }
    const pid_t waited = waitpid(pid, &status, WNOHANG);
    if (waited < 0 && errno != EINTR) {
      failure = errno, failedTo = "cannot wait for the child process";
      break;
    }
    if (waited == pid) {
      // Done: what it wrote before it ended, then whatever it left running.
      if (channelOpen) reader.drain(channel[0], true, 16u << 20);
      if (outOpen) reader.drain(out[0], false, 1u << 20);
      ended = true;
      result.outcome = Result::kExited;
    } else if (deadline.passed()) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (channelOpen) reader.drain(channel[0], true, 16u << 20);
      if (outOpen) reader.drain(out[0], false, 1u << 20);
      result.outcome = Result::kHung;
      break;
    }
  }
  kill(-pid, SIGKILL);  // what the child left running in its group
  if (launch.endDescendants) EndDescendants();
  close(out[0]);
  if (withChannel) close(channel[0]);
  if (process >= 0) close(process);
  if (failure) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    Result failed = NotRun(failedTo, failure);
    failed.output = std::move(result.output);
    return failed;
  }
  if (result.outcome != Result::kExited) return result;
  if (WIFSIGNALED(status)) {
    result.outcome = Result::kCrashed;
    result.signal = SignalName(WTERMSIG(status));
  } else {
    result.exitCode = WEXITSTATUS(status);
  }
  return result;
}

}  // namespace runner

#endif  // !_WIN32
