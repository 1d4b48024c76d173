// The order of what the RTF members of a text area do: their lines as they
// are written, and the raise between them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/classes.h"
#include "core/log.h"
#include "core/plugin.h"
#include "hostsim/host.h"
#include "hostsim/values.h"

using hostsim::Host;
using Lines = std::vector<std::string>;

namespace {

// Marks the moment of the raise in the log, then raises as the host does.
void MarkingRaise(nstext::REALobject exception) {
  Host& host = Host::current();
  host.appendLine("<raised>");
  host.values().raise(exception);
}

TEST(ExtensionCallbacks, RtfDataWritesItsResultLineAfterTheRaise) {
  Host host({.version = 2021.03});
  host.provide("RuntimeRaiseException", reinterpret_cast<void*>(&MarkingRaise));
  nstext::AttachHost(&Host::resolve);
  nstext::gpartname = "NSText";
  nstext::SetDebugging(1);

  // The text area array: the RTF pair comes first.
  const nstext::MethodEntry& rtf = nstext::gTextAreaExtension.methods[0];
  ASSERT_STREQ(rtf.declaration, "RTFDataQZV as Memoryblock");
  auto read = reinterpret_cast<nstext::REALobject (*)(nstext::REALcontrolInstance)>(rtf.function);
  auto assign = reinterpret_cast<void (*)(nstext::REALcontrolInstance, nstext::REALobject)>(
      rtf.setterFunction);

  EXPECT_EQ(host.run([&] { return read(nullptr); }), nullptr);
  EXPECT_EQ(host.log(),
            (Lines{"QZV Debug: RTFData_QZV", "<raised>", "QZV Debug: result 0000000000000000"}));

  host.clearLog();
  host.run([&] { assign(nullptr, nullptr); });
  EXPECT_EQ(host.log(), (Lines{"QZV Debug: setRTFData_QZV", "<raised>"}));
  EXPECT_EQ(host.values().raisedCount(), 2);
  nstext::SetDebugging(0);
}

}  // namespace
