// The order of what the RTF members of a text area do: their lines as they
// are written, and the raise between them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/classes.h"
#include "core/log.h"
#include "core/plugin.h"
#include "core/testing.h"
#include "hostsim/host.h"
#include "hostsim/values.h"

using hostsim::Host;
using Lines = std::vector<std::string>;

namespace {

TEST(ExtensionCallbacks, RtfDataWritesItsResultLineAfterTheRaise) {
  Host host({.version = 2021.03});
  nstext::ResetEntryPointCache();
  nstext::AttachHost(&Host::resolve);
  nstext::gpartname = "NSText";
  nstext::SetDebugging(1);
  // Over this seam every line reaches the host as it is written, so each
  // line can be stamped with the number of raises so far.
  Lines stamped;
  host.onLine([&](const std::string& line) {
    stamped.push_back(std::to_string(host.values().raisedCount()) + " " + line);
  });

  // The text area array: the RTF pair comes first.
  const nstext::MethodEntry& rtf = nstext::gTextAreaExtension.methods[0];
  ASSERT_STREQ(rtf.declaration, "RTFDataQZV as Memoryblock");
  auto read = reinterpret_cast<nstext::REALobject (*)(nstext::REALcontrolInstance)>(rtf.function);
  auto assign = reinterpret_cast<void (*)(nstext::REALcontrolInstance, nstext::REALobject)>(
      rtf.setterFunction);

  EXPECT_EQ(host.run([&] { return read(nullptr); }), nullptr);
  host.run([&] { assign(nullptr, nullptr); });
  nstext::SetDebugging(0);
  EXPECT_EQ(stamped, (Lines{"0 QZV Debug: RTFData_QZV", "1 QZV Debug: result 0000000000000000",
                            "1 QZV Debug: setRTFData_QZV"}));
  EXPECT_EQ(host.values().raisedCount(), 2);
  ASSERT_TRUE(host.values().pendingException().has_value());
  EXPECT_EQ(host.values().pendingException()->message, "Cocoa only");
}

}  // namespace
