// Running one test in a child process of its own, so that a plugin that
// crashes or hangs fails that test, naming the step it was in, and never the
// whole run. The test binary is started again for the one test (its test
// framework's filter) with a result file, into which the kit writes each
// step as it begins and ends, and the test's outcome; the child works in a
// private temporary folder, which is removed whatever became of it. This
// works the same on Linux and on Windows (also under Wine). gtest.h wraps it
// as XOJO_TESTKIT_ISOLATED().
#pragma once

#include <string>
#include <vector>

namespace xojo_plugin_testkit {

struct IsolatedRun {
  enum Outcome {
    kPassed,   // the test passed in the child
    kFailed,   // the test failed there, or its process ended before it did
    kSkipped,  // the test skipped itself there
    kCrashed,  // the child died of a signal or an exception
    kHung,     // the child was still running at the deadline and was ended
    kNotRun,   // the child could not be started or read, or ran no test
  } outcome = kNotRun;
  int exitCode = 0;
  std::string signal;  // kCrashed: the signal or exception, in words
  // kCrashed: the simulated host's own code crashed, not the plugin's (a
  // defect of the kit's), and where: ", in its entry point REALUnlockString,
  // at hostsim::Values::release(...)+0x1c in plugin_tests" (what is known).
  bool hostCrashed = false;
  std::string hostCrashWhere;
  std::string step;         // the step under way at the end ("" when none was)
  std::string lastStep;     // the last step begun
  std::string test;         // the test the child said it ran ("" when none)
  std::string skipped;      // kSkipped: the test's own words
  std::string output;       // what the child wrote (its test framework's report)
  std::string pluginLines;  // the last lines the plugin wrote to the host's debug channel
  std::string logPath;      // kCrashed, kHung, kFailed: the whole log, kept
  std::string problem;      // kNotRun: why; kFailed: why, when the test did not say
};

// True in the child that runs one test on its own.
bool InIsolatedChild();

// The seconds a child may take: XOJO_TESTKIT_TIMEOUT, or 60.
double DefaultIsolationSeconds();

// Starts this executable again as `self <arguments>` with a result file
// and a private temporary folder, waits at most `seconds` (then ends it,
// with everything it started) and reads what happened. `arguments` select
// the one test, such as "--gtest_filter=Suite.Name"; the child's
// environment lacks each variable `unset` names (a name ending in '*': every
// one it begins). `name` names the log kept of a crash, hang or failure
// (in XOJO_TESTKIT_LOG_DIR, or the folder testkit-logs of the working
// directory).
IsolatedRun RunIsolated(const std::vector<std::string>& arguments, double seconds,
                        const std::string& name = "", const std::vector<std::string>& unset = {});

// The outcome in words, naming the step, then the last lines the plugin and
// the host wrote and where the whole log is: "the plugin crashed (signal 11,
// Segmentation fault) during a member call: Counter.Add ...", or for a crash
// of the host's own code "the kit's simulated host itself crashed (...)
// during ..., in its entry point ...; not the plugin: a defect of the
// kit's, which its authors would like to hear of ...".
std::string Describe(const IsolatedRun& run);

// In the child, for a test framework's adapter: the test it runs, and how
// that test ended ("passed", "failed" or "skipped", with its words).
void NoteIsolatedTest(const std::string& name);
void NoteIsolatedOutcome(const std::string& outcome, const std::string& words = "");

}  // namespace xojo_plugin_testkit
