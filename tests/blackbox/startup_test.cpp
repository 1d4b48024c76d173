// Start-up of the shipped binary: version mapping, the reported interface
// version, the null resolver, the debug switch from the environment and the
// start-up line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "hostsim/host.h"
#include "tests/support/blackbox.h"
#include "tests/support/env.h"

using hostsim::Host;
using testsupport::PluginPath;
using testsupport::ScopedEnv;
using Lines = std::vector<std::string>;

namespace {

// Pairs the version a simulated host claims with the interface version the plugin must report to
// it.
struct VersionCase {
  double host;
  int interface;
};

class InterfaceVersion : public testing::TestWithParam<VersionCase> {};

// Start-up runs inside load, so the reported number can be read as soon as load returns.
TEST_P(InterfaceVersion, IsDerivedFromTheHostVersionAndReported) {
  Host host({.version = GetParam().host});
  host.load(PluginPath());
  EXPECT_EQ(host.reportedInterfaceVersion(), GetParam().interface);
}

// The values sit on both sides of each step: 2013.04 gives 13 but 2013.03 gives 12, 2013.02 and
// 2013.0 share 11, and 2012.99 drops to 10. NaN is false in every ordered comparison and must end
// at the lowest answer, 9, like 0.0.
INSTANTIATE_TEST_SUITE_P(Boundaries, InterfaceVersion,
                         testing::Values(VersionCase{2021.03, 13}, VersionCase{2013.04, 13},
                                         VersionCase{2013.03, 12}, VersionCase{2013.02, 11},
                                         VersionCase{2013.0, 11}, VersionCase{2012.99, 10},
                                         VersionCase{2012.0, 10}, VersionCase{2011.04, 9},
                                         VersionCase{0.0, 9},
                                         VersionCase{std::numeric_limits<double>::quiet_NaN(), 9}));

// The host still claims 2021.03, which would give 13. With the query entry point gone that claim
// can't reach the plugin, which must answer as it does for version 0.0.
TEST(Startup, WithoutHostVersionEntryPointReportsVersionNine) {
  Host host({.version = 2021.03});
  host.remove("REALGetRBVersion");
  host.load(PluginPath());
  EXPECT_EQ(host.reportedInterfaceVersion(), 9);
  // Every gate is closed: of the extensions only Statictext reaches the host.
  EXPECT_EQ(host.findClassExtension("TextField"), nullptr);
  EXPECT_EQ(host.findControl("DesktopNSTextViewControlQZV"), nullptr);
  // This control must be there, which shows that registration did run and that the two nulls above
  // come from closed gates.
  EXPECT_NE(host.findControl("NSTextViewControlQZV"), nullptr);
}

// A missing report function must not stop start-up. The plugin looks the name up once, gets
// nothing and goes on to register its classes; -1 is what the host answers when no version was
// reported to it.
TEST(Startup, WithoutRegisterPluginVersionStillRegisters) {
  Host host({.version = 2021.03});
  host.remove("RegisterPluginVersion");
  host.load(PluginPath());
  EXPECT_EQ(host.reportedInterfaceVersion(), -1);
  EXPECT_EQ(host.lookups("RegisterPluginVersion"), 1);
  EXPECT_NE(host.findClass("NSTextQZV"), nullptr);
}

TEST(Startup, NullResolverTouchesNothing) {
  Host host;
  // Opened rather than loaded, so that REALPluginMain has not run yet and its first call is the
  // one with the null resolver.
  host.open(PluginPath());
  auto main = reinterpret_cast<hostsim::PluginMain>(host.symbol("REALPluginMain"));
  ASSERT_NE(main, nullptr);
  // With the switch off an empty log would prove little; with it on, a start-up that got as far as
  // its trace line would show.
  ScopedEnv debug("QZVDEBUG", "1");
  host.run([&] { main(nullptr); });
  EXPECT_TRUE(host.calls().empty());
  EXPECT_TRUE(host.registrations().empty());
  EXPECT_TRUE(host.log().empty());
}

class DebugEnvironment : public testing::TestWithParam<testsupport::DebugValue> {};

TEST_P(DebugEnvironment, SwitchesTheStartupLine) {
  // Set before the host exists, so the value is in place when the plugin starts, and restored only
  // after the host is gone. A null value means the variable is unset.
  ScopedEnv debug("QZVDEBUG", GetParam().value);
  Host host({.version = 2021.03});
  host.load(PluginPath());
  const std::string line = "Loading NSText in Xojo 2021.03 and plugin SDK version 13...";
  bool written = false;
  // The whole log is searched because other lines may stand beside this one. The comparison below
  // works both ways: the line must be missing when the value doesn't turn the switch on.
  for (const auto& l : host.log()) written = written || l == line;
  EXPECT_EQ(written, GetParam().on) << (GetParam().value ? GetParam().value : "(unset)");
}

INSTANTIATE_TEST_SUITE_P(Values, DebugEnvironment, testing::ValuesIn(testsupport::kDebugValues));

TEST(Startup, StartupLineOnlyInTheIde) {
  ScopedEnv debug("QZVDEBUG", "1");
  {
    Host ide({.version = 2019.0, .runtime = false});
    ide.load(PluginPath());
    ASSERT_FALSE(ide.log().empty());
    // The version is printed with two decimals, so 2019.0 reads 2019.00, and the line must be the
    // first in the log.
    EXPECT_EQ(ide.log().front(), "Loading NSText in Xojo 2019.00 and plugin SDK version 13...");
  }
  {
    Host app({.version = 2019.0, .runtime = true});
    app.load(PluginPath());
    // rfind with position 0 matches only at the start of the line, so other trace lines may appear
    // in a built application.
    for (const auto& line : app.log()) EXPECT_EQ(line.rfind("Loading ", 0), std::string::npos);
  }
  {
    Host noQuery({.version = 2012.5});
    noQuery.remove("REALinRuntime");  // counts as the IDE
    noQuery.load(PluginPath());
    ASSERT_FALSE(noQuery.log().empty());
    EXPECT_EQ(noQuery.log().front(), "Loading NSText in Xojo 2012.50 and plugin SDK version 10...");
  }
}

TEST(Startup, NoLineEndsWithATerminator) {
  ScopedEnv debug("QZVDEBUG", "1");
  Host host;
  host.load(PluginPath());
  ASSERT_FALSE(host.log().empty());
  for (const auto& line : host.log()) {
    // back() on an empty string is undefined, so this has to stop the test before the two checks
    // below.
    ASSERT_FALSE(line.empty());
    EXPECT_NE(line.back(), '\r');
    EXPECT_NE(line.back(), '\n');
  }
}

// A host that opens the same file twice gets the same image, already
// started: the second REALPluginMain registers nothing and leaves every
// record as the first left it (no false finding, no second event drop), and
// with the switch on says so in one line.
TEST(Startup, ASecondStartUpOfTheSameImageRegistersNothing) {
  for (bool debug : {false, true}) {
    ScopedEnv env("QZVDEBUG", debug ? "1" : nullptr);
    Host host({.version = 2021.03});
    host.load(PluginPath());
    const std::size_t registered = host.registrations().size();
    // A copy, not a reference: the second start-up could change the record in place, and a
    // reference would then compare the record with itself.
    const nstext::ControlDefinition before = *host.findControl("DesktopNSTextViewControlQZV");
    auto main = reinterpret_cast<hostsim::PluginMain>(host.symbol("REALPluginMain"));
    ASSERT_NE(main, nullptr);
    // Both are emptied so that what is checked below comes from the second start-up alone.
    host.clearLog();
    host.clearCalls();
    host.run([&] { main(&Host::resolve); });
    EXPECT_EQ(host.registrations().size(), registered);
    EXPECT_TRUE(host.calls().empty());
    const nstext::ControlDefinition& after = *host.findControl("DesktopNSTextViewControlQZV");
    EXPECT_EQ(after.eventCount, before.eventCount);
    EXPECT_EQ(after.events, before.events);
    EXPECT_EQ(after.version, before.version);
    const Lines expected =
        debug ? testsupport::Traced({"REALPluginMain called again: everything is "
                                     "registered already; nothing is registered again"})
              : Lines{};
    EXPECT_EQ(host.log(), expected);
  }
}

}  // namespace
