// The exact text of every log form, written through the real platform seam
// and read back from the debug channel.
#include "core/log.h"

#include <gtest/gtest.h>

#include <string>

#include "hostsim/host.h"

using hostsim::Host;

namespace {

struct FormCase {
  const char* name;
  void (*write)();
  const char* line;
};

const FormCase kForms[] = {
    {"Trace", [] { nstext::Trace("NSTextConstructor"); }, "QZV Debug: NSTextConstructor"},
    {"TraceWith", [] { nstext::TraceWith("toggleBold", "start"); }, "QZV Debug: toggleBold start"},
    {"TracePair", [] { nstext::TracePair("label", "first", "second"); },
     "QZV Debug: label first, second"},
    {"TraceIntNegative", [] { nstext::TraceInt("result", -42); }, "QZV Debug: result -42"},
    {"TraceUInt", [] { nstext::TraceUInt("Unknown encoding", 4294967295u); },
     "QZV Debug: Unknown encoding 4294967295"},
    {"TraceInt64", [] { nstext::TraceInt64("handle", -9223372036854775807LL - 1); },
     "QZV Debug: handle -9223372036854775808"},
    {"TraceDouble", [] { nstext::TraceDouble("left", 0.0); }, "QZV Debug: left 0.000000"},
    {"TraceDoubleFraction", [] { nstext::TraceDouble("width", 100.125); },
     "QZV Debug: width 100.125000"},
    {"TracePointerNull", [] { nstext::TracePointer("result", nullptr); },
     "QZV Debug: result 0000000000000000"},
    // An address any edition can hold, top bit set: zero-extended, never
    // sign-extended, to sixteen digits on 32-bit editions as on 64-bit ones.
    {"TracePointer",
     [] { nstext::TracePointer("instance", reinterpret_cast<void*>(std::uintptr_t{0x89ABCDEF})); },
     "QZV Debug: instance 0000000089ABCDEF"},
    {"MissingText", [] { nstext::TraceWith(nullptr, nullptr); }, "QZV Debug: nil nil"},
};

class LogForm : public testing::TestWithParam<FormCase> {};

TEST_P(LogForm, WritesExactlyOneLine) {
  Host host;
  host.run(GetParam().write);
  ASSERT_EQ(host.log().size(), 1u);
  EXPECT_EQ(host.log()[0], GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(All, LogForm, testing::ValuesIn(kForms),
                         [](const testing::TestParamInfo<FormCase>& c) {
                           return std::string(c.param.name);
                         });

TEST(Log, LongLineIsCutAt4095Characters) {
  Host host;
  std::string text(5000, 'x');
  text[4094] = 'E';  // the last character that fits
  host.run([&] { nstext::LogError("%s", text.c_str()); });
  ASSERT_EQ(host.log().size(), 1u);
  ASSERT_EQ(host.log()[0].size(), 4095u);
  EXPECT_EQ(host.log()[0].back(), 'E');
}

TEST(Log, TraceFormsIgnoreTheSwitchAndSetDebuggingUsesTheLowByte) {
  Host host;
  nstext::SetDebugging(0x100);  // low byte zero: off
  EXPECT_FALSE(nstext::GetDebugging());
  host.run([] { nstext::Trace("always"); });
  EXPECT_EQ(host.log().size(), 1u);
  nstext::SetDebugging(0x101);
  EXPECT_TRUE(nstext::GetDebugging());
  nstext::SetDebugging(0);
  EXPECT_FALSE(nstext::GetDebugging());
}

}  // namespace
