// The kit's contracts, through its public headers only: typed and run-time
// calls on the Counter plugin of examples/plugin, what a test learns of the
// plugin's doings, clear failures for what the plugin does not have, and a
// test run in a child that names the step in which a plugin crashed or hung.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "interface/entry_points.h"  // what the host offers, for the manual's list
#include "interface/records.h"       // the plugins' record layout, for the tests that read records
#include "runner/runner.h"           // to start this binary as a test runner does
#include "xojo_plugin_testkit/gtest.h"

namespace kit = xojo_plugin_testkit;
using kit::Host;
using kit::Value;

namespace {

// The build passes the plugin paths in as macros. The last two plugins crash or hang while they
// load, so only the Troubled tests, which run in a child, may load them; loaded here they would
// end or block the whole suite.
const std::string kCounter = KIT_COUNTER_PLUGIN;
const std::string kTrouble = KIT_TROUBLE_PLUGIN;
const std::string kCrashAtStartUp = KIT_CRASH_PLUGIN;
const std::string kHangAtStartUp = KIT_HANG_PLUGIN;

// The kit names a start-up step by the plugin's file name without its directory, so the expected
// steps are built with this. For "/build/trouble.so" it gives "trouble.so".
std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The message of the kit::Error that `body` throws, or "" when none.
template <class F>
std::string ErrorOf(F&& body) {
  // Only kit::Error is caught; another exception leaves the function and gtest fails the test with
  // it. A body that throws nothing gives "", in which no expected text is found, so a check that
  // looks for a part of the message also fails when the error does not come.
  try {
    body();
  } catch (const kit::Error& e) {
    return e.what();
  }
  return "";
}

// --- typed members ----------------------------------------------------------------

TEST(Members, ACounterCountsAsItsDeclarationsSay) {
  Host host({.version = 2021.03});
  host.load(kCounter);
  kit::Instance counter = host.create("Counter");
  EXPECT_EQ(counter.get<"Step as Integer">(), 1);  // the constructor ran
  // The value goes from 0 to 1 with the first Add, to 6 with the second, made after the step
  // became 5, and to 4 with Add(-2). The later checks rest on that 4: it is even, and scaled by
  // 2.5 it gives 10.
  counter.call<"Add">();
  counter.set<"Step as Integer">(5);
  counter.call<"Add">();
  counter.call<"Add(amount as Integer)">(kit::Integer{-2});
  EXPECT_EQ(counter.get<"Value as Integer">(), 4);  // read by the host in the instance data
  EXPECT_TRUE(counter.call<"IsEven as Boolean">());
  EXPECT_EQ(counter.call<"Describe as String">(), kit::String("Counter at 4"));
  EXPECT_DOUBLE_EQ(counter.call<"Scaled(factor as Double) as Double">(2.5), 10.0);
  counter.set<"Value as Integer">(7);  // written by the host, no callback
  EXPECT_FALSE(counter.call<"IsEven as Boolean">());

  // A module is called without an instance. The counter is still held when the leaks are checked
  // below, so an instance that the test itself holds must not count as one.
  kit::Module math = host.module("CounterMath");
  EXPECT_EQ(math.call<"Twice(x as Integer) as Integer">(21), 42);
  EXPECT_DOUBLE_EQ(math.call<"Half(x as Double) as Double">(5.0), 2.5);
  EXPECT_NOT_RAISED(host);
  EXPECT_NO_LEAKS(host);
  EXPECT_NOTHING_MISSING(host);
}

TEST(Members, ARunTimeDeclarationMatchesButForCaseAndBlanks) {
  Host host;
  host.load(kCounter);
  kit::Instance counter = host.create("Counter");
  // The plugin declares "Add(amount as Integer)"; the blanks and the capitals differ here and the
  // member must still be found. Run-time calls take their arguments as a list of Value and give
  // back a Value, which as<>() turns into the wanted type. A property can be asked for by its bare
  // name, as in the next line.
  counter.call("add( AMOUNT as integer )", {Value(3)});
  EXPECT_EQ(counter.get("value").as<kit::Integer>(), 3);
  EXPECT_EQ(counter.call("Describe as String").as<kit::String>(), kit::String("Counter at 3"));
}

TEST(Members, TheRaisingMemberLeavesItsExceptionPending) {
  Host host;
  host.load(kCounter);
  kit::Instance counter = host.create("Counter");
  counter.set<"Step as Integer">(-1);
  // pendingException() only looks, so the exception is still there for EXPECT_RAISED, which takes
  // it. The order matters: once EXPECT_RAISED has run nothing is pending, and this comparison
  // would fail.
  EXPECT_EQ(host.pendingException(),
            (kit::Raised{"OutOfBoundsException", "Step must not be negative", 0}));
  EXPECT_RAISED(host, "OutOfBoundsException", "Step must not be negative");
  EXPECT_NOT_RAISED(host);  // delivered
  // The setter refused -1, so the step is still the 1 that the constructor gave it.
  EXPECT_EQ(counter.get<"Step as Integer">(), 1);
  EXPECT_NO_LEAKS(host);
}

// --- what the test did wrong --------------------------------------------------------

TEST(Mistakes, EachFailsWithAMessageThatNamesWhatThereIs) {
  Host host;
  host.load(kCounter);
  kit::Instance counter = host.create("Counter");
  // One row for each mistake: a label for the failure message, the call that must throw, and the
  // pieces its message must hold. The pieces also cover what the kit offers instead, such as the
  // members that do exist.
  struct Case {
    const char* what;
    std::function<void()> body;
    std::vector<std::string> message;  // each must appear
  };
  // The bodies refer to the host and the counter above and run in the loop below, while both still
  // live. They share one counter, so a row must not leave it destroyed or changed in a way that a
  // later row would notice. The typed get for a wrong type belongs here too: it compiles, and
  // fails when it runs against the loaded plugin's declaration.
  const Case cases[] = {
      {"an unknown member",
       [&] { counter.call("Subtract(amount as Integer)", {Value(1)}); },
       {"class Counter has no member \"Subtract(amount as Integer)\"", "\"Add(amount as Integer)\"",
        "\"Reset\"", "\"Value as Integer\""}},
      {"an unknown property",
       [&] { counter.get("Total"); },
       {"no property \"Total\"", "\"Step as Integer\""}},
      {"another type than the property's",
       [&] { counter.get<"Value as Double">(); },
       {"Value is declared as Integer in the plugin, not as Double"}},
      {"a Double for an Integer",
       [&] { counter.call("Add(amount as Integer)", {Value(2.5)}); },
       {"parameter amount is declared as Integer, but the value given is Double 2.5"}},
      {"a String for a Double",
       [&] { counter.call("Scaled(factor as Double) as Double", {Value("x")}); },
       {"parameter factor is declared as Double, but the value given is String \"x\""}},
      {"too many arguments",
       [&] { counter.call("Reset", {Value(1)}); },
       {"\"Reset\" takes 0 argument(s), given 1"}},
      {"an unknown class", [&] { host.create("Countr"); }, {"no class \"Countr\"", "\"Counter\""}},
      {"an unknown module",
       [&] { host.module("Maths"); },
       {"no module \"Maths\"", "\"CounterMath\""}},
      {"an unknown event",
       [&] { host.createControl("CounterView").on("Click", nullptr); },
       {"no event \"Click\"", "\"Clicked(x as Integer, y as Integer) as Boolean\""}},
      {"a destroyed instance",
       [&] {
         // This row destroys an instance of its own, so that the shared counter stays usable
         // whatever the order of the rows.
         kit::Instance gone = host.create("Counter");
         gone.destroy();
         gone.call<"Add">();
       },
       {"destroyed"}},
  };
  for (const Case& c : cases) {
    const std::string message = ErrorOf(c.body);
    for (const std::string& part : c.message)
      EXPECT_NE(message.find(part), std::string::npos) << c.what << ": " << message;
  }
}

// A property called as if it were a method: the message says how to reach
// it, for one that can be assigned and for a read-only one.
TEST(Mistakes, APropertyCalledAsAMethodSaysHowToReachIt) {
  {
    // This host ends with the block, before the second one loads another plugin. The whole message
    // is compared here, not parts of it, because its use is the exact text that the reader can
    // copy into the test.
    Host host;
    host.load(kCounter);
    const std::string message = ErrorOf([&] { host.create("Counter").call("Step as Integer"); });
    EXPECT_EQ(message,
              "class Counter: \"Step as Integer\" is a property, not a method: read it with "
              "get<\"Step as Integer\">() and assign it with set<\"Step as Integer\">(value)");
  }
  Host host;
  host.load(kTrouble);
  kit::Instance trouble = host.create("Trouble");
  // Depth has no setter, so the hint must leave out set<> and say that the property is read-only.
  // The get<> in the last line is the very call the message recommends, which shows that the
  // advice works.
  EXPECT_EQ(ErrorOf([&] { trouble.call("Depth as Integer"); }),
            "class Trouble: \"Depth as Integer\" is a property, not a method: read it with "
            "get<\"Depth as "
            "Integer\">() (it is read-only)");
  EXPECT_EQ(trouble.get<"Depth as Integer">(), 3);
}

// A host calls its plugin on one thread: a Host used from another thread
// refuses, saying so, and is unharmed for its own thread.
TEST(Threads, AHostRefusesToBeUsedFromAnotherThread) {
  Host host;
  host.load(kCounter);
  kit::Instance counter = host.create("Counter");
  // Written by the other thread and read here only after join(), so it needs no lock. ErrorOf
  // catches the errors inside the thread; an exception that left the thread's function would end
  // the process through std::terminate.
  std::vector<std::string> messages;
  std::thread other([&] {
    messages.push_back(ErrorOf([&] { counter.call<"Add">(); }));
    messages.push_back(ErrorOf([&] { (void)counter.get<"Value as Integer">(); }));
    messages.push_back(ErrorOf([&] { (void)host.create("Counter"); }));
    messages.push_back(ErrorOf([&] { (void)host.leaks(); }));
  });
  other.join();
  ASSERT_EQ(messages.size(), 4u);
  for (const std::string& message : messages)
    EXPECT_NE(message.find("this Host was made on another thread"), std::string::npos) << message;
  // The same call that was refused there succeeds here. A value of 1 also shows that the refused
  // Add did not reach the plugin: if it had, the value would be 2.
  counter.call<"Add">();
  EXPECT_EQ(counter.get<"Value as Integer">(), 1);
  EXPECT_NO_LEAKS(host);
}

// A misuse fails EXPECT_NO_MISUSE, naming it.
TEST(Misuse, NoMisuseFailsNamingEachOne) {
  Host host;
  host.load(kTrouble);
  // The predicate is called directly, since its refusal is what is tested; EXPECT_NO_MISUSE would
  // fail this test instead. The first call shows that loading the plugin alone counts as no
  // misuse, so the one found later comes from ReleaseTwice.
  EXPECT_TRUE(kit::MisusesNothing(host));
  host.create("Trouble").call<"ReleaseTwice">();
  const testing::AssertionResult result = kit::MisusesNothing(host);
  EXPECT_FALSE(result);
  // Of the two releases only the second is a misuse, hence the count of 1. The line break and the
  // two blanks belong to the expected text: the misuses are listed below the headline, indented.
  EXPECT_NE(std::string(result.message()).find("the host saw 1 misuse(s) of its interface:\n  "),
            std::string::npos)
      << result.message();
  EXPECT_NE(std::string(result.message()).find("release of a dead or unknown string"),
            std::string::npos)
      << result.message();
}

// A string the host lends for a call is the host's: a plugin that releases
// it is caught when the host releases its own reference after the call.
TEST(Misuse, AStringLentForACallAndReleasedByThePluginIsMisuse) {
  Host host;
  host.load(kTrouble);
  // The string is made by the host from "lent" for the length of this call. The plugin's release
  // uses up the host's reference, and the fault shows when the host comes to release it as well.
  host.create("Trouble").call<"ReleaseArgument(s as String)">("lent");
  const std::vector<std::string> misuse = host.misuse();
  ASSERT_EQ(misuse.size(), 1u);
  EXPECT_NE(misuse[0].find("that the host lent for a call and releases itself after it"),
            std::string::npos)
      << misuse[0];
  // The host's own late release must not count the string a second time, which would take the
  // number of live strings below zero.
  EXPECT_EQ(host.liveStrings(), 0);
}

TEST(Mistakes, WhatOutlivesItsHostIsDeadAlsoForTheNextHost) {
  // Both are declared outside the first host's block, so they outlive that host. The second host
  // loads the same plugin and makes an instance of the same class, so a stale handle that was
  // taken for one of its own would show as a misuse there or as a dead fresh.
  kit::Instance trouble;
  kit::Object exception;
  {
    Host first;
    first.load(kTrouble);
    trouble = first.create("Trouble");
    exception = trouble.call<"NewException as RuntimeException">();
  }
  Host second;
  second.load(kTrouble);
  kit::Instance fresh = second.create("Trouble");
  EXPECT_NE(ErrorOf([&] { trouble.call<"Leak">(); }).find("has ended"), std::string::npos);
  EXPECT_FALSE(trouble.alive());
  EXPECT_FALSE(exception.alive());
  exception = {};  // releases nothing of the second host's
  EXPECT_EQ(second.misuse(), std::vector<std::string>{});
  EXPECT_TRUE(fresh.alive());
}

TEST(Mistakes, AFileThatIsNoPluginIsRefused) {
  // The refusal comes as a kit::Error from load(), so a test learns of it at the load and not
  // later, when a class is found to be missing.
  Host host;
  EXPECT_NE(ErrorOf([&] { host.load(KIT_NO_ENTRY_PLUGIN); }).find("has no REALPluginMain"),
            std::string::npos);
}

// --- what happened --------------------------------------------------------------------

TEST(Happenings, RegistrationsInOrderAndTheInterfaceVersionReported) {
  Host host;
  host.load(kCounter);
  // The rows give kind and name in the order in which the plugin registered them. A registration
  // also carries a pointer to its record; the Records tests below read those and rely on this same
  // order.
  EXPECT_EQ(host.registrations(),
            (std::vector<kit::Registration>{
                {"class", "Counter"}, {"module", "CounterMath"}, {"control", "CounterView"}}));
  EXPECT_EQ(host.pluginInterfaceVersion(), 13);
  EXPECT_REGISTERED(host, "module", "CounterMath");
  // Kind and name must both match: CounterMath was registered, but as a module, so asking for a
  // class of that name gives false.
  EXPECT_FALSE(kit::HasRegistered(host, "class", "CounterMath"));
}

TEST(Happenings, AnEntryPointTakenAwayIsMissingByNameUntilItIsBack) {
  Host host;
  host.load(kCounter);
  kit::Instance counter = host.create("Counter");
  // Empties the journal of what loading and creating wrote, so that the size checked at the end
  // counts just the calls of Describe.
  host.clearJournal();
  host.removeEntryPoint("REALBuildStringWithEncoding");
  EXPECT_FALSE(host.hasEntryPoint("REALBuildStringWithEncoding"));
  EXPECT_TRUE(counter.call<"Describe as String">().isNil());
  // The 1 is the number of times the name was asked for in vain. The plugin finds no function to
  // build its string with and returns a nil string, so the call itself does not fail.
  EXPECT_EQ(host.missing(),
            (std::vector<kit::Missing>{{"entry point", "REALBuildStringWithEncoding", 1}}));
  EXPECT_FALSE(kit::MissesNothing(host));

  host.restoreEntryPoint("REALBuildStringWithEncoding");
  EXPECT_EQ(counter.call<"Describe as String">(), kit::String("Counter at 0"));
  // Describe ran twice but the journal holds one entry: the vain request before the entry point
  // came back is reported by missing(), not as a call.
  ASSERT_EQ(host.journal().size(), 1u);
  EXPECT_EQ(host.journal()[0].name, "REALBuildStringWithEncoding");
  EXPECT_NO_LEAKS(host);
}

// A test's replacement of an entry point calls through to the host's own,
// read before the replacement; every request of the resolver is counted.
int gBuilt = 0;
// These are globals because an entry point is a plain function pointer, which has no room for
// captured state. This one must be filled before CountingBuild is put in place: read afterwards,
// entryPoint() would give CountingBuild itself, which would then call itself without end.
void* gHostsBuild = nullptr;
kit::StringHandle CountingBuild(const void* bytes, std::int32_t length, std::uint32_t encoding) {
  ++gBuilt;
  // The address is kept as void*, so the cast must repeat the exact parameters and result of the
  // host's function; a call through another function type is undefined behaviour.
  return reinterpret_cast<kit::StringHandle (*)(const void*, std::int32_t, std::uint32_t)>(
      gHostsBuild)(bytes, length, encoding);
}

TEST(Happenings, AReplacementCallsThroughToTheHostsOwnEntryPoint) {
  Host host;
  host.load(kCounter);
  kit::Instance counter = host.create("Counter");
  // Taken as a base, because loading and creating may already have asked for the name. The check
  // further down expects one more, although the test calls entryPoint() twice in between:
  // lookups() counts the plugin's requests, not the test's own reading.
  const int before = host.lookups("REALBuildStringWithEncoding");
  gHostsBuild = host.entryPoint("REALBuildStringWithEncoding");
  ASSERT_NE(gHostsBuild, nullptr);
  host.addEntryPoint("REALBuildStringWithEncoding", reinterpret_cast<void*>(&CountingBuild));
  EXPECT_EQ(host.entryPoint("REALBuildStringWithEncoding"),
            reinterpret_cast<void*>(&CountingBuild));
  // A global keeps its value between runs in one process, as with --gtest_repeat, so it is set
  // back before the call that is counted.
  gBuilt = 0;
  EXPECT_EQ(counter.call<"Describe as String">(), kit::String("Counter at 0"));
  EXPECT_EQ(gBuilt, 1);
  EXPECT_EQ(host.lookups("REALBuildStringWithEncoding"),
            before + 1);  // the Counter resolves at every use
  host.removeEntryPoint("REALBuildStringWithEncoding");
  EXPECT_EQ(host.entryPoint("REALBuildStringWithEncoding"), nullptr);
  EXPECT_EQ(host.lookups("REALNoSuchEntryPoint"), 0);
  EXPECT_NO_LEAKS(host);
}

TEST(Happenings, AHostWithoutEntryPointsGetsNoRegistration) {
  Host host;
  // This must come before load(), since the plugin registers itself while it is loaded. Without
  // entry points the load still succeeds, and the plugin just registers nothing.
  host.removeAllEntryPoints();
  EXPECT_TRUE(host.entryPoints().empty());
  host.load(kCounter);
  EXPECT_TRUE(host.registrations().empty());
  std::vector<std::string> names;
  // Only the names are compared, in the order of the requests. All four appear, so the plugin goes
  // on asking after the first one is refused.
  for (const kit::Missing& m : host.missing()) names.push_back(m.name);
  EXPECT_EQ(names, (std::vector<std::string>{"RegisterPluginVersion", "PluginRegisterClass",
                                             "PluginRegisterModule", "PluginRegisterControl"}));
}

TEST(Happenings, AStringKeptByThePluginIsALeakAnObjectHandedBackIsNot) {
  Host host;
  host.load(kTrouble);
  kit::Instance trouble = host.create("Trouble");
  {
    // The object lives in this block so that its end gives the reference back. The leaks are
    // checked twice: inside, where an object held by the test is no leak, and after it, where
    // nothing must be left.
    kit::Object exception = trouble.call<"NewException as RuntimeException">();
    EXPECT_EQ(exception.className(), "RuntimeException");
    EXPECT_EQ(exception.references(), 1);  // the host's, for the test
    EXPECT_NO_LEAKS(host);
  }
  EXPECT_NO_LEAKS(host);
  // Leak keeps a string "kept" without releasing it, so one reference is left over, and leaks()
  // names the string by its text and its count. LeaksNothing is asked directly because it must
  // refuse here.
  trouble.call<"Leak">();
  EXPECT_EQ(host.leaks(), (std::vector<std::string>{"string \"kept\" with 1 reference(s)"}));
  EXPECT_FALSE(kit::LeaksNothing(host));
}

// --- controls ----------------------------------------------------------------------------

bool gClicked = false;
// The two coordinates differ, so a handler given them in the wrong order leaves gClicked false. It
// returns true so that the result of mouseDown can be told from the false that comes without a
// handler.
bool Clicked(kit::ControlHandle, kit::Integer x, kit::Integer y) {
  gClicked = x == 10 && y == 20;
  return true;
}

TEST(Controls, TheViewDrawsItsPlaceholderAndForwardsClicksToTheHandler) {
  Host host;
  host.load(kCounter);
  kit::Control view = host.createControl("CounterView");
  // Bounds run top, left, bottom, right. These are the control's default ones, 120 wide and 40
  // high, which agrees with the defaultWidth read from its record in the Records tests.
  EXPECT_EQ(view.bounds(), (kit::Bounds{0, 0, 40, 120}));
  // From left 10 to right 210 is a width of 200, and from top 10 to bottom 70 a height of 60. The
  // next line draws at that same size, and the fill must come out 200 wide.
  view.setBounds({10, 10, 70, 210});
  kit::Drawing drawing = view.draw(200, 60);
  ASSERT_EQ(drawing.strokes.size(), 3u);
  EXPECT_EQ(drawing.strokes[0].kind, kit::Stroke::kFillRect);
  EXPECT_EQ(drawing.strokes[0].color, (kit::Color{0xE0E0E0}));
  EXPECT_EQ(drawing.strokes[0].width, 200);
  EXPECT_EQ(drawing.strokes[1].kind, kit::Stroke::kRect);
  EXPECT_EQ(drawing.texts(), (std::vector<std::string>{"CounterView"}));

  EXPECT_FALSE(view.mouseDown(10, 20));  // no handler yet
  view.on<"Clicked(x as Integer, y as Integer) as Boolean">(&Clicked);
  EXPECT_TRUE(view.mouseDown(10, 20));
  EXPECT_TRUE(gClicked);
  EXPECT_NO_LEAKS(host);
}

// A graphics method taken away and a property whose setter fails, as on an
// older host: the drawing goes on without them. The drawing names the
// graphics object as the journal does.
TEST(Controls, ADrawingWithoutAGraphicsMethodOrAPropertysSetter) {
  Host host;
  host.load(kCounter);
  kit::Control view = host.createControl("CounterView");
  // The method is named by its whole declaration, parameters included. Without it the fill is lost
  // and two of the usual three strokes are left, so the frame moves up to strokes[0].
  host.removeGraphicsMethod(
      "FillRect(x as Integer, y as Integer, width as Integer, height as Integer)");
  // With the setter failing, the fill's colour 0xE0E0E0 does not take hold and the frame is drawn
  // in colour 0. The journal is emptied next, so that it holds only what the drawing does.
  host.failPropertySetter("ForeColor");
  host.clearJournal();
  const kit::Drawing drawing = view.draw(120, 40);
  ASSERT_EQ(drawing.strokes.size(), 2u);
  EXPECT_EQ(drawing.strokes[0].kind, kit::Stroke::kRect);
  EXPECT_EQ(drawing.strokes[0].color, (kit::Color{0}));
  EXPECT_EQ(drawing.texts(), (std::vector<std::string>{"CounterView"}));
  // Builds the address as the journal writes it: a small "0x", then capital hexadecimal digits.
  // The prefix is written by hand because std::showbase together with std::uppercase would give
  // "0X".
  std::ostringstream graphics;
  graphics << "0x" << std::uppercase << std::hex
           << reinterpret_cast<std::uintptr_t>(drawing.graphics);
  const kit::HostCall expected{"REALSetPropValueColor",
                               graphics.str() + ", \"ForeColor\", 0xE0E0E0"};
  const std::vector<kit::HostCall> journal = host.journal();
  // The attempt to set the colour is in the journal although it failed, and exactly once: the
  // plugin neither skips the call nor tries again.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), expected), 1) << graphics.str();
  EXPECT_NOTHING_MISSING(host);  // taken away by the test, not asked for in vain
  EXPECT_NO_LEAKS(host);
}

TEST(Controls, TheRectanglesSlotDrawsTheBoundsWithThePensTransparency) {
  Host host;
  host.load(kTrouble);
  kit::Control shaded = host.createControl("ShadedView");
  // The control has no plain redraw slot, so draw() gives an empty drawing and no error. Its
  // drawing code is reached through drawWithRects(), which calls the slot that takes rectangles.
  EXPECT_FALSE(shaded.hasSlot(nstext::kSlotRedraw));
  EXPECT_TRUE(shaded.draw(30, 10).strokes.empty());  // no plain redraw slot
  // Top 2, left 3, bottom 12, right 33. The fill below must then start at x 3 and y 2, be 33 - 3 =
  // 30 wide and 12 - 2 = 10 high; the four numbers differ, so a mix-up of sides shows.
  shaded.setBounds({2, 3, 12, 33});
  kit::Drawing drawing = shaded.drawWithRects(30, 10);
  ASSERT_EQ(drawing.strokes.size(), 1u);
  const kit::Stroke& fill = drawing.strokes[0];
  EXPECT_EQ(fill.kind, kit::Stroke::kFillRect);
  EXPECT_EQ((std::vector<double>{fill.x1, fill.y1, fill.width, fill.height}),
            (std::vector<double>{3, 2, 30, 10}));
  EXPECT_EQ(fill.transparency, 50);
  EXPECT_NO_LEAKS(host);
}

// --- the records, read directly ------------------------------------------------------------

template <class Entry>
const Entry& Named(const Entry* entries, std::uint64_t count, const char* declaration) {
  // The text is compared as it stands, so case and blanks count here, unlike in the host's own
  // look-up. The result refers into the array given and is good as long as that is. A missing
  // entry throws, since there is nothing to refer to, and gtest fails the test with the message.
  for (std::uint64_t i = 0; i < count; ++i)
    if (std::string(entries[i].declaration) == declaration) return entries[i];
  throw std::runtime_error(std::string("no entry ") + declaration);
}

TEST(Records, EachRegistrationHandsOverItsRecord) {
  Host host;
  host.load(kCounter);
  const std::vector<kit::Registration> all = host.registrations();
  // An ASSERT, because the lines below index the list. The record's type is not checked by the
  // cast: it follows from the kind of the registration, so each index must be paired with the
  // right definition.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_STREQ(static_cast<const nstext::ClassDefinition*>(all[0].record)->name, "Counter");
  EXPECT_STREQ(static_cast<const nstext::ModuleDefinition*>(all[1].record)->name, "CounterMath");
  EXPECT_EQ(static_cast<const nstext::ControlDefinition*>(all[2].record)->defaultWidth, 120);
}

TEST(Records, ARecordsFunctionIsCalledAsItsDeclarationSays) {
  Host host;
  host.load(kCounter);
  const std::vector<kit::Registration> all = host.registrations();
  const auto& math = *static_cast<const nstext::ModuleDefinition*>(all[1].record);
  const nstext::MethodEntry& twice =
      Named(math.methods, math.methodCount, "Twice(x as Integer) as Integer");
  const nstext::MethodEntry& half =
      Named(math.methods, math.methodCount, "Half(x as Double) as Double");
  // callFunction gets the bare function, the declaration to call it by, the instance and the
  // arguments. A module's method has no instance, hence std::nullopt. The declaration decides how
  // the arguments and the result are passed, so it must be the one of that very function.
  EXPECT_EQ(host.callFunction(reinterpret_cast<const void*>(twice.function), twice.declaration,
                              std::nullopt, {21})
                .as<kit::Integer>(),
            42);
  EXPECT_DOUBLE_EQ(host.callFunction(reinterpret_cast<const void*>(half.function), half.declaration,
                                     std::nullopt, {5.0})
                       .as<double>(),
                   2.5);

  // On an instance, and a property's accessors as the host calls them: the
  // instance, the entry's param, then the value.
  const auto& klass = *static_cast<const nstext::ClassDefinition*>(all[0].record);
  kit::Instance counter = host.create("Counter");
  // Holds the bare address of the instance, so the counter must stay alive while self is used.
  const Value self(counter.pointer());
  const nstext::MethodEntry& add = Named(klass.methods, klass.methodCount, "Add");
  const nstext::MethodEntry& describe =
      Named(klass.methods, klass.methodCount, "Describe as String");
  // The setter is called straight through its pointer, so the name is asserted first: should the
  // plugin's properties change their order, the test stops here before it calls another property's
  // setter.
  const nstext::PropertyEntry& step = klass.properties[1];
  ASSERT_STREQ(step.name, "Step");
  // The declaration is put together for the accessor: the entry's param stands in the brackets,
  // and the type after them is that of the value to assign. The setter thus gets the instance, 0
  // as param and 3 as the new step. One Add from 0 then makes "Counter at 3".
  host.callFunction(reinterpret_cast<const void*>(step.setter), "Step(param as Integer) as Integer",
                    self, {Value(kit::Integer{0})}, Value(kit::Integer{3}));
  EXPECT_EQ(counter.get<"Step as Integer">(), 3);
  host.callFunction(reinterpret_cast<const void*>(add.function), add.declaration, self, {});
  EXPECT_EQ(host.callFunction(reinterpret_cast<const void*>(describe.function),
                              describe.declaration, self, {})
                .as<kit::String>(),
            kit::String("Counter at 3"));

  // Each row is one misuse of callFunction and a part of the message that must refuse it: a wrong
  // number or type of arguments, a null function, a declaration cut short, a value where none can
  // be assigned, and an Integer in the instance's place.
  const struct {
    std::function<void()> call;
    const char* says;
  } mistakes[] = {
      {[&] {
         host.callFunction(reinterpret_cast<const void*>(twice.function), twice.declaration,
                           std::nullopt, {});
       },
       "\"Twice(x as Integer) as Integer\" takes 1 argument(s), given 0"},
      {[&] {
         host.callFunction(reinterpret_cast<const void*>(twice.function), twice.declaration,
                           std::nullopt, {"2"});
       },
       "parameter x is declared as Integer, but the value given is String \"2\""},
      {[&] { host.callFunction(nullptr, "Twice(x as Integer) as Integer", std::nullopt, {2}); },
       "no function to call"},
      {[&] { host.callFunction(reinterpret_cast<const void*>(add.function), "Add(", self, {}); },
       "cannot be read"},
      {[&] {
         host.callFunction(reinterpret_cast<const void*>(add.function), "Add", self, {},
                           Value(kit::Integer{1}));
       },
       "declares no type to assign"},
      {[&] {
         host.callFunction(reinterpret_cast<const void*>(add.function), "Add",
                           Value(kit::Integer{1}), {});
       },
       "not an address or Object"},
  };
  // The message after << is evaluated only when the check fails, and it then runs the body a
  // second time; a row must therefore bear being run twice.
  for (const auto& m : mistakes)
    EXPECT_NE(ErrorOf(m.call).find(m.says), std::string::npos) << m.says << ": " << ErrorOf(m.call);
  EXPECT_NO_LEAKS(host);
}

// --- the debug channel in a file -------------------------------------------------------------

TEST(Happenings, ALogFileKeepsEveryLineAsItIsWritten) {
  // A name of this run's own: the suites of several editions run side by side.
  const std::string path =
      (std::filesystem::temp_directory_path() /
       ("kit-log-" + FileName(kTrouble) + "-" + std::to_string(std::random_device{}()) + ".log"))
          .string();
  {
    // The host ends with this block, before the file is read and removed below.
    Host host({.logFile = path});
    host.load(kTrouble);
    kit::Instance trouble = host.create("Trouble");
    trouble.call<"Say">();
    EXPECT_EQ(host.log(), (std::vector<std::string>{"Trouble said a line"}));
    // This drops the lines held in memory, not those in the file. Say runs once before it and
    // twice after it, so log() ends with two lines while the file has three.
    host.clearLog();
    EXPECT_TRUE(host.log().empty());
    trouble.call<"Say">();
    trouble.call<"Say">();
    EXPECT_EQ(host.log(), (std::vector<std::string>{"Trouble said a line", "Trouble said a line"}));
  }
  std::vector<std::string> kept;
  {
    // The block closes the stream before the file is removed, since Windows does not remove a file
    // that is open.
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) kept.push_back(line);
  }
  EXPECT_EQ(kept.size(), 3u);  // the file keeps what clearLog dropped
  std::filesystem::remove(path);
  // The constructor itself must throw, with no plugin loaded and no line written, so a wrong path
  // is noticed at once and not at the first message.
  EXPECT_NE(ErrorOf([] {
              Host host({.logFile = "/no/such/directory/kit.log"});
            }).find("cannot write the log file"),
            std::string::npos);
}

// --- a test in a child of its own ----------------------------------------------------------

// Run only through IsolatedRuns below, each in a child (disabled here).
TEST(Troubled, DISABLED_CrashesAtStartUp) {
  Host host;
  // This load is not expected to return. The step in the report is therefore the start-up, named
  // by the plugin's file.
  host.load(kCrashAtStartUp);
}
TEST(Troubled, DISABLED_HangsAtStartUp) {
  Host host;
  host.load(kHangAtStartUp);
}
TEST(Troubled, DISABLED_CrashesInAMemberCall) {
  Host host;
  host.load(kTrouble);
  host.create("Trouble").call<"Crash">();
}
TEST(Troubled, DISABLED_HangsInAMemberCall) {
  Host host;
  host.load(kTrouble);
  host.create("Trouble").call<"Hang">();
}
TEST(Troubled, DISABLED_CrashesInADrawing) {
  Host host;
  host.load(kTrouble);
  host.createControl("TroubleView").draw(50, 20);
}
TEST(Troubled, DISABLED_FailsAnExpectation) {
  Host host;
  host.load(kCounter);
  // A new counter is at 0, so this fails on purpose, and the report must show gtest's own words
  // "Which is: 0". The process ends in an orderly way: the outcome is a failure, with no step to
  // name.
  EXPECT_EQ(host.create("Counter").get<"Value as Integer">(), 99);
}
TEST(Troubled, DISABLED_SaysALineThenCrashes) {
  Host host;
  host.load(kTrouble);
  kit::Instance trouble = host.create("Trouble");
  // Written before the crash so that the report has a last line of the plugin's to end with.
  trouble.call<"Say">();
  trouble.call<"Crash">();
}
TEST(Troubled, DISABLED_MisusesAStrictHost) {
  // An ordinary host records this misuse and goes on, as the Misuse tests show; a strict one ends
  // the process at the misuse, so the test must run in a child.
  Host host({.strict = true});
  host.load(kTrouble);
  host.create("Trouble").call<"ReleaseTwice">();
}
// The outcome must be a skip, neither a pass nor a failure, and the reason given here must reach
// the parent's report.
TEST(Troubled, DISABLED_SkipsItself) { GTEST_SKIP() << "not on this machine"; }

// A row of the table below. The test is named without its DISABLED_ prefix, which the test body
// adds. An empty says is found in every report, so a row that leaves it out checks nothing there.
struct Isolated {
  const char* test;
  kit::IsolatedRun::Outcome outcome;
  std::string step;          // "" for none
  const char* says = "";     // in the report
  bool hostCrashed = false;  // kCrashed: the simulated host's own code, not the plugin's
};

// gtest finds this by the type's namespace and prints the test's name with it. Without it a struct
// is printed as its raw bytes, here with addresses among them.
void PrintTo(const Isolated& c, std::ostream* out) { *out << c.test; }

class IsolatedRuns : public testing::TestWithParam<Isolated> {};

#if defined(KIT_NO_CHILDREN)
// A macro and not a function, because GTEST_SKIP returns from the function it stands in: from a
// helper it would leave only the helper, and the test would go on to start its child.
#define SKIP_WITHOUT_CHILDREN() \
  GTEST_SKIP() << "a child of this test would not run under its emulator"
#else
#define SKIP_WITHOUT_CHILDREN() (void)0
#endif

// A child that hangs is given long enough to reach its step on a busy
// machine (under Wine a process takes a while to start); the others end
// by themselves.
#if defined(_WIN32)
constexpr double kHangSeconds = 15;
#else
constexpr double kHangSeconds = 5;
#endif

TEST_P(IsolatedRuns, TheOutcomeNamesTheStepAndEndsWithTheLastLines) {
  SKIP_WITHOUT_CHILDREN();
  const Isolated& c = GetParam();
  // The disabled test is started by its full name. A row that must hang is given the short time,
  // since it uses all of it; for the others 120 seconds is just an upper limit.
  const kit::IsolatedRun run =
      kit::RunTestIsolated("Troubled", std::string("DISABLED_") + c.test,
                           c.outcome == kit::IsolatedRun::kHung ? kHangSeconds : 120);
  const std::string report = kit::Describe(run);
  EXPECT_EQ(run.outcome, c.outcome) << report;
  EXPECT_EQ(run.step, c.step) << report;
  EXPECT_NE(report.find(c.says), std::string::npos) << report;
  if (c.outcome == kit::IsolatedRun::kCrashed) {
    EXPECT_NE(report.find("crashed (" + run.signal + ") during " + c.step), std::string::npos)
        << report;
    // Whose crash it was: the plugin's, or the kit's own host's, never both.
    const std::string whose =
        c.hostCrashed ? "the kit's simulated host itself crashed (" : "the plugin crashed (";
    // rfind with position 0 looks only at the start, so a result of 0 means that the report begins
    // with these words.
    EXPECT_EQ(report.rfind(whose, 0), 0u) << report;
    // Both sides are true or false, so this checks two things at once: the words must be there
    // when the host crashed and must be absent when the plugin did.
    EXPECT_EQ(report.find("not the plugin: a defect of the kit's") != std::string::npos,
              c.hostCrashed)
        << report;
    EXPECT_EQ(report.find("simulated host itself") != std::string::npos, c.hostCrashed) << report;
  }
  // A run that went wrong keeps its whole log, and says where.
  if (c.outcome == kit::IsolatedRun::kCrashed || c.outcome == kit::IsolatedRun::kHung) {
    // An ASSERT, since without a path there is no file to open below.
    ASSERT_FALSE(run.logPath.empty());
    EXPECT_NE(report.find("the whole log: " + run.logPath), std::string::npos) << report;
    std::ifstream log(run.logPath, std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(log)), {});
    // At most the first 200 characters of the output are looked for in the file; substr takes what
    // there is when the output is shorter.
    EXPECT_NE(whole.find(run.output.substr(0, 200)), std::string::npos);
  }
}

// The function at the end names each run after its row, as in
// Steps/IsolatedRuns.TheOutcomeNamesTheStepAndEndsWithTheLastLines/SkipsItself. gtest accepts
// letters, digits and underscores there and refuses a name used twice. A new row needs a test in
// Troubled whose name is DISABLED_ followed by the row's.
INSTANTIATE_TEST_SUITE_P(
    Steps, IsolatedRuns,
    testing::Values(
        Isolated{"CrashesAtStartUp", kit::IsolatedRun::kCrashed,
                 "start-up of " + FileName(kCrashAtStartUp), "about to crash"},
        Isolated{"HangsAtStartUp", kit::IsolatedRun::kHung,
                 "start-up of " + FileName(kHangAtStartUp), "about to hang"},
        Isolated{"CrashesInAMemberCall", kit::IsolatedRun::kCrashed,
                 "a member call: Trouble.Crash"},
        Isolated{"HangsInAMemberCall", kit::IsolatedRun::kHung, "a member call: Trouble.Hang"},
        Isolated{"CrashesInADrawing", kit::IsolatedRun::kCrashed, "a drawing: TroubleView redraw"},
        Isolated{"FailsAnExpectation", kit::IsolatedRun::kFailed, "", "Which is: 0"},
        // What the plugin wrote before it crashed ends the report.
        Isolated{"SaysALineThenCrashes", kit::IsolatedRun::kCrashed, "a member call: Trouble.Crash",
                 "  | Trouble said a line\n"},
// A strict host says why it aborts (Windows: the C
// runtime's abort ends the process with status 3).
#if defined(_WIN32)
        Isolated{"MisusesAStrictHost", kit::IsolatedRun::kFailed,
                 "a member call: Trouble.ReleaseTwice",
                 "hostsim: misuse: release of a dead or unknown string"},
#else
        Isolated{"MisusesAStrictHost", kit::IsolatedRun::kCrashed,
                 "a member call: Trouble.ReleaseTwice",
                 "hostsim: misuse: release of a dead or unknown string"},
#endif
        // A crash in the host's own code, here a fake entry point
        // that hands it a wild table (host_crash_test.cpp), is
        // the kit's defect and says so, naming the entry point.
        Isolated{"CrashesTheHost", kit::IsolatedRun::kCrashed,
                 "a member call: Trouble.ReleaseTwice",
                 "in its entry point REALUnlockString, at kit_tests", true},
        Isolated{"SkipsItself", kit::IsolatedRun::kSkipped, "", "not on this machine"}),
    [](const testing::TestParamInfo<Isolated>& p) { return std::string(p.param.test); });

// The table's tests belong to the suite Steps/IsolatedRuns, so this plain TEST may use the name
// without the prefix and does not clash with their fixture.
TEST(IsolatedRuns, AnIsolatedTestThatPassesPassesHere) {
  SKIP_WITHOUT_CHILDREN();
  // This stands before the first Host on purpose: whatever came above it would be run in this
  // process too, outside the child's protection.
  XOJO_TESTKIT_ISOLATED();
  Host host;
  host.load(kCounter);
  EXPECT_EQ(host.module("CounterMath").call<"Twice(x as Integer) as Integer">(2), 4);
}

// --- XOJO_TESTKIT_ISOLATED() as a test runner meets it -----------------------------------------

// Run only inside an outer run of this binary (OuterRuns below), which a
// runner started with its own flags and environment.
TEST(Inner, DISABLED_Passes) {
  // The passing counterpart: the outer run must end with code 0 and count one passed test. It is
  // also the first test of the two in the sharded row, so it must stay defined before the crashing
  // one.
  XOJO_TESTKIT_ISOLATED();
  Host host;
  host.load(kCounter);
  EXPECT_EQ(host.module("CounterMath").call<"Twice(x as Integer) as Integer">(2), 4);
}
TEST(Inner, DISABLED_Crashes) {
  XOJO_TESTKIT_ISOLATED();
  Host host;
  host.load(kTrouble);
  host.create("Trouble").call<"Crash">();
}
TEST(Inner, DISABLED_Hangs) {
  // The time is given here because this child does hang: the outer run waits for the whole of it
  // before it can report.
  XOJO_TESTKIT_ISOLATED_WITHIN(kHangSeconds);
  Host host;
  host.load(kTrouble);
  host.create("Trouble").call<"Hang">();
}
TEST(Inner, DISABLED_Fails) {
  XOJO_TESTKIT_ISOLATED();
  // False on purpose. The text after it is printed in the child and must come through to the
  // output of the outer run.
  EXPECT_EQ(1 + 1, 3) << "an ordinary failure";
}
TEST(Inner, DISABLED_Skips) {
  XOJO_TESTKIT_ISOLATED();
  GTEST_SKIP() << "not on this machine";
}

// One way in which a runner may start this binary, and what must come of it. The filter can join
// several tests with colons, and fails says whether the exit code must differ from 0.
struct Outer {
  const char* name;
  std::string filter;  // of Inner's tests
  std::vector<std::string> flags;
  std::vector<std::pair<std::string, std::string>> environment;
  bool fails;
  const char* says;  // in the outer run's output
};

void PrintTo(const Outer& o, std::ostream* out) { *out << o.name; }

class OuterRuns : public testing::TestWithParam<Outer> {};

// The outer run: this binary started as a runner starts it, its output.
runner::Result RunOuter(const Outer& o) {
  runner::Launch launch;
#if !defined(_WIN32)
  if (const char* emulator = std::getenv("XOJO_TESTKIT_EMULATOR")) {
    // The variable may hold a command with arguments, split here at blanks: "emu -x" becomes two
    // words. They come before the binary's own path, so that the emulator is what is started.
    std::istringstream words(emulator);
    for (std::string word; words >> word;) launch.command.push_back(word);
  }
#endif
  launch.command.push_back(runner::SelfPath());
  launch.command.push_back("--gtest_filter=" + o.filter);
  launch.command.insert(launch.command.end(), o.flags.begin(), o.flags.end());
  // std::nullopt stands for a variable that is taken out. The outer run must not inherit the
  // shard, filter or other settings under which this very run was started, or the rows would
  // depend on the runner of the day. The row's own variables are listed after the pattern that
  // clears them.
  launch.environment.push_back({"XOJO_TESTKIT_RESULT", std::nullopt});
  launch.environment.push_back({"GTEST_*", std::nullopt});
  // Some rows set a variable that contradicts a flag, such as GTEST_LIST_TESTS=1 beside
  // --gtest_list_tests=0. gtest lets the flag win, so the outer run does run its test, while the
  // variable stays in the environment and would mislead a child that obeyed it.
  for (const auto& [name, value] : o.environment) launch.environment.push_back({name, value});
  // Ample beside the 5 or 15 seconds that the hanging test inside is allowed, so the inner limit
  // is reached well before this one.
  launch.seconds = 300;
  launch.mostOutputBytes = 1u << 20;
  return runner::Run(launch);
}

TEST_P(OuterRuns, TheIsolatedTestReportsWhatItsChildDidWhateverTheRunnerSet) {
  SKIP_WITHOUT_CHILDREN();
  const Outer& o = GetParam();
  const runner::Result r = RunOuter(o);
  // The outer run must come to an ordinary end even when the test inside crashes or hangs. Ended
  // by a signal or by the time limit, it would show that the trouble got out of the child.
  ASSERT_EQ(r.outcome, runner::Result::kExited) << r.problem << r.signal << r.output;
  EXPECT_EQ(r.exitCode != 0, o.fails) << r.output;
  EXPECT_NE(r.output.find(o.says), std::string::npos) << r.output;
  // Only the host's own crash is blamed on the host.
  if (std::string(o.says).find("simulated host itself") == std::string::npos) {
    EXPECT_EQ(r.output.find("simulated host itself"), std::string::npos) << r.output;
  }
}

// The Inner tests are all disabled, so the outer run needs this flag to run them. One row leaves
// it out and sets the environment variable of the same meaning instead.
const std::string kDisabled = "--gtest_also_run_disabled_tests";
const char* const kCrashed = "the plugin crashed (";

// In the sharded row the filter picks two tests for two shards: DISABLED_Passes has number 0 and
// goes to shard 0, DISABLED_Crashes has number 1 and goes to shard 1, the one run. In the child
// the crashing test is alone and has number 0, so a child that kept to shard 1 would run nothing
// and the crash would go unseen.
INSTANTIATE_TEST_SUITE_P(
    Runners, OuterRuns,
    testing::Values(
        // A crash fails the isolated test, which names the step.
        Outer{"Crash",
              "Inner.DISABLED_Crashes",
              {kDisabled},
              {},
              true,
              ") during a member call: Trouble.Crash"},
        // In another shard than the test's own first one, the child still runs it.
        Outer{"CrashInTheSecondShard",
              "Inner.DISABLED_Passes:Inner.DISABLED_Crashes",
              {kDisabled},
              {{"GTEST_TOTAL_SHARDS", "2"}, {"GTEST_SHARD_INDEX", "1"}},
              true,
              kCrashed},
        Outer{"CrashWhileTestsAreListedByTheEnvironment",
              "Inner.DISABLED_Crashes",
              {kDisabled, "--gtest_list_tests=0"},
              {{"GTEST_LIST_TESTS", "1"}},
              true,
              kCrashed},
        Outer{"CrashUnderAnotherFilter",
              "Inner.DISABLED_Crashes",
              {kDisabled},
              {{"GTEST_FILTER", "Nothing.*"}},
              true,
              kCrashed},
        Outer{"CrashRepeated",
              "Inner.DISABLED_Crashes",
              {kDisabled, "--gtest_repeat=2"},
              {{"GTEST_REPEAT", "2"}},
              true,
              kCrashed},
        Outer{"CrashShuffled",
              "Inner.DISABLED_Crashes",
              {kDisabled, "--gtest_shuffle"},
              {{"GTEST_SHUFFLE", "1"}, {"GTEST_RANDOM_SEED", "7"}},
              true,
              kCrashed},
        // A disabled test run on purpose, by the environment's word.
        Outer{"DisabledCrashRunOnPurpose",
              "Inner.DISABLED_Crashes",
              {},
              {{"GTEST_ALSO_RUN_DISABLED_TESTS", "1"}},
              true,
              kCrashed},
        // A crash of the host's own code blames the kit, not the plugin.
        Outer{"HostCrash",
              "Inner.DISABLED_CrashesTheHost",
              {kDisabled},
              {},
              true,
              "the kit's simulated host itself crashed ("},
        Outer{"Hang",
              "Inner.DISABLED_Hangs",
              {kDisabled},
              {},
              true,
              "the plugin hung (ended after the time allowed) during a member call: Trouble.Hang"},
        Outer{"Failure", "Inner.DISABLED_Fails", {kDisabled}, {}, true, "an ordinary failure"},
        Outer{"Skip",
              "Inner.DISABLED_Skips",
              {kDisabled},
              {},
              false,
              "[  SKIPPED ] Inner.DISABLED_Skips"},
        Outer{"Pass", "Inner.DISABLED_Passes", {kDisabled}, {}, false, "[  PASSED  ] 1 test"}),
    [](const testing::TestParamInfo<Outer>& p) { return std::string(p.param.name); });

// --- the manual -----------------------------------------------------------------

// The manual lists every entry point a real host offers and the kit does not
// model, by the name missing() gives it, and no other.
TEST(Manual, ListsWhatIsNotModelledByTheNamesMissingGives) {
  std::ifstream in(KIT_MANUAL, std::ios::binary);
  ASSERT_TRUE(in) << KIT_MANUAL;
  std::stringstream text;
  text << in.rdbuf();
  const std::string manual = text.str();
  const std::size_t from =
      manual.find("### What it does not model, by the names `missing()` gives");
  // When the heading is not found, from is npos and this search gives npos as well, so both can be
  // asserted afterwards. Both must hold before substr, which throws when it starts beyond the end.
  const std::size_t to = manual.find("- **\"class\"**", from);
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  const std::string section = manual.substr(from, to - from);
  std::size_t listed = 0;
  // Walks the names between backticks, which must come in pairs. For "`abc`" the opening one is at
  // 0 and the closing one at 4, so the name is the 3 characters from 1, and the search goes on
  // from 5, behind the pair.
  for (std::size_t at = section.find('`'); at != std::string::npos; at = section.find('`', at)) {
    const std::size_t end = section.find('`', at + 1);
    const std::string name = section.substr(at + 1, end - at - 1);
    at = end + 1;
    // Words in backticks that are no entry points. The first stands in the heading itself, with
    // which the section begins. A new word of this kind in the manual's section must be added
    // here, or it is taken for an entry point and fails the check below.
    if (name == "missing()" || name == "why" || name == "EXPECT_NOTHING_MISSING(host)" ||
        name == "FailOnMissing(host)" || name == "addEntryPoint")
      continue;
    ++listed;
    // A null row means that no host has such a name, and a modelled one that the manual is out of
    // date; both fail.
    const nstext::EntryPointRow* row = nstext::FindEntryPoint(name.c_str());
    EXPECT_TRUE(row && !row->modelled)
        << "the manual lists " << name << ", which the kit models or no host has";
  }
  // The other direction: rows that are not modelled and that the manual leaves out. The name is
  // looked for with its backticks, so that one which is merely the beginning of a longer name does
  // not count as listed.
  std::set<std::string> unlisted;
  for (const nstext::EntryPointRow& row : nstext::kEntryPointRows)
    if (!row.modelled && section.find("`" + std::string(row.name) + "`") == std::string::npos)
      unlisted.insert(row.name);
  // The first element is read only when the check fails, and the set then has one; gtest does not
  // evaluate the message otherwise.
  EXPECT_TRUE(unlisted.empty()) << "the manual does not list " << unlisted.size()
                                << " entry point(s), such as " << *unlisted.begin();
  // Guards against a section in which hardly a name was found, for which the loop above would pass
  // without having checked much.
  EXPECT_GT(listed, 100u);
}

}  // namespace
