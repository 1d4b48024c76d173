// The member checks and the flag rewriting, over small faulty entries: the
// exact lines they write and the words they leave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/plugin.h"
#include "core/testing.h"
#include "hostsim/host.h"
#include "registry/registry.h"
#include "tests/unit/registry_fixture.h"

using hostsim::Host;
using namespace nstext;
using testsupport::Lines;

namespace {

using testsupport::kFn;

// Names each parameterised case after its `name` field.
struct CaseName {
  // A template, so one functor serves every case table here; it only requires that the case type
  // has a `name` field.
  template <class Case>
  std::string operator()(const testing::TestParamInfo<Case>& c) const {
    // GoogleTest builds the test's name from this string, so names within a table must be unique
    // and made of letters and digits, without spaces or punctuation.
    return c.param.name;
  }
};

// Findings are written whatever the debug switch; it stays off here.
class Checks : public testsupport::RegistryTest {};

// ---- the count rule ---------------------------------------------------------

struct CountCase {
  const char* name;
  // Kept at 64 bits, wider than a 32-bit HostWord, so the table can hold values that some builds
  // have to skip.
  std::uint64_t count;
  // Says only whether a non-null pointer is passed; no array of the stated length exists.
  bool array;
  // Inclusive: 1000 passes under a limit of 1000 and 1001 does not.
  std::uint64_t limit;
  Lines lines;
};

// The caller supplies the wording, with the owner first and the count second. The count is
// formatted by %d, which is why large ones appear cut or negative.
const char kCountMessage[] = "Error: The class %s has the wrong propertyCount value: %d";

// A pair passes when both parts are absent, or when an array comes with a count from 1 to the
// limit. The case 0x100000005 proves the comparison's width: its low half is 5, which would pass
// under 1000 if the count were cut before comparing, yet the line is expected and prints that 5.
const CountCase kCountCases[] = {
    {"AtLimit", 1000, true, 1000, {}},
    {"AboveLimit",
     1001,
     true,
     1000,
     {"Error: The class Cls has the wrong propertyCount value: 1001"}},
    {"AtConstantLimit", 2000, true, 2000, {}},
    {"AboveConstantLimit",
     2001,
     true,
     2000,
     {"Error: The class Cls has the wrong propertyCount value: 2001"}},
    {"ArrayWithoutCount",
     0,
     true,
     1000,
     {"Error: The class Cls has the wrong propertyCount value: 0"}},
    {"Neither", 0, false, 1000, {}},
    {"CountWithoutArray",
     3,
     false,
     1000,
     {"Error: The class Cls has the wrong propertyCount value: 3"}},
    // Counts show their low 32 bits, signed; the comparison uses all 64.
    {"HugeCountShowsLow32Bits",
     0x100000005ULL,
     true,
     1000,
     {"Error: The class Cls has the wrong propertyCount value: 5"}},
    {"CountShownNegative",
     0xFFFFFFFFULL,
     true,
     1000,
     {"Error: The class Cls has the wrong propertyCount value: -1"}},
};

class CountRule : public Checks, public testing::WithParamInterface<CountCase> {};

TEST_P(CountRule, WritesAtMostOneLine) {
  const CountCase& c = GetParam();
  // Must come before the call: converted to a 32-bit word, 0x100000005 would become 5, pass the
  // rule and fail the test. 0xFFFFFFFF still fits such a word and is tested there.
  if (c.count > std::numeric_limits<nstext::HostWord>::max())
    GTEST_SKIP() << "a count of the 32-bit data model cannot hold this value";
  // One element is enough for counts in the thousands because the rule looks at the pointer, not
  // through it. Being static, it needs no capture.
  static const int kSomeArray[1] = {};
  EXPECT_EQ(linesOf([&] {
              CheckArrayCount("Cls", c.count, c.array ? kSomeArray : nullptr, c.limit,
                              kCountMessage);
            }),
            c.lines);
}

// Without this instantiation the parameterised test has no cases to run; a new row in the table is
// picked up without further changes.
INSTANTIATE_TEST_SUITE_P(All, CountRule, testing::ValuesIn(kCountCases), CaseName());

// A null owner is printed as nil instead of being handed to the formatter as a string.
TEST_F(Checks, CountRuleNamesAMissingOwnerNil) {
  EXPECT_EQ(linesOf([] { CheckArrayCount(nullptr, 2, nullptr, 1000, kCountMessage); }),
            Lines{"Error: The class nil has the wrong propertyCount value: 2"});
}

// ---- methods, constants, events, attributes -----------------------------------

AttributeEntry kHidden[] = {{.name = "Hidden", .value = ""}};
// The order matters: index 0 lacks a name, 1 lacks a value, 2 lacks both. Cases below take the
// first element, or start at `+ 1` to get only the missing value.
AttributeEntry kFaultyAttributes[] = {
    {.name = nullptr, .value = "v"},
    {.name = "NoValue", .value = nullptr},
    {.name = nullptr, .value = nullptr},
};

// The first entry is the faultless baseline. The others fail separately: no declaration or
// function, a count without an array, an array without a count, and an array whose elements are
// faulty.
MethodEntry kMethods[] = {
    {.function = kFn, .declaration = "ok()", .attributeCount = 1, .attributes = kHidden},
    {.function = nullptr, .declaration = nullptr},
    {.function = kFn, .declaration = "a()", .attributeCount = 2, .attributes = nullptr},
    {.function = kFn, .declaration = "b()", .attributeCount = 0, .attributes = kHidden},
    {.function = kFn, .declaration = "c()", .attributeCount = 3, .attributes = kFaultyAttributes},
};

// The last entry starts in the middle of the faulty attributes, so its finding shows Index: 0:
// indexes count from the pointer given, not from the start of the underlying array.
ConstantEntry kConstants[] = {
    {.declaration = "kOne = 1"},
    {.declaration = nullptr},
    {.declaration = "kTwo=2", .attributeCount = 1001, .attributes = nullptr},
    {.declaration = "kThree=3", .attributeCount = 1, .attributes = kFaultyAttributes + 1},
};

// An event has no function to check, so the null declaration at index 1 gives a single line where
// the matching method gives two.
EventEntry kEvents[] = {
    {.declaration = "Opening()"},
    {.declaration = nullptr},
    {.declaration = "Closing()", .attributeCount = 0, .attributes = kHidden},
    {.declaration = "Moved()", .attributeCount = 1, .attributes = kFaultyAttributes},
};

struct MemberCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture and must work on arrays
  // at namespace scope.
  void (*check)();
  Lines lines;
};

// An entry without a declaration is named by its index in the line that reports this, and as nil
// afterwards. Null arrays differ by kind: methods and constants write one NULL line and stop,
// whatever the count, and events write nothing. CheckAttributes is silent when array and count
// disagree, because the member checks report that pair themselves, as the a() and b() lines show.
const MemberCase kMemberCases[] = {
    {"Methods",
     [] { CheckMethods("Cls", kMethods, std::size(kMethods)); },
     {"Error: The method Cls.1 has nil declaration.", "Error: The method Cls.nil has nil function.",
      "Error: The method Cls.a() has the wrong attributeCount value: 2",
      "Error: The method Cls.b() has the wrong attributeCount value: 0",
      "Error: Cls.c() has an attribute without name! Index: 0",
      "Error: Cls.c() has an attribute without value! Name: NoValue Index: 1",
      "Error: Cls.c() has an attribute without name! Index: 2",
      "Error: Cls.c() has an attribute without value! Name: nil Index: 2"}},
    {"NullMethodArray", [] { CheckMethods("Cls", nullptr, 2); }, {"Error: method Cls.0 is NULL."}},
    {"NoMethods", [] { CheckMethods("Cls", nullptr, 0); }, {}},
    {"Constants",
     [] { CheckConstants("Cls", kConstants, std::size(kConstants)); },
     {"Error: The constant Cls.1 has nil declaration.",
      "Error: The constant Cls.kTwo=2 has the wrong attributeCount value: 1001",
      "Error: Cls.kThree=3 has an attribute without value! Name: NoValue Index: 0"}},
    {"NullConstantArray",
     [] { CheckConstants("Cls", nullptr, 5); },
     {"Error: Constant Cls.0 is NULL."}},
    {"Events",
     [] { CheckEvents("Cls", kEvents, std::size(kEvents)); },
     {"Error: The event Cls.1 has nil declaration.",
      "Error: The event Cls.Closing() has the wrong attributeCount value: 0",
      "Error: Cls.Moved() has an attribute without name! Index: 0"}},
    // The record's count rule reports this pair; the check reads nothing.
    {"NullEventArray", [] { CheckEvents("Cls", nullptr, 4); }, {}},
    {"ClassAttributesHaveAnEmptyOwner",
     [] { CheckAttributes("", "NSTextQZV", kFaultyAttributes, 1); },
     {"Error: .NSTextQZV has an attribute without name! Index: 0"}},
    {"AttributeArrayWithoutCount", [] { CheckAttributes("Cls", "m", kFaultyAttributes, 0); }, {}},
    {"AttributeCountWithoutArray", [] { CheckAttributes("Cls", "m", nullptr, 3); }, {}},
};

class MemberChecks : public Checks, public testing::WithParamInterface<MemberCase> {};

// Compares the whole list, so an extra, missing or reordered line fails the case.
TEST_P(MemberChecks, WriteEveryFindingInOrder) {
  EXPECT_EQ(linesOf(GetParam().check), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(All, MemberChecks, testing::ValuesIn(kMemberCases), CaseName());

// ---- properties -----------------------------------------------------------------

const char* kEnumTexts[] = {"One", "Two"};
// Only the address is used: a non-null editor is itself the finding.
int kEditor;

struct PropertyCase {
  const char* name;
  // Passed to the check as an array of one, so an entry that cannot be named appears as Cls.0.
  PropertyEntry entry;
  Lines lines;
};

// The type decides which direct-access rule applies. A Double, in any letter case, needs custom
// accessors and gets no alignment line even at offset 6, while `Doubles` is an ordinary type. For
// other types getter and setter are tested separately, so offset 6 used by both is reported twice.
// A null type ends the checks for that entry, hence one line for NilType despite its direct offset
// 6. A missing setter is no fault, but a missing getter is.
const PropertyCase kPropertyCases[] = {
    {"Valid",
     {.name = "p",
      .type = "Integer",
      .getter = kFn,
      .setter = kFn,
      .enumCount = 2,
      .enumEntries = kEnumTexts,
      .attributeCount = 1,
      .attributes = kHidden},
     {}},
    {"DirectDouble",
     {.name = "p",
      .type = "Double",
      .getter = NSTEXT_DIRECT_ACCESS,
      .setter = NSTEXT_DIRECT_ACCESS,
      .param = 6},
     {"Error: The property Cls.p needs custom getter.",
      "Error: The property Cls.p needs custom setter."}},
    {"DirectSetterDoubleAnyCase",
     {.name = "p", .type = "DOUBLE", .getter = kFn, .setter = NSTEXT_DIRECT_ACCESS, .param = 8},
     {"Error: The property Cls.p needs custom setter."}},
    {"TypeOnlyStartingWithDouble",
     {.name = "p", .type = "Doubles", .getter = NSTEXT_DIRECT_ACCESS, .param = 8},
     {}},
    {"UnalignedDirectGetterAndSetter",
     {.name = "p",
      .type = "Integer",
      .getter = NSTEXT_DIRECT_ACCESS,
      .setter = NSTEXT_DIRECT_ACCESS,
      .param = 6},
     {"Error: The property Cls.p has unaligned offset 6.",
      "Error: The property Cls.p has unaligned offset 6."}},
    {"AlignedDirect",
     {.name = "p",
      .type = "Integer",
      .getter = NSTEXT_DIRECT_ACCESS,
      .setter = NSTEXT_DIRECT_ACCESS,
      .param = 8},
     {}},
    {"UnalignedDirectSetterOnly",
     {.name = "p", .type = "Integer", .getter = kFn, .setter = NSTEXT_DIRECT_ACCESS, .param = 6},
     {"Error: The property Cls.p has unaligned offset 6."}},
    {"UnalignedNegativeOffset",
     {.name = "p", .type = "Integer", .getter = NSTEXT_DIRECT_ACCESS, .param = -6},
     {"Error: The property Cls.p has unaligned offset -6."}},
    {"UnalignedWithoutDirectAccess",
     {.name = "p", .type = "Integer", .getter = kFn, .param = 6},
     {}},
    {"NilType",
     {.name = "p",
      .type = nullptr,
      .getter = NSTEXT_DIRECT_ACCESS,
      .setter = NSTEXT_DIRECT_ACCESS,
      .param = 6},
     {"Error: The property Cls.0 has nil type."}},
    {"NilNameAndGetter",
     {.name = nullptr, .type = "Boolean", .getter = nullptr},
     {"Error: The property Cls.0 has nil name.", "Error: The property Cls.nil has nil getter."}},
    {"Editor",
     {.name = "p", .type = "Integer", .getter = kFn, .editor = &kEditor},
     {"Error: The property Cls.p has editor."}},
    {"EnumCountWithoutTexts",
     {.name = "p", .type = "Integer", .getter = kFn, .enumCount = 2},
     {"Error: The property Cls.p has wrong enumCount: 2"}},
    {"EnumTextsWithoutCount",
     {.name = "p", .type = "Integer", .getter = kFn, .enumEntries = kEnumTexts},
     {"Error: The property Cls.p has wrong enumCount: 0"}},
    {"AttributeCountWithoutArray",
     {.name = "p", .type = "Integer", .getter = kFn, .attributeCount = 4},
     {"Error: The property Cls.p has attributes: 4"}},
    {"AttributeWithoutValue",
     {.name = "p",
      .type = "Integer",
      .getter = kFn,
      .attributeCount = 1,
      .attributes = kFaultyAttributes + 1},
     {"Error: Cls.p has an attribute without value! Name: NoValue Index: 0"}},
};

class PropertyChecks : public Checks, public testing::WithParamInterface<PropertyCase> {};

// The entry's flag word is left at zero in each case, which this check does not report; targets
// are the business of other checks.
TEST_P(PropertyChecks, WriteEveryFindingInOrder) {
  EXPECT_EQ(linesOf([&] { CheckProperties("Cls", &GetParam().entry, 1); }), GetParam().lines);
}

INSTANTIATE_TEST_SUITE_P(All, PropertyChecks, testing::ValuesIn(kPropertyCases), CaseName());

// The second entry is the faulty one, so the 1 in the line is its position. The null array claims
// seven entries and still writes nothing.
TEST_F(Checks, PropertyIndexCountsFromZeroAndANullArrayIsNotRead) {
  PropertyEntry entries[] = {
      {.name = "a", .type = "Integer", .getter = kFn},
      {.name = "b", .type = nullptr, .getter = kFn},
  };
  EXPECT_EQ(linesOf([&] { CheckProperties("Cls", entries, 2); }),
            Lines{"Error: The property Cls.1 has nil type."});
  EXPECT_EQ(linesOf([] { CheckProperties("Cls", nullptr, 7); }), Lines{});
}

// ---- console safety -------------------------------------------------------------

MethodEntry kSafetyMethods[] = {
    {.function = kFn, .declaration = "safe()", .flags = 0x4},
    {.function = kFn, .declaration = "both()", .flags = 0x204},
    {.function = kFn, .declaration = "desktop()", .flags = 0x200},
    {.function = kFn, .declaration = "safeScoped()", .flags = 0x44},
};
// Kept apart from the instance methods because findings for shared members have their own wording.
MethodEntry kSafetySharedMethods[] = {
    {.function = kFn, .declaration = "sharedSafe()", .flags = 0x4},
};
// `safeProp` has bit 0x4 and is reported in an unsafe class. `legacy` carries 0x308 without 0x4
// and is not: the check reads the word as it stands, although AdaptFlagWord would turn it into 0x4
// for an older host.
PropertyEntry kSafetyProperties[] = {
    {.name = "safeProp", .type = "Integer", .flags = 0x6, .getter = kFn},
    {.name = "legacy", .type = "Integer", .flags = 0x308, .getter = kFn},
};
// Only the exact spelling `Debugging` is exempt. The lower-case twin and the nameless entry are
// both reported, the latter as nil.
PropertyEntry kSafetySharedProperties[] = {
    {.name = "Debugging", .type = "Boolean", .flags = 0x26, .getter = kFn},
    {.name = "debugging", .type = "Boolean", .flags = 0x4, .getter = kFn},
    {.name = nullptr, .type = "Boolean", .flags = 0x4, .getter = kFn},
};

// The record points at the arrays above, so results built with different flags differ only in the
// class word.
ClassDefinition SafetyClass(std::uint32_t flags) {
  return {.version = kCurrentRecordVersion,
          .name = "Cls",
          .properties = kSafetyProperties,
          .propertyCount = std::size(kSafetyProperties),
          .methods = kSafetyMethods,
          .methodCount = std::size(kSafetyMethods),
          .flags = flags,
          .sharedProperties = kSafetySharedProperties,
          .sharedPropertyCount = std::size(kSafetySharedProperties),
          .sharedMethods = kSafetySharedMethods,
          .sharedMethodCount = std::size(kSafetySharedMethods)};
}

TEST_F(Checks, ConsoleSafeClassesReportNothing) {
  // Neither an empty word nor bit 0x4 makes a class console-unsafe, so its members are not
  // reported even though most of them carry 0x4.
  for (std::uint32_t flags : {0x0u, 0x4u}) {
    ClassDefinition record = SafetyClass(flags);
    EXPECT_EQ(linesOf([&] { CheckConsoleSafety(record); }), Lines{}) << flags;
  }
}

TEST_F(Checks, ConsoleUnsafeClassReportsConsoleSafeMembersButNotDebugging) {
  ClassDefinition record = SafetyClass(0x200);
  // Methods come first, then shared methods, properties and shared properties. both() is absent
  // because its 0x204 names the desktop as well, while safeScoped() shows that the extra bit 0x40
  // in 0x44 does not excuse a member.
  const Lines expected = {
      "QZV Debug: Console-safe method in console-unsafe class:  Cls, safe()",
      "QZV Debug: Console-safe method in console-unsafe class:  Cls, safeScoped()",
      "QZV Debug: Console-safe shared method in console-unsafe class:  Cls, sharedSafe()",
      "QZV Debug: Console-safe property in console-unsafe class:  Cls, safeProp",
      "QZV Debug: Console-safe shared property in console-unsafe class:  Cls, debugging",
      "QZV Debug: Console-safe shared property in console-unsafe class:  Cls, nil",
  };
  EXPECT_EQ(linesOf([&] { CheckConsoleSafety(record); }), expected);
}

TEST_F(Checks, ConsoleSafetyReadsNoNullArray) {
  // The word 0x200 matters here: a console-safe class would write nothing anyway, and the test
  // would not show that the null arrays are skipped.
  ClassDefinition record = {.name = "Cls",
                            .propertyCount = 3,
                            .methodCount = 2,
                            .flags = 0x200,
                            .sharedPropertyCount = 1,
                            .sharedMethodCount = 4};
  EXPECT_EQ(linesOf([&] { CheckConsoleSafety(record); }), Lines{});
}

// ---- direct-access offsets ------------------------------------------------------

struct OffsetCase {
  const char* name;
  bool getterDirect;
  bool setterDirect;
  // Signed, because a negative offset is a legal input to the check.
  std::int32_t param;
  std::uint64_t dataSize;
  Lines lines;
};

// A direct Integer field takes four bytes, and param + 4 may equal the size but not pass it: 4 + 4
// fits in 8, 5 + 4 does not. Offset 16 in 16 bytes gives one line even when getter and setter are
// both direct, unlike the alignment finding. Offset -4 ends at 0 and passes, which an unsigned
// comparison would get wrong. The size 0x100000000 has a zero low half, so cutting it to 32 bits
// would wrongly report offset 16.
const OffsetCase kOffsetCases[] = {
    {"FitsExactly", true, false, 4, 8, {}},
    {"OneByteOver", true, false, 5, 8, {"Error: Offset for variable too big: Cls.p 5 8"}},
    {"WithinSixteen", true, true, 8, 16, {}},
    {"AtTheEnd", true, true, 16, 16, {"Error: Offset for variable too big: Cls.p 16 16"}},
    {"SetterOnlyDirect", false, true, 16, 16, {"Error: Offset for variable too big: Cls.p 16 16"}},
    {"NotDirect", false, false, 100, 0, {}},
    // param is a signed 32-bit offset, compared in 64 bits.
    {"NegativeOffset", true, false, -4, 0, {}},
    {"SizeAbove32Bits", true, false, 16, 0x100000000ULL, {}},
};

class PropertyOffsets : public Checks, public testing::WithParamInterface<OffsetCase> {};

TEST_P(PropertyOffsets, ReportFieldsEndingBeyondTheInstanceData) {
  const OffsetCase& c = GetParam();
  // In a 32-bit word the size 0x100000000 would become 0 and produce a line that the case does not
  // expect.
  if (c.dataSize > std::numeric_limits<nstext::HostWord>::max())
    GTEST_SKIP() << "a size of the 32-bit data model cannot hold this value";
  // An accessor that is not direct becomes a real function for the getter and null for the setter;
  // neither makes the offset count, so NotDirect writes nothing for offset 100 in 0 bytes.
  PropertyEntry entry = {.name = "p",
                         .type = "Integer",
                         .getter = c.getterDirect ? NSTEXT_DIRECT_ACCESS : kFn,
                         .setter = c.setterDirect ? NSTEXT_DIRECT_ACCESS : nullptr,
                         .param = c.param};
  EXPECT_EQ(linesOf([&] { CheckPropertyOffsets("Cls", &entry, 1, c.dataSize); }), c.lines);
}

INSTANTIATE_TEST_SUITE_P(All, PropertyOffsets, testing::ValuesIn(kOffsetCases), CaseName());

TEST_F(Checks, PropertyOffsetsReadNoNullArray) {
  EXPECT_EQ(linesOf([] { CheckPropertyOffsets("Cls", nullptr, 3, 0); }), Lines{});
}

// ---- flag words -----------------------------------------------------------------

const double kJustBefore2020_02 = std::nextafter(2020.02, 0.0);

struct FlagCase {
  std::uint32_t word;
  double hostVersion;
  std::uint32_t adapted;
};

// Below 2020.02 the bits 0x308 together become 0x4 and the rest stay, so 0x348 gives 0x44; with
// 0x400 also set, as in 0x708, they are left alone. Bit 0x40000 is removed at each version here,
// and from 2010.029 on 0x4 takes its place: 0x40200 becomes 0x200 before and 0x204 after. Both
// limits are inclusive, which the nextafter values pin down from below. 0x40308 at 2019.0 meets
// both rules and ends as 0x4.
const FlagCase kFlagCases[] = {
    {0x308, kJustBefore2020_02, 0x4},
    {0x30C, kJustBefore2020_02, 0x4},
    {0x708, kJustBefore2020_02, 0x708},
    {0x202, kJustBefore2020_02, 0x202},
    {0x348, 0.0, 0x44},
    {0x308, 2020.02, 0x308},
    {0x30C, 2021.03, 0x30C},
    {0x40200, 2010.02, 0x200},
    {0x40200, std::nextafter(2010.029, 0.0), 0x200},
    {0x40200, 2010.029, 0x204},
    {0x40200, 2021.03, 0x204},
    {0x40308, 2019.0, 0x4},
    {0x40708, 2019.0, 0x70C},
};

// Needs no fixture, since the host version is passed as an argument and no global is read by the
// test.
TEST(AdaptFlagWord, RewritesForOlderHostsAndASecondPassChangesNothing) {
  for (const FlagCase& c : kFlagCases) {
    // A copy, because the function rewrites the word in place and the table is constant.
    std::uint32_t word = c.word;
    AdaptFlagWord(word, c.hostVersion);
    EXPECT_EQ(word, c.adapted) << std::hex << c.word << " at " << c.hostVersion;
    // The second pass gets the already rewritten word. Its result must be a fixed point, because
    // records can share member arrays and have them adapted more than once.
    AdaptFlagWord(word, c.hostVersion);
    EXPECT_EQ(word, c.adapted) << "second pass over " << std::hex << c.word;
  }
}

TEST_F(Checks, AdaptClassFlagsCoversClassAndMembersAndIsStableOverSharedArrays) {
  // The class and module functions take the version from this global, so it must be set before
  // they run. 2019.0 lies between 2010.029 and 2020.02, where both rewrites are active.
  gHostVersion = 2019.0;
  MethodEntry methods[] = {{.function = kFn, .declaration = "m()", .flags = 0x308}};
  MethodEntry sharedMethods[] = {{.function = kFn, .declaration = "s()", .flags = 0x40200}};
  PropertyEntry properties[] = {{.name = "p", .flags = 0x30A, .getter = kFn}};
  PropertyEntry sharedProperties[] = {{.name = "q", .flags = 0x40026, .getter = kFn}};
  ConstantEntry constants[] = {{.declaration = "k=1", .flags = 0x308}};
  ClassDefinition first = {.properties = properties,
                           .propertyCount = 1,
                           .methods = methods,
                           .methodCount = 1,
                           .constants = constants,
                           .constantCount = 1,
                           .flags = 0x308,
                           .sharedProperties = sharedProperties,
                           .sharedPropertyCount = 1,
                           .sharedMethods = sharedMethods,
                           .sharedMethodCount = 1};
  // Copies the pointers, not the members: both records lead to the same four arrays, and only the
  // class word differs.
  ClassDefinition second = first;
  second.flags = 0x40000;

  AdaptClassFlags(first);
  AdaptClassFlags(second);  // the same member arrays again

  EXPECT_EQ(first.flags, 0x4u);
  EXPECT_EQ(second.flags, 0x4u);
  EXPECT_EQ(methods[0].flags, 0x4u);
  // 0x40200 loses the high bit and gains 0x4. A second pass finds nothing left to rewrite in
  // 0x204.
  EXPECT_EQ(sharedMethods[0].flags, 0x204u);
  // 0x30A is 0x308 plus 0x2; the first part becomes 0x4 and the 0x2 survives.
  EXPECT_EQ(properties[0].flags, 0x6u);
  // 0x4 was already present in 0x40026, so only the high bit goes.
  EXPECT_EQ(sharedProperties[0].flags, 0x26u);
  EXPECT_EQ(constants[0].flags, 0x308u);  // constants are never rewritten
}

TEST_F(Checks, AdaptFlagsSkipNullArrays) {
  gHostVersion = 2019.0;
  // The counts claim members but the pointers are null. The class word is still rewritten, so a
  // missing array does not end the work early.
  ClassDefinition record = {.propertyCount = 2,
                            .methodCount = 2,
                            .flags = 0x308,
                            .sharedPropertyCount = 2,
                            .sharedMethodCount = 2};
  AdaptClassFlags(record);
  EXPECT_EQ(record.flags, 0x4u);
  ModuleDefinition module = {.methodCount = 2, .propertyCount = 2, .flags = 0x308};
  AdaptModuleFlags(module);
  // A module's own word is not adapted, though the same 0x308 in a class becomes 0x4.
  EXPECT_EQ(module.flags, 0x308u);
}

TEST_F(Checks, AdaptModuleFlagsLeavesModuleWordConstantsAndEnumsAlone) {
  gHostVersion = 2019.0;
  MethodEntry methods[] = {{.function = kFn, .declaration = "m()", .flags = 0x308}};
  // The high bit alone is enough: 0x40000 becomes 0x4 even with no other target in the word.
  PropertyEntry properties[] = {{.name = "p", .flags = 0x40000, .getter = kFn}};
  ConstantEntry constants[] = {{.declaration = "k=1", .flags = 0x308}};
  // Holds the same 0x308 that is rewritten in the method above, so a pass that reached enums or
  // constants by mistake would show.
  EnumEntry enums[] = {{.name = "E", .flags = 0x308}};
  ModuleDefinition module = {.methods = methods,
                             .methodCount = 1,
                             .constants = constants,
                             .constantCount = 1,
                             .properties = properties,
                             .propertyCount = 1,
                             .enums = enums,
                             .enumCount = 1,
                             .flags = 0x308};
  AdaptModuleFlags(module);
  EXPECT_EQ(methods[0].flags, 0x4u);
  EXPECT_EQ(properties[0].flags, 0x4u);
  EXPECT_EQ(module.flags, 0x308u);
  EXPECT_EQ(constants[0].flags, 0x308u);
  EXPECT_EQ(enums[0].flags, 0x308u);
}

}  // namespace
