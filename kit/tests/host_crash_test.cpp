// The one test of the kit's suite that reaches inside the simulated host: a
// crash of the host's own code, for the row of the isolation table
// (kit_test.cpp, IsolatedRuns) whose report must blame the kit and not the
// plugin. No plugin can get here: the fake below is the test's, put in
// place of an entry point, and it hands the host's own code a table of
// values that lies nowhere.
#include <gtest/gtest.h>

#include <cstdint>

#include "hostsim/values.h"
#include "xojo_plugin_testkit/gtest.h"

namespace kit = xojo_plugin_testkit;

namespace {

// REALUnlockString as a host whose strings went missing would serve it: the
// host's release reads a table of values in the first, never mapped, page
// (not at null, which the undefined-behaviour sanitizer would catch first).
void ReleaseIntoNowhere(nstext::REALstring s) {
  hostsim::Values* volatile nowhere = reinterpret_cast<hostsim::Values*>(std::uintptr_t{0x1000});
  nowhere->release(s);
}

void CrashTheHost() {
  kit::Host host;
  host.load(KIT_TROUBLE_PLUGIN);
  host.addEntryPoint("REALUnlockString", reinterpret_cast<void*>(&ReleaseIntoNowhere));
  host.create("Trouble").call<"ReleaseTwice">();
}

// Run only through IsolatedRuns and OuterRuns (kit_test.cpp), in a child
// (disabled here).
TEST(Troubled, DISABLED_CrashesTheHost) { CrashTheHost(); }
TEST(Inner, DISABLED_CrashesTheHost) {
  XOJO_TESTKIT_ISOLATED();
  CrashTheHost();
}

}  // namespace
