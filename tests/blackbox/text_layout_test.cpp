// The layout classes NSLayoutManagerQZV, NSTextStorageQZV, NSTextContainerQZV
// and NSTextFinderQZV: the Handle in the instance data and the layout
// manager's constructor rule, the storage and container constructors with
// their lines around the raise, the empty arrays, and the byref range that
// ClearRangeReturnNil releases.
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>

#include "tests/blackbox/text_classes.h"

using hostsim::Host;
using hostsim::Instance;
using hostsim::Raised;
using nstext::REALobject;
using nstext::REALstring;
using testsupport::Hex16;
using testsupport::TextClasses;
using testsupport::Traced;

namespace {

using Lines = std::vector<std::string>;

// Expected whenever the layout manager's constructor meets a Handle other than 0.
const Raised kInitialized{"UnsupportedOperationException",
                          "Constructor called too often. Object is already initialized.", 0};
// Expected from the storage and container constructors on each call, whatever state the instance
// is in.
const Raised kMacOnly{"PlatformNotSupportedException", "Mac only", 0};

// Counts over everything host.calls() holds at that moment. The comparison is a bool, so a
// matching name adds 1 and another adds 0.
int CallsOf(const Host& host, const std::string& name) {
  int n = 0;
  for (const hostsim::Call& call : host.calls()) n += call.name == name;
  return n;
}

// --- the layout manager and the Handle -------------------------------------------

TEST_F(TextClasses, LayoutManagerConstructsOnAFreshInstanceAndTracesItsLifeCycle) {
  debugging(true);
  Instance layout = fresh("NSLayoutManagerQZV");
  EXPECT_EQ(host.log(), Lines{});  // the record has no constructor callback
  layout.call<void>("Constructor");
  EXPECT_FALSE(values().pendingException().has_value());
  EXPECT_EQ(host.log(), Traced({"NSLayoutManagerConstructor"}));
  // Emptied between the two steps so that each comparison sees the line of one step only.
  host.clearLog();
  layout.destroy();
  EXPECT_EQ(host.log(), Traced({"NSLayoutManagerDestructor"}));
}

// One instance goes through 1, 0 and -7. The rule is "not 0" rather than "above 0", so -7 is
// refused like 1, and a refused instance can be constructed again once its Handle is back at 0:
// the Handle alone decides.
TEST_F(TextClasses, LayoutManagerConstructorRefusesAnInstanceWithAHandle) {
  Instance layout = fresh("NSLayoutManagerQZV");
  layout.set<nstext::HostInteger>("Handle", 1);
  layout.call<void>("Constructor");
  EXPECT_EQ(delivered(), kInitialized);
  EXPECT_EQ(layout.get<nstext::HostInteger>("Handle"), 1);  // left as it was

  layout.set<nstext::HostInteger>("Handle", 0);
  layout.call<void>("Constructor");
  EXPECT_FALSE(values().pendingException().has_value());

  layout.set<nstext::HostInteger>("Handle", -7);
  layout.call<void>("Constructor");
  EXPECT_EQ(delivered(), kInitialized);
  EXPECT_EQ(layout.get<nstext::HostInteger>("Handle"), -7);
  // The two exceptions were delivered, so neither may leave a reference behind.
  EXPECT_EQ(values().leaks(), Lines{});
}

// The Handle is found where the host put the instance data: at the offset it
// wrote into the record's forSystemUse or, when it wrote nothing, at byte 48
// past a 64-bit host's object header. A 32-bit host that wrote nothing gets
// no read at all: the Handle counts as 0 whatever the instance holds.
class HandleLocation : public TextClasses, public testing::WithParamInterface<nstext::HostWord> {};

TEST_P(HandleLocation, ConstructorReadsTheHandleWhereTheHostPutIt) {
  // Written before the instance is created, because the host lays out the instance data by this
  // value.
  host.findClass("NSLayoutManagerQZV")->forSystemUse = GetParam();
  Instance layout = fresh("NSLayoutManagerQZV");
  // The distance from the start of the object to its data. Checking it first makes sure the host
  // honoured the parameter: 48 gives 48, 64 gives 64, and 0 gives the host's own header size.
  // Otherwise a failure further down could be blamed on the constructor.
  const auto offset = layout.data() - static_cast<unsigned char*>(layout.pointer());
  ASSERT_EQ(static_cast<nstext::HostWord>(offset),
            GetParam() != 0 ? GetParam() : hostsim::kObjectHeader);
  // False in one case only: nothing was written and the data model is 32-bit.
  const bool located = GetParam() != 0 || nstext::kDataModel64;
  // The Handle is still 0 here, so construction succeeds for every offset, located or not.
  layout.call<void>("Constructor");
  EXPECT_FALSE(values().pendingException().has_value());
  // The two values complement each other: 1 has only its lowest bit set and the minimum only its
  // highest. A read that is too narrow or slightly misplaced would see 0 for one of them and fail
  // to raise.
  for (nstext::HostInteger handle :
       {nstext::HostInteger{1}, std::numeric_limits<nstext::HostInteger>::min()}) {
    layout.set<nstext::HostInteger>("Handle", handle);  // the minimum: only the sign byte set
    layout.call<void>("Constructor");
    if (located)
      EXPECT_EQ(delivered(), kInitialized) << handle;
    else
      EXPECT_FALSE(values().pendingException().has_value()) << handle;
  }
}

// 64 differs from the default of 48, so a constructor that ignored the record and always used 48
// would fail on it. 0 selects the fallback.
INSTANTIATE_TEST_SUITE_P(Offsets, HandleLocation, testing::Values(48u, 64u, 0u));

class HandleClass : public TextClasses, public testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(AllThree, HandleClass,
                         testing::Values("NSLayoutManagerQZV", "NSTextContainerQZV",
                                         "NSTextFinderQZV"));

// Covers the property itself, apart from any constructor: a new instance reads 0, and each
// assigned value must come back both through the property and from the raw instance data.
TEST_P(HandleClass, HandleStartsAtZeroAndReadsBackWhatWasAssigned) {
  debugging(true);
  Instance instance = fresh(GetParam());
  EXPECT_EQ(instance.get<nstext::HostInteger>("Handle"), 0);
  using Limits = std::numeric_limits<nstext::HostInteger>;
  // A value that needs every byte of the target's Integer.
  const auto wide =
      static_cast<nstext::HostInteger>(nstext::kDataModel64 ? 0x123456789LL : 0x12345678LL);
  for (nstext::HostInteger v : {nstext::HostInteger{-1}, Limits::min(), Limits::max(), wide}) {
    instance.set<nstext::HostInteger>("Handle", v);
    EXPECT_EQ(instance.get<nstext::HostInteger>("Handle"), v);
    nstext::HostInteger stored = 0;  // a field of the instance data at offset 0
    // Copied as bytes, which needs no assumption about alignment or type. It shows that the value
    // lies in the instance data itself and not in some table beside it.
    std::memcpy(&stored, instance.data(), sizeof stored);
    EXPECT_EQ(stored, v);
  }
  EXPECT_EQ(host.log(), Lines{});  // the host reads and writes it, no callback runs
}

// Unlike the other layout classes, the finder neither raises nor traces in its constructor or
// destructor. The log is compared after destroy so that it covers the whole life.
TEST_F(TextClasses, TextFinderLivesWithoutATraceOrAnError) {
  debugging(true);
  Instance finder = fresh("NSTextFinderQZV");
  finder.call<void>("Constructor");
  EXPECT_EQ(finder.get<nstext::HostInteger>("Handle"), 0);
  EXPECT_FALSE(
      finder.call<bool>("validateAction(operation as Integer) as Boolean", nstext::HostInteger{1}));
  finder.destroy();
  EXPECT_FALSE(values().pendingException().has_value());
  EXPECT_EQ(host.log(), Lines{});
}

// No declared constructor is called here, so the destructor's line doesn't depend on one having
// run.
TEST_F(TextClasses, TextContainerDestructorTraces) {
  debugging(true);
  Instance container = fresh("NSTextContainerQZV");
  container.destroy();
  EXPECT_EQ(host.log(), Traced({"NSTextContainerDestructor"}));
}

// --- the traced layout members -----------------------------------------------------

TEST_F(TextClasses, TracedLayoutMembersWriteOneLineAndAnswerNil) {
  Instance layout = fresh("NSLayoutManagerQZV");
  REALobject container = values().makeObject("NSTextContainerQZV");
  REALstring mapping = values().makeString("\xC2\xB7");
  // Joins the line a member must write to the call that provokes it. The lambdas capture layout,
  // container and mapping by reference, so these have to outlive the table.
  struct Case {
    const char* line;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"replaceGlyphAtIndex",
       [&] {
         layout.call<void>("replaceGlyphAtIndex(glyphIndex as integer, newGlyph as integer)",
                           nstext::HostInteger{1}, nstext::HostInteger{2});
       }},
      {"setCharacterIndex",
       [&] {
         layout.call<void>("setCharacterIndex(charIndex as integer, glyphIndex as integer)",
                           nstext::HostInteger{3}, nstext::HostInteger{4});
       }},
      {"glyphRangeForTextContainer",
       [&] {
         EXPECT_EQ(layout.call<REALobject>(
                       "glyphRangeForTextContainer(container as NSTextContainerQZV) as NSRangeQZV",
                       container),
                   nullptr);
       }},
      {"setInvisibleCharMapping",
       [&] { layout.set<REALstring>("InvisibleCharMapping", mapping, nstext::HostInteger{32}); }},
      {"getInvisibleCharMapping",
       [&] {
         // The setter case has already run by now, on the same index 32, and the getter still
         // answers nil: an assigned mapping is not handed back.
         EXPECT_EQ(layout.get<REALstring>("InvisibleCharMapping", nstext::HostInteger{32}),
                   nullptr);
       }},
  };
  // Each call is made twice, first traced and then silent. The switch is set anew each time
  // because the previous round left it off, and the log is cleared after setting it so that it
  // holds the call's own lines only.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    debugging(true);
    host.clearLog();
    c.call();
    EXPECT_EQ(host.log(), Traced({c.line}));
    debugging(false);
    host.clearLog();
    c.call();
    EXPECT_EQ(host.log(), Lines{});
  }
  // The setter took this string twice and the range member took the container twice. Neither may
  // release what it was passed, or keep a reference to it.
  EXPECT_NE(values().string(mapping), nullptr);  // still the caller's
  EXPECT_EQ(values().object(container)->refs, 1);
  EXPECT_EQ(values().leaks(), Lines{});
}

// --- the storage and container constructors ------------------------------------------

// The host's RuntimeRaiseException, wrapped: right after the raise it sets
// the trace switch, as a user's handler might. The lines that change with it
// are the ones written after the raise.
using RaiseEntry = void (*)(REALobject);
// The wrapper is handed over as a plain function pointer and can't carry state, so the host's
// original entry and the wanted switch value live in globals.
RaiseEntry gHostRaise = nullptr;
bool gSwitchAfterRaise = false;

void RaiseThenSwitch(REALobject exception) {
  // The original goes first, so that the exception is pending as usual before the switch changes.
  gHostRaise(exception);
  Host::current().classes().setShared<bool>("NSTextQZV", "Debugging", gSwitchAfterRaise);
}

// One constructor and its trace. The label begins the line before the raise and also the line
// after it; tracesInstance tells whether the first of them adds the instance's address.
struct RaisingConstructor {
  const char* className;
  bool withSize;  // "Constructor(size as NSSizeQZV)", else "Constructor"
  const char* label;
  bool tracesInstance;
};

// GoogleTest finds this by argument lookup and uses it to name the parameter in failure messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const RaisingConstructor& c, std::ostream* os) { *os << c.label; }

class RaisingConstructors : public TextClasses,
                            public testing::WithParamInterface<RaisingConstructor> {
 protected:
  // Calls the overload the parameter names. The exception is left pending, so the caller has to
  // take it with delivered().
  void construct(Instance& instance) {
    if (GetParam().withSize)
      instance.call<void>("Constructor(size as NSSizeQZV)", values().makeObject("NSSizeQZV"));
    else
      instance.call<void>("Constructor");
  }
  // For the storage this is the label, a space and the address in hex; for both container
  // constructors it is the label alone.
  std::string before(Instance& instance) {
    return std::string(GetParam().label) +
           (GetParam().tracesInstance ? " " + Hex16(instance.pointer()) : "");
  }
  // The address is not repeated after the raise, even where the first line has it.
  std::string after() { return std::string(GetParam().label) + " done"; }
};

// The labels run against expectation: the container constructor without arguments traces with the
// suffix 2, the one that takes a size without it.
INSTANTIATE_TEST_SUITE_P(StorageAndContainer, RaisingConstructors,
                         testing::Values(RaisingConstructor{"NSTextStorageQZV", false,
                                                            "NSTextStorageConstructor", true},
                                         RaisingConstructor{"NSTextContainerQZV", false,
                                                            "NSTextContainerConstructor2", false},
                                         RaisingConstructor{"NSTextContainerQZV", true,
                                                            "NSTextContainerConstructor", false}));

// Three runs on one instance separate the two lines. On before and after the raise gives both, on
// then off gives only the first, off then on gives only the last. The switch is therefore read
// afresh on each side of the raise and not remembered from the start of the call.
TEST_P(RaisingConstructors, TraceBeforeAndAfterTheirRaise) {
  // Has to be fetched before the wrapper is installed. Afterwards the name would resolve to the
  // wrapper, which would then call itself without end.
  gHostRaise = reinterpret_cast<RaiseEntry>(Host::resolve("RuntimeRaiseException"));
  host.provide("RuntimeRaiseException", reinterpret_cast<void*>(&RaiseThenSwitch));
  debugging(true);
  Instance instance = fresh(GetParam().className);
  gSwitchAfterRaise = true;
  construct(instance);
  EXPECT_EQ(delivered(), kMacOnly);
  EXPECT_EQ(host.log(), Traced({before(instance), after()}));

  // Which line comes after the raise, and that it tests the switch again.
  host.clearLog();
  // The switch is still on from the previous run, so the first line is written; the wrapper turns
  // it off before the second.
  gSwitchAfterRaise = false;
  construct(instance);
  EXPECT_EQ(delivered(), kMacOnly);
  EXPECT_EQ(host.log(), Traced({before(instance)}));

  host.clearLog();
  gSwitchAfterRaise = true;  // the switch is off now and turns on at the raise
  construct(instance);
  EXPECT_EQ(delivered(), kMacOnly);
  EXPECT_EQ(host.log(), Traced({after()}));
}

// The fixture brings a new host for each test, so the wrapper of the test above is not installed
// here and the switch keeps its initial state.
TEST_P(RaisingConstructors, RaiseSilentlyWithTheSwitchOff) {
  Instance instance = fresh(GetParam().className);
  construct(instance);
  EXPECT_EQ(delivered(), kMacOnly);
  EXPECT_EQ(host.log(), Lines{});
  EXPECT_EQ(values().leaks(), Lines{});
}

// --- arrays and byref ranges --------------------------------------------------------------

const char* const kRectArrays[] = {
    "rectArrayForGlyphRange(glyphRange as NSRangeQZV, selGlyphRange as NSRangeQZV, container as "
    "NSTextContainerQZV, byref rectCount as integer) as NSRectQZV()",
    "rectArrayForCharacterRange(charRange as NSRangeQZV, selCharRange as NSRangeQZV, container "
    "as NSTextContainerQZV, byref rectCount as integer) as NSRectQZV()",
};

TEST_F(TextClasses, RectArraysAreNewEmptyObjectArraysAndLeaveTheCountAlone) {
  debugging(true);
  Instance layout = fresh("NSLayoutManagerQZV");
  for (const char* declaration : kRectArrays) {
    SCOPED_TRACE(declaration);
    // A value the members would hardly produce by chance. It must still be 7 afterwards, so the
    // byref count is not even set to 0 for the empty array.
    nstext::HostInteger rectCount = 7;
    REALobject array =
        layout.call<REALobject>(declaration, REALobject{}, REALobject{}, REALobject{}, &rectCount);
    const hostsim::ObjectValue* value = values().object(array);
    // The lookup finds only objects the host knows, so a null or stale result stops the test here,
    // before its fields are read.
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isArray);
    EXPECT_EQ(value->elementType, 4);
    // Arrays count from 0, so an upper bound of -1 means no elements.
    EXPECT_EQ(value->upperBound, -1);
    EXPECT_EQ(rectCount, 7);
    values().release(array);  // the host owns the result
  }
  EXPECT_EQ(host.log(), Lines{});
  EXPECT_EQ(values().leaks(), Lines{});
}

TEST_F(TextClasses, WithoutArraysFromTheHostTheArrayMembersAnswerNilSilently) {
  // The plugin was already loaded in SetUp, so it finds the function missing only after start-up.
  // The members must then answer nil without an exception, a trace line or a misuse noted by the
  // host.
  host.remove("RuntimeArrayCreateSingleDimBoundedArray");
  debugging(true);
  Instance layout = fresh("NSLayoutManagerQZV");
  Instance search = fresh("NSSearchFieldQZV");
  for (const char* declaration : kRectArrays) {
    nstext::HostInteger rectCount = 7;
    EXPECT_EQ(
        layout.call<REALobject>(declaration, REALobject{}, REALobject{}, REALobject{}, &rectCount),
        nullptr);
  }
  // The string array of the search field is covered along with the object arrays of the layout
  // manager, since both need the removed function.
  EXPECT_EQ(search.call<REALobject>("recentSearches as string()"), nullptr);
  EXPECT_FALSE(values().pendingException().has_value());
  EXPECT_EQ(host.log(), Lines{});
  EXPECT_EQ(values().errors(), Lines{});
}

// The flag decides how many arguments are passed and must agree with the declaration beside it.
struct RangeMember {
  const char* declaration;
  bool withLayoutFlag;  // the overloads with "withoutAdditionalLayout as boolean"
};

void PrintTo(const RangeMember& m, std::ostream* os) { *os << m.declaration; }

class ClearRange : public TextClasses, public testing::WithParamInterface<RangeMember> {
 protected:
  // Takes the address of the caller's variable, as a byref parameter does, so the member can
  // release the object in it and overwrite the variable. The index 3 and the flag value true are
  // the same for each overload that takes them.
  REALobject call(Instance& layout, REALobject* range) {
    if (GetParam().withLayoutFlag)
      return layout.call<REALobject>(GetParam().declaration, nstext::HostInteger{3}, range, true);
    return layout.call<REALobject>(GetParam().declaration, nstext::HostInteger{3}, range);
  }
};

// Two members, each with and without the flag. All four must treat the variable alike, so both
// tests below run on each.
INSTANTIATE_TEST_SUITE_P(
    FourOverloads, ClearRange,
    testing::Values(
        RangeMember{"lineFragmentRectForGlyphAtIndex(glyphIndex as integer, byref effectiveRange "
                    "as NSRangeQZV, withoutAdditionalLayout as boolean) as NSRectQZV",
                    true},
        RangeMember{"lineFragmentUsedRectForGlyphAtIndex(glyphIndex as integer, byref "
                    "effectiveRange as NSRangeQZV, withoutAdditionalLayout as boolean) as "
                    "NSRectQZV",
                    true},
        RangeMember{"lineFragmentRectForGlyphAtIndex(glyphIndex as integer, byref effectiveRange "
                    "as NSRangeQZV) as NSRectQZV",
                    false},
        RangeMember{"lineFragmentUsedRectForGlyphAtIndex(glyphIndex as integer, byref "
                    "effectiveRange as NSRangeQZV) as NSRectQZV",
                    false}));

TEST_P(ClearRange, ReleasesTheRangeInTheVariableOnceAndStoresNil) {
  debugging(true);
  Instance layout = fresh("NSLayoutManagerQZV");
  REALobject range = values().makeObject("NSRangeQZV");
  // With a second reference the object outlives a correct release and can be inspected: 2 goes
  // down to 1. With only one it would be gone, and the lookup below would find nothing.
  values().object(range)->refs = 2;  // the variable's reference and one more
  // A separate variable is passed because the call sets it to nil; range keeps the pointer for the
  // checks that follow.
  REALobject variable = range;
  EXPECT_EQ(call(layout, &variable), nullptr);
  EXPECT_EQ(variable, nullptr);
  ASSERT_NE(values().object(range), nullptr);
  EXPECT_EQ(values().object(range)->refs, 1);
  // Together with the count of 1 this shows a single release through the host's unlock function,
  // with no extra lock and unlock pair hidden in the sum.
  EXPECT_EQ(CallsOf(host, "REALUnlockObject"), 1);
  EXPECT_EQ(host.log(), Lines{});
  EXPECT_EQ(values().errors(), Lines{});
}

// A nil variable holds no reference, so the unlock function must not be called at all, not even
// with nil, and the variable stays nil.
TEST_P(ClearRange, LeavesANilVariableAlone) {
  Instance layout = fresh("NSLayoutManagerQZV");
  REALobject variable = nullptr;
  EXPECT_EQ(call(layout, &variable), nullptr);
  EXPECT_EQ(variable, nullptr);
  EXPECT_EQ(CallsOf(host, "REALUnlockObject"), 0);
  EXPECT_EQ(values().errors(), Lines{});
}

}  // namespace
