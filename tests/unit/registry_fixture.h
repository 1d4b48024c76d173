// What the suites of the linked registry share: a live simulated host of
// 2021.03 (interface version 13) attached as the plugin's host, the plugin's
// name set, the debug switch off (findings are written whatever it says),
// the lines a body writes, and copies of the records the host receives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/log.h"
#include "core/plugin.h"
#include "core/testing.h"
#include "hostsim/host.h"
#include "registry/registry.h"

namespace testsupport {

using Lines = std::vector<std::string>;

inline void Stub() noexcept {}
inline const nstext::Callback kFn = NSTEXT_CALLBACK(&Stub);

class RegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    nstext::ResetEntryPointCache();
    nstext::AttachHost(&hostsim::Host::resolve);
    nstext::gpartname = "NSText";
    nstext::SetDebugging(0);
  }

  // The lines `body` writes.
  template <class F>
  Lines linesOf(F&& body) {
    host.clearLog();
    host.run(body);
    return host.log();
  }

  // Keeps in `copies` a copy of every record of `kind` at the moment the host
  // receives it.
  template <class Record>
  void keepRegistered(hostsim::Registration::Kind kind, std::vector<Record>& copies) {
    host.onRegister([kind, &copies](const hostsim::Registration& r) {
      if (r.kind == kind) copies.push_back(*static_cast<Record*>(r.record));
    });
  }

  hostsim::Host host{{.version = 2021.03}};
};

}  // namespace testsupport
