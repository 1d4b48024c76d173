// The process runner: how each kind of ending is told, the one wording of
// a crash, the child's environment and temporary folder, what it left
// running, and a folder that outlives no owner.
#include "runner/runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;

// The test binary started again does one thing, named by RUNNER_TEST_ACT,
// before GoogleTest runs.
int Act(const std::string& act) {
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in "\n" on both systems
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  if (act == "exit3") return 3;
  if (act == "crash") {
    // A fault as the system reports it, past any sanitizer's checks.
#if defined(_WIN32)
    RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
#else
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
#endif
  }
  if (act == "hang")
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
  if (act == "print") {
    std::fputs("to standard output\n", stdout);
    std::fflush(stdout);
    std::fputs("to standard error\n", stderr);
    return 0;
  }
  if (act == "environment") {
    for (const char* name :
         {"RUNNER_TEST_SET", "RUNNER_TEST_GONE", "RUNNER_TEST_PREFIXED_A", "RUNNER_TEST_KEPT"}) {
      const char* value = std::getenv(name);
      std::printf("%s=%s\n", name, value ? value : "(none)");
    }
    std::error_code error;
    std::printf("temp=%s\n", fs::temp_directory_path(error).string().c_str());
    return 0;
  }
  return 120;
}

const int kActed = [] {
  const char* act = std::getenv("RUNNER_TEST_ACT");
  if (act && *act) {
    const int code = Act(act);
    std::fflush(nullptr);
    std::exit(code);
  }
  return 0;
}();

#if defined(RUNNER_NO_CHILDREN)
#define SKIP_WITHOUT_CHILDREN() \
  GTEST_SKIP() << "a child of this test would not run under its emulator"
#else
#define SKIP_WITHOUT_CHILDREN() (void)0
#endif

// This binary started again, through RUNNER_TEST_EMULATOR (words
// separated by blanks) where it runs under a user-mode emulator.
runner::Launch Self(const std::string& act, double seconds = 60) {
  runner::Launch launch;
  if (const char* emulator = std::getenv("RUNNER_TEST_EMULATOR")) {
    std::istringstream words(emulator);
    for (std::string word; words >> word;) launch.command.push_back(word);
  }
  launch.command.push_back(runner::SelfPath());
  launch.environment.push_back({"RUNNER_TEST_ACT", act});
  launch.seconds = seconds;
  return launch;
}

TEST(Words, AWindowsCommandLineSplitsBackUnchanged) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain", "\"plain\""},
      {"two words", "\"two words\""},
      {"", "\"\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"C:\\dir\\", "\"C:\\dir\\\\\""},  // a trailing backslash is doubled
      {"a\\\"b", "\"a\\\\\\\"b\""},      // backslashes before a quote: doubled, quote escaped
      {"a\\b", "\"a\\b\""},              // elsewhere they stand for themselves
  };
  for (const auto& [arg, quoted] : cases)
    EXPECT_EQ(runner::QuoteWindowsArgument(arg), quoted) << arg;
}

TEST(Words, OneRuleAndOneWordingForACrash) {
  EXPECT_TRUE(runner::IsCrashCode(0xC0000005));
  EXPECT_TRUE(runner::IsCrashCode(0x80000003));
  EXPECT_FALSE(runner::IsCrashCode(3));
  EXPECT_FALSE(runner::IsCrashCode(0x40010006));
  EXPECT_EQ(runner::CrashCodeName(0xC0000005), "access violation (0xC0000005)");
  EXPECT_EQ(runner::CrashCodeName(0xC0000135), "exception 0xC0000135");
#if !defined(_WIN32)
  EXPECT_EQ(runner::SignalName(SIGSEGV), "signal 11, Segmentation fault");
  EXPECT_EQ(runner::SignalName(SIGABRT), "signal 6, Aborted");
#endif
}

struct Ending {
  const char* act;
  runner::Result::Outcome outcome;
  int exitCode;
  double seconds;
};

class Endings : public testing::TestWithParam<Ending> {};

TEST_P(Endings, EachIsToldAsSuch) {
  SKIP_WITHOUT_CHILDREN();
  const Ending& e = GetParam();
  const runner::Result r = runner::Run(Self(e.act, e.seconds));
  ASSERT_EQ(r.outcome, e.outcome) << r.problem << r.output;
  EXPECT_EQ(r.exitCode, e.exitCode);
  if (e.outcome == runner::Result::kCrashed) {
#if defined(_WIN32)
    EXPECT_EQ(r.signal, "access violation (0xC0000005)");
#else
    EXPECT_EQ(r.signal, "signal 11, Segmentation fault");
#endif
  }
}

INSTANTIATE_TEST_SUITE_P(Runner, Endings,
                         testing::Values(Ending{"exit3", runner::Result::kExited, 3, 60},
                                         Ending{"print", runner::Result::kExited, 0, 60},
                                         Ending{"crash", runner::Result::kCrashed, 0, 60},
                                         Ending{"hang", runner::Result::kHung, 0, 3}),
                         [](const testing::TestParamInfo<Ending>& p) {
                           return std::string(p.param.act);
                         });

TEST(Runner, OutputAndErrorAreCapturedTogetherOrApart) {
  SKIP_WITHOUT_CHILDREN();
  runner::Result r = runner::Run(Self("print"));
  EXPECT_EQ(r.output, "to standard output\nto standard error\n");
  runner::Launch apart = Self("print");
  apart.captureStderr = false;
  apart.mostOutputBytes = 5;
  r = runner::Run(apart);
  EXPECT_EQ(r.output, "to st");
  EXPECT_EQ(r.outputDropped, std::string("to standard output\n").size() - 5);
}

TEST(Runner, TheChildsEnvironmentAndTemporaryFolder) {
  SKIP_WITHOUT_CHILDREN();
  runner::TempFolder folder("runner-test");
  ASSERT_FALSE(folder.path().empty()) << folder.problem();
  runner::Launch launch = Self("environment");
  launch.environment.push_back({"RUNNER_TEST_SET", "yes"});
  launch.environment.push_back({"RUNNER_TEST_GONE", std::nullopt});
  launch.environment.push_back({"RUNNER_TEST_PREFIXED_*", std::nullopt});
  launch.tempDir = folder.path();
#if defined(_WIN32)
  SetEnvironmentVariableA("RUNNER_TEST_GONE", "here");
  SetEnvironmentVariableA("RUNNER_TEST_PREFIXED_A", "here");
  SetEnvironmentVariableA("RUNNER_TEST_KEPT", "kept");
#else
  setenv("RUNNER_TEST_GONE", "here", 1);
  setenv("RUNNER_TEST_PREFIXED_A", "here", 1);
  setenv("RUNNER_TEST_KEPT", "kept", 1);
#endif
  const runner::Result r = runner::Run(launch);
  const std::string lines =
      "RUNNER_TEST_SET=yes\nRUNNER_TEST_GONE=(none)\nRUNNER_TEST_PREFIXED_A=(none)\nRUNNER_TEST_"
      "KEPT=kept\ntemp=";
  ASSERT_EQ(r.output.compare(0, lines.size(), lines), 0) << r.output;
  // The folder the child was told, as its own system writes it.
  std::string temp = r.output.substr(lines.size());
  while (!temp.empty() && (temp.back() == '\n' || temp.back() == '\\' || temp.back() == '/'))
    temp.pop_back();
  EXPECT_EQ(fs::path(temp).filename(), fs::path(folder.path()).filename()) << temp;
}

TEST(TempFolder, PrivateAndRemovedWithEverythingInIt) {
  std::string path;
  {
    runner::TempFolder folder("runner-test");
    path = folder.path();
    ASSERT_FALSE(path.empty());
    fs::create_directories(fs::path(path) / "deep" / "er");
    std::ofstream(fs::path(path) / "deep" / "file") << "x";
#if !defined(_WIN32)
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_all);
#endif
  }
  EXPECT_FALSE(fs::exists(path));
}

#if !defined(_WIN32)

// Works run in a forked child.
int Daemon(const std::vector<std::string>&) {
  // A grandchild that leaves the group and the session, says who it is,
  // and waits for ever, its parent gone; its parent ends once it has said.
  int said[2];
  if (pipe(said) != 0) return 1;
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    if (fork() == 0) {
      std::printf("%d", static_cast<int>(getpid()));
      std::fflush(stdout);
      close(1);
      ssize_t ignored = write(said[1], "x", 1);
      (void)ignored;
      for (;;) pause();
    }
    char byte;
    ssize_t ignored = read(said[0], &byte, 1);
    (void)ignored;
    _exit(0);
  }
  waitpid(pid, nullptr, 0);
  return 0;
}

// Whether the process is gone (a zombie not yet reaped counts).
bool Gone(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, 6, "State:") == 0) return line.find('Z') != std::string::npos;
  return true;
}

TEST(Runner, EndsWhatTheChildStartedEvenOutsideItsGroupAndSession) {
  if (prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0)
    GTEST_SKIP() << "this system keeps no subreaper (a user-mode emulator)";
  runner::Launch launch;
  launch.work = &Daemon;
  launch.seconds = 30;
  launch.endDescendants = true;
  const runner::Result r = runner::Run(launch);
  EXPECT_EQ(r.outcome, runner::Result::kExited);
  ASSERT_FALSE(r.output.empty());
  const pid_t daemon = std::stoi(r.output);
  // As the subreaper, this process got the daemon when its parent ended,
  // and ended it.
  EXPECT_TRUE(Gone(daemon)) << daemon;
}

int WritesAndCloses(const std::vector<std::string>&) {
  std::fputs("said", stdout);
  std::fflush(stdout);
  close(1);
  usleep(300 * 1000);
  return 0;
}

TEST(Runner, AChildWithItsPipesClosedIsWaitedForWithoutIdling) {
  runner::Launch launch;
  launch.work = &WritesAndCloses;
  launch.seconds = 30;
  const runner::Result r = runner::Run(launch);
  EXPECT_EQ(r.outcome, runner::Result::kExited);
  EXPECT_EQ(r.output, "said");
  // Woken by the output, its end and the child's end, not every few
  // milliseconds of the 300 it waits.
  EXPECT_LE(r.wakeups, 6) << "woke " << r.wakeups << " times";
}

// Makes a guarded folder, says where, and dies at once.
int DiesWithAGuardedFolder(const std::vector<std::string>&) {
  runner::TempFolder folder("runner-test");
  folder.guard();
  std::fputs(folder.path().c_str(), stdout);
  std::fflush(stdout);
  raise(SIGKILL);
  return 0;
}

TEST(TempFolder, AGuardedFolderOutlivesNoOwner) {
  runner::Launch launch;
  launch.work = &DiesWithAGuardedFolder;
  launch.seconds = 30;
  const runner::Result r = runner::Run(launch);
  ASSERT_EQ(r.outcome, runner::Result::kCrashed);
  ASSERT_FALSE(r.output.empty());
  // The janitor removes it once its owner is gone.
  for (int i = 0; i < 500 && fs::exists(r.output); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(fs::exists(r.output)) << r.output;
}

#endif

}  // namespace
