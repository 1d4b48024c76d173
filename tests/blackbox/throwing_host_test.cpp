// A host whose string builder throws through the shipped binary: the thrown
// value never reaches the host, a host exception says what happened, and the
// binary can be unloaded afterwards with no trace of the exception left
// behind (the C++ runtime that handled it registered a per-thread cleanup,
// which runs when the thread ends, after the unloading). Only on 64-bit
// Windows, where the system unwinds (SEH) and a throw passes from the host's
// C++ runtime into the plugin's; elsewhere each runtime unwinds with a copy
// of its own (DWARF), and a throw between them ends in std::terminate.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <thread>

#include "hostsim/classes.h"
#include "hostsim/host.h"
#include "hostsim/values.h"
#include "tests/support/env.h"

namespace {

using Build = nstext::REALstring (*)(const void*, std::int32_t, std::uint32_t);
constexpr char kThrownOn[] = "NSView class is Mac only.";
Build gBuild = nullptr;  // the simulated host's own string builder

// Throws (a value that is no std::exception) when asked for kThrownOn, and
// builds every other string as the simulated host does.
nstext::REALstring ThrowingBuild(const void* bytes, std::int32_t length, std::uint32_t encoding) {
  if (length == sizeof kThrownOn - 1 && std::memcmp(bytes, kThrownOn, sizeof kThrownOn - 1) == 0)
    throw 7;
  return gBuild(bytes, length, encoding);
}

struct Outcome {
  bool ranToTheEnd = false;
  int unnamedRaised = 0;  // RuntimeExceptions created for the unnamed exception
  std::optional<hostsim::Raised> pending;
};

TEST(ThrowingHost, IsContainedAndThePluginUnloadsBeforeItsThreadEnds) {
#if !defined(_WIN64)
  GTEST_SKIP() << "a throw does not pass between two C++ runtimes that unwind on their own";
#endif
  Outcome outcome;
  // The whole life of the host on a thread of its own, which ends after the
  // binary is unloaded: a cleanup left pointing into it would crash here.
  std::thread([&outcome] {
    hostsim::Host host({.version = 2021.03});
    host.load(testsupport::PluginPath());
    gBuild = reinterpret_cast<Build>(host.entry("REALBuildStringWithEncoding"));
    host.provide("REALBuildStringWithEncoding", reinterpret_cast<void*>(&ThrowingBuild));
    hostsim::Instance field = host.classes().create("NSTextFieldQZV");
    host.clearCalls();
    field.call<void>("Constructor");
    for (const hostsim::Call& call : host.calls())
      if (call ==
          hostsim::Call{"REALBuildStringWithEncoding",
                        "\"Sorry, but there was an unnamed C++ Exception.\", 46, 0x8000100"})
        ++outcome.unnamedRaised;
    outcome.pending = host.values().pendingException();
    field.destroy();
    outcome.ranToTheEnd = true;
  }).join();
  EXPECT_TRUE(outcome.ranToTheEnd);
  EXPECT_EQ(outcome.unnamedRaised, 1);
  // The message was lost to the throw; the exception itself is raised.
  EXPECT_EQ(outcome.pending, (hostsim::Raised{"PlatformNotSupportedException", "", 0}));
}

}  // namespace
