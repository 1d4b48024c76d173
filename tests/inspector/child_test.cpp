// The child process and its report channel: arguments that reach it
// unchanged, messages that arrive whole whatever else the child does with
// its standard output, and a process group that ends with it.
#include "tools/inspector/child.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "tools/inspector/channel.h"
#include "tools/inspector/session.h"

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#endif

namespace inspector {
namespace {

TEST(Messages, FieldsOfAnyBytesArriveWhole) {
  // A zero byte, a line feed, 0xFF, an empty field and a long one: no byte value may act as a
  // separator or an end. The length 5 is given because the literal holds a zero.
  const Message sent = {"report", std::string("a\0b\n\xff", 5), "", std::string(100000, 'x')};
  std::string wire = EncodeMessage(sent) + EncodeMessage({"done"});
  std::vector<Message> got;
  // A byte at a time, as a pipe may hand them over.
  std::string buffer;
  for (char c : wire) {
    buffer += c;
    // An unfinished message is no error: the call returns true and leaves the bytes in the buffer
    // for the next round, while a whole one moves into `got`.
    ASSERT_TRUE(DecodeMessages(buffer, got));
  }
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0], sent);
  EXPECT_EQ(got[1], Message{"done"});
  EXPECT_TRUE(buffer.empty());
}

TEST(Messages, AMalformedOneEndsTheReading) {
  std::vector<Message> got;
  // The second message announces 8 bytes, but the field inside claims 0xFFFF where only 4 remain.
  std::string overrunning =
      EncodeMessage({"begin"}) + std::string("\x08\0\0\0\xff\xff\0\0zzzz", 12);
  EXPECT_FALSE(DecodeMessages(overrunning, got));
  EXPECT_EQ(got.size(), 1u);  // the whole message before it is kept
  // Refused on the length alone, 0x7FFFFFFF. Taking it for an unfinished message would mean
  // waiting for about 2 GiB.
  std::string huge("\xff\xff\xff\x7f", 4);
  EXPECT_FALSE(DecodeMessages(huge, got));
}

TEST(ChildArguments, NamedAndRoundTripped) {
  ChildRequest r;
  r.mode = "report";
  r.path = "/tmp/a plugin.so";
  r.shownPath = "p.xojo_plugin (Linux x86-64)";
  r.version = 2021.03;
  r.runtime = true;
  r.format = Format::kMarkdown;
  // Spaces, a comma and a trailing backslash, which Windows quoting treats specially before a
  // closing quote, have to survive the trip.
  r.drawDir = "pictures, spaced\\";
  r.from = 17;
  const std::vector<std::string> args = ChildArguments(r);
  for (const std::string& a : args) EXPECT_EQ(a.compare(0, 2, "--"), 0) << a;  // never by position
  const ChildRequest back = ChildSettings(args);
  EXPECT_EQ(back.mode, r.mode);
  EXPECT_EQ(back.path, r.path);
  EXPECT_EQ(back.shownPath, r.shownPath);
  // Compared exactly, so the argument's text must carry enough digits to give back the same
  // double.
  EXPECT_EQ(back.version, r.version);
  EXPECT_EQ(back.runtime, r.runtime);
  EXPECT_FALSE(back.debug);
  EXPECT_EQ(back.format, r.format);
  EXPECT_EQ(back.drawDir, r.drawDir);
  EXPECT_EQ(back.from, r.from);
}

#if !defined(_WIN32)

// Works for RunChild: each does one thing a plugin might.
int SendsThroughNoise(const std::vector<std::string>& args) {
  ChildSetup(args);
  std::fputs("garbage\n", stdout);
  // Flushed at once, so the noise really goes out before the message and is not held back until
  // the exit.
  std::fflush(stdout);
  Channel::Send({"report", "kept"});
  std::fwrite("\0\0\0", 1, 3, stdout);
  std::fflush(stdout);
  // From here on standard output is gone; "done" can only arrive if the channel does not depend on
  // it.
  close(1);
  Channel::Send({"done"});
  return 0;
}

int LeavesAGrandchild(const std::vector<std::string>& args) {
  ChildSetup(args);
  const pid_t pid = fork();
  if (pid == 0) {
    sleep(60);  // holds standard output and the channel open
    _exit(0);
  }
  // The test needs the pid to see whether this process is gone, since it is not the test's own
  // child.
  Channel::Send({"grandchild", std::to_string(pid)});
  return 0;
}

int Hangs(const std::vector<std::string>& args) {
  ChildSetup(args);
  Channel::Send({"begin", "start-up", ""});
  // pause() returns after a handled signal, hence the loop.
  for (;;) pause();
}

int WritesItsTempDir(const std::vector<std::string>& args) {
  ChildSetup(args);
  const char* dir = std::getenv("TMPDIR");
  Channel::Send({"temp", dir ? dir : ""});
  return 0;
}

// A killed process may linger as a zombie (state Z) until it is reaped, so that counts as gone, as
// does a missing /proc entry.
bool Gone(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  if (!status) return true;
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, 6, "State:") == 0) return line.find('Z') != std::string::npos;
  return true;
}

TEST(RunChild, TheReportSurvivesWhatTheChildPrints) {
  ChildResult r = RunChild(&SendsThroughNoise, {}, ChildLimits{5});
  ASSERT_EQ(r.outcome, ChildResult::kExited);
  ASSERT_EQ(r.messages.size(), 2u);
  EXPECT_EQ(r.messages[0], (Message{"report", "kept"}));
  // 8 bytes of text and 3 zeros; nothing of the messages may turn up among them.
  EXPECT_EQ(r.output, std::string("garbage\n\0\0\0", 11));
}

TEST(RunChild, EndsTheGroupAsSoonAsTheChildIsDone) {
  const auto start = std::chrono::steady_clock::now();
  // The timeout of 30 and the grandchild's 60 seconds both lie well above the 10 allowed below.
  // Waiting for the pipes to close would therefore fail the test.
  ChildResult r = RunChild(&LeavesAGrandchild, {}, ChildLimits{30});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(r.outcome, ChildResult::kExited);
  EXPECT_LT(seconds, 10);  // not the grandchild's minute, nor the timeout
  ASSERT_EQ(r.messages.size(), 1u);
  const pid_t grandchild = std::stoi(r.messages[0][1]);
  // The end of the grandchild may show a little late, so it is polled for up to 100 * 20 ms = 2
  // seconds.
  for (int i = 0; i < 100 && !Gone(grandchild); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(Gone(grandchild));
}

TEST(RunChild, AHangEndsAtTheStepTimeout) {
  ChildResult r = RunChild(&Hangs, {}, ChildLimits{0.3});
  EXPECT_EQ(r.outcome, ChildResult::kTimedOut);
  // What was sent before the hang is kept, so the caller can tell which step it was in.
  ASSERT_FALSE(r.messages.empty());
  EXPECT_EQ(r.messages[0][0], "begin");
}

TEST(RunChild, TheChildGetsItsTemporaryDirectory) {
  ChildLimits limits{5};
  // Only the name is passed on and compared; the test does not create the directory.
  limits.tempDir = "/tmp/somewhere-private";
  ChildResult r = RunChild(&WritesItsTempDir, {}, limits);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0][1], "/tmp/somewhere-private");
}

#endif

}  // namespace
}  // namespace inspector
