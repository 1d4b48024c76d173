// The translated message over a heap that can fail: when the message cannot
// be assembled, the matching host exception is still raised, with the bare
// prefix as its message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <stdexcept>

#include "core/plugin.h"
#include "core/testing.h"
#include "hostsim/host.h"
#include "hostsim/values.h"
#include "hostvalues/hostvalues.h"

namespace {
bool sFailNextNew = false;

void* Allocate(std::size_t size) {
  if (sFailNextNew) {
    sFailNextNew = false;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
}  // namespace

// The whole test binary allocates through these; only an armed test fails.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

TEST(MessageAllocation, FailedMessageRaisesTheBarePrefix) {
  hostsim::Host host{{.version = 2021.03}};
  nstext::ResetEntryPointCache();
  nstext::AttachHost(&hostsim::Host::resolve);
  nstext::gpartname = "NSText";
  const std::out_of_range caught("index 7");
  host.run([&] {
    sFailNextNew = true;
    nstext::TranslateStdException(caught);
  });
  EXPECT_FALSE(sFailNextNew);  // the message did ask for memory
  EXPECT_EQ(host.values().pendingException(),
            (hostsim::Raised{"OutOfBoundsException", "C++ reports range error", 0}));
  EXPECT_THAT(host.values().leaks(), testing::IsEmpty());
  EXPECT_THAT(host.values().errors(), testing::IsEmpty());
}

}  // namespace
