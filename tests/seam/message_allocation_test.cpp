// The translated message over block memory that can fail: when the message
// cannot be assembled, the matching host exception is still raised, with the
// bare prefix as its message, and no block is left behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/plugin.h"
#include "core/testing.h"
#include "hostsim/host.h"
#include "hostsim/values.h"
#include "hostvalues/hostvalues.h"
#include "tests/seam/fake_platform.h"

namespace {

struct MessageCase {
  int failing;  // the allocation that fails, 0 for none
  hostsim::Raised raised;
};

class MessageAllocation : public testing::TestWithParam<MessageCase> {};

TEST_P(MessageAllocation, FailedMessageRaisesTheBarePrefix) {
  hostsim::Host host{{.version = 2021.03}};
  nstext::ResetEntryPointCache();
  nstext::AttachHost(&hostsim::Host::resolve);
  nstext::gpartname = "NSText";
  fake_platform::Reset();
  const std::out_of_range caught("index 7");
  host.run([&] {
    fake_platform::FailAllocation(GetParam().failing);
    nstext::TranslateStdException(caught);
    fake_platform::FailAllocation(0);
  });
  EXPECT_EQ(host.values().pendingException(), GetParam().raised);
  EXPECT_EQ(fake_platform::Allocations(), 0);  // the message block was freed
  EXPECT_THAT(host.values().leaks(), testing::IsEmpty());
  EXPECT_THAT(host.values().errors(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    All, MessageAllocation,
    testing::Values(MessageCase{0, {"OutOfBoundsException", "C++ reports range error: index 7", 0}},
                    MessageCase{1, {"OutOfBoundsException", "C++ reports range error", 0}}));

}  // namespace
