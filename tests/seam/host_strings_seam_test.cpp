// The UTF-32 conversion buffer over an allocator that can fail: below 200
// code points no block is taken, from 200 on one block is taken and always
// given back, and a failed allocation is a null string with nothing leaked.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host.h"
#include "core/log.h"
#include "core/plugin.h"
#include "core/testing.h"
#include "hostsim/host.h"
#include "hostsim/values.h"
#include "hostvalues/hostvalues.h"
#include "tests/seam/fake_platform.h"

using hostsim::Host;
using testing::IsEmpty;

namespace {

class ConversionBuffer : public testing::Test {
 protected:
  void SetUp() override {
    nstext::ResetEntryPointCache();
    nstext::AttachHost(&Host::resolve);
    nstext::gpartname = "NSText";
    nstext::gHostVersion = 2012.0;  // the library converts UTF-32 itself
    fake_platform::Reset();
    host.clearCalls();
  }
  void TearDown() override {
    nstext::SetDebugging(0);
    fake_platform::Reset();
    EXPECT_THAT(host.values().leaks(), IsEmpty());
    EXPECT_THAT(host.values().errors(), IsEmpty());
  }

  nstext::REALstring Build(int codePoints) {
    std::vector<std::uint32_t> text(static_cast<std::size_t>(codePoints), 0x10FFFF);
    return host.run([&] {
      return nstext::REALBuildUnicodeString(text.data(), 4 * text.size(), nstext::kEncodingUTF32);
    });
  }

  Host host{{.version = 2012.0}};
};

TEST_F(ConversionBuffer, FailedAllocationGivesNullAndLeaksNothing) {
  for (bool debugging : {true, false}) {
    SCOPED_TRACE(debugging ? "debugging" : "quiet");
    nstext::SetDebugging(debugging);
    host.clearCalls();
    host.clearLog();
    fake_platform::FailAllocation(1);
    EXPECT_EQ(Build(200), nullptr);
    EXPECT_THAT(host.calls(), IsEmpty());
    std::vector<std::string> lines;
    if (debugging) lines.push_back("QZV Debug: Out of memory in REALBuildUnicodeStringUTF32.");
    EXPECT_EQ(host.log(), lines);
    EXPECT_EQ(fake_platform::Allocations(), 0);
  }
}

// With the next allocation armed to fail, 199 code points still succeed
// (they take no block) and 200 fail (they take one).
TEST_F(ConversionBuffer, OnlyTwoHundredCodePointsAndMoreTakeABlock) {
  fake_platform::FailAllocation(1);
  nstext::REALstring below = Build(199);
  ASSERT_NE(below, nullptr);
  host.values().release(below);
  EXPECT_EQ(Build(200), nullptr);
}

TEST_F(ConversionBuffer, BlockIsFreedAfterASuccessfulBuild) {
  for (int codePoints : {200, 4096}) {
    SCOPED_TRACE(codePoints);
    nstext::REALstring result = Build(codePoints);
    const hostsim::StringValue* value = host.values().string(result);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->bytes.size(), 4u * static_cast<std::size_t>(codePoints));
    host.values().release(result);
    EXPECT_EQ(fake_platform::Allocations(), 0);
  }

  // Also when the host fails to build the converted text.
  host.values().failStringEntry("REALBuildStringWithEncoding");
  EXPECT_EQ(Build(200), nullptr);
  host.values().clearFailingStringEntries();
  EXPECT_EQ(fake_platform::Allocations(), 0);
}

}  // namespace
