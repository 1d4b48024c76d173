#include "tools/inspector/child.h"

#include <chrono>
#include <cstdio>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace inspector {

#if defined(_WIN32)

namespace {
std::string quoteArgument(const std::string& arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string exceptionName(DWORD code) {
  switch (code) {
    case 0xC0000005: return "access violation (0xC0000005)";
    case 0xC00000FD: return "stack overflow (0xC00000FD)";
    case 0xC0000094: return "integer division by zero (0xC0000094)";
    case 0xC000001D: return "illegal instruction (0xC000001D)";
    case 0xC0000409: return "stack buffer overrun (0xC0000409)";
  }
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "exception 0x%08lX", static_cast<unsigned long>(code));
  return buffer;
}
}  // namespace

ChildResult RunChild(int (*)(const std::vector<std::string>&),
                     const std::vector<std::string>& childArgs, double timeoutSeconds) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string command = quoteArgument(self) + " --child";
  for (const auto& arg : childArgs) command += " " + quoteArgument(arg);

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  CreatePipe(&readEnd, &writeEnd, &inherit, 0);
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  ChildResult result;
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    result.outcome = ChildResult::kCrashed;
    result.signal = "could not start the child process";
    return result;
  }
  CloseHandle(writeEnd);
  std::thread reader([&] {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr) && got > 0)
      result.output.append(buffer, got);
  });
  DWORD waited = WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutSeconds * 1000));
  if (waited == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    result.outcome = ChildResult::kTimedOut;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  reader.join();
  CloseHandle(readEnd);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (result.outcome == ChildResult::kTimedOut) return result;
  if (code >= 0xC0000000) {
    result.outcome = ChildResult::kCrashed;
    result.signal = exceptionName(code);
  } else {
    result.exitCode = static_cast<int>(code);
  }
  return result;
}

#else

ChildResult RunChild(int (*work)(const std::vector<std::string>&),
                     const std::vector<std::string>& childArgs, double timeoutSeconds) {
  ChildResult result;
  int out[2];
  if (pipe(out) != 0) {
    result.outcome = ChildResult::kCrashed;
    result.signal = "could not create a pipe";
    return result;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    dup2(out[1], STDOUT_FILENO);
    close(out[1]);
    int code = work(childArgs);
    std::fflush(stdout);
    _exit(code);
  }
  close(out[1]);
  auto deadline = std::chrono::steady_clock::now() +
                  std::chrono::milliseconds(static_cast<long>(timeoutSeconds * 1000));
  bool open = true;
  int status = 0;
  bool exited = false;
  while (true) {
    if (open) {
      pollfd fd{out[0], POLLIN, 0};
      if (poll(&fd, 1, 20) > 0) {
        char buffer[4096];
        ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got > 0)
          result.output.append(buffer, static_cast<std::size_t>(got));
        else
          open = false;
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!exited && waitpid(pid, &status, WNOHANG) == pid) exited = true;
    if (exited && !open) break;
    if (std::chrono::steady_clock::now() > deadline) {
      if (!exited) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        result.outcome = ChildResult::kTimedOut;
      }
      break;
    }
  }
  close(out[0]);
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
