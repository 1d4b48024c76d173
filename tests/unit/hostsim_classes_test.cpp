// The simulated host's class facet over a small class of the test's own:
// declarations as the host reads them, calls whose integer and double
// arguments reach their parameters in order, instances laid out as the host
// lays them out, and calls that do not fit their declaration refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/host.h"
#include "core/plugin.h"
#include "core/testing.h"
#include "hostsim/classes.h"

using hostsim::Declaration;
using hostsim::Host;
using hostsim::Instance;
using hostsim::Passing;
using hostsim::Value;

namespace {

TEST(HostDeclarations, ReadsNamesParametersAndResults) {
  // The quoted default holds a comma on purpose: it must not split the parameter list, which would
  // give five parameters instead of four. Parentheses straight after a parameter's name mark it as
  // an array.
  Declaration d = hostsim::ParseDeclaration(
      "shouldChange(range as NSRangeQZV, byref count as integer, values() as string, "
      "text as string = \"a, b\") as Boolean");
  EXPECT_EQ(d.name, "shouldChange");
  ASSERT_EQ(d.parameters.size(), 4u);
  EXPECT_EQ(d.parameters[0].type, "NSRangeQZV");
  EXPECT_TRUE(d.parameters[1].byref);
  EXPECT_EQ(d.parameters[1].name, "count");
  EXPECT_TRUE(d.parameters[2].array);
  EXPECT_EQ(d.parameters[2].name, "values");
  EXPECT_TRUE(d.parameters[3].hasDefault);
  EXPECT_EQ(d.parameters[3].type, "string");
  EXPECT_EQ(d.resultType, "Boolean");
  EXPECT_EQ(hostsim::ResultPassingOf(d), Passing::kBoolean);

  // Here the parentheses follow the type, so they belong to the result and do not open a parameter
  // list. An array result travels as an integer although its elements are strings.
  Declaration array = hostsim::ParseDeclaration("recentSearches as string()");
  EXPECT_TRUE(array.parameters.empty());
  EXPECT_TRUE(array.resultArray);
  EXPECT_EQ(hostsim::ResultPassingOf(array), Passing::kInteger);

  // A bare name is a complete declaration: no parameters and no result.
  Declaration plain = hostsim::ParseDeclaration("Constructor");
  EXPECT_EQ(plain.name, "Constructor");
  EXPECT_EQ(hostsim::ResultPassingOf(plain), Passing::kNone);

  EXPECT_EQ(hostsim::PassingOf(hostsim::ParseDeclaration("f(byref x as Double)").parameters[0]),
            Passing::kInteger);  // a byref double travels as an address
  // Type names are matched without regard to case, as DOUBLE shows, although the parsed type keeps
  // the spelling it was given.
  EXPECT_EQ(hostsim::ResultPassingOf(hostsim::ParseDeclaration("width As DOUBLE")),
            Passing::kDouble);

  // In order: an unclosed list, a parameter without a type, a result without "as", no text at all,
  // a comma with nothing after it, and "as" without a type. Each has to throw instead of giving a
  // half-filled declaration.
  for (const char* bad : {"f(x as integer", "f(x) as integer", "f(x as integer) integer", "",
                          "f(a as integer,)", "width as"})
    EXPECT_THROW(hostsim::ParseDeclaration(bad), std::invalid_argument) << bad;
}

// Writes its arguments where the test can see them.
struct Seen {
  // The members are grouped by type, not in the order of the parameters, so the braces in Mixed
  // list a and c before b and d.
  void* self;
  nstext::HostInteger a, c;
  double b, d;
  bool e;
} gSeen;

// Integers and doubles alternate because many calling conventions pass the two kinds in separate
// registers, and a mix-up would show in the recorded values. The result depends on b, so it also
// proves that a double comes back.
double Mixed(void* self, nstext::HostInteger a, double b, nstext::HostInteger c, double d,
             bool e) noexcept {
  gSeen = {self, a, c, b, d, e};
  return b * 2;
}

TEST(HostDynamicCalls, PassIntegersAndDoublesInTheirOrder) {
  int self = 0;
  // The object's address comes first, as self does for every instance method. The extreme integer
  // would show a value cut to fewer bits, -3 a lost sign, and the doubles are exact in binary, so
  // they can be compared with plain equality: 1.25 gives 2.5.
  Value r = hostsim::Invoke(NSTEXT_CALLBACK(Mixed), Passing::kDouble,
                            {Value::Address(&self), Value::Integer(-3), Value::Double(1.25),
                             Value::Integer(std::numeric_limits<nstext::HostInteger>::max()),
                             Value::Double(-8.5), Value::Boolean(true)});
  EXPECT_EQ(r.real, 2.5);
  EXPECT_EQ(gSeen.self, &self);
  EXPECT_EQ(gSeen.a, -3);
  EXPECT_EQ(gSeen.b, 1.25);
  EXPECT_EQ(gSeen.c, std::numeric_limits<nstext::HostInteger>::max());
  EXPECT_EQ(gSeen.d, -8.5);
  EXPECT_TRUE(gSeen.e);
  EXPECT_THROW(hostsim::Invoke(NSTEXT_CALLBACK(Mixed), Passing::kNone,
                               std::vector<Value>(7, Value::Integer(0))),
               std::invalid_argument);
}

// Takes and answers 64-bit integers, which the 32-bit targets pass in two
// words (on ARM in an even register pair or an aligned stack slot).
std::int64_t Wide(void*, nstext::HostInteger a, std::int64_t b, double c, std::int64_t d) noexcept {
  // The double is cast before it is added; otherwise the whole sum would be carried out in
  // floating point.
  return a + b + static_cast<std::int64_t>(c) + d;
}

// Answers 32 bits where 64 are declared.
std::int32_t Narrow(void*) noexcept { return 0; }

TEST(HostDynamicCalls, Pass64BitIntegersAndSeeTheUpperHalfOfEvery64BitResult) {
  int self = 0;
  // Both wide arguments have a zero lower half, so a call that passed only 32 bits would lose them
  // entirely and answer 3. The right sum is 3 + 0x100000000 - 0x200000000, or -4294967293.
  Value wide = hostsim::Invoke(NSTEXT_CALLBACK(Wide), Passing::kInt64,
                               {Value::Address(&self), Value::Integer(1), Value::Int64(0x100000000),
                                Value::Double(2.0), Value::Int64(-0x200000000)});
  EXPECT_EQ(wide.integer, 1 + 0x100000000 + 2 - 0x200000000);

  // On the 32-bit targets the register of the upper half holds the host's
  // pattern, dynamic call or typed; read at the declared 32 bits it is gone.
  Value narrow = hostsim::Invoke(NSTEXT_CALLBACK(Narrow), Passing::kInt64, {Value::Address(&self)});
  // The same function goes through the typed path too, since a caller may use either one and both
  // have to show the mismatch.
  std::int64_t typed =
      hostsim::CallAs<std::int64_t>(NSTEXT_CALLBACK(Narrow), static_cast<void*>(&self));
  // The check holds only where a 64-bit result takes two registers. With one 64-bit register there
  // is no separate upper one for the host to fill.
  if (sizeof(void*) == 4) {
    EXPECT_EQ(static_cast<std::uint64_t>(narrow.integer) >> 32, hostsim::kUpperHalfPattern);
    EXPECT_EQ(static_cast<std::uint64_t>(typed) >> 32, hostsim::kUpperHalfPattern);
  }
  EXPECT_EQ(
      hostsim::Invoke(NSTEXT_CALLBACK(Narrow), Passing::kInt32, {Value::Address(&self)}).integer,
      0);
  // A single-precision argument is among the kinds Invoke turns down, and it does so with an
  // exception.
  EXPECT_THROW(hostsim::Invoke(NSTEXT_CALLBACK(Narrow), Passing::kNone,
                               {Value::Address(&self), {Passing::kSingle, 0, 1.0}}),
               std::invalid_argument);
}

// --- a class of the test's own ------------------------------------------------

std::vector<std::string> gEvents;

// These four functions only record their names in gEvents, which makes the order of construction
// and destruction something a test can compare.
void BaseConstructor(void*) noexcept { gEvents.push_back("base constructor"); }
void BaseDestructor(void*) noexcept { gEvents.push_back("base destructor"); }
void LeafConstructor(void*) noexcept { gEvents.push_back("leaf constructor"); }
void LeafDestructor(void*) noexcept { gEvents.push_back("leaf destructor"); }

// Valid indexes are 0 to 3, and the test below uses the last slot.
nstext::HostInteger gMapping[4];
nstext::HostInteger GetMapping(void*, nstext::HostInteger index) noexcept {
  return gMapping[index];
}
// The index comes before the value here, while a caller of Instance::set gives the value first.
void SetMapping(void*, nstext::HostInteger index, nstext::HostInteger value) noexcept {
  gMapping[index] = value;
}
// The cast drops any fraction; 6 times 2.5 is exactly 15, so the test does not depend on it.
nstext::HostInteger Scale(void*, nstext::HostInteger by, double factor) noexcept {
  return static_cast<nstext::HostInteger>(by * factor);
}
bool gShared = false;
// Shared accessors take no self, since they belong to the class and not to an instance.
bool GetShared() noexcept { return gShared; }
void SetShared(bool value) noexcept { gShared = value; }

// The entry tables and class records have static storage because the records hold pointers to the
// tables, and the host is called through them long after registration.
nstext::MethodEntry sBaseMethods[] = {
    {.function = NSTEXT_CALLBACK(Scale),
     .declaration = "Scale(by as integer, factor as double) as integer"},
};
nstext::PropertyEntry sBaseShared[] = {
    {.name = "Shared",
     .type = "Boolean",
     .getter = NSTEXT_CALLBACK(GetShared),
     .setter = NSTEXT_CALLBACK(SetShared)},
};
// The record is not const: registration writes the class's offset into forSystemUse.
nstext::ClassDefinition sBase = {
    .name = "Base",
    .dataSize = 8,
    .constructor = NSTEXT_CALLBACK(BaseConstructor),
    .destructor = NSTEXT_CALLBACK(BaseDestructor),
    .methods = sBaseMethods,
    .methodCount = std::size(sBaseMethods),
    .sharedProperties = sBaseShared,
    .sharedPropertyCount = std::size(sBaseShared),
};

// No accessor function runs for this property. The host reads and writes the storage itself, at
// byte 8 of Leaf's own data, which fits within the 16 bytes declared for it.
nstext::PropertyEntry sLeafProperties[] = {
    {.name = "Field",
     .type = "Integer",
     .getter = NSTEXT_DIRECT_ACCESS,
     .setter = NSTEXT_DIRECT_ACCESS,
     .param = 8},
};
// One declaration serves both directions: reading calls the first function, assigning calls the
// second with the value added after the index.
nstext::MethodEntry sLeafMethods[] = {
    {.function = NSTEXT_CALLBACK(GetMapping),
     .setterFunction = NSTEXT_CALLBACK(SetMapping),
     .declaration = "Mapping(index as integer) as integer"},
};
nstext::ClassDefinition sLeaf = {
    .name = "Leaf",
    .superName = "Base",
    .dataSize = 16,
    .constructor = NSTEXT_CALLBACK(LeafConstructor),
    .destructor = NSTEXT_CALLBACK(LeafDestructor),
    .properties = sLeafProperties,
    .propertyCount = std::size(sLeafProperties),
    .methods = sLeafMethods,
    .methodCount = std::size(sLeafMethods),
};

class HostClasses : public testing::Test {
 protected:
  void SetUp() override {
    nstext::ResetEntryPointCache();
    nstext::AttachHost(&Host::resolve);
    // The records outlive each test, so the offsets written for the previous host are cleared
    // before registering again.
    sBase.forSystemUse = 0;
    sLeaf.forSystemUse = 0;
    // The base goes first because Leaf's offset is worked out from where Base's data ends.
    nstext::PluginRegisterClass(&sBase);
    nstext::PluginRegisterClass(&sLeaf);
    gEvents.clear();
  }
  Host host;
};

TEST_F(HostClasses, LaysOutInstancesAfterTheirSuperclassAndRunsConstructorsBaseFirst) {
  EXPECT_EQ(sBase.forSystemUse, hostsim::kObjectHeader);      // 48 on 64-bit targets
  EXPECT_EQ(sLeaf.forSystemUse, hostsim::kObjectHeader + 8);  // after the base's 8 bytes
  Instance leaf = host.classes().create("Leaf");
  // Data starts at the class's own block, past the header and Base's 8 bytes: 48 + 8 = 56 bytes
  // into the object on 64-bit targets.
  EXPECT_EQ(leaf.data(), static_cast<unsigned char*>(leaf.pointer()) + hostsim::kObjectHeader + 8);
  leaf.set<nstext::HostInteger>("Field", -2);
  nstext::HostInteger stored = 0;
  // Reads the raw bytes at offset 8, so the value is found without the host's own getter, which
  // could otherwise hide a wrong offset by repeating it.
  std::memcpy(&stored, leaf.data() + 8, sizeof stored);
  EXPECT_EQ(stored, -2);
  EXPECT_EQ(leaf.get<nstext::HostInteger>("Field"), -2);
  leaf.destroy();
  EXPECT_EQ(gEvents, (std::vector<std::string>{"base constructor", "leaf constructor",
                                               "leaf destructor", "base destructor"}));
  EXPECT_FALSE(leaf.alive());
  // The Instance object is still there after destroy, but using it throws instead of touching
  // released memory.
  EXPECT_THROW(leaf.get<nstext::HostInteger>("Field"), std::logic_error);
}

TEST_F(HostClasses, CallsInheritedMembersPairsAndSharedProperties) {
  Instance leaf = host.classes().create("Leaf");
  // Scale is declared by Base alone, so the lookup has to climb from Leaf to its superclass.
  EXPECT_EQ(leaf.call<nstext::HostInteger>("Scale(by as integer, factor as double) as integer",
                                           nstext::HostInteger{6}, 2.5),
            15);
  // The value comes first and the index after it; the host turns them round for SetMapping, which
  // the next line confirms in the array itself.
  leaf.set<nstext::HostInteger>("Mapping", 42, nstext::HostInteger{3});
  EXPECT_EQ(gMapping[3], 42);
  EXPECT_EQ(leaf.get<nstext::HostInteger>("Mapping", nstext::HostInteger{3}), 42);
  // Reached by class name, with no instance involved.
  host.classes().setShared<bool>("Base", "Shared", true);
  EXPECT_TRUE(host.classes().getShared<bool>("Base", "Shared"));
}

TEST_F(HostClasses, RefusesCallsThatDoNotFitTheDeclaration) {
  Instance leaf = host.classes().create("Leaf");
  const std::string scale = "Scale(by as integer, factor as double) as integer";
  // The exception type tells the two kinds of refusal apart: invalid_argument for a member that
  // exists but gets the wrong kind or number of arguments, here a double where an integer is
  // declared, and out_of_range for a name that is not found.
  EXPECT_THROW(leaf.call<nstext::HostInteger>(scale, 1.0, 2.0), std::invalid_argument);
  EXPECT_THROW(leaf.call<nstext::HostInteger>(scale, nstext::HostInteger{1}),
               std::invalid_argument);
  // Methods are looked up by their full declaration, so the bare name finds nothing, although Base
  // does have a Scale.
  EXPECT_THROW(leaf.call<void>("Scale"), std::out_of_range);
  EXPECT_THROW(leaf.get<nstext::HostInteger>("Missing"), std::out_of_range);
  EXPECT_THROW(host.classes().create("Unknown"), std::out_of_range);
}

}  // namespace
