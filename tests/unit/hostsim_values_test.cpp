// The simulated host's values: conversions that really convert, and the
// accounting that the other suites rely on to find leaks.
#include <gtest/gtest.h>

#include "core/host.h"
#include "core/plugin.h"
#include "core/testing.h"
#include "hostsim/values.h"

using hostsim::Host;

namespace {

TEST(HostValues, ConvertsUtf16AndUtf32ToUtf8) {
  const std::string utf16("A\0\xE9\0\x3D\xD8\x00\xDE\x00\xD8", 10);  // A, é, U+1F600, lone high
  EXPECT_EQ(hostsim::Utf8FromUtf16(utf16), "A\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD");
  const std::string utf32("\x41\0\0\0\x00\xF6\x01\x00\x00\x00\x11\x00", 12);  // A, U+1F600, too big
  EXPECT_EQ(hostsim::Utf8FromUtf32(utf32), "A\xF0\x9F\x98\x80\xEF\xBF\xBD");
}

TEST(HostValues, CountsWhatThePluginStillHolds) {
  Host host;
  nstext::ResetEntryPointCache();
  nstext::AttachHost(&Host::resolve);
  nstext::REALstring s = nstext::REALBuildStringWithEncoding("abc", 3, nstext::kEncodingUTF8);
  nstext::REALobject o = nstext::PluginNewInstance("RuntimeException");
  ASSERT_NE(s, nullptr);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(host.values().leaks().size(), 2u);
  nstext::RuntimeRaiseException(o);
  nstext::REALUnlockObject(o);  // the pending exception keeps it alive
  nstext::REALUnlockString(s);
  EXPECT_TRUE(host.values().leaks().empty());
  EXPECT_TRUE(host.values().pendingException().has_value());
  nstext::REALUnlockString(s);  // one release too many
  EXPECT_EQ(host.values().errors().size(), 1u);
  EXPECT_EQ(nstext::PluginNewInstance("NoSuchClass"), nullptr);
}

// The host answers Booleans as C ints with noise above the low byte, so that
// a plugin reading them by anything but the low byte is caught.
TEST(HostValues, BooleanAnswersCarryNoiseAboveTheLowByte) {
  struct Case {
    std::uint32_t noise;
    int yes, no;
  };
  for (const Case& c : {Case{0x5A5A5A00, 0x5A5A5A01, 0x5A5A5A00},
                        Case{0x12345677, 0x12345677, 0x12345600}, Case{0, 1, 0}}) {
    hostsim::Options options;
    options.booleanNoise = c.noise;
    options.runtime = true;
    Host host(options);
    using Setter = int (*)(nstext::REALobject, const char*, nstext::HostInteger);
    auto set = reinterpret_cast<Setter>(Host::resolve("REALSetPropValueInteger"));
    auto inRuntime = reinterpret_cast<int (*)()>(Host::resolve("REALinRuntime"));
    nstext::REALobject o = host.values().makeObject("RuntimeException");
    EXPECT_EQ(set(o, "ErrorNumber", 7), c.yes);
    host.values().failSetter("ErrorNumber");
    EXPECT_EQ(set(o, "ErrorNumber", 8), c.no);
    EXPECT_EQ(inRuntime(), c.yes);
    host.options().runtime = false;
    EXPECT_EQ(inRuntime(), c.no);
    EXPECT_EQ(std::get<std::int64_t>(host.values().object(o)->properties["ErrorNumber"]), 7);
    host.values().release(o);
  }
}

}  // namespace
