// Entry-point caching of the wrappers, over the linked sources. Each test
// starts with every cache slot empty.
#include <gtest/gtest.h>

#include "core/host.h"
#include "core/plugin.h"
#include "core/testing.h"
#include "hostsim/host.h"

using hostsim::Host;

namespace {

// Attaches `host` to the linked sources with every cache slot empty.
void Attach(nstext::Resolver resolver) {
  nstext::ResetEntryPointCache();
  nstext::AttachHost(resolver);
}

// Calls every wrapper once, each form of RuntimeGraphicsDrawString included,
// with arguments that no host entry point reads.
void CallEveryWrapper() {
  std::uint64_t hostRecord[2] = {};  // what a version-9 host slot points at
  nstext::REALBuildString("a", 1);
  nstext::REALBuildStringWithEncoding("a", 1, nstext::kEncodingUTF8);
  nstext::REALConvertString(nullptr, nstext::kEncodingUTF8);
  nstext::REALSetStringEncoding(nullptr, 0);
  nstext::REALUnlockString(nullptr);
  nstext::REALUnlockObject(nullptr);
  nstext::PluginNewInstance("X");
  nstext::REALSetPropValueString(nullptr, "p", nullptr);
  nstext::REALSetPropValueInteger(nullptr, "p", 1);
  nstext::REALSetPropValueBoolean(nullptr, "p", true);
  nstext::REALSetPropValueColor(nullptr, "p", 1);
  nstext::REALSetPropValueDouble(nullptr, "p", 1.0);
  nstext::RuntimeRaiseException(nullptr);
  nstext::RuntimeArrayCreateSingleDimBoundedArray(3, -1);
  nstext::REALLoadObjectMethod(nullptr, "DrawLine");
  const double version = nstext::gHostVersion;
  nstext::gHostVersion = 2018.01;
  nstext::RuntimeGraphicsDrawString(nullptr, nullptr, 1, 2, 3);
  nstext::gHostVersion = 2018.02;
  nstext::RuntimeGraphicsDrawString(nullptr, nullptr, 1, 2, 3);
  nstext::gHostVersion = version;
  nstext::Rect16 bounds{};
  nstext::GetControlBounds(nullptr, &bounds);
  nstext::EventEntry event{.declaration = "MouseDown", .hostSlot = hostRecord};
  nstext::GetEventInstance(nullptr, &event);
  nstext::REALinRuntime();
  nstext::PluginRegisterClass(nullptr);
  nstext::PluginRegisterClassExtension(nullptr);
  nstext::PluginRegisterControl(nullptr);
  nstext::PluginRegisterModule(nullptr);
}

// A host that answers every name with one entry point, which counts its
// calls and answers 0 (null, false). It reads no argument, so any wrapper may
// call it.
int gCalls = 0;
std::int64_t CountCall() {
  ++gCalls;
  return 0;
}
void* ResolveToCounter(const char*) { return reinterpret_cast<void*>(&CountCall); }

TEST(EntryPoints, FoundOnceMissingAskedAgainAddedLaterFound) {
  Host host({.version = 2021.03, .runtime = true});
  Attach(&Host::resolve);

  host.remove("REALinRuntime");
  EXPECT_FALSE(nstext::REALinRuntime());  // neutral answer
  EXPECT_FALSE(nstext::REALinRuntime());
  EXPECT_EQ(host.lookups("REALinRuntime"), 2);  // a failed lookup is not cached

  host.restore("REALinRuntime");
  EXPECT_TRUE(nstext::REALinRuntime());  // added later: found
  EXPECT_TRUE(nstext::REALinRuntime());
  EXPECT_TRUE(nstext::REALinRuntime());
  // Five calls: the two failed lookups, then one that is kept for the three
  // calls since.
  EXPECT_EQ(host.lookups("REALinRuntime"), 2 + 1);
}

TEST(EntryPoints, NoResolverNoCall) {
  Host host;
  Attach(nullptr);
  EXPECT_EQ(nstext::PluginNewInstance("RuntimeException"), nullptr);
  nstext::Rect16 bounds{1, 2, 3, 4};
  nstext::GetControlBounds(nullptr, &bounds);
  EXPECT_EQ(bounds.left, 2);  // left as it was
  EXPECT_EQ(host.lookups("PluginNewInstance"), 0);
  EXPECT_TRUE(host.calls().empty());
}

TEST(EntryPoints, EveryMissingEntryPointAnswersNeutrally) {
  Host host;
  host.removeAll();
  Attach(&Host::resolve);
  nstext::HostWord hostRecord[2] = {};  // what a version-9 host slot points at
  EXPECT_EQ(nstext::REALBuildString("a", 1), nullptr);
  EXPECT_EQ(nstext::REALBuildStringWithEncoding("a", 1, nstext::kEncodingUTF8), nullptr);
  EXPECT_EQ(nstext::REALConvertString(nullptr, nstext::kEncodingUTF8), nullptr);
  EXPECT_EQ(nstext::PluginNewInstance("X"), nullptr);
  EXPECT_FALSE(nstext::REALSetPropValueString(nullptr, "p", nullptr));
  EXPECT_FALSE(nstext::REALSetPropValueInteger(nullptr, "p", 1));
  EXPECT_FALSE(nstext::REALSetPropValueBoolean(nullptr, "p", true));
  EXPECT_FALSE(nstext::REALSetPropValueColor(nullptr, "p", 1));
  EXPECT_FALSE(nstext::REALSetPropValueDouble(nullptr, "p", 1.0));
  EXPECT_EQ(nstext::RuntimeArrayCreateSingleDimBoundedArray(3, -1), nullptr);
  EXPECT_EQ(nstext::REALLoadObjectMethod(nullptr, "DrawLine"), nullptr);
  nstext::EventEntry event{.declaration = "MouseDown", .hostSlot = hostRecord};
  EXPECT_EQ(nstext::GetEventInstance(nullptr, &event), nullptr);
  EXPECT_FALSE(nstext::REALinRuntime());
  nstext::Rect16 bounds{1, 2, 3, 4};
  nstext::GetControlBounds(nullptr, &bounds);
  EXPECT_EQ(bounds.left, 2);  // left as it was
  CallEveryWrapper();         // the wrappers without result, too
  EXPECT_TRUE(host.registrations().empty());
  for (const auto& call : host.calls()) ADD_FAILURE() << call.name;
}

// After the reset no wrapper calls what it cached before: each asks the
// resolver again, which then has nothing.
TEST(EntryPoints, ResetEmptiesEverySlot) {
  gCalls = 0;
  Attach(nullptr);
  nstext::gResolver = &ResolveToCounter;  // no version lookup through the counter
  CallEveryWrapper();
  ASSERT_EQ(gCalls, 24);  // every slot filled: 23 wrappers, two drawing forms
  nstext::ResetEntryPointCache();
  Host host;
  host.removeAll();
  nstext::AttachHost(&Host::resolve);
  CallEveryWrapper();
  EXPECT_EQ(gCalls, 24);
  EXPECT_EQ(host.lookups("PluginRegisterModule"), 1);  // asked again
}

}  // namespace
