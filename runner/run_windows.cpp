// A child on Windows (also under Wine): started suspended inside a job
// that ends every process in it when its last handle closes; its output
// and channel read through pipes.
#if defined(_WIN32)
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/internal.h"
#include "runner/runner.h"

namespace runner {

namespace internal {
void RememberGuard(int, long) {}
long ForgetGuard(int) { return -1; }
bool IsJanitor(long) { return false; }
void CloseGuards() {}
}  // namespace internal

namespace {

volatile LONG gStop = 0;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  const bool interrupt = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT;
  InterlockedCompareExchange(&gStop, interrupt ? SIGINT : SIGTERM, 0);
  // A closed console (a logoff, a shutdown) ends the process as soon as
  // this returns: wait here while the main thread ends the child, cleans up
  // and exits. Should it take too long, the system ends the process, and
  // the folder's janitor cleans up.
  if (!interrupt) Sleep(INFINITE);
  return TRUE;
}

// Ends every process in the job and waits until they are gone (at most a
// few seconds), so that none still holds a file where it ran.
void EndJob(HANDLE job) {
  if (!job) return;
  TerminateJobObject(job, 1);
  for (int tries = 0; tries < 1000; ++tries) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info,
                                   nullptr) ||
        info.ActiveProcesses == 0)
      return;
    Sleep(5);
  }
}

std::string SystemMessage(DWORD code) {
  char buffer[512] = {};
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           code, 0, buffer, sizeof buffer, nullptr);
  std::string text(buffer, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
    text.pop_back();
  if (text.empty()) text = "error " + std::to_string(code);
  return text;
}

Result NotRun(const std::string& what) {
  Result result;
  result.outcome = Result::kNotRun;
  result.problem = what + ": " + SystemMessage(GetLastError());
  return result;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Names are compared as Windows does, without regard to case.
bool Matches(const std::string& pattern, const std::string& entry) {
  const std::string name = Upper(entry.substr(0, entry.find('=', 1)));
  const std::string wanted = Upper(pattern);
  if (!wanted.empty() && wanted.back() == '*')
    return name.compare(0, wanted.size() - 1, wanted, 0, wanted.size() - 1) == 0;
  return name == wanted;
}

// This process's environment with the launch's changes, as an environment
// block ("NAME=VALUE\0...\0").
std::string ChildEnvironment(const Launch& launch) {
  std::vector<std::pair<std::string, std::optional<std::string>>> edits = launch.environment;
  if (!launch.tempDir.empty()) {
    edits.push_back({"TMP", launch.tempDir});
    edits.push_back({"TEMP", launch.tempDir});
  }
  std::vector<std::string> entries;
  if (char* block = GetEnvironmentStringsA()) {
    for (const char* at = block; *at; at += std::strlen(at) + 1) {
      const std::string entry = at;
      bool keep = true;
      for (const auto& [name, value] : edits)
        if (entry[0] != '=' && Matches(name, entry)) keep = false;
      if (keep) entries.push_back(entry);
    }
    FreeEnvironmentStringsA(block);
  }
  for (const auto& [name, value] : edits)
    if (value && (name.empty() || name.back() != '*')) entries.push_back(name + "=" + *value);
  std::string out;
  for (const std::string& e : entries) out += e + '\0';
  return out + '\0';
}

class Reader {
 public:
  Reader(const Launch& launch, const Hooks& hooks, Result& result, Deadline& deadline)
      : launch_(launch), hooks_(hooks), result_(result), deadline_(deadline) {}

  // Reads what the pipe holds now, without waiting; false once it is closed.
  bool drain(HANDLE pipe, bool channel) {
    char buffer[65536];
    while (true) {
      DWORD available = 0;
      if (!PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr)) return false;
      if (available == 0) return true;
      DWORD got = 0;
      if (!ReadFile(pipe, buffer, available < sizeof buffer ? available : sizeof buffer, &got,
                    nullptr))
        return false;
      take(buffer, got, channel);
    }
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

}  // namespace

void CatchStopSignals() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

int StopSignal() { return static_cast<int>(gStop); }

void ExitIfStopped() {
  const int sig = StopSignal();
  if (!sig) return;
  std::fflush(nullptr);
  ExitProcess(128 + sig);
}

std::string SelfPath() {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return "";
  return std::string(self, length);
}

Result Run(const Launch& launch, const Hooks& hooks) {
  Result result;
  if (StopSignal()) {
    result.outcome = Result::kInterrupted;
    return result;
  }
  if (launch.command.empty()) {
    result.problem = "no command";
    return result;
  }
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr, channelRead = nullptr, channelWrite = nullptr;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) return NotRun("cannot create a pipe");
  const bool withChannel = !launch.channelFlag.empty();
  if (withChannel && !CreatePipe(&channelRead, &channelWrite, &inherit, 0)) {
    Result failure = NotRun("cannot create a pipe");
    CloseHandle(outRead);
    CloseHandle(outWrite);
    return failure;
  }
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  if (withChannel) SetHandleInformation(channelRead, HANDLE_FLAG_INHERIT, 0);

  std::string command;
  for (const std::string& arg : launch.command)
    command += (command.empty() ? "" : " ") + QuoteWindowsArgument(arg);
  if (withChannel)
    command +=
        " " + QuoteWindowsArgument(launch.channelFlag +
                                   std::to_string(reinterpret_cast<std::intptr_t>(channelWrite)));
  std::string environment = ChildEnvironment(launch);

  // The whole tree ends with the job.
  HANDLE job = CreateJobObjectA(nullptr, nullptr);
  if (job) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    info.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = outWrite;
  startup.hStdError = launch.captureStderr ? outWrite : GetStdHandle(STD_ERROR_HANDLE);
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  // No error box for a crashing child: it ends with its exception's code.
  const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const BOOL started =
      CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE,
                     CREATE_SUSPENDED | CREATE_NEW_PROCESS_GROUP,  // no console's Ctrl-C reaches it
                     environment.data(), nullptr, &startup, &process);
  SetErrorMode(mode);
  CloseHandle(outWrite);
  if (withChannel) CloseHandle(channelWrite);
  auto closeAll = [&] {
    CloseHandle(outRead);
    if (withChannel) CloseHandle(channelRead);
    if (job) CloseHandle(job);
  };
  if (!started) {
    Result failure = NotRun("cannot create the child process");
    closeAll();
    return failure;
  }
  if (job) AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);

  Deadline deadline(launch.seconds);
  Reader reader(launch, hooks, result, deadline);
  bool outOpen = true, channelOpen = withChannel;
  auto endAll = [&] {
    EndJob(job);
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  };
  while (true) {
    if (channelOpen) channelOpen = reader.drain(channelRead, true);
    if (outOpen) outOpen = reader.drain(outRead, false);
    const DWORD waited = WaitForSingleObject(process.hProcess, 10);
    ++result.wakeups;
    if (waited == WAIT_FAILED) {
      Result failure = NotRun("cannot wait for the child process");
      endAll();
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
      closeAll();
      return failure;
    }
    if (StopSignal()) {  // also when the child ended first, of the same Ctrl-C
      endAll();
      result.outcome = Result::kInterrupted;
    } else if (waited == WAIT_OBJECT_0) {
      result.outcome = Result::kExited;
    } else if (deadline.passed()) {
      endAll();
      result.outcome = Result::kHung;
    } else {
      continue;
    }
    if (channelOpen) reader.drain(channelRead, true);
    if (outOpen) reader.drain(outRead, false);
    EndJob(job);  // what the child left running
    break;
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  closeAll();
  if (result.outcome != Result::kExited) return result;
  if (IsCrashCode(code)) {
    result.outcome = Result::kCrashed;
    result.signal = CrashCodeName(code);
  } else {
    result.exitCode = static_cast<int>(code);
  }
  return result;
}

}  // namespace runner

#endif  // _WIN32
