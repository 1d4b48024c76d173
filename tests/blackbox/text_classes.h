// A fixture for the suites of the declared text classes: the shipped plugin
// loaded in a fresh host, the trace switch, and the trace lines as the log
// shows them.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/blackbox.h"
#include "tests/support/env.h"
#include "xojo_plugin_testkit/gtest.h"

namespace testsupport {

class TextClasses : public testing::Test {
 protected:
  void SetUp() override {
    host.load(PluginPath());
    host.clearLog();
    host.clearJournal();
  }

  // The trace switch, through the shared property as user code sets it.
  void debugging(bool on) { host.shared("NSTextQZV").set<"Debugging as Boolean">(on); }
  bool debugging() { return host.shared("NSTextQZV").get<"Debugging as Boolean">(); }

  // A fresh instance whose record constructors have run; the log is cleared
  // afterwards, so a test sees only the lines of what it calls next.
  kit::Instance fresh(const std::string& className) {
    kit::Instance instance = host.create(className);
    host.clearLog();
    return instance;
  }

  // The pending exception, delivered: afterwards none is pending.
  std::optional<kit::Raised> delivered() { return host.deliverException(); }

  NSTextHost host;
};

inline const kit::Raised kViewMacOnly{"PlatformNotSupportedException", "NSView class is Mac only.",
                                      0};

}  // namespace testsupport
