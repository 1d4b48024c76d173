// Entry-point caching of the wrappers, over the linked sources (this suite
// runs in its own process, so every cache slot starts empty).
#include <gtest/gtest.h>

#include "core/host.h"
#include "core/plugin.h"
#include "hostsim/host.h"

using hostsim::Host;

namespace {

TEST(EntryPoints, FoundOnceMissingAskedAgainAddedLaterFound) {
  Host host({.version = 2021.03, .runtime = true});
  nstext::AttachHost(&Host::resolve);

  host.remove("REALinRuntime");
  EXPECT_FALSE(nstext::REALinRuntime());  // neutral answer
  EXPECT_FALSE(nstext::REALinRuntime());
  EXPECT_EQ(host.lookups("REALinRuntime"), 2);  // a failed lookup is not cached

  host.restore("REALinRuntime");
  EXPECT_TRUE(nstext::REALinRuntime());  // added later: found
  EXPECT_TRUE(nstext::REALinRuntime());
  EXPECT_TRUE(nstext::REALinRuntime());
  EXPECT_EQ(host.lookups("REALinRuntime"), 3);  // and resolved once
}

TEST(EntryPoints, NoResolverNoCall) {
  Host host;
  nstext::AttachHost(nullptr);
  EXPECT_EQ(nstext::PluginNewInstance("RuntimeException"), nullptr);
  nstext::Rect16 bounds{1, 2, 3, 4};
  nstext::GetControlBounds(nullptr, &bounds);
  EXPECT_EQ(bounds.left, 2);  // left as it was
  EXPECT_EQ(host.lookups("PluginNewInstance"), 0);
  EXPECT_TRUE(host.calls().empty());
}

// REALinRuntime is left out: the first test has cached it, as it should.
TEST(EntryPoints, EveryMissingEntryPointAnswersNeutrally) {
  Host host;
  host.removeAll();
  nstext::AttachHost(&Host::resolve);
  nstext::HostWord hostRecord[2] = {};  // what a version-9 host slot points at
  EXPECT_EQ(nstext::REALBuildString("a", 1), nullptr);
  EXPECT_EQ(nstext::REALBuildStringWithEncoding("a", 1, nstext::kEncodingUTF8), nullptr);
  EXPECT_EQ(nstext::REALConvertString(nullptr, nstext::kEncodingUTF8), nullptr);
  nstext::REALSetStringEncoding(nullptr, 0);
  nstext::REALUnlockString(nullptr);
  nstext::REALUnlockObject(nullptr);
  EXPECT_EQ(nstext::PluginNewInstance("X"), nullptr);
  EXPECT_FALSE(nstext::REALSetPropValueString(nullptr, "p", nullptr));
  EXPECT_FALSE(nstext::REALSetPropValueInteger(nullptr, "p", 1));
  EXPECT_FALSE(nstext::REALSetPropValueBoolean(nullptr, "p", true));
  EXPECT_FALSE(nstext::REALSetPropValueColor(nullptr, "p", 1));
  EXPECT_FALSE(nstext::REALSetPropValueDouble(nullptr, "p", 1.0));
  nstext::RuntimeRaiseException(nullptr);
  EXPECT_EQ(nstext::RuntimeArrayCreateSingleDimBoundedArray(3, -1), nullptr);
  EXPECT_EQ(nstext::REALLoadObjectMethod(nullptr, "DrawLine"), nullptr);
  nstext::RuntimeGraphicsDrawString(nullptr, nullptr, 1, 2, 3);
  nstext::EventEntry event{.declaration = "MouseDown", .hostSlot = hostRecord};
  EXPECT_EQ(nstext::GetEventInstance(nullptr, &event), nullptr);
  nstext::ClassDefinition record{};
  nstext::PluginRegisterClass(&record);
  EXPECT_TRUE(host.registrations().empty());
  for (const auto& call : host.calls()) ADD_FAILURE() << call.name;
}

}  // namespace
