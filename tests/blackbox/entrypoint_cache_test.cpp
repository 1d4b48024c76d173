// Entry-point caching in the shipped binary: an entry point the host has is
// resolved once for the life of the library; one it lacks is asked for again
// at every use; one that appears later is found at its next use.
#include <gtest/gtest.h>

#include "interface/records.h"
#include "tests/support/blackbox.h"
#include "tests/support/env.h"

using testsupport::LinesOf;
using testsupport::NSTextHost;
using testsupport::PluginPath;
namespace kit = xojo_plugin_testkit;

namespace {

// Start-up asks REALinRuntime once per control family (four times) when the
// debug switch is off; every drawing callback asks again.
TEST(EntryPointCache, PresentIsResolvedOnce) {
  NSTextHost host;
  host.load(PluginPath());
  EXPECT_EQ(host.lookups("REALinRuntime"), 1);
  EXPECT_EQ(host.lookups("PluginRegisterClass"), 1);
  EXPECT_EQ(host.lookups("PluginRegisterControl"), 1);

  const kit::Control control = host.createControl("NSTextFieldControlQZV");
  EXPECT_EQ(LinesOf(control.draw()).size(), 6u);
  EXPECT_EQ(LinesOf(control.draw()).size(), 6u);
  EXPECT_EQ(host.lookups("REALinRuntime"), 1);
  EXPECT_EQ(host.lookups("REALLoadObjectMethod"), 1);  // twelve lines drawn, one lookup
  EXPECT_TRUE(host.leaks().empty());
}

TEST(EntryPointCache, MissingIsAskedAgainAndFoundOnceAdded) {
  NSTextHost host;
  host.removeEntryPoint("REALinRuntime");
  host.load(PluginPath());
  EXPECT_EQ(host.lookups("REALinRuntime"), 4);  // never cached while missing
  // Missing counts as the IDE: the drawing callbacks were installed.
  const kit::Control control = host.createControl("NSTextFieldControlQZV");
  ASSERT_TRUE(control.hasSlot(nstext::kSlotRedraw));

  host.restoreEntryPoint("REALinRuntime");
  std::size_t lines = LinesOf(control.draw()).size();
  EXPECT_EQ(host.lookups("REALinRuntime"), 5);  // found at its next use
  lines += LinesOf(control.draw()).size();
  lines += LinesOf(control.draw()).size();
  EXPECT_EQ(host.lookups("REALinRuntime"), 5);  // and kept
  EXPECT_EQ(lines, 18u);
}

}  // namespace
