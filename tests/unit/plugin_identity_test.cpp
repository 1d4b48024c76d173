// The plugin's identity: the stored name, and one warning per blank in it,
// written whatever the debug switch says.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/plugin.h"
#include "core/testing.h"
#include "hostsim/host.h"
#include "startup/startup.h"

using hostsim::Host;

namespace {

TEST(PluginIdentity, WarnsOncePerBlankInTheName) {
  Host host({.version = 2021.03, .runtime = true});
  nstext::ResetEntryPointCache();
  nstext::AttachHost(&Host::resolve);
  nstext::SetDebugging(false);
  static const char kName[] = "NS Text Plugin";
  host.run([] { nstext::InitPluginIdentity(kName); });
  EXPECT_EQ(nstext::gpartname, kName);
  const std::string warning =
      "QZV Debug: Warning: plugin name containts space character NS Text Plugin";
  EXPECT_EQ(host.log(), (std::vector<std::string>{warning, warning}));

  host.clearLog();
  host.run([] { nstext::InitPluginIdentity(nstext::kPluginName); });
  EXPECT_TRUE(
      host.log().empty());  // "NSText" has no blank; a built application writes no start-up line
  nstext::gpartname = nullptr;
}

}  // namespace
