// The simulated host as a hostile one: trampolines that follow the host's
// entry points after a plugin has resolved them, and the strict mode that
// turns every misuse into an abort. The addresses are held here as a
// plugin's wrappers hold them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>

#include "hostsim/controls.h"
#include "hostsim/host.h"
#include "hostsim/values.h"
#include "tests/support/nstext_profile.h"

using hostsim::Host;
using nstext::REALobject;
using nstext::REALstring;
using nstext::Rect16;

namespace {

using InRuntime = int (*)();
using Bounds = void (*)(nstext::REALcontrolInstance, Rect16*);

hostsim::Options TrampolineHost(double version = 2021.03) {
  hostsim::Options options;
  options.version = version;
  options.runtime = true;
  options.trampolines = true;
  return options;
}

int AlwaysSeven() { return 7; }

TEST(HostTrampolines, AHeldAddressFollowsTheEntryPointAsItComesAndGoes) {
  Host host(TrampolineHost());
  auto inRuntime = reinterpret_cast<InRuntime>(Host::resolve("REALinRuntime"));
  auto bounds = reinterpret_cast<Bounds>(Host::resolve("GetControlBounds"));
  ASSERT_NE(inRuntime, nullptr);
  ASSERT_NE(bounds, nullptr);
  EXPECT_EQ(inRuntime(), 0x5A5A5A01);

  host.remove("REALinRuntime");
  host.remove("GetControlBounds");
  EXPECT_EQ(Host::resolve("REALinRuntime"),
            nullptr);                  // a new lookup finds nothing
  EXPECT_EQ(inRuntime(), 0x5A5A5A00);  // the held one answers false
  Rect16 r{1, 2, 3, 4};
  bounds(nullptr, &r);  // answers nothing: no misuse reaches the host
  EXPECT_EQ(r.bottom, 3);
  EXPECT_EQ(host.callNames(), std::vector<std::string>{"REALinRuntime"});
  EXPECT_TRUE(host.values().errors().empty());

  host.restore("REALinRuntime");
  EXPECT_EQ(inRuntime(), 0x5A5A5A01);
  host.provide("REALinRuntime", reinterpret_cast<void*>(&AlwaysSeven));
  EXPECT_EQ(inRuntime(), 7);  // whatever the entry point is now
  EXPECT_EQ(Host::resolve("REALinRuntime"), reinterpret_cast<void*>(inRuntime));
}

TEST(HostTrampolines, AFlickeringEntryPointTossesTheCoinAtEveryLookupAndCall) {
  Host host(TrampolineHost());
  std::deque<bool> coin{false, true, false, true};  // true: missing
  host.setCoin([&] {
    const bool missing = coin.front();
    coin.pop_front();
    return missing;
  });
  host.flicker("REALinRuntime");
  auto inRuntime = reinterpret_cast<InRuntime>(Host::resolve("REALinRuntime"));
  ASSERT_NE(inRuntime, nullptr);
  EXPECT_EQ(Host::resolve("REALinRuntime"), nullptr);
  EXPECT_EQ(inRuntime(), 0x5A5A5A01);
  EXPECT_EQ(inRuntime(), 0x5A5A5A00);
  EXPECT_TRUE(coin.empty());
  host.flicker("REALinRuntime", false);
  EXPECT_EQ(inRuntime(), 0x5A5A5A01);  // no coin tossed
}

// One name, two forms: the resolver offers the form of the host's version
// at the moment of the lookup, and each form draws as it says.
TEST(HostTrampolines, RuntimeGraphicsDrawStringOffersTheFormOfTheCurrentVersion) {
  Host host(TrampolineHost(2018.01));
  using IntegerForm = void (*)(REALobject, REALstring, nstext::HostInteger, nstext::HostInteger,
                               nstext::HostInteger);
  using DoubleForm = void (*)(REALobject, REALstring, double, double, double);
  auto integers = reinterpret_cast<IntegerForm>(Host::resolve("RuntimeGraphicsDrawString"));
  host.options().version = 2018.02;
  auto doubles = reinterpret_cast<DoubleForm>(Host::resolve("RuntimeGraphicsDrawString"));
  ASSERT_NE(reinterpret_cast<void*>(integers), reinterpret_cast<void*>(doubles));

  REALobject g = host.controls().makeGraphics();
  REALstring text = host.values().makeString("caption");
  doubles(g, text, 1.5, 2.5, 30.0);
  EXPECT_EQ(host.controls().texts(g),
            (std::vector<hostsim::DrawnText>{{"caption", 1.5, 2.5, 30.0, true}}));
  EXPECT_TRUE(host.values().errors().empty());
  integers(g, text, 1, 2, 30);  // the form the host no longer offers
  ASSERT_EQ(host.values().errors().size(), 1u);
  EXPECT_NE(host.values().errors()[0].find("integer form"), std::string::npos);
}

// Misuse that any plugin might commit, listed (not strict) in errors().
TEST(HostStrictness, MisuseIsListed) {
  Host host;
  REALobject o = host.values().makeObject("RuntimeException");
  using SetInteger = int (*)(REALobject, const char*, nstext::HostInteger);
  using Build = REALstring (*)(const void*, std::int32_t);
  using NewInstance = REALobject (*)(const char*);
  using Register = void (*)(void*);
  auto set = reinterpret_cast<SetInteger>(Host::resolve("REALSetPropValueInteger"));
  auto build = reinterpret_cast<Build>(Host::resolve("REALBuildString"));
  auto newInstance = reinterpret_cast<NewInstance>(Host::resolve("PluginNewInstance"));
  auto registerClass = reinterpret_cast<Register>(Host::resolve("PluginRegisterClass"));
  EXPECT_EQ(set(o, nullptr, 1) & 0xFF, 0);
  for (REALstring s : {build("abc", -1), build(nullptr, 3)}) {  // answered, but empty
    ASSERT_NE(host.values().string(s), nullptr);
    EXPECT_EQ(host.values().string(s)->bytes, "");
    host.values().release(s);
  }
  EXPECT_EQ(newInstance(nullptr), nullptr);
  registerClass(nullptr);
  EXPECT_EQ(Host::resolve(nullptr), nullptr);
  const std::vector<std::string> expected{
      "REALSetPropValueInteger without a property name",
      "REALBuildString with the negative length -1",
      "REALBuildString with 3 bytes at null",
      "PluginNewInstance without a class name",
      "PluginRegisterClass without a record",
      "the resolver was asked for no name",
  };
  EXPECT_EQ(host.values().errors(), expected);
  host.values().release(o);
}

// A plugin's texts are never followed blindly: a record whose name points
// nowhere is registered and journalled as unreadable, and the host goes on.
TEST(HostStrictness, AWildNameIsJournalledAsUnreadableNotFollowed) {
  Host host;
  nstext::ClassDefinition record{};
  record.version = 13;
  record.name = reinterpret_cast<const char*>(std::uintptr_t{16});
  record.superName = reinterpret_cast<const char*>(std::uintptr_t{32});
  using Register = void (*)(nstext::ClassDefinition*);
  reinterpret_cast<Register>(Host::resolve("PluginRegisterClass"))(&record);
  ASSERT_EQ(host.calls().size(), 1u);
  EXPECT_EQ(host.calls()[0].args, "<unreadable text at 0x10>");
  ASSERT_EQ(host.registrations().size(), 1u);
  EXPECT_EQ(host.registrations()[0].name, "");
  EXPECT_EQ(hostsim::quoted("kept"), "\"kept\"");
}

hostsim::Options Strict(const hostsim::Profile* profile = nullptr) {
  hostsim::Options options;
  options.strict = true;
  options.capture = false;
  options.profile = profile;
  return options;
}

// Without a profile a strict host is the host any plugin meets: an array of
// any element type and size is made, and only the host's own classes are
// known; with NSText's, its class NSRangeQZV is known too.
TEST(HostProfile, OnlyAProfileAddsAPluginsOwnRules) {
  using CreateArray = REALobject (*)(std::int32_t, nstext::HostInteger);
  using NewInstance = REALobject (*)(const char*);
  {
    Host host(Strict());
    REALobject array = reinterpret_cast<CreateArray>(
        Host::resolve("RuntimeArrayCreateSingleDimBoundedArray"))(3, 5);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(host.values().object(array)->elements.size(), 6u);
    EXPECT_EQ(reinterpret_cast<NewInstance>(Host::resolve("PluginNewInstance"))("NSRangeQZV"),
              nullptr);
    EXPECT_NE(reinterpret_cast<NewInstance>(Host::resolve("PluginNewInstance"))("Dictionary"),
              nullptr);
    EXPECT_TRUE(host.values().errors().empty());
  }
  Host host(Strict(&testsupport::kNSTextProfile));
  EXPECT_NE(reinterpret_cast<NewInstance>(Host::resolve("PluginNewInstance"))("NSRangeQZV"),
            nullptr);
}

#if GTEST_HAS_DEATH_TEST && !defined(_WIN32)

// A strict host's misuse ends its process before the host can remove its
// private folder; the test, which outlives the dead child, removes it.
class HostStrictnessDeathTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* outer = std::getenv("TMPDIR");
    outer_ = outer ? outer : "";
    std::string pattern = (outer_.empty() ? std::string("/tmp") : outer_) + "/dead-host-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    setenv("TMPDIR", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (outer_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", outer_.c_str(), 1);
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::string outer_, folder_;
};

TEST_F(HostStrictnessDeathTest, AStrictHostAbortsAtTheFirstMisuse) {
  EXPECT_DEATH(
      {
        Host host(Strict());
        REALstring s = host.values().makeString("x");
        host.values().release(s);
        host.values().release(s);
      },
      "hostsim: misuse: release of a dead or unknown string");
  // An argument outside the rules of NSText's profile: arrays are empty.
  EXPECT_DEATH(
      {
        Host host(Strict(&testsupport::kNSTextProfile));
        using CreateArray = REALobject (*)(std::int32_t, nstext::HostInteger);
        reinterpret_cast<CreateArray>(Host::resolve("RuntimeArrayCreateSingleDimBoundedArray"))(3,
                                                                                                5);
      },
      "RuntimeArrayCreateSingleDimBoundedArray\\(3, 5\\) outside the profile of NSText \\(only "
      "empty "
      "arrays of strings or objects\\)");
}

// The reason reaches the real standard error also while the plugin runs,
// when standard error is the host's capture of the plugin's lines.
TEST_F(HostStrictnessDeathTest, TheReasonIsSaidWhileThePluginsLinesAreCaptured) {
  EXPECT_DEATH(
      {
        hostsim::Options options;
        options.strict = true;
        Host host(options);
        host.run([&] {
          REALstring s = host.values().makeString("x");
          host.values().release(s);
          host.values().release(s);
        });
      },
      "hostsim: misuse: release of a dead or unknown string");
}
#endif

}  // namespace
