#include "tools/inspector/child.h"

#include <chrono>
#include <cstdio>
#include <thread>

#if defined(_WIN32)
#include <windows.h>
#else
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace inspector {

std::string QuoteWindowsArgument(const std::string& arg) {
  std::string out = "\"";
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
  out.append(2 * backslashes, '\\');
  return out + "\"";
}

#if defined(_WIN32)

namespace {
std::string systemMessage(DWORD code) {
  char buffer[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                           0, buffer, sizeof buffer, nullptr);
  std::string text(buffer, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  if (text.empty()) text = "error " + std::to_string(code);
  return text;
}

ChildResult failed(const std::string& what) {
  ChildResult result;
  result.outcome = ChildResult::kFailed;
  result.problem = what + ": " + systemMessage(GetLastError());
  return result;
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
  DWORD selfLength = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (selfLength == 0 || selfLength >= MAX_PATH) return failed("cannot find the inspector's own path");
  std::string command = QuoteWindowsArgument(self) + " --child";
  for (const auto& arg : childArgs) command += " " + QuoteWindowsArgument(arg);

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return failed("cannot create a pipe");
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
    ChildResult failure = failed("cannot create the child process");
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    return failure;
  }
  CloseHandle(writeEnd);
  DWORD readError = 0;
  std::thread reader([&] {
    char buffer[4096];
    DWORD got = 0;
    while (true) {
      if (!ReadFile(readEnd, buffer, sizeof buffer, &got, nullptr)) {
        DWORD error = GetLastError();
        if (error != ERROR_BROKEN_PIPE) readError = error;  // a broken pipe is the end
        break;
      }
      if (got == 0) break;
      result.output.append(buffer, got);
    }
  });
  DWORD waited = WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeoutSeconds * 1000));
  if (waited == WAIT_FAILED) {
    ChildResult failure = failed("cannot wait for the child process");
    TerminateProcess(process.hProcess, 1);
    reader.join();
    CloseHandle(readEnd);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return failure;
  }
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
  if (readError) {
    ChildResult failure;
    failure.outcome = ChildResult::kFailed;
    failure.problem = "cannot read from the child process: " + systemMessage(readError);
    return failure;
  }
  if (code >= 0xC0000000) {
    result.outcome = ChildResult::kCrashed;
    result.signal = exceptionName(code);
  } else {
    result.exitCode = static_cast<int>(code);
  }
  return result;
}

#else

namespace {
ChildResult failed(const std::string& what, int error) {
  ChildResult result;
  result.outcome = ChildResult::kFailed;
  result.problem = what + ": " + strerror(error);
  return result;
}
}  // namespace

ChildResult RunChild(int (*work)(const std::vector<std::string>&),
                     const std::vector<std::string>& childArgs, double timeoutSeconds) {
  ChildResult result;
  int out[2];
  if (pipe(out) != 0) return failed("cannot create a pipe", errno);
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid < 0) {
    int error = errno;
    close(out[0]);
    close(out[1]);
    return failed("cannot create the child process", error);
  }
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
  int failure = 0;           // errno of a failed read or wait
  const char* failedTo = "";
  while (true) {
    if (open) {
      pollfd fd{out[0], POLLIN, 0};
      int ready = poll(&fd, 1, 20);
      if (ready < 0 && errno != EINTR) {
        failure = errno, failedTo = "cannot read from the child process";
        break;
      }
      if (ready > 0) {
        char buffer[4096];
        ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got > 0) {
          result.output.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
          open = false;
        } else if (errno != EINTR && errno != EAGAIN) {
          failure = errno, failedTo = "cannot read from the child process";
          break;
        }
      }
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!exited) {
      pid_t waited = waitpid(pid, &status, WNOHANG);
      if (waited == pid) {
        exited = true;
      } else if (waited < 0 && errno != EINTR) {
        failure = errno, failedTo = "cannot wait for the child process";
        break;
      }
    }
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
  if (failure) {
    if (!exited) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    return failed(failedTo, failure);
  }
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
