// The double of the platform seam itself: lines reach the host, allocations
// can fail.
#include <gtest/gtest.h>

#include "core/host.h"
#include "core/log.h"
#include "hostsim/host.h"
#include "tests/seam/fake_platform.h"

namespace {

// Drives the fake through the plugin's own block and log functions, checking that refused sizes,
// an armed failure and scope exit leave the live count right.
TEST(Seam, BlockAllocationFailsOnRequestAndIsAccounted) {
  hostsim::Host host;
  fake_platform::Reset();
  EXPECT_EQ(nstext::BlockAlloc(0), nullptr);
  EXPECT_EQ(nstext::BlockAlloc(-5), nullptr);
  fake_platform::FailAllocation(2);
  void* first = nstext::BlockAlloc(16);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(nstext::BlockAlloc(16), nullptr);
  {
    // The refused second request added nothing, so the count is 1 here; leaving the scope frees
    // the block.
    nstext::BlockHolder holder(first);
    EXPECT_EQ(fake_platform::Allocations(), 1);
  }
  EXPECT_EQ(fake_platform::Allocations(), 0);
  host.run([] { nstext::LogError("line %d", 1); });
  ASSERT_EQ(host.log().size(), 1u);
  EXPECT_EQ(host.log()[0], "line 1");
}

}  // namespace
