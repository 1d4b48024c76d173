// Records read as the host reads them: only as far as their version
// defines them, nested lists as arrays of pointers, every kind in full, and
// wild pointers reported instead of followed into a fault.
#include "tools/inspector/declared.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "interface/other_records.h"
#include "tools/inspector/memory.h"

namespace inspector {
namespace {

using namespace nstext;

// A record's first `bytes` bytes, then a pattern up to its full size and beyond.
template <class Record>
struct Followed {
  // The 64 bytes past the record let a reader that overruns it meet pattern bytes rather than
  // unrelated memory. The alignment matters because get() is read as if it pointed to a real
  // Record.
  alignas(Record) unsigned char bytes[sizeof(Record) + 64];
  // `keep` is the number of leading bytes that stay true, usually the offsetof the first field the
  // version lacks. The pattern must go in before the copy, or it would wipe out the kept prefix.
  // `keep` must not exceed sizeof(Record), since the copy reads that many bytes from `record`.
  Followed(const Record& record, std::size_t keep, unsigned char pattern) {
    std::memset(bytes, pattern, sizeof bytes);
    std::memcpy(bytes, &record, keep);
  }
  const void* get() const { return bytes; }
};

// Looks for a part of any note, so a test quotes just the wording it cares about and does not
// depend on how many notes there are or in which order.
bool HasNote(const Declared& d, const std::string& part) {
  for (const std::string& n : d.notes)
    if (n.find(part) != std::string::npos) return true;
  return false;
}

TEST(ByVersion, AModuleAt13HasNoFlagsWordOrMobileControls) {
  ModuleDefinition m{};
  m.version = 13;
  m.name = "Old";
  // Everything from `flags` on is 0x22 bytes, so a reader that ignored the version would find
  // plausible but false values: a two-byte count would read as 0x2222, which is 8738.
  const Followed<ModuleDefinition> old(m, offsetof(ModuleDefinition, flags), 0x22);
  const Declared d = ReadRecord("module", old.get());
  EXPECT_FALSE(d.flags.has_value());
  EXPECT_TRUE(d.nested.empty());  // not 8738 mobile controls
  EXPECT_TRUE(HasNote(d, "no flags word: the host reads them from record version 14 on"));
  EXPECT_TRUE(HasNote(d, "no mobile controls: the host reads them from record version 15 on"));
  // The counterpart: the same record at version 15, passed directly. Both the flags word and the
  // mobile controls are now defined, and the zeroed lists give nothing to report, so no note may
  // remain.
  m.version = 15;
  m.flags = 0x4;
  const Declared now = ReadRecord("module", &m);
  EXPECT_EQ(now.flags, 0x4u);
  EXPECT_TRUE(now.notes.empty());
}

TEST(ByVersion, AControlAt10HasNoDelegates) {
  ControlDefinition c{};
  c.version = 10;
  c.name = "Old";
  // The delegates and whatever is laid out after them are 0x09 bytes, which would make non-null
  // pointers and non-zero counts if they were read. Empty lists below therefore show that the
  // version was checked first.
  const Followed<ControlDefinition> old(c, offsetof(ControlDefinition, delegates), 0x09);
  const Declared d = ReadRecord("control", old.get());
  EXPECT_TRUE(d.delegates.empty());
  EXPECT_TRUE(d.enums.empty());
  EXPECT_TRUE(HasNote(d, "no shared properties, shared methods, delegates or enums"));
}

TEST(Nested, ListsOfPointersToRecords) {
  MethodEntry ping[] = {{.declaration = "Ping()"}};
  ClassDefinition inner{};
  inner.version = 14;
  inner.name = "Inner";
  inner.methods = ping;
  inner.methodCount = 1;
  ControlDefinition control{};
  control.version = 14;
  control.name = "Widget";
  // The lists hold the addresses of records, not the records themselves, so each needs an array of
  // pointers even for a single entry.
  ClassDefinition* classes[] = {&inner};
  ControlDefinition* controls[] = {&control};
  ModuleDefinition m{};
  m.version = 14;
  m.name = "Outer";
  m.classes = classes;
  m.classCount = 1;
  m.controls = controls;
  m.controlCount = 1;
  m.modules = nullptr;
  const Declared d = ReadRecord("module", &m);
  // Classes and controls end up in one `nested` list, told apart by `kind`, with the classes
  // first. The size is asserted because the lines below index into the list.
  ASSERT_EQ(d.nested.size(), 2u);
  EXPECT_EQ(d.nested[0].kind, "class");
  EXPECT_EQ(d.nested[0].name, "Inner");
  ASSERT_EQ(d.nested[0].members.size(), 1u);
  // The plugin gave just "Ping()". The reader puts "Sub" before it because no result type follows
  // the parameters.
  EXPECT_EQ(d.nested[0].members[0].declaration, "Sub Ping()");
  EXPECT_EQ(d.nested[1].kind, "control");
  EXPECT_EQ(d.nested[1].name, "Widget");
}

TEST(Kinds, StructuresDelegatesAndEnumsInFull) {
  const char* fields[] = {"x as Double", "y as Double"};
  StructureEntry structures[] = {
      {.name = "Point", .flags = 0x40, .fields = fields, .fieldCount = 2}};
  DelegateEntry delegates[] = {{.declaration = "Callback(v as Integer) as Boolean", .flags = 0x40}};
  // The type is left null on purpose, and must be reported below as absent rather than as an empty
  // text.
  EnumEntry enums[] = {{.name = "Shade"}};
  ModuleDefinition m{};
  m.version = 14;
  m.name = "Geometry";
  m.structures = structures;
  m.structureCount = 1;
  m.delegates = delegates;
  m.delegateCount = 1;
  m.enums = enums;
  m.enumCount = 1;
  const Declared d = ReadRecord("module", &m);
  ASSERT_EQ(d.structures.size(), 1u);
  EXPECT_EQ(d.structures[0].name, "Point");
  EXPECT_EQ(d.structures[0].fields, (std::vector<Text>{"x as Double", "y as Double"}));
  ASSERT_EQ(d.delegates.size(), 1u);
  // The name is not kept in this text: "Callback(v as Integer) as Boolean" is cut to start at its
  // opening parenthesis.
  EXPECT_EQ(d.delegates[0].declaration, "(v as Integer) as Boolean");
  ASSERT_EQ(d.enums.size(), 1u);
  EXPECT_FALSE(d.enums[0].type.has_value());
}

TEST(Database, EachRecordWithTheFunctionsItSets) {
  DatabaseEngineDefinition engine{};
  engine.version = 3;  // not the database interface version
  // Of the three flag words this one alone is set, so it must show up as the middle value of {0,
  // 8, 0} below.
  engine.flags2 = 0x8;
  // The functions do nothing and are not called here; what counts is that their slots are not
  // null. The captureless lambdas convert to the plain function pointers that the record holds.
  engine.closeDatabase = [](PluginDatabase*) noexcept {};
  engine.addRowWithReturnValue = [](PluginDatabase*, REALstring, ColumnValue*,
                                    REALstring) noexcept -> HostInteger { return 0; };
  DatabaseConnectionDefinition connection{kDatabaseInterfaceVersion, "Db",   &engine, nullptr,
                                          [](void*) noexcept {},     nullptr};
  const Declared e = ReadRecord("database engine", &engine);
  // Names come in slot order and in the reader's own spelling, which can differ from the field's:
  // addRowWithReturnValue is shown as AddRowWithReturnValue.
  EXPECT_EQ(e.slotNames, (std::vector<std::string>{"closeDatabase", "AddRowWithReturnValue"}));
  EXPECT_EQ(e.flagBytes, (std::vector<int>{0, 8, 0}));
  EXPECT_TRUE(HasNote(e, "the database interface version is 2, and this engine has version 3"));
  const Declared c = ReadRecord("database connection", &connection);
  EXPECT_EQ(c.name, "Db");
  EXPECT_EQ(c.slotNames, (std::vector<std::string>{"Disconnect"}));
  ASSERT_EQ(c.nested.size(), 1u);
  // The engine is reached through the connection's pointer and listed as a nested record. Slots 0
  // and 25 are the two functions set above, here by index instead of by name.
  EXPECT_EQ(c.nested[0].slots, (std::vector<int>{0, 25}));
}

TEST(Missing, OnlyHereOrInEveryHost) {
  // The flag is the expected answer: true when the name is missing only here, false when every
  // host lacks it. REALLockStringAndMore checks that a name is compared whole, so that a familiar
  // beginning is not enough.
  const std::pair<xojo_plugin_testkit::Missing, bool> cases[] = {
      {{"entry point", "REALFrobnicate", 1}, false},
      {{"entry point", "socketClose", 1}, true},
      {{"entry point", "REALLockStringAndMore", 1}, false},
      {{"graphics method", "FillPolygon(points() As Integer)", 1}, true},
      {{"graphics property", "AntiAlias", 1}, true}};
  for (const auto& [missing, here] : cases)
    EXPECT_EQ(MissingOnlyHere(missing), here) << missing.name;
}

TEST(WildPointers, AreReportedNotFollowed) {
  ClassDefinition c{};
  c.version = 14;
  // The record itself is readable and only its pointers are wild. Such low addresses are not
  // mapped in an ordinary process, so following one would end the test with a fault.
  c.name = reinterpret_cast<const char*>(std::uintptr_t{0x10});
  c.methods = reinterpret_cast<MethodEntry*>(std::uintptr_t{0x20});
  c.methodCount = 3;
  const Declared d = ReadRecord("class", &c);
  EXPECT_TRUE(d.members.empty());
  // The count comes from the record, the entry from how far reading got: not even the first of the
  // three could be read, so no member is made up for them.
  EXPECT_TRUE(HasNote(d, "the methods at 0x20 cannot be read past entry 0 of 3"));
  EXPECT_TRUE(HasNote(d, "the text at 0x10 cannot be read whole"));
  // Here the record's own address is wild. The call must still return, with at least one note to
  // say why there is nothing in it.
  EXPECT_TRUE(
      ReadRecord("module", reinterpret_cast<const void*>(std::uintptr_t{0x30})).notes.size() >= 1);
}

// A method's result follows the parameters' closing parenthesis; an array
// type's own parentheses come after it.
TEST(Methods, SubOrFunctionByTheResultAfterTheParameters) {
  // In "Fill(values() as Integer)" the "as" stands inside the parameters, so it is a Sub, although
  // a closing parenthesis comes before it. In "Words() as String()" it follows them, so it is a
  // Function, and the last pair of parentheses belongs to the type. A declaration without
  // parentheses is judged by its "as" alone, and the plugin's own "AS" is kept as written.
  const std::pair<const char*, const char*> cases[] = {
      {"Words() as String()", "Global Function Words() as String()"},
      {"Blanks(n as Integer) as String()", "Global Function Blanks(n as Integer) as String()"},
      {"Fill(values() as Integer)", "Global Sub Fill(values() as Integer)"},
      {"Name(i as Integer) AS String", "Global Function Name(i as Integer) AS String"},
      {"Reset", "Global Sub Reset"},
      {"Value as Integer", "Global Function Value as Integer"},
  };
  for (const auto& [declaration, shown] : cases) {
    MethodEntry m{.declaration = declaration};
    const Declared d = ReadRecord("global method", &m);
    ASSERT_EQ(d.members.size(), 1u);
    // The reader's text leaves out the word "Global", so it is added here to compare with the full
    // line.
    EXPECT_EQ("Global " + d.members[0].declaration, shown);
  }
}

TEST(WildPointers, ASuperclassNameIsReadLikeAnyText) {
  ClassDefinition c{};
  c.version = 14;
  c.name = "Child";
  c.superName = reinterpret_cast<const char*>(std::uintptr_t{0x18});
  const Declared d = ReadRecord("class", &c);
  // One unreadable text does not spoil the others: the class keeps its name, and the bad address
  // is named in a note.
  EXPECT_EQ(d.name, "Child");
  EXPECT_TRUE(HasNote(d, "the text at 0x18 cannot be read whole"));
}

// Event instances as the host lays them out: a name and an implementation.
TEST(Kinds, EventInstancesByNameAndImplementation) {
  // The plus turns the lambda into a function pointer, which reinterpret_cast needs, as it cannot
  // take a closure. The second instance has a null implementation and must still be listed.
  EventInstanceEntry instances[] = {{"Opening", reinterpret_cast<Callback>(+[]() noexcept {})},
                                    {"Closing", nullptr}};
  ControlDefinition c{};
  c.version = 13;
  c.name = "Handled";
  c.eventInstances = instances;
  c.eventInstanceCount = 2;
  const Declared d = ReadRecord("control", &c);
  ASSERT_EQ(d.eventInstances.size(), 2u);
  EXPECT_EQ(d.eventInstances[0].name, "Opening");
  EXPECT_TRUE(d.eventInstances[0].implemented);
  EXPECT_EQ(d.eventInstances[1].name, "Closing");
  EXPECT_FALSE(d.eventInstances[1].implemented);
}

// Records are read in blocks, not an entry or a text at a time: a class of
// 2,000 methods over a few pages asks the system a few times, not twice per
// method.
TEST(Blocks, AWholeArrayInAFewAsks) {
  static const char* const kDeclarations[] = {"First() as Integer", "Second(x as Double)"};
  std::vector<MethodEntry> methods(2000);
  // Even entries get the first text and odd ones the second, so entry 1999 must read "Second". All
  // entries share two texts, which leaves the array itself as the bulk of what is read.
  for (std::size_t i = 0; i < methods.size(); ++i) methods[i].declaration = kDeclarations[i % 2];
  ClassDefinition c{};
  c.version = 14;
  c.name = "Many";
  c.methods = methods.data();
  c.methodCount = static_cast<HostWord>(methods.size());
  // The counter is read before and after and the difference taken, as other reads in this process
  // count too. Nothing that peeks may come between the two readings except the call measured.
  const std::size_t before = PeekRoundTrips();
  const Declared d = ReadRecord("class", &c);
  const std::size_t asked = PeekRoundTrips() - before;
  ASSERT_EQ(d.members.size(), 2000u);
  EXPECT_EQ(d.members[1999].declaration, "Sub Second(x as Double)");
  // Two asks per method would make about 4,000, so the bound leaves ample room for block reads and
  // still catches a return to reading entry by entry.
  EXPECT_LT(asked, 100u);
}

}  // namespace
}  // namespace inspector
