// GoogleTest helpers of the plugin test kit: assertions that read like the
// scenario they check, and a test run in a process of its own.
//
//   TEST(Counter, RefusesANegativeStep) {
//     XOJO_TESTKIT_ISOLATED();            // a crash fails this test alone
//     Host host;
//     host.load(PluginPath());
//     EXPECT_REGISTERED(host, "class", "Counter");
//     host.create("Counter").set<"Step as Integer">(-1);
//     EXPECT_RAISED(host, "OutOfBoundsException", "Step must not be negative");
//     EXPECT_NO_LEAKS(host);
//   }
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "xojo_plugin_testkit/isolation.h"
#include "xojo_plugin_testkit/testkit.h"

namespace xojo_plugin_testkit {

// The plugin raised exactly this exception (class and message; any error
// number), which is delivered: afterwards none is pending.
inline testing::AssertionResult Raises(Host& host, const std::string& className,
                                       const std::string& message) {
  std::optional<Raised> raised = host.deliverException();
  if (!raised)
    return testing::AssertionFailure()
           << "no exception is pending; expected " << className << "(\"" << message << "\")";
  if (raised->className != className || raised->message != message)
    return testing::AssertionFailure() << "the pending exception is " << *raised << "; expected "
                                       << className << "(\"" << message << "\")";
  return testing::AssertionSuccess();
}

// No exception is pending.
inline testing::AssertionResult RaisesNothing(const Host& host) {
  if (auto raised = host.pendingException())
    return testing::AssertionFailure() << "the plugin raised " << *raised;
  return testing::AssertionSuccess();
}

// Every string and object the plugin made was released or handed back.
inline testing::AssertionResult LeaksNothing(const Host& host) {
  std::vector<std::string> leaks = host.leaks();
  if (leaks.empty()) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "the plugin still holds " << leaks.size() << " value(s):";
  for (const std::string& leak : leaks) failure << "\n  " << leak;
  return failure;
}

// The host saw no misuse of its interface (a dead value handed back, a
// release too many, a record that points nowhere).
inline testing::AssertionResult MisusesNothing(const Host& host) {
  std::vector<std::string> misuse = host.misuse();
  if (misuse.empty()) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "the host saw " << misuse.size() << " misuse(s) of its interface:";
  for (const std::string& m : misuse) failure << "\n  " << m;
  return failure;
}

// The plugin registered `name` as `kind` ("class", "control", "module",
// "class extension", ...).
inline testing::AssertionResult HasRegistered(const Host& host, const std::string& kind,
                                              const std::string& name) {
  if (host.registered(kind, name)) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "the plugin registered no " << kind << " " << name << "; it registered:";
  for (const Registration& r : host.registrations()) failure << "\n  " << r;
  return failure;
}

// The plugin asked for nothing the host lacks.
inline testing::AssertionResult MissesNothing(const Host& host) {
  std::vector<Missing> missing = host.missing();
  if (missing.empty()) return testing::AssertionSuccess();
  testing::AssertionResult failure = testing::AssertionFailure();
  failure << "the plugin asked for what this host lacks:";
  for (const Missing& m : missing) failure << "\n  " << m;
  return failure;
}

// Every request for something the host lacks fails the running test at once,
// by name (an entry point the simulated host does not model, a graphics
// method, a graphics property).
inline void FailOnMissing(Host& host) {
  host.onMissing([](const Missing& m) {
    ADD_FAILURE() << "the plugin asked for the " << m.kind << " " << m.name
                  << ", which this host lacks (" << m.why << ")";
  });
}

// Runs the test `suite.name` of this binary in a child of its own and reads
// what happened. The child runs exactly that test, whatever this process
// was told: none of GoogleTest's variables reaches it (sharding, filter,
// repeat, shuffle, listing, output), and its flags name the one test, run
// once, also when it is disabled (this process runs it, so it was asked
// for). An exit without a word of the test's own is no pass.
inline IsolatedRun RunTestIsolated(const std::string& suite, const std::string& name,
                                   double seconds) {
  const std::string full = suite + "." + name;
  IsolatedRun run = RunIsolated({"--gtest_filter=" + full, "--gtest_also_run_disabled_tests",
                                 "--gtest_repeat=1", "--gtest_shuffle=0", "--gtest_list_tests=0",
                                 "--gtest_fail_fast=0", "--gtest_break_on_failure=0"},
                                seconds, full, {"GTEST_*"});
  if ((run.outcome == IsolatedRun::kPassed || run.outcome == IsolatedRun::kSkipped) &&
      run.test != full) {
    run.outcome = IsolatedRun::kNotRun;
    run.problem = run.test.empty()
                      ? "the child ran no test (status " + std::to_string(run.exitCode) + ")"
                      : "the child ran " + run.test + " instead of " + full;
  }
  return run;
}

namespace internal {

// In the child: writes the test it runs and its outcome to the result file.
class IsolatedOutcome : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& info) override {
    NoteIsolatedTest(std::string(info.test_suite_name()) + "." + info.name());
  }
  void OnTestEnd(const testing::TestInfo& info) override {
    const testing::TestResult& result = *info.result();
    std::string words;
    for (int i = 0; i < result.total_part_count(); ++i)
      if (result.GetTestPartResult(i).skipped()) words += result.GetTestPartResult(i).message();
    NoteIsolatedOutcome(result.Skipped()  ? "skipped"
                        : result.Failed() ? "failed"
                                          : "passed",
                        words);
  }
};

// Listening from the start in every child, also for a test that does not
// isolate itself (RunTestIsolated runs any test).
inline const bool kListeningInChild = InIsolatedChild() && [] {
  testing::UnitTest::GetInstance()->listeners().Append(new IsolatedOutcome);
  return true;
}();

// How XOJO_TESTKIT_ISOLATED() goes on: in the child, with the test; in the
// parent, done (the child's outcome reported here), or skipped as the
// child skipped.
struct ParentRun {
  bool inChild = false;
  bool skipped = false;
  std::string words;
};

// In the parent: runs the current test again in a child and reports its
// outcome here. In that child: lets it go on.
inline ParentRun RunThisTestIsolated(double seconds) {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  if (InIsolatedChild()) return {.inChild = true};
  const IsolatedRun run = RunTestIsolated(info->test_suite_name(), info->name(), seconds);
  if (run.outcome == IsolatedRun::kSkipped) return {.skipped = true, .words = run.skipped};
  if (run.outcome != IsolatedRun::kPassed) ADD_FAILURE() << Describe(run);
  return {};
}

}  // namespace internal

}  // namespace xojo_plugin_testkit

#define EXPECT_RAISED(host, className, message) \
  EXPECT_TRUE(::xojo_plugin_testkit::Raises(host, className, message))
#define ASSERT_RAISED(host, className, message) \
  ASSERT_TRUE(::xojo_plugin_testkit::Raises(host, className, message))
#define EXPECT_NOT_RAISED(host) EXPECT_TRUE(::xojo_plugin_testkit::RaisesNothing(host))
#define EXPECT_NO_LEAKS(host) EXPECT_TRUE(::xojo_plugin_testkit::LeaksNothing(host))
#define EXPECT_NO_MISUSE(host) EXPECT_TRUE(::xojo_plugin_testkit::MisusesNothing(host))
#define EXPECT_REGISTERED(host, kind, name) \
  EXPECT_TRUE(::xojo_plugin_testkit::HasRegistered(host, kind, name))
#define EXPECT_NOTHING_MISSING(host) EXPECT_TRUE(::xojo_plugin_testkit::MissesNothing(host))

// First in a test body: the test runs in a process of its own, so that a
// plugin that crashes or hangs fails this test, naming the step, and not the
// run. The time allowed: XOJO_TESTKIT_TIMEOUT seconds (default 60), or as
// given to XOJO_TESTKIT_ISOLATED_WITHIN.
// clang-format off
#define XOJO_TESTKIT_ISOLATED_WITHIN(seconds)                                                       \
  if (const ::xojo_plugin_testkit::internal::ParentRun xojo_testkit_run_ =                              \
          ::xojo_plugin_testkit::internal::RunThisTestIsolated(seconds);                                \
      xojo_testkit_run_.inChild) {                                                                      \
  } else if (xojo_testkit_run_.skipped)                                                                 \
    GTEST_SKIP() << "skipped in its own process: " << xojo_testkit_run_.words;                          \
  else                                                                                                  \
    return
// clang-format on
#define XOJO_TESTKIT_ISOLATED() \
  XOJO_TESTKIT_ISOLATED_WITHIN(::xojo_plugin_testkit::DefaultIsolationSeconds())
