// Entry-point caching in the shipped binary: an entry point the host has is
// resolved once for the life of the library; one it lacks is asked for again
// at every use; one that appears later is found at its next use.
#include <gtest/gtest.h>

#include "hostsim/controls.h"
#include "hostsim/host.h"
#include "hostsim/values.h"
#include "tests/support/env.h"

using hostsim::Host;
using testsupport::PluginPath;

namespace {

// Start-up asks REALinRuntime once per control family (four times) when the
// debug switch is off; every drawing callback asks again.
TEST(EntryPointCache, PresentIsResolvedOnce) {
  Host host;
  host.load(PluginPath());
  EXPECT_EQ(host.lookups("REALinRuntime"), 1);
  EXPECT_EQ(host.lookups("PluginRegisterClass"), 1);
  EXPECT_EQ(host.lookups("PluginRegisterControl"), 1);

  hostsim::Control control = host.controls().create("NSTextFieldControlQZV");
  nstext::REALobject graphics = host.controls().makeGraphics();
  control.redraw(graphics);
  control.redraw(graphics);
  EXPECT_EQ(host.lookups("REALinRuntime"), 1);
  EXPECT_EQ(host.lookups("REALLoadObjectMethod"), 1);  // twelve lines drawn, one lookup
  host.values().release(graphics);
  EXPECT_TRUE(host.values().leaks().empty());
}

TEST(EntryPointCache, MissingIsAskedAgainAndFoundOnceAdded) {
  Host host;
  host.remove("REALinRuntime");
  host.load(PluginPath());
  EXPECT_EQ(host.lookups("REALinRuntime"), 4);  // never cached while missing
  // Missing counts as the IDE: the drawing callbacks were installed.
  hostsim::Control control = host.controls().create("NSTextFieldControlQZV");
  ASSERT_TRUE(control.hasSlot(nstext::kSlotRedraw));

  host.restore("REALinRuntime");
  nstext::REALobject graphics = host.controls().makeGraphics();
  control.redraw(graphics);
  EXPECT_EQ(host.lookups("REALinRuntime"), 5);  // found at its next use
  control.redraw(graphics);
  control.redraw(graphics);
  EXPECT_EQ(host.lookups("REALinRuntime"), 5);  // and kept
  EXPECT_EQ(host.controls().lines(graphics).size(), 18u);
  host.values().release(graphics);
}

}  // namespace
