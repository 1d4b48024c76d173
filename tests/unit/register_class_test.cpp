// Class and module registration: the lines written for faulty records, and
// the record exactly as the host received it.
#include <gtest/gtest.h>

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
using hostsim::Registration;
using namespace nstext;
using testsupport::Lines;

namespace {

using testsupport::kFn;

// The smallest class record that registers without a finding of its own: it carries the current
// record version, a name and the desktop flag, with every other member at its default. Tests add
// one deviation at a time, so each expected line can be traced to the member that was changed.
ClassDefinition Class(const char* name) {
  return {.version = kCurrentRecordVersion, .name = name, .flags = kFlagDesktop};
}

// Passing 0 for the flags is a case of its own: the module called "Safe" near the end of the file
// is built that way and reaches the host as kFlagConsoleSafe.
ModuleDefinition Module(const char* name, std::uint32_t flags = 0) {
  return {.version = kCurrentRecordVersion, .name = name, .flags = flags};
}

// A live host at 2021.03 (interface version 13) that keeps a copy of every
// record at the moment it was handed over.
class Registering : public testsupport::RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    keepRegistered(Registration::kClass, classes);
    keepRegistered(Registration::kModule, modules);
  }
  // These are shallow copies. The record's own words are frozen at hand-over, but the array
  // pointers still lead to the test's entries, so changed member flags are checked in those arrays
  // and not here.
  std::vector<ClassDefinition> classes;
  std::vector<ModuleDefinition> modules;
};

// ---- what stops a registration ----------------------------------------------

TEST_F(Registering, NullRecordsWriteOneLineAndRegisterNothing) {
  EXPECT_EQ(linesOf([] { CheckAndRegisterClass(nullptr); }),
            Lines{"Error: A class registered is nil."});
  EXPECT_EQ(linesOf([] { CheckAndRegisterModule(nullptr); }),
            Lines{"Error: A module registered is nil."});
  EXPECT_TRUE(host.registrations().empty());
}

// Two calls on one record. The first must return before it normalizes anything, or the second
// would find a version, size and flags that were already changed and write a different line.
TEST_F(Registering, ClassBeforeThePluginNameIsLeftUntouchedUntilALaterCall) {
  ClassDefinition record = Class("Cls");
  // 14 is neither the current record version (15) nor the host's interface version (13), so the
  // second call has to report it before replacing it with 13.
  record.version = 14;
  record.dataSize = 8;
  // Arrives as 0x204 after the second call: bit 0x40000 is dropped, 0x4 is added and 0x200 stays.
  record.flags = 0x40200;
  gpartname = nullptr;
  EXPECT_EQ(linesOf([&] { CheckAndRegisterClass(&record); }),
            Lines{"Error: gpartname is nil!? Cls"});
  EXPECT_TRUE(host.registrations().empty());
  EXPECT_EQ(record.version, 14u);
  EXPECT_EQ(record.dataSize, 8u);
  EXPECT_EQ(record.flags, 0x40200u);

  gpartname = "NSText";
  EXPECT_EQ(linesOf([&] { CheckAndRegisterClass(&record); }),
            Lines{"Error: The class Cls has the wrong kCurrentREALControlVersion: 14 vs. 15"});
  ASSERT_EQ(classes.size(), 1u);
  // The host holds the caller's own record and not a duplicate, so a record has to stay alive as
  // long as the host may look at it.
  EXPECT_EQ(host.findClass("Cls"), &record);
  EXPECT_EQ(classes[0].version, 13u);
  EXPECT_EQ(classes[0].dataSize, 16u);
  EXPECT_EQ(classes[0].flags, 0x204u);
}

TEST_F(Registering, ModuleBeforeThePluginNameIsLeftUntouched) {
  ModuleDefinition named = Module("Mod");
  ModuleDefinition unnamed = Module(nullptr);
  gpartname = nullptr;
  // The missing plugin name is tested before the record's own name: the unnamed module yields the
  // gpartname line with "nil" in it, and no line about a module without a name.
  EXPECT_EQ(linesOf([&] {
              CheckAndRegisterModule(&named);
              CheckAndRegisterModule(&unnamed);
            }),
            (Lines{"Error: gpartname is nil!? Mod", "Error: gpartname is nil!? nil"}));
  EXPECT_TRUE(host.registrations().empty());
  EXPECT_EQ(named.version, 15u);
  EXPECT_EQ(named.flags, 0u);
}

// ---- class records ----------------------------------------------------------

TEST_F(Registering, FaultyClassWritesEveryFindingInOrderAndIsRegistered) {
  AttributeEntry attributes[] = {{.name = nullptr, .value = "v"}};
  MethodEntry methods[] = {{.function = nullptr, .declaration = "m()"}};
  PropertyEntry properties[] = {
      {.name = "p", .type = "Integer", .getter = NSTEXT_DIRECT_ACCESS, .param = 6}};
  ConstantEntry constants[] = {{.declaration = nullptr}};
  EventEntry events[] = {{.declaration = nullptr}};
  MethodEntry sharedMethods[] = {{.function = kFn, .declaration = nullptr}};
  PropertyEntry sharedProperties[] = {{.name = "s", .type = nullptr, .getter = kFn}};
  ClassDefinition record = {.version = 15,
                            .name = "Cls",
                            .superName = "NSViewQZV",
                            .dataSize = 8,
                            .forSystemUse = 7,
                            .properties = properties,
                            .propertyCount = 1,
                            .methods = methods,
                            .methodCount = 1,
                            .events = events,
                            .eventCount = 1,
                            .eventInstanceCount = 2,
                            .attributes = attributes,
                            .attributeCount = 1,
                            .constants = constants,
                            .constantCount = 1,
                            .flags = 0x200,
                            .sharedProperties = sharedProperties,
                            .sharedPropertyCount = 1,
                            .sharedMethods = sharedMethods,
                            .sharedMethodCount = 1,
                            .delegateCount = 3,
                            .enumCount = 4};
  EXPECT_EQ(linesOf([&] { CheckAndRegisterClass(&record); }),
            (Lines{"Error: The class Cls has the wrong forSystemUse value: 7",
                   "Error: The class Cls has the wrong eventInstanceCount value: 2",
                   "Error: The class Cls has the wrong delegateCount value: 3",
                   "Error: The class Cls has the wrong enumCount value: 4",
                   "Warning: The subclass Cls of NSViewQZV has data size: 8",
                   "Error: .Cls has an attribute without name! Index: 0",
                   "Error: The method Cls.m() has nil function.",
                   "Error: The property Cls.p has unaligned offset 6.",
                   "Error: The constant Cls.0 has nil declaration.",
                   "Error: The event Cls.0 has nil declaration.",
                   "Error: The method Cls.0 has nil declaration.",
                   "Error: The property Cls.0 has nil type.",
                   "Error: Offset for variable too big: Cls.p 6 8"}));
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0].version, 13u);
  EXPECT_EQ(classes[0].dataSize, 16u);
}

TEST_F(Registering, EveryCountPairOfAClassHasItsOwnLine) {
  int someArray[1] = {};
  ClassDefinition record = Class(nullptr);
  record.propertyCount = 1;
  record.methodCount = 2;
  record.eventCount = 3;
  record.eventInstances = reinterpret_cast<EventInstanceEntry*>(someArray);
  record.constantCount = 5;
  record.sharedPropertyCount = 6;
  record.sharedMethodCount = 7;
  record.attributeCount = 8;
  record.delegates = reinterpret_cast<DelegateEntry*>(someArray);
  record.enumCount = 10;
  EXPECT_EQ(linesOf([&] { CheckAndRegisterClass(&record); }),
            (Lines{"Error: A class without name.",
                   "Error: The class nil has the wrong propertyCount value: 1",
                   "Error: The class nil has the wrong methodCount value: 2",
                   "Error: The class nil has the wrong eventCount value: 3",
                   "Error: The class nil has the wrong eventInstanceCount value: 0",
                   "Error: The class nil has the wrong constantCount value: 5",
                   "Error: The class nil has the wrong sharedPropertyCounttionCount value: 6",
                   "Error: The class nil has the wrong sharedMethodCount value: 7",
                   "Error: The class nil has the wrong attributeCount value: 8",
                   "Error: The class nil has the wrong delegateCount value: 0",
                   "Error: The class nil has the wrong enumCount value: 10",
                   "Error: method nil.0 is NULL.", "Error: Constant nil.0 is NULL.",
                   "Error: method nil.0 is NULL."}));
  EXPECT_EQ(host.registrations().size(), 1u);
}

TEST_F(Registering, ClassLimitsAre1000AndForConstants2000) {
  std::vector<PropertyEntry> properties(1001, {.name = "p", .type = "Integer", .getter = kFn});
  // Index 1000 lies outside a count of 1000 and inside a count of 1001. The faulty entry therefore
  // stays unseen in the first record and is reported in the second, which shows that exceeding the
  // limit does not cut the walk short.
  properties[1000].type = nullptr;  // the last entry is checked too
  std::vector<ConstantEntry> constants(2001, {.declaration = "k=1"});

  // The returned record points into the two vectors, so they must neither be resized nor destroyed
  // while a record made here is in use.
  auto withCounts = [&](const char* name, std::uint64_t propertyCount,
                        std::uint64_t constantCount) {
    ClassDefinition record = Class(name);
    record.properties = properties.data();
    record.propertyCount = propertyCount;
    record.constants = constants.data();
    record.constantCount = constantCount;
    return record;
  };
  // The limits are inclusive: 1000 properties and 2000 constants pass in silence, and one more of
  // either is reported.
  ClassDefinition atLimits = withCounts("AtLimits", 1000, 2000);
  ClassDefinition aboveLimits = withCounts("Above", 1001, 2001);
  EXPECT_EQ(linesOf([&] { CheckAndRegisterClass(&atLimits); }), Lines{});
  EXPECT_EQ(linesOf([&] { CheckAndRegisterClass(&aboveLimits); }),
            (Lines{"Error: The class Above has the wrong propertyCount value: 1001",
                   "Error: The class Above has the wrong constantCount value: 2001",
                   "Error: The property Above.1000 has nil type."}));
  EXPECT_EQ(host.registeredNames(Registration::kClass),
            (std::vector<std::string>{"AtLimits", "Above"}));
}

// One row: the superclass and size as declared, the size the host should receive, and the lines
// written on the way.
struct SizeCase {
  const char* superName;
  nstext::HostWord dataSize;
  nstext::HostWord registered;
  Lines lines;
};

// Taken from the type, so that the case hits the top of the word at any width. In a 32-bit word,
// 0xFFFFFFFF + 15 wraps to 14, and clearing the low four bits would leave a size of 0.
constexpr nstext::HostWord kMostWord = std::numeric_limits<nstext::HostWord>::max();

// Sizes go up to the next multiple of 16, so 17 becomes 32 and 40 becomes 48, while 0 and 16 stay.
// The warning needs "QZV" somewhere in the superclass name, at the end or in the middle, and a
// size other than 0; it quotes the declared size, 40 and not 48.
const SizeCase kSizeCases[] = {
    {nullptr, 8, 16, {}},
    {nullptr, 40, 48, {}},
    {nullptr, 16, 16, {}},
    {nullptr, 0, 0, {}},
    {nullptr, 17, 32, {}},
    // No multiple of 16 above it in the word: kept rather than wrapped to 0.
    {nullptr, kMostWord, kMostWord, {}},
    {"NSViewQZV", 8, 16, {"Warning: The subclass Cls of NSViewQZV has data size: 8"}},
    {"NSViewQZV", 0, 0, {}},
    {"NSView", 8, 16, {}},
    {"MyQZVBase", 40, 48, {"Warning: The subclass Cls of MyQZVBase has data size: 40"}},
};

TEST_F(Registering, DataSizeIsRoundedTo16AndFamilySubclassesWithDataAreWarnedAbout) {
  // The host keeps every address, so each record outlives its iteration.
  std::vector<ClassDefinition> records(std::size(kSizeCases), Class("Cls"));
  for (std::size_t i = 0; i < std::size(kSizeCases); ++i) {
    const SizeCase& c = kSizeCases[i];
    ClassDefinition& record = records[i];
    record.superName = c.superName;
    record.dataSize = c.dataSize;
    // The copies pile up across iterations. Without this, the size check and classes[0] below
    // would refer to earlier rows.
    classes.clear();
    EXPECT_EQ(linesOf([&] { CheckAndRegisterClass(&record); }), c.lines) << c.dataSize;
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].dataSize, c.registered) << c.dataSize;
  }
}

TEST_F(Registering, ClassVersionTakesTheInterfaceVersionOfTheHost) {
  // Replaces the 13 of the fixture, so the 10 expected below can come from nowhere but this
  // variable.
  gPluginInterfaceVersion = 10;
  ClassDefinition current = Class("Current");
  EXPECT_EQ(linesOf([&] { CheckAndRegisterClass(&current); }), Lines{});
  ClassDefinition already = Class("Already");
  already.version = 10;
  // A class whose version already equals the interface version is still reported, since classes
  // are compared with 15 alone. Modules accept both values, as
  // ModuleVersionMayAlreadyBeTheInterfaceVersion shows.
  EXPECT_EQ(linesOf([&] { CheckAndRegisterClass(&already); }),
            Lines{"Error: The class Already has the wrong kCurrentREALControlVersion: 10 vs. 15"});
  ASSERT_EQ(classes.size(), 2u);
  EXPECT_EQ(classes[0].version, 10u);
  EXPECT_EQ(classes[1].version, 10u);
}

// Console safety sees the flags as declared; the host receives them adapted.
TEST_F(Registering, ClassFlagsAreCheckedAsDeclaredThenAdapted) {
  gHostVersion = 2019.0;
  // Both methods end up as 0x4, but the check reads the declared words: 0x308 lacks bit 0x4 and
  // stays silent, while safe() declares it and is reported.
  MethodEntry methods[] = {
      {.function = kFn, .declaration = "legacy()", .flags = 0x308},
      {.function = kFn, .declaration = "safe()", .flags = 0x4},
  };
  // 0x26 contains the console-safe bit 0x4, yet no line is expected: in a class, a property of
  // this name is exempt.
  PropertyEntry shared[] = {
      {.name = "Debugging", .type = "Boolean", .flags = 0x26, .getter = kFn, .setter = kFn}};
  ClassDefinition record = Class("Cls");
  record.methods = methods;
  record.methodCount = 2;
  // As declared, this lacks 0x4 and makes the class console-unsafe, though the host receives 0x4.
  // Adapting the word before the check would lose the expected line.
  record.flags = 0x308;
  record.sharedProperties = shared;
  record.sharedPropertyCount = 1;
  EXPECT_EQ(linesOf([&] { CheckAndRegisterClass(&record); }),
            Lines{"QZV Debug: Console-safe method in console-unsafe class:  Cls, safe()"});
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0].flags, 0x4u);
  // Adaptation writes into the caller's own entries, so the arrays must be writable and hold
  // different flags after the call.
  EXPECT_EQ(methods[0].flags, 0x4u);
  EXPECT_EQ(methods[1].flags, 0x4u);
  EXPECT_EQ(shared[0].flags, 0x26u);
}

// ---- module records ---------------------------------------------------------

TEST_F(Registering, ModuleVersionMayAlreadyBeTheInterfaceVersion) {
  ModuleDefinition current = Module("Current");
  ModuleDefinition already = Module("Already");
  // The host's interface version, accepted without a line; 14 in the next record matches neither
  // accepted value and is reported. All three records are handed over with 13.
  already.version = 13;
  ModuleDefinition old = Module("Old");
  old.version = 14;
  EXPECT_EQ(linesOf([&] {
              CheckAndRegisterModule(&current);
              CheckAndRegisterModule(&already);
              CheckAndRegisterModule(&old);
            }),
            Lines{"Error: The module Old has the wrong kCurrentREALControlVersion: 14 vs. 15"});
  ASSERT_EQ(modules.size(), 3u);
  for (const ModuleDefinition& m : modules) EXPECT_EQ(m.version, 13u) << m.name;
  EXPECT_EQ(host.findModule("Old"), &old);
}

TEST_F(Registering, ModuleCountPairsAndNilArraysEachHaveTheirLine) {
  int someArray[1] = {};
  ModuleDefinition record = Module(nullptr, 0x200);
  record.methodCount = 2;
  record.propertyCount = 1;
  record.enumCount = 3;
  record.structures = reinterpret_cast<StructureEntry*>(someArray);
  record.attributeCount = 4;
  record.delegateCount = 5;
  record.constantCount = 6;  // no count rule for module constants
  EXPECT_EQ(linesOf([&] { CheckAndRegisterModule(&record); }),
            (Lines{"Error: A module without name.",
                   "Error: The module nil has the wrong propertyCount value: 1",
                   "Error: The module nil has the wrong methodCount value: 2",
                   "Error: The module nil has the wrong structureCount value: 0",
                   "Error: The module nil has the wrong enumCount value: 3",
                   "Error: The module nil has the wrong attributeCount value: 4",
                   "Error: The module nil has the wrong delegateCount value: 5",
                   "Error: method nil.0 is NULL.", "Error: Constant nil.0 is NULL.",
                   "QZV Debug: Error: method array is nil while count is not zero!",
                   "QZV Debug: Error: property array is nil while count is not zero!",
                   "QZV Debug: Error: enum array is nil while count is not zero!"}));
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_EQ(modules[0].flags, 0x200u);
}

TEST_F(Registering, ModuleMembersGetTheDefaultScopeAndAdaptedFlags) {
  gHostVersion = 2019.0;
  // The default scope 0x40 is added where no scope bit is set: 0x200 becomes 0x240, while 0x210
  // already has one in 0x10 and stays. For legacy() both steps apply: 0x308 is adapted to 0x4, and
  // the scope makes it 0x44.
  MethodEntry methods[] = {
      {.function = kFn, .declaration = "desktop()", .flags = 0x200},
      {.function = kFn, .declaration = "extension()", .flags = 0x210},
      {.function = kFn, .declaration = "legacy()", .flags = 0x308},
  };
  // 0x80 counts as a scope too, so q keeps its word while p, with none, becomes 0x40.
  PropertyEntry properties[] = {
      {.name = "p", .type = "Integer", .flags = 0x0, .getter = kFn},
      {.name = "q", .type = "Integer", .flags = 0x80, .getter = kFn},
  };
  // Constants take neither step: 0x308 comes back unchanged, where an enum with the same word
  // gains 0x40.
  ConstantEntry constants[] = {{.declaration = "k=1", .flags = 0x308}};
  EnumEntry enums[] = {{.name = "E", .flags = 0x0}, {.name = "F", .flags = 0x308}};
  ModuleDefinition record = Module("Mod", 0x308);
  record.methods = methods;
  record.methodCount = 3;
  record.constants = constants;
  record.constantCount = 1;
  record.properties = properties;
  record.propertyCount = 2;
  record.enums = enums;
  record.enumCount = 2;
  EXPECT_EQ(linesOf([&] { CheckAndRegisterModule(&record); }), Lines{});
  EXPECT_EQ(methods[0].flags, 0x240u);
  EXPECT_EQ(methods[1].flags, 0x210u);
  EXPECT_EQ(methods[2].flags, 0x44u);
  EXPECT_EQ(properties[0].flags, 0x40u);
  EXPECT_EQ(properties[1].flags, 0x80u);
  EXPECT_EQ(enums[0].flags, 0x40u);
  EXPECT_EQ(enums[1].flags, 0x348u);  // scope only: enums are not adapted
  EXPECT_EQ(constants[0].flags, 0x308u);
  ASSERT_EQ(modules.size(), 1u);
  EXPECT_EQ(modules[0].flags, 0x308u);  // the module's own word is not adapted
}

// Console safety sees the flags as declared, before the scope default and the
// adaptation change them; unlike classes, modules make no exception for
// "Debugging".
TEST_F(Registering, ModuleConsoleSafetyRunsOnlyForConsoleUnsafeModules) {
  gHostVersion = 2019.0;
  // The same declaration as in the unsafe module below, so the difference in output can come only
  // from the module's flags.
  MethodEntry safeMethods[] = {{.function = kFn, .declaration = "safe()", .flags = 0x4}};
  ModuleDefinition safe = Module("Safe", 0);
  safe.methods = safeMethods;
  safe.methodCount = 1;

  MethodEntry methods[] = {
      {.function = kFn, .declaration = "safe()", .flags = 0x4},
      {.function = kFn, .declaration = "legacy()", .flags = 0x308},
  };
  // The name that is exempt as a shared property of a class is reported here, because its 0x26
  // includes 0x4.
  PropertyEntry properties[] = {
      {.name = "Debugging", .type = "Boolean", .flags = 0x26, .getter = kFn, .setter = kFn}};
  ModuleDefinition unsafe = Module("Unsafe", 0x200);
  unsafe.methods = methods;
  unsafe.methodCount = 2;
  unsafe.properties = properties;
  unsafe.propertyCount = 1;

  EXPECT_EQ(linesOf([&] { CheckAndRegisterModule(&safe); }), Lines{});
  EXPECT_EQ(linesOf([&] { CheckAndRegisterModule(&unsafe); }),
            (Lines{
                "QZV Debug: Console-safe method in console-unsafe module:  Unsafe, safe()",
                "QZV Debug: Console-safe property in console-unsafe module:  Unsafe, Debugging",
            }));
  ASSERT_EQ(modules.size(), 2u);
  // Declared as 0: a module without flags is handed over as console-safe, which is also why its
  // console-safe method is no contradiction.
  EXPECT_EQ(modules[0].flags, kFlagConsoleSafe);
  EXPECT_EQ(modules[1].flags, 0x200u);
  EXPECT_EQ(methods[1].flags, 0x44u);  // console-safe only after adaptation
}

}  // namespace
