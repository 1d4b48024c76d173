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

namespace kit = xojo_plugin_testkit;
using kit::Instance;
using kit::Raised;
using kit::Value;
using testsupport::CallsOf;
using testsupport::Hex16;
using testsupport::TextClasses;
using testsupport::Traced;

namespace {

using Lines = std::vector<std::string>;

const Raised kInitialized{"UnsupportedOperationException",
                          "Constructor called too often. Object is already initialized.", 0};
const Raised kMacOnly{"PlatformNotSupportedException", "Mac only", 0};

// --- the layout manager and the Handle -------------------------------------------

TEST_F(TextClasses, LayoutManagerConstructsOnAFreshInstanceAndTracesItsLifeCycle) {
  debugging(true);
  Instance layout = fresh("NSLayoutManagerQZV");
  EXPECT_EQ(host.log(), Lines{});  // the record has no constructor callback
  layout.call<"Constructor">();
  EXPECT_FALSE(host.pendingException().has_value());
  EXPECT_EQ(host.log(), Traced({"NSLayoutManagerConstructor"}));
  host.clearLog();
  layout.destroy();
  EXPECT_EQ(host.log(), Traced({"NSLayoutManagerDestructor"}));
}

TEST_F(TextClasses, LayoutManagerConstructorRefusesAnInstanceWithAHandle) {
  Instance layout = fresh("NSLayoutManagerQZV");
  layout.set<"Handle as Integer">(1);
  layout.call<"Constructor">();
  EXPECT_EQ(delivered(), kInitialized);
  EXPECT_EQ(layout.get<"Handle as Integer">(), 1);  // left as it was

  layout.set<"Handle as Integer">(0);
  layout.call<"Constructor">();
  EXPECT_FALSE(host.pendingException().has_value());

  layout.set<"Handle as Integer">(-7);
  layout.call<"Constructor">();
  EXPECT_EQ(delivered(), kInitialized);
  EXPECT_EQ(layout.get<"Handle as Integer">(), -7);
  EXPECT_EQ(host.leaks(), Lines{});
}

// The Handle is found where the host put the instance data: at the offset it
// wrote into the record's forSystemUse or, when it wrote nothing, at byte 48
// past a 64-bit host's object header. A 32-bit host that wrote nothing gets
// no read at all: the Handle counts as 0 whatever the instance holds.
class HandleLocation : public TextClasses, public testing::WithParamInterface<nstext::HostWord> {};

TEST_P(HandleLocation, ConstructorReadsTheHandleWhereTheHostPutIt) {
  testsupport::FindClass(host, "NSLayoutManagerQZV")->forSystemUse = GetParam();
  Instance layout = fresh("NSLayoutManagerQZV");
  const auto offset = layout.data() - static_cast<unsigned char*>(layout.pointer());
  ASSERT_EQ(static_cast<nstext::HostWord>(offset),
            GetParam() != 0 ? GetParam() : testsupport::kObjectHeader);
  const bool located = GetParam() != 0 || nstext::kDataModel64;
  layout.call<"Constructor">();
  EXPECT_FALSE(host.pendingException().has_value());
  for (kit::Integer handle : {kit::Integer{1}, std::numeric_limits<kit::Integer>::min()}) {
    layout.set<"Handle as Integer">(handle);  // the minimum: only the sign byte set
    layout.call<"Constructor">();
    if (located)
      EXPECT_EQ(delivered(), kInitialized) << handle;
    else
      EXPECT_FALSE(host.pendingException().has_value()) << handle;
  }
}

INSTANTIATE_TEST_SUITE_P(Offsets, HandleLocation, testing::Values(48u, 64u, 0u));

class HandleClass : public TextClasses, public testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(AllThree, HandleClass,
                         testing::Values("NSLayoutManagerQZV", "NSTextContainerQZV",
                                         "NSTextFinderQZV"));

TEST_P(HandleClass, HandleStartsAtZeroAndReadsBackWhatWasAssigned) {
  debugging(true);
  Instance instance = fresh(GetParam());
  EXPECT_EQ(instance.get<"Handle as Integer">(), 0);
  using Limits = std::numeric_limits<kit::Integer>;
  // A value that needs every byte of the target's Integer.
  const auto wide = static_cast<kit::Integer>(nstext::kDataModel64 ? 0x123456789LL : 0x12345678LL);
  for (kit::Integer v : {kit::Integer{-1}, Limits::min(), Limits::max(), wide}) {
    instance.set<"Handle as Integer">(v);
    EXPECT_EQ(instance.get<"Handle as Integer">(), v);
    kit::Integer stored = 0;  // a field of the instance data at offset 0
    std::memcpy(&stored, instance.data(), sizeof stored);
    EXPECT_EQ(stored, v);
  }
  EXPECT_EQ(host.log(), Lines{});  // the host reads and writes it, no callback runs
}

TEST_F(TextClasses, TextFinderLivesWithoutATraceOrAnError) {
  debugging(true);
  Instance finder = fresh("NSTextFinderQZV");
  finder.call<"Constructor">();
  EXPECT_EQ(finder.get<"Handle as Integer">(), 0);
  EXPECT_FALSE(finder.call<"validateAction(operation as Integer) as Boolean">(kit::Integer{1}));
  finder.destroy();
  EXPECT_FALSE(host.pendingException().has_value());
  EXPECT_EQ(host.log(), Lines{});
}

TEST_F(TextClasses, TextContainerDestructorTraces) {
  debugging(true);
  Instance container = fresh("NSTextContainerQZV");
  container.destroy();
  EXPECT_EQ(host.log(), Traced({"NSTextContainerDestructor"}));
}

// --- the traced layout members -----------------------------------------------------

TEST_F(TextClasses, TracedLayoutMembersWriteOneLineAndAnswerNil) {
  Instance layout = fresh("NSLayoutManagerQZV");
  const kit::Object container = host.makeObject("NSTextContainerQZV");
  const kit::String mapping("\xC2\xB7");
  const nstext::MethodEntry& pair =
      testsupport::Method(*testsupport::FindClass(host, "NSLayoutManagerQZV"),
                          "InvisibleCharMapping(character as integer) as string");
  struct Case {
    const char* line;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"replaceGlyphAtIndex",
       [&] {
         layout.call<"replaceGlyphAtIndex(glyphIndex as integer, newGlyph as integer)">(
             kit::Integer{1}, kit::Integer{2});
       }},
      {"setCharacterIndex",
       [&] {
         layout.call<"setCharacterIndex(charIndex as integer, glyphIndex as integer)">(
             kit::Integer{3}, kit::Integer{4});
       }},
      {"glyphRangeForTextContainer",
       [&] {
         EXPECT_TRUE(
             layout
                 .call<"glyphRangeForTextContainer(container as NSTextContainerQZV) as NSRangeQZV">(
                     container)
                 .isNil());
       }},
      {"setInvisibleCharMapping",
       [&] {
         // A pair with a parameter: its setter as the host calls it, the
         // instance, the parameter, then the value.
         host.callFunction(reinterpret_cast<const void*>(pair.setterFunction), pair.declaration,
                           Value(layout.pointer()), {Value(kit::Integer{32})}, Value(mapping));
       }},
      {"getInvisibleCharMapping",
       [&] {
         EXPECT_TRUE(
             layout.call<"InvisibleCharMapping(character as integer) as string">(kit::Integer{32})
                 .isNil());
       }},
  };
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
  EXPECT_NO_MISUSE(host);  // no string lent for a call was released: each is still the caller's
  EXPECT_EQ(container.references(), 1);
  EXPECT_EQ(host.leaks(), Lines{});
}

// --- the storage and container constructors ------------------------------------------

// The host's RuntimeRaiseException, wrapped: right after the raise it sets
// the trace switch, as a user's handler might. The lines that change with it
// are the ones written after the raise.
using RaiseEntry = void (*)(kit::ObjectHandle);
RaiseEntry gHostRaise = nullptr;
bool gSwitchAfterRaise = false;

void RaiseThenSwitch(kit::ObjectHandle exception) {
  gHostRaise(exception);
  kit::Host::current()->shared("NSTextQZV").set<"Debugging as Boolean">(gSwitchAfterRaise);
}

struct RaisingConstructor {
  const char* className;
  bool withSize;  // "Constructor(size as NSSizeQZV)", else "Constructor"
  const char* label;
  bool tracesInstance;
};

void PrintTo(const RaisingConstructor& c, std::ostream* os) { *os << c.label; }

class RaisingConstructors : public TextClasses,
                            public testing::WithParamInterface<RaisingConstructor> {
 protected:
  void construct(Instance& instance) {
    if (GetParam().withSize)
      instance.call<"Constructor(size as NSSizeQZV)">(host.makeObject("NSSizeQZV"));
    else
      instance.call<"Constructor">();
  }
  std::string before(Instance& instance) {
    return std::string(GetParam().label) +
           (GetParam().tracesInstance ? " " + Hex16(instance.pointer()) : "");
  }
  std::string after() { return std::string(GetParam().label) + " done"; }
};

INSTANTIATE_TEST_SUITE_P(StorageAndContainer, RaisingConstructors,
                         testing::Values(RaisingConstructor{"NSTextStorageQZV", false,
                                                            "NSTextStorageConstructor", true},
                                         RaisingConstructor{"NSTextContainerQZV", false,
                                                            "NSTextContainerConstructor2", false},
                                         RaisingConstructor{"NSTextContainerQZV", true,
                                                            "NSTextContainerConstructor", false}));

TEST_P(RaisingConstructors, TraceBeforeAndAfterTheirRaise) {
  gHostRaise = reinterpret_cast<RaiseEntry>(host.entryPoint("RuntimeRaiseException"));
  ASSERT_NE(gHostRaise, nullptr);
  host.addEntryPoint("RuntimeRaiseException", reinterpret_cast<void*>(&RaiseThenSwitch));
  debugging(true);
  Instance instance = fresh(GetParam().className);
  gSwitchAfterRaise = true;
  construct(instance);
  EXPECT_EQ(delivered(), kMacOnly);
  EXPECT_EQ(host.log(), Traced({before(instance), after()}));

  // Which line comes after the raise, and that it tests the switch again.
  host.clearLog();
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

TEST_P(RaisingConstructors, RaiseSilentlyWithTheSwitchOff) {
  Instance instance = fresh(GetParam().className);
  construct(instance);
  EXPECT_EQ(delivered(), kMacOnly);
  EXPECT_EQ(host.log(), Lines{});
  EXPECT_EQ(host.leaks(), Lines{});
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
    kit::Integer rectCount = 7;
    {
      const kit::Object array =
          layout
              .call(declaration, {nullptr, nullptr, nullptr, Value(static_cast<void*>(&rectCount))})
              .as<kit::Object>();
      ASSERT_TRUE(array.alive());
      EXPECT_TRUE(array.isArray());
      EXPECT_EQ(array.elementType(), 4);
      EXPECT_EQ(array.upperBound(), -1);
    }  // the host owns the result, and releases it here
    EXPECT_EQ(rectCount, 7);
  }
  EXPECT_EQ(host.log(), Lines{});
  EXPECT_EQ(host.leaks(), Lines{});
}

TEST_F(TextClasses, WithoutArraysFromTheHostTheArrayMembersAnswerNilSilently) {
  host.removeEntryPoint("RuntimeArrayCreateSingleDimBoundedArray");
  debugging(true);
  Instance layout = fresh("NSLayoutManagerQZV");
  Instance search = fresh("NSSearchFieldQZV");
  for (const char* declaration : kRectArrays) {
    kit::Integer rectCount = 7;
    EXPECT_TRUE(
        layout.call(declaration, {nullptr, nullptr, nullptr, Value(static_cast<void*>(&rectCount))})
            .as<kit::Object>()
            .isNil());
  }
  EXPECT_TRUE(search.call<"recentSearches as string()">().isNil());
  EXPECT_FALSE(host.pendingException().has_value());
  EXPECT_EQ(host.log(), Lines{});
  EXPECT_EQ(host.misuse(), Lines{});
}

struct RangeMember {
  const char* declaration;
  bool withLayoutFlag;  // the overloads with "withoutAdditionalLayout as boolean"
};

void PrintTo(const RangeMember& m, std::ostream* os) { *os << m.declaration; }

class ClearRange : public TextClasses, public testing::WithParamInterface<RangeMember> {
 protected:
  // The member called with glyph index 3 and the address of `range`, the
  // caller's variable; answers its result.
  kit::Object call(Instance& layout, kit::ObjectHandle* range) {
    std::vector<Value> arguments = {Value(kit::Integer{3}), Value(static_cast<void*>(range))};
    if (GetParam().withLayoutFlag) arguments.push_back(Value(true));
    return layout.call(GetParam().declaration, arguments).as<kit::Object>();
  }
};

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
  const kit::Object range = host.makeObject("NSRangeQZV");  // the variable's reference
  const kit::Object holder = host.makeArray({range});       // and one more, the array's
  ASSERT_EQ(range.references(), 2);
  auto variable = static_cast<kit::ObjectHandle>(range.handle());
  EXPECT_TRUE(call(layout, &variable).isNil());
  EXPECT_EQ(variable, nullptr);
  ASSERT_TRUE(range.alive());
  EXPECT_EQ(range.references(), 1);
  EXPECT_EQ(CallsOf(host, "REALUnlockObject"), 1);
  EXPECT_EQ(host.log(), Lines{});
  EXPECT_EQ(host.misuse(), Lines{});
}

TEST_P(ClearRange, LeavesANilVariableAlone) {
  Instance layout = fresh("NSLayoutManagerQZV");
  kit::ObjectHandle variable = nullptr;
  EXPECT_TRUE(call(layout, &variable).isNil());
  EXPECT_EQ(variable, nullptr);
  EXPECT_EQ(CallsOf(host, "REALUnlockObject"), 0);
  EXPECT_EQ(host.misuse(), Lines{});
}

}  // namespace
