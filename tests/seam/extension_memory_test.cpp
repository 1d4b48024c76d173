// Building extension modules when memory runs out: whatever allocation
// fails, nothing is registered and nothing that was built stays allocated.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classes/classes.h"
#include "core/log.h"
#include "core/plugin.h"
#include "core/testing.h"
#include "hostsim/host.h"
#include "registry/registry.h"
#include "tests/seam/fake_platform.h"

using hostsim::Host;
using Lines = std::vector<std::string>;

namespace {

// Registers a copy of `source` on a host that takes modules, with the
// `failAt`-th allocation failing (0: none).
void RegisterWithFailure(Host& host, const nstext::ClassDefinition& source, int failAt) {
  nstext::ResetEntryPointCache();
  nstext::AttachHost(&Host::resolve);
  nstext::gpartname = "NSText";
  nstext::SetDebugging(0);
  fake_platform::Reset();
  fake_platform::FailAllocation(failAt);
  nstext::ClassDefinition record = source;
  host.run([&] { nstext::CheckAndRegisterClassExtension(&record, nstext::gDebuggingProperty); });
  fake_platform::FailAllocation(0);
}

TEST(ExtensionMemory, ModuleRecordThatCannotBeAllocated) {
  Host host({.version = 2021.03});
  RegisterWithFailure(host, nstext::gTextAreaExtension, 1);
  EXPECT_EQ(host.log(),
            Lines{"QZV Debug: Warning: Failed to allocate memory for module definition."});
  EXPECT_TRUE(host.registrations().empty());
  EXPECT_EQ(fake_platform::Allocations(), 0);
}

TEST(ExtensionMemory, MethodArrayThatCannotBeAllocatedReleasesTheModuleRecord) {
  Host host({.version = 2021.03});
  RegisterWithFailure(host, nstext::gTextAreaExtension, 2);
  EXPECT_EQ(host.log(),
            Lines{"QZV Debug: Warning: Failed to allocate memory for method definitions."});
  EXPECT_TRUE(host.registrations().empty());
  EXPECT_EQ(fake_platform::Allocations(), 0);
}

// Every allocation after the module record and the method array (the
// block of the module's texts) fails in turn.
TEST(ExtensionMemory, TextThatCannotBeAllocatedReleasesEverythingBuiltSoFar) {
  struct Source {
    const char* name;
    const nstext::ClassDefinition* record;
  };
  nstext::MethodEntry setterOnly[] = {{.setterFunction = NSTEXT_CALLBACK(nstext::DoNothing),
                                       .declaration = "Level as Integer",
                                       .flags = 0x200},
                                      {.function = NSTEXT_CALLBACK(nstext::ReturnZero),
                                       .declaration = "Count as Integer",
                                       .flags = 0x200}};
  const nstext::ClassDefinition setterRecord = {
      .version = 15, .name = "TextArea", .methods = setterOnly, .methodCount = 2, .flags = 0x200};
  const Source sources[] = {{"TextArea", &nstext::gTextAreaExtension},
                            {"SetterOnly", &setterRecord}};

  for (const Source& source : sources) {
    int failAt = 3;  // the first two are the module record and the method array
    for (;; ++failAt) {
      Host host({.version = 2021.03});
      RegisterWithFailure(host, *source.record, failAt);
      if (!host.registrations().empty()) {
        // Nothing failed any more: what stays allocated is exactly what the
        // module holds, the record, its array and one block with its
        // declarations and its name.
        EXPECT_EQ(fake_platform::Allocations(), 3) << source.name;
        break;
      }
      EXPECT_EQ(fake_platform::Allocations(), 0) << source.name << ", allocation " << failAt;
      for (const std::string& line : host.log())  // only the checks' findings, no warning
        EXPECT_EQ(line.find("Warning: Failed"), std::string::npos) << line;
      ASSERT_LT(failAt, 20) << source.name;
    }
    EXPECT_GT(failAt, 3) << source.name << ": no text allocation was ever made to fail";
  }
}

}  // namespace
