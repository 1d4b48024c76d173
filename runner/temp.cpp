// A private temporary folder, and the janitor that removes it when its
// owner dies first.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "runner/internal.h"
#include "runner/runner.h"

#if defined(_WIN32)
#include <windows.h>

#include <cstdlib>
#include <cstring>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace runner {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& stem) {
  static std::atomic<unsigned> counter{0};
  std::error_code error;
  const fs::path base = fs::temp_directory_path(error);
  if (error) {
    problem_ = "no temporary folder: " + error.message();
    return;
  }
#if defined(_WIN32)
  const unsigned long id = GetCurrentProcessId();
#else
  const unsigned long id = static_cast<unsigned long>(getpid());
#endif
  for (int tries = 0; tries < 1000 && path_.empty(); ++tries) {
    // A random part too: under Wine process ids repeat from run to run, and
    // a run that was killed may have left its folder.
    char random[16];
    std::snprintf(random, sizeof random, "%08x", static_cast<unsigned>(std::random_device{}()));
    const fs::path candidate =
        base / (stem + "-" + std::to_string(id) + "-" + std::to_string(counter++) + "-" + random);
    if (fs::create_directory(candidate, error))
      path_ = candidate.string();
    else if (error && !fs::exists(candidate))
      break;  // not merely taken (a process ids' reuse)
  }
  if (path_.empty()) {
    problem_ = "cannot create a folder in " + base.string() + (error ? ": " + error.message() : "");
    return;
  }
#if !defined(_WIN32)
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace, error);
#endif
}

TempFolder::~TempFolder() {
  RemoveTree(path_);
  if (guardPipe_ < 0) return;
#if defined(_WIN32)
  CloseHandle(reinterpret_cast<HANDLE>(guardPipe_));  // the janitor finds the folder gone, and ends
  WaitForSingleObject(janitor_, 10000);
  CloseHandle(janitor_);
#else
  const int pipe = static_cast<int>(guardPipe_);
  const pid_t janitor = static_cast<pid_t>(internal::ForgetGuard(pipe));
  close(pipe);  // the janitor finds the folder gone, and ends
  while (janitor > 0 && waitpid(janitor, nullptr, 0) < 0 && errno == EINTR) {
  }
#endif
}

#if defined(_WIN32)

namespace {

constexpr char kJanitorFlag[] = "--runner-janitor";

// The janitor's process, started with no console (no Ctrl-C reaches it),
// out of any job this process is in, and holding no handle but its pipe's.
HANDLE StartJanitor(const std::string& self, HANDLE pipe, const std::string& folder) {
  std::string command = QuoteWindowsArgument(self) + " " + kJanitorFlag + " " +
                        std::to_string(reinterpret_cast<std::intptr_t>(pipe)) + " " +
                        QuoteWindowsArgument(folder);
  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  std::string storage(size, '\0');
  auto* list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage.data());
  const bool listed = size && InitializeProcThreadAttributeList(list, 1, 0, &size) &&
                      UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, &pipe,
                                                sizeof pipe, nullptr, nullptr);
  STARTUPINFOEXA startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;  // none: nothing of this process's output
  startup.lpAttributeList = listed ? list : nullptr;
  const DWORD flags =
      DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP | (listed ? EXTENDED_STARTUPINFO_PRESENT : 0);
  PROCESS_INFORMATION process{};
  bool started = false;
  // In a job that allows no breakaway, the janitor shares this process's.
  for (const DWORD leave : {DWORD{CREATE_BREAKAWAY_FROM_JOB}, DWORD{0}})
    started =
        started || CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, flags | leave,
                                  nullptr, nullptr, &startup.StartupInfo, &process);
  if (listed) DeleteProcThreadAttributeList(list);
  if (!started) return nullptr;
  CloseHandle(process.hThread);
  return process.hProcess;
}

}  // namespace

void TempFolder::guard() {
  if (path_.empty() || guardPipe_ >= 0) return;
  const std::string self = SelfPath();
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE read = nullptr, write = nullptr;
  if (self.empty() || !CreatePipe(&read, &write, &inherit, 0)) return;
  SetHandleInformation(write, HANDLE_FLAG_INHERIT, 0);
  janitor_ = StartJanitor(self, read, path_);
  CloseHandle(read);
  if (!janitor_) {
    CloseHandle(write);
    return;
  }
  guardPipe_ = reinterpret_cast<std::intptr_t>(write);
}

void TempFolder::watchGroup(long) {}  // the job ends the child's processes with this one

// The janitor: waits until its pipe's write end is closed (its owner has
// ended, however), then removes the folder, trying again while what ran
// in it (ended with its owner's jobs) still holds a file.
void ServeAsJanitor(int argc, char** argv) {
  if (argc != 4 || std::strcmp(argv[1], kJanitorFlag) != 0) return;
  SetConsoleCtrlHandler(nullptr, TRUE);
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const auto pipe = reinterpret_cast<HANDLE>(std::strtoll(argv[2], nullptr, 10));
  char buffer[64];
  DWORD got = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr)) {
  }
  const std::string folder = argv[3];
  for (int tries = 0; tries < 200; ++tries) {
    RemoveTree(folder);
    if (GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES) break;
    Sleep(50);
  }
  ExitProcess(0);
}

#else

namespace {

// The janitor: waits until every write end of its pipe is closed (its
// owner has ended, however), then ends the groups it was told of and
// removes the folder. It reads "<group>\n" lines.
[[noreturn]] void Janitor(int pipe, const std::string& path) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT}) signal(sig, SIG_IGN);
  const int null = open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd)
    if (null >= 0) dup2(null, fd);
  for (int fd = 3; fd < 1024; ++fd)
    if (fd != pipe) close(fd);
  long groups[64];
  int count = 0;
  long value = 0;
  char buffer[256];
  for (;;) {
    const ssize_t got = read(pipe, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] >= '0' && buffer[i] <= '9') {
        value = value * 10 + (buffer[i] - '0');
      } else {
        if (value > 1) groups[count++ % 64] = value;
        value = 0;
      }
    }
  }
  for (int i = 0; i < count && i < 64; ++i) kill(static_cast<pid_t>(-groups[i]), SIGKILL);
  RemoveTree(path);
  _exit(0);
}

}  // namespace

void TempFolder::guard() {
  if (path_.empty() || guardPipe_ >= 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  const pid_t pid = fork();
  if (pid < 0) {
    close(ends[0]);
    close(ends[1]);
    return;
  }
  if (pid == 0) {
    close(ends[1]);
    setpgid(0, 0);  // out of reach of what ends the owner's group
    Janitor(ends[0], path_);
  }
  setpgid(pid, pid);  // also here: out of the group before this returns
  close(ends[0]);
  guardPipe_ = ends[1];
  internal::RememberGuard(ends[1], pid);
}

void TempFolder::watchGroup(long group) {
  if (guardPipe_ < 0) return;
  const std::string line = std::to_string(group) + "\n";
  ssize_t ignored = write(static_cast<int>(guardPipe_), line.data(), line.size());
  (void)ignored;
}

void ServeAsJanitor(int, char**) {}

#endif

}  // namespace runner
