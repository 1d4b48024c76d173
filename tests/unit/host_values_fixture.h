// A simulated host attached to the linked sources, for the host string and
// host exception suites. Every test ends with nothing leaked and no misuse
// seen by the host.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/log.h"
#include "core/plugin.h"
#include "core/testing.h"
#include "hostsim/host.h"
#include "hostsim/values.h"

namespace testsupport {

// A host string's content as the host holds it.
struct Built {
  std::string bytes;
  std::uint32_t encoding = 0;
  bool operator==(const Built&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Built& b) {
    return out << testing::PrintToString(b.bytes) << " in " << hostsim::hex(b.encoding);
  }
};

inline std::string Handle(const void* value) {
  return hostsim::hex(reinterpret_cast<std::uintptr_t>(value));
}

class HostValuesTest : public testing::Test {
 protected:
  void SetUp() override {
    nstext::ResetEntryPointCache();
    nstext::AttachHost(&hostsim::Host::resolve);
    nstext::gpartname = "NSText";
    nstext::SetDebugging(1);
    host.clearCalls();
  }

  void TearDown() override {
    nstext::SetDebugging(0);
    EXPECT_THAT(host.values().leaks(), testing::IsEmpty());
    EXPECT_THAT(host.values().errors(), testing::IsEmpty());
  }

  // Starts a fresh case: empty journal and log, the given host version.
  void Begin(double version) {
    nstext::gHostVersion = version;
    host.clearCalls();
    host.clearLog();
  }

  // Every host call so far as "name(args)".
  std::vector<std::string> Journal() const {
    std::vector<std::string> lines;
    for (const hostsim::Call& call : host.calls())
      lines.push_back(call.name + "(" + call.args + ")");
    return lines;
  }

  // The host string named by the first argument of the index-th call.
  std::string FirstArgument(std::size_t index) const {
    if (index >= host.calls().size()) return "(no such call)";
    const std::string& args = host.calls()[index].args;
    return args.substr(0, args.find(','));
  }

  // The content of a result string, whose reference the host then takes
  // back; nullopt for a null or dead string.
  std::optional<Built> Take(nstext::REALstring s) {
    const hostsim::StringValue* value = host.values().string(s);
    if (!value) return std::nullopt;
    Built built{value->bytes, value->encoding};
    host.values().release(s);
    return built;
  }

  hostsim::Host host{{.version = 2021.03}};
};

}  // namespace testsupport
