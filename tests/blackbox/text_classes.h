// A fixture for the suites of the declared text classes: the shipped plugin
// loaded in a fresh simulated host, the trace switch, and the trace lines as
// the log shows them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/classes.h"
#include "hostsim/host.h"
#include "hostsim/values.h"
#include "tests/support/blackbox.h"
#include "tests/support/env.h"

namespace testsupport {

class TextClasses : public testing::Test {
 protected:
  void SetUp() override {
    host.load(PluginPath());
    host.clearLog();
    host.clearCalls();
  }

  hostsim::Classes& classes() { return host.classes(); }
  hostsim::Values& values() { return host.values(); }

  // The trace switch, through the shared property as user code sets it.
  void debugging(bool on) { classes().setShared<bool>("NSTextQZV", "Debugging", on); }

  // A fresh instance whose record constructors have run; the log is cleared
  // afterwards, so a test sees only the lines of what it calls next.
  hostsim::Instance fresh(const std::string& className) {
    hostsim::Instance instance = classes().create(className);
    host.clearLog();
    return instance;
  }

  // The pending exception, delivered: afterwards none is pending.
  std::optional<hostsim::Raised> delivered() {
    auto raised = values().pendingException();
    values().clearPendingException();
    return raised;
  }

  hostsim::Host host;
};

inline const hostsim::Raised kViewMacOnly{"PlatformNotSupportedException",
                                          "NSView class is Mac only.", 0};

}  // namespace testsupport
