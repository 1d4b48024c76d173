// Running one test in a child process of its own, so that a plugin that
// crashes or hangs fails that test, naming the step it was in, and never the
// whole run. The test binary is started again for the one test (its test
// framework's filter) with a result file, into which the kit writes each
// step as it begins and ends; this works the same on Linux and on Windows
// (also under Wine). gtest.h wraps it as XOJO_TESTKIT_ISOLATED().
#pragma once

#include <string>
#include <vector>

namespace xojo_plugin_testkit {

struct IsolatedRun {
  enum Outcome {
    kPassed,   // the child ended with status 0
    kFailed,   // the child ended with another status: the test failed there
    kCrashed,  // the child died of a signal or an exception
    kHung,     // the child was still running at the deadline and was ended
    kNotRun,   // the child could not be started or read
  } outcome = kNotRun;
  int exitCode = 0;
  std::string signal;   // kCrashed: the signal or exception, in words
  std::string step;     // the step under way at the end ("" when none was)
  std::string lastStep; // the last step begun
  std::string output;   // what the child wrote (its test framework's report)
  std::string problem;  // kNotRun: why
};

// True in the child that runs one test on its own.
bool InIsolatedChild();

// The seconds a child may take: XOJO_TESTKIT_TIMEOUT, or 60.
double DefaultIsolationSeconds();

// Starts this executable again as `self <arguments>` with a result file,
// waits at most `seconds` (then ends it, with everything it started on
// Linux) and reads what happened. `arguments` select the one test, such as
// "--gtest_filter=Suite.Name".
IsolatedRun RunIsolated(const std::vector<std::string>& arguments, double seconds);

// The outcome in words, naming the step: "the plugin crashed (signal 11,
// Segmentation fault) during a member call: Counter.Add".
std::string Describe(const IsolatedRun& run);

}  // namespace xojo_plugin_testkit
