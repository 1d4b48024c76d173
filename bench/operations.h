// The callbacks and helpers whose cost is measured, each prepared against the
// minimal host so that one run() is exactly one call as the host makes it.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Operation {
  std::string name;
  void (*setup)();  // attaches the minimal host and warms the entry-point cache
  void (*run)();    // one call
};

const std::vector<Operation>& Operations();
const Operation* FindOperation(const std::string& name);

// Start-up as the host performs it, through the plugin's REALPluginMain.
struct StartupCase {
  std::string name;
  double version;
  bool debug;
};
const std::vector<StartupCase>& StartupCases();

}  // namespace bench
