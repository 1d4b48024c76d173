// The view classes NSTextQZV and NSTextViewQZV: their constructors trace and
// raise, the traced members write their lines only while the switch is on,
// and the shared property Debugging is the switch.
#include <cstdint>
#include <limits>

#include "tests/blackbox/text_classes.h"

namespace kit = xojo_plugin_testkit;
using kit::Instance;
using testsupport::Hex16;
using testsupport::kViewMacOnly;
using testsupport::NSTextHost;
using testsupport::PluginPath;
using testsupport::ScopedEnv;
using testsupport::TextClasses;
using testsupport::Traced;

namespace {

using Lines = std::vector<std::string>;

constexpr kit::Declared kFrame =
    "Constructor(left as double, top as double, width as double, height as double)";

// Both view classes share their constructor overloads; each test runs on both.
class ViewClass : public TextClasses, public testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(Both, ViewClass, testing::Values("NSTextQZV", "NSTextViewQZV"));

TEST_P(ViewClass, ArgumentlessConstructorTracesTheDefaultFrameAndRaises) {
  debugging(true);
  Instance view = fresh(GetParam());
  view.call<"Constructor">();
  EXPECT_EQ(host.log(),
            Traced({"ConstructorDummy", "ConstructorFrame " + Hex16(view.pointer()),
                    "left 0.000000", "top 0.000000", "width 100.000000", "height 100.000000"}));
  EXPECT_EQ(delivered(), kViewMacOnly);
}

TEST_P(ViewClass, FrameAndHandleConstructorsTraceTheirArgumentsAndRaise) {
  debugging(true);
  Instance view = fresh(GetParam());
  view.call<kFrame>(-1.5, 2.25, 300.0, 0.125);
  EXPECT_EQ(host.log(), Traced({"ConstructorFrame " + Hex16(view.pointer()), "left -1.500000",
                                "top 2.250000", "width 300.000000", "height 0.125000"}));
  EXPECT_EQ(delivered(), kViewMacOnly);

  host.clearLog();
  view.call<"Constructor(Handle as Integer)">(kit::Integer{-1});
  EXPECT_EQ(host.log(), Traced({"ConstructorHandle " + Hex16(view.pointer()), "handle -1"}));
  EXPECT_EQ(delivered(), kViewMacOnly);

  host.clearLog();
  // The least Integer of the target, printed in full.
  view.call<"Constructor(Handle as Integer)">(std::numeric_limits<kit::Integer>::min());
  EXPECT_EQ(host.log(),
            Traced({"ConstructorHandle " + Hex16(view.pointer()),
                    nstext::kDataModel64 ? "handle -9223372036854775808" : "handle -2147483648"}));
  EXPECT_EQ(delivered(), kViewMacOnly);
}

TEST_P(ViewClass, WithTheSwitchOffEveryConstructorStillRaisesSilently) {
  Instance view = host.create(GetParam());
  view.call<"Constructor">();
  EXPECT_EQ(delivered(), kViewMacOnly);
  view.call<"Constructor(Handle as Integer)">(kit::Integer{5});
  EXPECT_EQ(delivered(), kViewMacOnly);
  view.call<kFrame>(1.0, 2.0, 3.0, 4.0);
  EXPECT_EQ(delivered(), kViewMacOnly);
  EXPECT_EQ(host.log(), Lines{});
  EXPECT_EQ(host.leaks(), Lines{});
}

TEST_F(TextClasses, RecordConstructorsTraceFromTheBaseClassOn) {
  debugging(true);
  host.create("NSTextQZV");
  EXPECT_EQ(host.log(), Traced({"NSTextConstructor"}));
  host.clearLog();
  host.create("NSTextViewQZV");  // its superclass NSTextQZV is registered too
  EXPECT_EQ(host.log(), Traced({"NSTextConstructor", "NSTextViewConstructor"}));
}

TEST_F(TextClasses, BoldAndItalicForgetWhatIsAssignedAndTraceBothAccessors) {
  debugging(true);
  Instance view = fresh("NSTextViewQZV");
  for (std::string name : {"Bold", "Italic"}) {
    SCOPED_TRACE(name);
    host.clearLog();
    view.set(name + " as Boolean", true);
    EXPECT_FALSE(view.get(name + " as Boolean").as<bool>());
    EXPECT_EQ(host.log(), Traced({"Set" + name + " start", "Set" + name + " done",
                                  "Get" + name + " start", "Get" + name + " done"}));
  }
}

TEST_F(TextClasses, TheTogglesCloseWithEnde) {
  debugging(true);
  Instance view = fresh("NSTextViewQZV");
  view.call<"toggleItalic">();
  view.call<"toggleBold">();
  EXPECT_EQ(host.log(), Traced({"toggleItalic start", "toggleItalic ende", "toggleBold start",
                                "toggleBold ende"}));
}

TEST_F(TextClasses, ShouldChangeTextInRangeRefusesEveryChange) {
  debugging(true);
  Instance view = fresh("NSTextViewQZV");
  const kit::Object range = host.makeObject("NSRangeQZV");
  const kit::String text("replacement");
  struct Case {
    kit::Object range;
    kit::String text;
  };
  for (const Case& c : {Case{{}, {}}, Case{range, {}}, Case{range, text}, Case{{}, text}}) {
    host.clearLog();
    EXPECT_FALSE(
        (view.call<
            "shouldChangeTextInRange(affectedCharRange as NSRangeQZV, replacementString as string "
            "= \"\") as Boolean">(c.range, c.text)));
    EXPECT_EQ(host.log(), Traced({"shouldChangeTextInRange", "result 0"}));
  }
  // What the caller passed is still the caller's: the range holds only the
  // test's reference, and no string lent for a call was released.
  ASSERT_TRUE(range.alive());
  EXPECT_EQ(range.references(), 1);
  EXPECT_NO_MISUSE(host);
}

TEST_F(TextClasses, TextDropsTheAssignedStringAndReadsNil) {
  debugging(true);
  Instance text = fresh("NSTextQZV");
  text.set<"text as string">(kit::String("typed"));
  EXPECT_TRUE(text.get<"text as string">().isNil());
  EXPECT_EQ(host.log(), Traced({"setString"}));
  EXPECT_NO_MISUSE(host);  // the string was not released: it stays the caller's
}

TEST_F(TextClasses, EveryTraceLineOfTheViewClassesWaitsForTheSwitch) {
  Instance view = fresh("NSTextViewQZV");
  view.set<"Bold as Boolean">(true);
  view.get<"Italic as Boolean">();
  view.call<"toggleBold">();
  view.set<"text as string">(kit::String::Nil());
  host.create("NSTextViewQZV");
  EXPECT_EQ(host.log(), Lines{});
}

// --- Debugging ---------------------------------------------------------------

class DebuggingAtStartup : public testing::TestWithParam<testsupport::DebugValue> {};

TEST_P(DebuggingAtStartup, ReadsWhatTheEnvironmentAskedFor) {
  ScopedEnv env("QZVDEBUG", GetParam().value);
  NSTextHost host;
  host.load(PluginPath());
  EXPECT_EQ(host.shared("NSTextQZV").get<"Debugging as Boolean">(), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Values, DebuggingAtStartup, testing::ValuesIn(testsupport::kDebugValues));

TEST_F(TextClasses, DebuggingSwitchesEveryTraceAtRunTime) {
  Instance view = fresh("NSTextViewQZV");
  Instance layout = fresh("NSLayoutManagerQZV");

  debugging(true);
  EXPECT_TRUE(debugging());
  view.call<"toggleBold">();
  layout.call<"Constructor">();
  EXPECT_EQ(host.log(),
            Traced({"toggleBold start", "toggleBold ende", "NSLayoutManagerConstructor"}));

  host.clearLog();
  debugging(false);
  EXPECT_FALSE(debugging());
  view.call<"toggleBold">();
  layout.call<"Constructor">();
  EXPECT_EQ(host.log(), Lines{});
}

TEST_F(TextClasses, DebuggingLooksAtTheLowByteOfTheAssignedBoolean) {
  // A host hands a Boolean over in a register whose upper bytes it need not
  // clear: the setter called with the whole 32-bit word.
  const void* setter = reinterpret_cast<const void*>(
      testsupport::SharedProperty(host, "NSTextQZV", "Debugging").setter);
  const auto assign = [&](std::uint32_t word) {
    host.callFunction(setter, "Debugging as UInt32", std::nullopt, {}, kit::Value(word));
  };
  assign(0xFFFFFF01u);
  EXPECT_TRUE(debugging());
  assign(0xFFFFFF00u);
  EXPECT_FALSE(debugging());
}

TEST_F(TextClasses, DebuggingIsHiddenFromTheUser) {
  const nstext::PropertyEntry& p = testsupport::SharedProperty(host, "NSTextQZV", "Debugging");
  ASSERT_EQ(p.attributeCount, 1u);
  EXPECT_STREQ(p.attributes[0].name, "Hidden");
  EXPECT_STREQ(p.attributes[0].value, "");
}

}  // namespace
