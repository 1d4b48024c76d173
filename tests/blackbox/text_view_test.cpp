// The view classes NSTextQZV and NSTextViewQZV: their constructors trace and
// raise, the traced members write their lines only while the switch is on,
// and the shared property Debugging is the switch.
#include <cstdint>
#include <limits>

#include "tests/blackbox/text_classes.h"

using hostsim::Host;
using hostsim::Instance;
using nstext::REALobject;
using nstext::REALstring;
using testsupport::Hex16;
using testsupport::kViewMacOnly;
using testsupport::PluginPath;
using testsupport::ScopedEnv;
using testsupport::TextClasses;
using testsupport::Traced;

namespace {

using Lines = std::vector<std::string>;

// The full declaration picks this overload; the bare name "Constructor" used in the tests below
// reaches the one without arguments.
const char* const kFrame =
    "Constructor(left as double, top as double, width as double, height as double)";

// Both view classes share their constructor overloads; each test runs on both.
class ViewClass : public TextClasses, public testing::WithParamInterface<const char*> {};

// GetParam() returns the class name, so an expectation in a TEST_P of this suite has to hold for
// both classes. What differs between them belongs in a TEST_F.
INSTANTIATE_TEST_SUITE_P(Both, ViewClass, testing::Values("NSTextQZV", "NSTextViewQZV"));

// After its own line the argumentless constructor shows the whole trace of the frame constructor
// for the same instance, with 0, 0, 100, 100 as the frame.
TEST_P(ViewClass, ArgumentlessConstructorTracesTheDefaultFrameAndRaises) {
  debugging(true);
  // Creating an instance with the switch on logs lines of its own, as
  // RecordConstructorsTraceFromTheBaseClassOn shows. fresh() leaves none of them in the log, so
  // the comparison below can name the constructor's lines alone.
  Instance view = fresh(GetParam());
  view.call<void>("Constructor");
  EXPECT_EQ(host.log(),
            Traced({"ConstructorDummy", "ConstructorFrame " + Hex16(view.pointer()),
                    "left 0.000000", "top 0.000000", "width 100.000000", "height 100.000000"}));
  EXPECT_EQ(delivered(), kViewMacOnly);
}

TEST_P(ViewClass, FrameAndHandleConstructorsTraceTheirArgumentsAndRaise) {
  debugging(true);
  Instance view = fresh(GetParam());
  // Four different values, so swapped arguments would show. Each is an exact binary fraction, so
  // six decimals print it without rounding.
  view.call<void>(kFrame, -1.5, 2.25, 300.0, 0.125);
  EXPECT_EQ(host.log(), Traced({"ConstructorFrame " + Hex16(view.pointer()), "left -1.500000",
                                "top 2.250000", "width 300.000000", "height 0.125000"}));
  EXPECT_EQ(delivered(), kViewMacOnly);

  // The comparisons take the whole log, so the lines of the previous call have to go first.
  host.clearLog();
  // HostInteger is as wide as the target's Integer. A handle of -1 has to come out signed, not as
  // a large unsigned number.
  view.call<void>("Constructor(Handle as Integer)", nstext::HostInteger{-1});
  EXPECT_EQ(host.log(), Traced({"ConstructorHandle " + Hex16(view.pointer()), "handle -1"}));
  EXPECT_EQ(delivered(), kViewMacOnly);

  host.clearLog();
  // The least Integer of the target, printed in full.
  view.call<void>("Constructor(Handle as Integer)",
                  std::numeric_limits<nstext::HostInteger>::min());
  // -2^63 on a 64-bit target, -2^31 on a 32-bit one. A trace that narrowed the handle to 32 bits
  // would print 0 for the first, whose low half is zero.
  EXPECT_EQ(host.log(),
            Traced({"ConstructorHandle " + Hex16(view.pointer()),
                    nstext::kDataModel64 ? "handle -9223372036854775808" : "handle -2147483648"}));
  EXPECT_EQ(delivered(), kViewMacOnly);
}

TEST_P(ViewClass, WithTheSwitchOffEveryConstructorStillRaisesSilently) {
  // Created directly and with the switch untouched, so the empty log expected at the end covers
  // the creation as well as the three constructors.
  Instance view = classes().create(GetParam());
  view.call<void>("Constructor");
  EXPECT_EQ(delivered(), kViewMacOnly);
  view.call<void>("Constructor(Handle as Integer)", nstext::HostInteger{5});
  EXPECT_EQ(delivered(), kViewMacOnly);
  view.call<void>(kFrame, 1.0, 2.0, 3.0, 4.0);
  EXPECT_EQ(delivered(), kViewMacOnly);
  EXPECT_EQ(host.log(), Lines{});
  EXPECT_EQ(values().leaks(), Lines{});
}

TEST_F(TextClasses, RecordConstructorsTraceFromTheBaseClassOn) {
  debugging(true);
  // create() instead of fresh(), because the lines written during creation are what is compared
  // here.
  classes().create("NSTextQZV");
  EXPECT_EQ(host.log(), Traced({"NSTextConstructor"}));
  host.clearLog();
  classes().create("NSTextViewQZV");  // its superclass NSTextQZV is registered too
  EXPECT_EQ(host.log(), Traced({"NSTextConstructor", "NSTextViewConstructor"}));
}

TEST_F(TextClasses, BoldAndItalicForgetWhatIsAssignedAndTraceBothAccessors) {
  debugging(true);
  Instance view = fresh("NSTextViewQZV");
  // A std::string, not a const char*, since the expected lines are built with "Set" + name.
  for (std::string name : {"Bold", "Italic"}) {
    SCOPED_TRACE(name);
    host.clearLog();
    view.set<bool>(name, true);
    // Assigning true is the telling case: the getter answers false whatever was set, so assigning
    // false would prove nothing.
    EXPECT_FALSE(view.get<bool>(name));
    EXPECT_EQ(host.log(), Traced({"Set" + name + " start", "Set" + name + " done",
                                  "Get" + name + " start", "Get" + name + " done"}));
  }
}

// The closing word is compared literally. It is "ende" here but "done" in the Bold and Italic
// accessors, and making them alike would break one of the two tests.
TEST_F(TextClasses, TheTogglesCloseWithEnde) {
  debugging(true);
  Instance view = fresh("NSTextViewQZV");
  view.call<void>("toggleItalic");
  view.call<void>("toggleBold");
  EXPECT_EQ(host.log(), Traced({"toggleItalic start", "toggleItalic ende", "toggleBold start",
                                "toggleBold ende"}));
}

TEST_F(TextClasses, ShouldChangeTextInRangeRefusesEveryChange) {
  const char* const declaration =
      "shouldChangeTextInRange(affectedCharRange as NSRangeQZV, replacementString as string = "
      "\"\") as Boolean";
  debugging(true);
  Instance view = fresh("NSTextViewQZV");
  REALobject range = values().makeObject("NSRangeQZV");
  REALstring text = values().makeString("replacement");
  struct Case {
    REALobject range;
    REALstring text;
  };
  // Every pairing of a null and a real argument. All four must give the same answer and the same
  // two lines, so neither argument influences the result and null is accepted for both.
  for (Case c :
       {Case{nullptr, nullptr}, Case{range, nullptr}, Case{range, text}, Case{nullptr, text}}) {
    host.clearLog();
    EXPECT_FALSE(view.call<bool>(declaration, c.range, c.text));
    EXPECT_EQ(host.log(), Traced({"shouldChangeTextInRange", "result 0"}));
  }
  // What the caller passed is still the caller's.
  ASSERT_NE(values().object(range), nullptr);
  // The one reference is the test's own. A method that kept the range would leave 2, and one that
  // released it would take away what the caller still holds.
  EXPECT_EQ(values().object(range)->refs, 1);
  EXPECT_NE(values().string(text), nullptr);
}

TEST_F(TextClasses, TextDropsTheAssignedStringAndReadsNil) {
  debugging(true);
  Instance text = fresh("NSTextQZV");
  REALstring s = values().makeString("typed");
  text.set<REALstring>("text", s);
  EXPECT_EQ(text.get<REALstring>("text"), nullptr);
  // Only the assignment leaves a line; the read that returned nil adds none.
  EXPECT_EQ(host.log(), Traced({"setString"}));
  EXPECT_NE(values().string(s), nullptr);  // not released: it stays the caller's
  EXPECT_EQ(values().errors(), Lines{});
}

TEST_F(TextClasses, EveryTraceLineOfTheViewClassesWaitsForTheSwitch) {
  Instance view = fresh("NSTextViewQZV");
  view.set<bool>("Bold", true);
  view.get<bool>("Italic");
  view.call<void>("toggleBold");
  view.set<REALstring>("text", nullptr);
  // A second creation, this time through create(), puts the record constructors of both classes
  // under the same expectation as the setter, getter and method above.
  classes().create("NSTextViewQZV");
  EXPECT_EQ(host.log(), Lines{});
}

// --- Debugging ---------------------------------------------------------------

class DebuggingAtStartup : public testing::TestWithParam<testsupport::DebugValue> {};

TEST_P(DebuggingAtStartup, ReadsWhatTheEnvironmentAskedFor) {
  // The variable has to be set before load(), since the value is taken at start-up; hence a Host
  // of the test's own. Being declared later, the host is also destroyed before the environment is
  // restored.
  ScopedEnv env("QZVDEBUG", GetParam().value);
  Host host;
  host.load(PluginPath());
  EXPECT_EQ(host.classes().getShared<bool>("NSTextQZV", "Debugging"), GetParam().on);
}

INSTANTIATE_TEST_SUITE_P(Values, DebuggingAtStartup, testing::ValuesIn(testsupport::kDebugValues));

TEST_F(TextClasses, DebuggingSwitchesEveryTraceAtRunTime) {
  Instance view = fresh("NSTextViewQZV");
  Instance layout = fresh("NSLayoutManagerQZV");

  // Both instances exist before the switch is turned on, so it acts on living objects too. Set on
  // NSTextQZV, it also governs the layout manager's trace.
  debugging(true);
  EXPECT_TRUE(classes().getShared<bool>("NSTextQZV", "Debugging"));
  view.call<void>("toggleBold");
  layout.call<void>("Constructor");
  EXPECT_EQ(host.log(),
            Traced({"toggleBold start", "toggleBold ende", "NSLayoutManagerConstructor"}));

  host.clearLog();
  debugging(false);
  EXPECT_FALSE(classes().getShared<bool>("NSTextQZV", "Debugging"));
  view.call<void>("toggleBold");
  layout.call<void>("Constructor");
  EXPECT_EQ(host.log(), Lines{});
}

TEST_F(TextClasses, DebuggingLooksAtTheLowByteOfTheAssignedBoolean) {
  // A host hands a Boolean over in a register whose upper bytes it need not clear.
  classes().setShared<std::uint32_t>("NSTextQZV", "Debugging", 0xFFFFFF01u);
  EXPECT_TRUE(classes().getShared<bool>("NSTextQZV", "Debugging"));
  // As a 32-bit number this is not zero, yet its low byte is 0 and it must read as false. A setter
  // that tested the whole word would turn the switch on.
  classes().setShared<std::uint32_t>("NSTextQZV", "Debugging", 0xFFFFFF00u);
  EXPECT_FALSE(classes().getShared<bool>("NSTextQZV", "Debugging"));
}

TEST_F(TextClasses, DebuggingIsHiddenFromTheUser) {
  const hostsim::PropertyEntry& p = classes().sharedProperty("NSTextQZV", "Debugging");
  // Asserted, not expected: the lines below index the first attribute, which has to exist.
  ASSERT_EQ(p.attributeCount, 1u);
  EXPECT_STREQ(p.attributes[0].name, "Hidden");
  EXPECT_STREQ(p.attributes[0].value, "");
}

}  // namespace
