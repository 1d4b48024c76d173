// The steps of a test and the child that runs one test on its own.
#include "xojo_plugin_testkit/isolation.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "hostsim/processes.h"
#include "kit/src/internal.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace xojo_plugin_testkit {

namespace {

// Parent and child meet through this variable. RunIsolated sets it to a fresh file's path for the
// child it starts, Step writes its lines there through Note, and InIsolatedChild tests it. Once
// the child has ended, the parent reads the file with ReadSteps, so a crash or a hang can be
// pinned to the step that was under way.
constexpr const char* kResultVariable = "XOJO_TESTKIT_RESULT";

// The child's result file, opened on first use; null outside a child.
std::FILE* ResultFile() {
  // The lambda runs once per process, on the first use, so a later change of the variable has no
  // effect. That holds for a null result too: Note then stays silent for the rest of the process.
  static std::FILE* file = [] {
    const char* path = std::getenv(kResultVariable);
    return path && *path ? std::fopen(path, "ab") : nullptr;
  }();
  return file;
}

void Note(const std::string& line) {
  if (std::FILE* f = ResultFile()) {
    std::fputs((line + "\n").c_str(), f);
    std::fflush(f);  // in the system's hands before the plugin runs
  }
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The step under way and the last one begun, from the result file's
// "begin <step>" and "end" lines.
void ReadSteps(const std::string& text, IsolatedRun& run) {
  // A stack of the steps not yet ended. "begin a", "begin b", "end" leaves a as the step under way
  // and b as the last one begun; an "end" with nothing open is passed over.
  std::vector<std::string> open;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("begin ", 0) == 0) {
      open.push_back(line.substr(6));
      run.lastStep = open.back();
    } else if (line == "end" && !open.empty()) {
      open.pop_back();
    }
  }
  run.step = open.empty() ? "" : open.back();
}

std::string TempPath(const char* stem) { return hostsim::UniqueTempPath(stem, ".txt"); }

}  // namespace

Step::Step(const std::string& what) { Note("begin " + what); }
Step::~Step() { Note("end"); }

bool InIsolatedChild() {
  const char* path = std::getenv(kResultVariable);
  return path && *path;
}

double DefaultIsolationSeconds() {
  const char* text = std::getenv("XOJO_TESTKIT_TIMEOUT");
  // atof gives 0 for text that is no number, so "abc", "0" and "-5" lead to the default of 60
  // seconds, while "2.5" is taken as given.
  double seconds = text ? std::atof(text) : 0;
  return seconds > 0 ? seconds : 60;
}

std::string Describe(const IsolatedRun& run) {
  // Used for a crash and a hang. With no step open the text tells two cases apart: nothing was
  // begun at all, or the last step had already ended.
  const std::string during = run.step.empty()
                                 ? (run.lastStep.empty() ? " before any step" : " outside a step, after " + run.lastStep)
                                 : " during " + run.step;
  switch (run.outcome) {
    case IsolatedRun::kPassed: return "the test passed in its own process";
    case IsolatedRun::kFailed:
      return "the test failed in its own process (status " + std::to_string(run.exitCode) + "):\n" + run.output;
    case IsolatedRun::kCrashed:
      return "the plugin crashed (" + run.signal + ")" + during + "\n" + run.output;
    case IsolatedRun::kHung: return "the plugin hung (ended after the time allowed)" + during + "\n" + run.output;
    case IsolatedRun::kNotRun: return "the test could not run in its own process: " + run.problem;
  }
  return "?";
}

#if defined(_WIN32)

namespace {
}  // namespace

IsolatedRun RunIsolated(const std::vector<std::string>& arguments, double seconds) {
  IsolatedRun run;
  char self[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) {
    run.problem = "cannot find the test's own path";
    return run;
  }
  const std::string resultPath = TempPath("testkit-result");
  const std::string outputPath = TempPath("testkit-output");
  // TRUE makes the output handle inheritable. CreateProcessA's own inherit flag is not enough
  // without it, and the child's output would not reach the file.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) {
    run.problem = "cannot create " + outputPath;
    return run;
  }
  std::string command = hostsim::QuoteWindowsArgument(self);
  for (const std::string& arg : arguments) command += " " + hostsim::QuoteWindowsArgument(arg);
  HANDLE job = hostsim::NewKillOnCloseJob();
  STARTUPINFOA startup = hostsim::StartupWithOutput(output);
  PROCESS_INFORMATION process{};
  // CreateProcessA is given no environment, so the child gets a copy of this process's. The
  // variable is set just before and removed just after, or InIsolatedChild would answer true in
  // the parent.
  SetEnvironmentVariableA(kResultVariable, resultPath.c_str());
  // No error box for a crashing child: it ends with its exception's code.
  UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  // Started suspended so that the child is in the job before it runs. A process it starts then
  // joins the job as well and can be ended with it.
  BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                                nullptr, &startup, &process);
  SetErrorMode(mode);
  SetEnvironmentVariableA(kResultVariable, nullptr);
  CloseHandle(output);
  if (!started) {
    run.problem = "cannot start " + std::string(self);
    if (job) CloseHandle(job);
    DeleteFileA(outputPath.c_str());
    return run;
  }
  if (job) AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  const DWORD waited = WaitForSingleObject(process.hProcess, static_cast<DWORD>(seconds * 1000));
  if (waited != WAIT_OBJECT_0) {
    if (job) TerminateJobObject(job, 1);
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    run.outcome = IsolatedRun::kHung;
  }
  if (job) {
    TerminateJobObject(job, 1);  // what the child left running
    CloseHandle(job);
  }
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (run.outcome != IsolatedRun::kHung) {
    // An unhandled exception's code becomes the exit code of the process, for instance 0xC0000005
    // for an access violation. 0x80000003 lies below that range and is named on its own. Other
    // codes are the test's own status.
    if (code >= 0xC0000000 || code == 0x80000003) {
      run.outcome = IsolatedRun::kCrashed;
      run.signal = hostsim::WindowsExceptionName(code);
    } else {
      run.exitCode = static_cast<int>(code);
      run.outcome = code == 0 ? IsolatedRun::kPassed : IsolatedRun::kFailed;
    }
  }
  ReadSteps(ReadAll(resultPath), run);
  run.output = ReadAll(outputPath);
  DeleteFileA(resultPath.c_str());
  DeleteFileA(outputPath.c_str());
  return run;
}

#else

// XOJO_TESTKIT_EMULATOR: the command, in words separated by blanks, that
// runs the test binary (for instance "qemu-arm -L /usr/arm-linux-gnueabihf").
static std::vector<std::string> EmulatorWords() {
  std::vector<std::string> words;
  const char* text = std::getenv("XOJO_TESTKIT_EMULATOR");
  std::istringstream in(text ? text : "");
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

IsolatedRun RunIsolated(const std::vector<std::string>& arguments, double seconds) {
  IsolatedRun run;
  char self[4096];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) {
    run.problem = std::string("cannot find the test's own path: ") + std::strerror(errno);
    return run;
  }
  self[length] = '\0';
  const std::string resultPath = TempPath("testkit-result");
  const std::string outputPath = TempPath("testkit-output");
  // Under an emulator (QEMU user mode) the test runs again through it.
  std::vector<std::string> argv = EmulatorWords();
  const bool emulated = !argv.empty();
  argv.push_back(self);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> pointers;
  // Taken once argv is complete: a word added later could move the strings and leave these
  // pointers dangling. exec needs the null at the end.
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    run.problem = std::string("cannot fork: ") + std::strerror(errno);
    return run;
  }
  if (child == 0) {
    setpgid(0, 0);  // a group of its own, ended as a whole
    int fd = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    setenv(kResultVariable, resultPath.c_str(), 1);
    if (emulated)
      execvp(pointers[0], pointers.data());
    else
      execv(self, pointers.data());
    // Reached when exec fails. _exit skips the exit handlers and stdio buffers copied from the
    // parent; the parent looks for 127 below and then names the program in problem.
    _exit(127);
  }
  // Parent and child both set the group, since either may run first. Otherwise a kill of the group
  // -child could come before the group exists.
  setpgid(child, child);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (true) {
    // WNOHANG answers 0 while the child still runs, so the loop can compare the clock with the
    // deadline and sleep 5 ms before it looks again.
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) {
      run.problem = std::string("cannot wait for the child: ") + std::strerror(errno);
      kill(-child, SIGKILL);
      return run;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(-child, SIGKILL);
      waitpid(child, &status, 0);
      run.outcome = IsolatedRun::kHung;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(-child, SIGKILL);  // what the child left running
  if (run.outcome != IsolatedRun::kHung) {
    // Asked first because a child ended by a signal has no exit status to read. A test that exits
    // with 3 is a failure with exitCode 3.
    if (WIFSIGNALED(status)) {
      run.outcome = IsolatedRun::kCrashed;
      run.signal = "signal " + std::to_string(WTERMSIG(status)) + ", " + strsignal(WTERMSIG(status));
    } else {
      run.exitCode = WEXITSTATUS(status);
      run.outcome = run.exitCode == 0 ? IsolatedRun::kPassed : IsolatedRun::kFailed;
      if (run.exitCode == 127) run.problem = std::string("cannot run ") + self;
    }
  }
  ReadSteps(ReadAll(resultPath), run);
  run.output = ReadAll(outputPath);
  std::remove(resultPath.c_str());
  std::remove(outputPath.c_str());
  return run;
}

#endif

}  // namespace xojo_plugin_testkit
