// Plugins written the way most plugins of this host are (kit/tests/sdk:
// our glue named and behaving as the host's plugin SDK, and fixtures over
// it), loaded by a strict host through the kit's public interface only.
// Every case here failed on a simulated host modelled from NSText's use.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "xojo_plugin_testkit/gtest.h"

namespace kit = xojo_plugin_testkit;
using kit::Host;
using kit::Value;

namespace {

kit::HostOptions Strict() { return {.strict = true}; }

// --- strings, objects, exceptions, classes ----------------------------------------

TEST(SdkStrings, LockedKeptReadAndUnlocked) {
  XOJO_TESTKIT_ISOLATED();
  Host host(Strict());
  host.load(SDK_CLASSES_PLUGIN);
  kit::Instance note = host.create("Note");
  note.call<"Keep(s as String)">("first");  // unlocks its nil string first
  note.call<"Keep(s as String)">("second");
  EXPECT_EQ(note.call<"Kept() as String">(), kit::String("second"));
  EXPECT_EQ(note.call<"Length(s as String) as Integer">("h\xC3\xA9llo"), 6);
  EXPECT_EQ(note.call<"Length(s as String) as Integer">(kit::String::Nil()), 0);
  EXPECT_EQ(note.call<"Encoding(s as String) as Integer">(kit::String("x", kit::kEncodingLatin1)),
            kit::Integer{kit::kEncodingLatin1});
  EXPECT_EQ(note.call<"Copied(s as String) as String">("copy me"), kit::String("copy me"));
  note.destroy();
  EXPECT_TRUE(host.misuse().empty());
  EXPECT_NO_LEAKS(host);
  EXPECT_NOTHING_MISSING(host);
}

TEST(SdkStrings, ADirectAccessAssignmentReleasesWhatItReplaces) {
  XOJO_TESTKIT_ISOLATED();
  Host host(Strict());
  host.load(SDK_CLASSES_PLUGIN);
  kit::Instance note = host.create("Note");
  note.set<"Title as String">("one");
  note.set<"Title as String">("two");
  EXPECT_EQ(note.get<"Title as String">(), kit::String("two"));
  EXPECT_EQ(host.liveStrings(), 1);  // "one" went when "two" replaced it
  note.destroy();
  EXPECT_EQ(host.liveStrings(), 0);  // and "two" with its instance
}

TEST(SdkObjects, TheHostsExceptionsByNameAndAnUnknownClassMissing) {
  XOJO_TESTKIT_ISOLATED();
  Host host(Strict());
  host.load(SDK_CLASSES_PLUGIN);
  kit::Instance note = host.create("Note");
  note.call<"Fail(message as String)">("no value");
  EXPECT_EQ(host.deliverException(), (kit::Raised{"NilObjectException", "no value", 0}));
  note.call<"FailUnknown()">();
  EXPECT_FALSE(host.pendingException().has_value());
  const std::vector<kit::Missing> missing = host.missing();
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0], (kit::Missing{"class", "NoSuchException", 1}));
  EXPECT_EQ(missing[0].why, "unknown");
  kit::Object e = host.makeObject("OutOfBoundsException");
  EXPECT_TRUE(note.call<"IsException(o as Object) as Boolean">(e));
  EXPECT_FALSE(note.call<"IsException(o as Object) as Boolean">(host.makeObject("Dictionary")));
  // A property the object lacks: false, read as a C long by the glue.
  EXPECT_FALSE(note.call<"HasReason(e as RuntimeException) as Boolean">(e));
  // Raised inside a callback, handed back to the caller and not pending.
  EXPECT_EQ(note.call<"Caught(message as String) as String">("inside"), kit::String("inside"));
  EXPECT_FALSE(host.pendingException().has_value());
  EXPECT_NO_LEAKS(host);
}

// The kit's host knows the host's own classes and no plugin's: not even
// the classes of the plugin this kit was first written for.
TEST(SdkObjects, TheHostKnowsItsOwnClassesAndNoPluginsRules) {
  XOJO_TESTKIT_ISOLATED();
  Host host(Strict());
  host.load(SDK_CLASSES_PLUGIN);
  kit::Instance note = host.create("Note");
  EXPECT_EQ(note.call<"Made(name as String) as Object">("Dictionary").className(), "Dictionary");
  EXPECT_TRUE(note.call<"Made(name as String) as Object">("NSRangeQZV").isNil());
  EXPECT_EQ(host.missing(), (std::vector<kit::Missing>{{"class", "NSRangeQZV", 1, "unknown"}}));
  EXPECT_TRUE(host.misuse().empty());
}

// A test's own entry points, for services the kit does not model, with
// bodies that read what the plugin hands them and make what they answer.
std::vector<kit::String> gSaid;
void FakeMsgBox(kit::StringHandle s) {
  gSaid.push_back(kit::Host::current()->readString(s).value_or(kit::String("<not alive>")));
}
kit::StringHandle FakeDefaultFont() {
  return kit::Host::current()->newString(kit::String("Fira Sans"));
}
kit::ObjectHandle FakeStringToVariant(kit::StringHandle s) {
  kit::Host* host = kit::Host::current();
  const std::optional<kit::String> text = host->readString(s);
  return text && !text->isNil() ? host->newObject("Variant") : nullptr;
}

TEST(SdkFakes, ATestsOwnEntryPointsReadAndMakeHostValues) {
  XOJO_TESTKIT_ISOLATED();
  Host host(Strict());
  host.addEntryPoint("RuntimeMsgBox", reinterpret_cast<void*>(&FakeMsgBox));
  host.addEntryPoint("PluginDefaultControlFont", reinterpret_cast<void*>(&FakeDefaultFont));
  host.addEntryPoint("StringToVariant", reinterpret_cast<void*>(&FakeStringToVariant));
  host.load(SDK_CLASSES_PLUGIN);
  kit::Instance note = host.create("Note");
  note.call<"Say(s as String)">("hello");
  note.call<"Say(s as String)">(kit::String::Nil());
  EXPECT_EQ(gSaid, (std::vector<kit::String>{kit::String("hello"), kit::String::Nil()}));
  EXPECT_EQ(note.call<"DefaultFont() as String">(), kit::String("Fira Sans"));
  kit::Object boxed = note.call<"Boxed(s as String) as Variant">("x");
  EXPECT_EQ(boxed.className(), "Variant");
  EXPECT_TRUE(note.call<"Boxed(s as String) as Variant">(kit::String::Nil()).isNil());
  EXPECT_EQ(host.readObject(static_cast<kit::ObjectHandle>(boxed.handle()))->className(),
            "Variant");
  EXPECT_TRUE(host.readObject(nullptr)->isNil());
  EXPECT_NO_LEAKS(host);
  EXPECT_NO_MISUSE(host);
  EXPECT_NOTHING_MISSING(host);
}

TEST(SdkThreads, ABackgroundTaskRunsUntilUnregistered) {
  XOJO_TESTKIT_ISOLATED();
  Host host(Strict());
  host.load(SDK_CLASSES_PLUGIN);
  kit::Instance note = host.create("Note");
  EXPECT_EQ(host.runBackgroundTasks(), 0);
  note.call<"StartTicking()">();
  EXPECT_EQ(host.runBackgroundTasks(), 1);
  EXPECT_EQ(host.runBackgroundTasks(), 1);
  EXPECT_EQ(note.call<"Ticks() as Integer">(), 2);
  note.call<"StopTicking()">();
  EXPECT_EQ(host.runBackgroundTasks(), 0);
}

TEST(SdkClasses, AClassRaisesItsEventToTheUsersHandler) {
  XOJO_TESTKIT_ISOLATED();
  Host host(Strict());
  host.load(SDK_CLASSES_PLUGIN);
  kit::Instance ticker = host.create("Ticker");
  EXPECT_FALSE(ticker.call<"Fire(n as Integer) as Boolean">(3));  // no handler yet
  static kit::Integer seen = 0;
  ticker.on<"Tick(n as Integer) as Boolean">(+[](kit::InstanceHandle, kit::Integer n) -> bool {
    seen = n;
    return n > 2;
  });
  EXPECT_TRUE(ticker.call<"Fire(n as Integer) as Boolean">(3));
  EXPECT_EQ(seen, 3);
  EXPECT_FALSE(ticker.call<"Fire(n as Integer) as Boolean">(1));
}

TEST(SdkClasses, AGlobalMethodIsCalledLikeAModulesMethod) {
  XOJO_TESTKIT_ISOLATED();
  Host host(Strict());
  host.load(SDK_CLASSES_PLUGIN);
  EXPECT_TRUE(host.registered("global method", "Twice(x as Integer) as Integer"));
  EXPECT_EQ(host.globals().call<"Twice(x as Integer) as Integer">(21), 42);
}

// --- controls -----------------------------------------------------------------------

TEST(SdkControls, InstanceDataAtForSystemUseAndAnEvent) {
  XOJO_TESTKIT_ISOLATED();
  Host host(Strict());
  host.load(SDK_CONTROL_PLUGIN);
  kit::Control dial = host.createControl("Dial");
  EXPECT_EQ(dial.get<"Value as Integer">(), 5);  // written by its initializer
  static kit::Integer turnedTo = 0;
  dial.on<"Turned(value as Integer)">(+[](kit::ControlHandle, kit::Integer v) { turnedTo = v; });
  EXPECT_TRUE(dial.mouseDown(3, 4));
  EXPECT_EQ(turnedTo, 15);
  EXPECT_EQ(dial.call<"Clicks() as Integer">(), 1);
  kit::Integer value = 0;
  std::memcpy(&value, dial.data().data(), sizeof value);  // the data the plugin wrote
  EXPECT_EQ(value, 15);
  EXPECT_TRUE(host.misuse().empty());
}

TEST(SdkControls, VisibilityEnablingPositionAndRedrawThroughTheHost) {
  XOJO_TESTKIT_ISOLATED();
  Host host(Strict());
  host.load(SDK_CONTROL_PLUGIN);
  kit::Control dial = host.createControl("Dial");
  dial.setBounds({10, 20, 50, 60});
  EXPECT_TRUE(dial.visible() && dial.enabled());
  EXPECT_EQ(dial.call<"Tuck() as String">(), kit::String("Dial1"));
  EXPECT_FALSE(dial.visible());
  EXPECT_FALSE(dial.enabled());
  EXPECT_EQ(dial.bounds(), (kit::Bounds{10, 7, 50, 87}));  // moved to 7, 40 wide now 80
  EXPECT_EQ(dial.invalidations(), 1);
  EXPECT_NO_LEAKS(host);
}

TEST(SdkControls, AMobileControlKeepsItsDataAtForSystemUse) {
  XOJO_TESTKIT_ISOLATED();
  Host host(Strict());
  host.load(SDK_MOBILE_PLUGIN);
  EXPECT_TRUE(host.registered("mobile control", "Badge"));
  kit::Control badge = host.createControl("Badge");
  EXPECT_EQ(badge.call<"Count() as Integer">(), 3);
}

// --- modules, arrays, memory blocks -----------------------------------------------------

TEST(SdkArrays, ReadMadeAndChangedThroughTheTypedAccessors) {
  XOJO_TESTKIT_ISOLATED();
  Host host(Strict());
  host.load(SDK_MODULE_PLUGIN);
  kit::Module shapes = host.module("Shapes");
  kit::Object values =
      host.makeArray({Value(kit::Integer{4}), Value(kit::Integer{5}), Value(kit::Integer{6})});
  EXPECT_EQ(shapes.call<"Sum(values() as Integer) as Integer">(values), 15);
  kit::Object words = shapes.call<"Words() as String()">();
  ASSERT_EQ(words.upperBound(), 1);
  ASSERT_EQ(words.elements().size(), 2u);
  EXPECT_EQ(words.elements()[0].as<kit::String>(), kit::String("first"));
  EXPECT_EQ(words.elements()[1].as<kit::String>(), kit::String("beta"));
  kit::Object reals = host.makeArray({Value(1.5), Value(-2.0)});
  shapes.call<"Scale(values() as Double, factor as Double)">(reals, 2.0);
  EXPECT_DOUBLE_EQ(reals.elements()[0].as<double>(), 3.0);
  EXPECT_DOUBLE_EQ(reals.elements()[1].as<double>(), -4.0);
  kit::Object blanks = shapes.call<"Blanks(n as Integer) as String()">(3);
  ASSERT_EQ(blanks.elements().size(), 3u);
  EXPECT_EQ(blanks.elements()[0].as<kit::String>(), kit::String("x"));
  EXPECT_TRUE(blanks.elements()[2].as<kit::String>().isNil());
  EXPECT_EQ(shapes.call<"Block(size as Integer) as Integer">(16), 16);
  EXPECT_NO_LEAKS(host);
}

// A module's methods that extend a host class ("extends", and "assigns" for
// the setter) are called by their declarations, the instance first.
TEST(SdkModules, AnExtensionsMembersByTheirDeclarations) {
  Host host(Strict());
  host.load(SDK_MODULE_PLUGIN);
  kit::Module shapes = host.module("Shapes");
  kit::Object d = host.makeObject("Dictionary");
  shapes.call<"Tag(extends d as Dictionary, assigns value as Integer)">(d, 7);
  EXPECT_EQ(shapes.call<"Tag(extends d as Dictionary) as Integer">(d), 7);
  EXPECT_EQ(
      shapes.call("tag( EXTENDS d as dictionary ) as integer", {Value(nullptr)}).as<kit::Integer>(),
      -1);
  EXPECT_TRUE(host.misuse().empty());
}

// --- databases ----------------------------------------------------------------------------

TEST(SdkDatabase, AnEnginesAndACursorsFunctionsBySlotName) {
  XOJO_TESTKIT_ISOLATED();
  Host host(Strict());
  host.load(SDK_DATABASE_PLUGIN);
  EXPECT_TRUE(host.registered("database connection", "DemoDatabase"));
  kit::Object db = host.module("Demo").call<"Open() as Database">();
  EXPECT_EQ(db.className(), "Database");
  EXPECT_EQ(host.callDatabase(db, "getLastErrorCode").as<long>(), 7);
  kit::Object rows =
      host.callDatabase(db, "directSQLSelect", {kit::String("select 1")}).as<kit::Object>();
  EXPECT_EQ(rows.className(), "RowSet");
  EXPECT_EQ(host.callDatabase(db, "getLastErrorCode").as<long>(), 0);
  EXPECT_EQ(host.callCursor(rows, "cursorColumnCount").as<int>(), 2);
  EXPECT_EQ(host.callCursor(rows, "cursorColumnName", {1}).as<kit::String>(), kit::String("name"));
  EXPECT_TRUE(host.callCursor(rows, "cursorNextRow").as<bool>());
  EXPECT_TRUE(host.callCursor(rows, "cursorNextRow").as<bool>());
  EXPECT_FALSE(host.callCursor(rows, "cursorNextRow").as<bool>());
  EXPECT_TRUE(host.callCursor(rows, "CursorIsEOF").as<bool>());
  EXPECT_THROW(host.callDatabase(db, "dropTable", {kit::String("t")}),
               kit::Error);  // a slot it leaves empty
}

// --- bad input ----------------------------------------------------------------------

// A record whose arrays point nowhere is refused, the misuse named, nothing
// of it followed; a name that points nowhere is no name; the plugin's sound
// records are taken as ever.
TEST(SdkBadInput, ARecordThatPointsNowhereIsReportedNeverFollowed) {
  XOJO_TESTKIT_ISOLATED();
  Host host;  // not strict: the misuse is listed, not fatal
  host.load(SDK_BROKEN_PLUGIN);
  EXPECT_EQ(host.registrations(),
            (std::vector<kit::Registration>{{"control", ""}, {"module", "Sound"}}));
  EXPECT_EQ(host.module("Sound").call<"One() as Integer">(), 1);
  const std::vector<std::string> misuse = host.misuse();
  ASSERT_EQ(misuse.size(), 2u);
  EXPECT_NE(misuse[0].find("PluginRegisterClass of the record at "), std::string::npos)
      << misuse[0];
  EXPECT_NE(misuse[0].find(": its methods (2 at 0x10) cannot be read"), std::string::npos)
      << misuse[0];
  EXPECT_NE(misuse[1].find(": its events 0's declaration at 0x10 cannot be read"),
            std::string::npos)
      << misuse[1];
  std::vector<kit::HostCall> registering;
  for (const kit::HostCall& c : host.journal())
    if (c.name == "PluginRegisterControl") registering.push_back(c);
  ASSERT_EQ(registering.size(), 1u);
  EXPECT_EQ(registering[0].arguments, "<unreadable text at 0x10>");
}

// An entry point the host lacks answers what a host without it gives, and is
// named in missing(); a misuse of one it has is named with its arguments.
TEST(SdkBadInput, AbsentEntryPointsAnswerNeutrallyAndMisuseIsNamed) {
  XOJO_TESTKIT_ISOLATED();
  Host host;
  host.load(SDK_CLASSES_PLUGIN);
  host.removeEntryPoint("StringGetCString");
  kit::Instance note = host.create("Note");
  EXPECT_EQ(note.call<"Length(s as String) as Integer">("abc"), -1);  // bytes counted, no pointer
  const std::vector<kit::Missing> missing = host.missing();
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0], (kit::Missing{"entry point", "StringGetCString", 1}));
  EXPECT_EQ(missing[0].why, "removed");
  EXPECT_FALSE(note.call<"IsException(o as Object) as Boolean">(host.makeObject("Dictionary")));
  note.call<"Keep(s as String)">("kept");
  note.destroy();
  note = host.create("Note");
  note.call<"Fail(message as String)">(kit::String::Nil());
  EXPECT_EQ(host.deliverException(), (kit::Raised{"NilObjectException", "", 0}));
  EXPECT_TRUE(host.misuse().empty()) << host.misuse().front();
}

TEST(SdkBadInput, AMisusedEntryPointIsNamedWithItsArguments) {
  XOJO_TESTKIT_ISOLATED();
  Host host;
  host.load(SDK_MODULE_PLUGIN);
  kit::Object notAnArray = host.makeObject("Dictionary");
  EXPECT_EQ(host.module("Shapes").call<"Count(values as Object) as Integer">(notAnArray),
            1);  // a host's 0, plus one
  ASSERT_EQ(host.misuse().size(), 1u);
  char handle[32];
  std::snprintf(
      handle, sizeof handle, "0x%llX",
      static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(notAnArray.handle())));
  EXPECT_EQ(host.misuse()[0],
            std::string("RuntimeUBound of something that is not a live array ") + handle);
}

}  // namespace
