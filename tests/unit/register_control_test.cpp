// Control registration over records built here: the lines written for
// faulty records, the desktop-target check, and the record exactly as the
// host received it (rounded dataSize, shortened desktop events, version).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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

// Shared by the records that need a behaviour. The tests compare nothing inside it, so a zeroed
// structure is enough.
ControlBehaviour sBehaviour{};
// Records point at this one array instead of copying it, so a write through one record would reach
// the others. The five leading entries are what a desktop control drops; of the seven, only
// GotFocus and MouseUp remain for it. Adding or removing an entry changes the counts 7 and 2
// asserted below.
EventEntry sEvents[] = {{.declaration = "_dummy1"},
                        {.declaration = "_dummy2"},
                        {.declaration = "_dummy3"},
                        {.declaration = "_dummy4"},
                        {.declaration = "_dummy5"},
                        {.declaration = "GotFocus"},
                        {.declaration = "MouseUp(x As Integer, y As Integer)"}};

// A record that passes every check.
ControlDefinition Control(const char* name, std::uint32_t flags = 0x41) {
  // Fields not named here are zero or null, so the record starts without properties, methods,
  // constants or attributes. The size 16 is already a multiple of 16 and passes through rounding
  // unchanged. Passing 0x1041 instead of the default 0x41 adds bit 0x1000, which makes
  // registration treat the control as a desktop one.
  return {.version = kCurrentRecordVersion,
          .name = name,
          .dataSize = 16,
          .flags = flags,
          .paletteIcon = 40009,
          .paletteIconDown = 40009,
          .defaultWidth = 100,
          .defaultHeight = 22,
          .events = sEvents,
          .eventCount = std::size(sEvents),
          .behaviour = &sBehaviour};
}

// A live host at 2021.03 (interface version 13) that keeps a copy of every
// control record at the moment it was handed over.
class RegisteringControls : public testsupport::RegistryTest {
 protected:
  // Runs the base set-up before asking for the recording. Each test gets a fresh fixture, so
  // `received` starts empty and its indexes count only that test's registrations.
  void SetUp() override {
    RegistryTest::SetUp();
    keepRegistered(Registration::kControl, received);
  }
  // The copies are shallow: the words are frozen at hand-over, but pointers such as `events` still
  // lead to the caller's arrays, which is why tests can compare them with `sEvents`.
  std::vector<ControlDefinition> received;
};

TEST_F(RegisteringControls, NullRecordOrNoPluginNameStopsWithOneLine) {
  EXPECT_EQ(linesOf([] { CheckAndRegisterControl(nullptr); }),
            Lines{"Error: A control registered is nil."});

  // These values make any early rewriting visible: a desktop record would lose five events, 40
  // would round up to 48, and the version would drop from 15 to 13. The assertions after the call
  // show that none of this happens once the plugin name is missing.
  ControlDefinition record = Control("Ctl", 0x1041);
  record.dataSize = 40;
  gpartname = nullptr;
  EXPECT_EQ(linesOf([&] { CheckAndRegisterControl(&record); }),
            Lines{"Error: gpartname is nil!? Ctl"});
  // Covers both calls above: neither the null record nor the named one reached the host.
  EXPECT_TRUE(host.registrations().empty());
  EXPECT_EQ(record.version, 15u);
  EXPECT_EQ(record.dataSize, 40u);
  EXPECT_EQ(record.events, sEvents);
  EXPECT_EQ(record.eventCount, 7u);
}

TEST_F(RegisteringControls, FaultyRecordWritesEveryFindingInOrderAndIsRegistered) {
  // The word 0x204 contains 0x200 but also 0x4, so this entry earns a desktop-target line besides
  // the one for its null function.
  MethodEntry methods[] = {{.function = nullptr, .declaration = "m()", .flags = 0x204}};
  // `p` carries exactly 0x200 and so gets no desktop line, but its direct offset 6 is reported
  // twice: as unaligned, and as too big because the instance size is 0. `q` is a Double with a
  // custom getter, which is accepted, so its only fault is the empty flag word.
  PropertyEntry properties[] = {
      {.name = "p", .type = "Integer", .flags = 0x200, .getter = NSTEXT_DIRECT_ACCESS, .param = 6},
      {.name = "q", .type = "Double", .flags = 0, .getter = kFn}};
  ConstantEntry constants[] = {{.declaration = nullptr}};
  EventEntry events[] = {{.declaration = nullptr}};
  // `Debugging` carries 0x26 and still yields no desktop line, because that name is exempt. The
  // second entry has the right target and fails only for its name and getter; once the name is
  // known to be null, the getter line prints nil in its place.
  PropertyEntry sharedProperties[] = {
      {.name = "Debugging", .type = "Boolean", .flags = 0x26, .getter = kFn},
      {.name = nullptr, .type = "Boolean", .flags = 0x200, .getter = nullptr}};
  // Supplies a non-null address only. With the count at 0 there is no element to read, and the
  // pointer without a count is the fault being tested; `attribute` below plays the same part.
  std::uint64_t eventInstance = 0;
  AttributeEntry attribute{"a", "b"};
  ControlDefinition record = {
      .version = 14,
      .name = "Ctl",
      .dataSize = 0,
      .flags = 0x41,
      .defaultWidth = 0,
      .defaultHeight = 0,
      .properties = properties,
      .propertyCount = std::size(properties),
      .methods = methods,
      .methodCount = std::size(methods),
      .events = events,
      .eventCount = std::size(events),
      .behaviour = &sBehaviour,
      .forSystemUse = 3,
      .eventInstances = reinterpret_cast<EventInstanceEntry*>(&eventInstance),
      .eventInstanceCount = 0,
      .attributes = &attribute,
      .attributeCount = 0,
      .constants = constants,
      .constantCount = std::size(constants),
      .sharedProperties = sharedProperties,
      .sharedPropertyCount = std::size(sharedProperties),
      .sharedMethods = nullptr,
      .sharedMethodCount = 2,
      .enumCount = 1001,
  };
  // The order is part of the contract: record-level findings first, then methods, properties,
  // constants, events, shared methods and shared properties, then direct offsets, and desktop
  // targets last. The null shared-method array with count 2 gives one count line and one NULL
  // line, not one line per missing element.
  const Lines expected = {
      "Error: The control Ctl has the wrong kCurrentREALControlVersion: 14 vs. 15",
      "Error: The control Ctl has the dataSize being zero!",
      "Error: The control Ctl has the wrong defaultWidth value: 0",
      "Error: The control Ctl has the wrong defaultHeight value: 0",
      "Error: The control Ctl has the wrong forSystemUse value: 3",
      "Error: The control Ctl has the wrong eventInstanceCount value: 0",
      "Error: The control Ctl has the wrong sharedMethodCount value: 2",
      "Error: The control Ctl has the wrong attributeCount value: 0",
      "Error: The control Ctl has the wrong enumCount value: 1001",
      "Error: The method Ctl.m() has nil function.",
      "Error: The property Ctl.p has unaligned offset 6.",
      "Error: The constant Ctl.0 has nil declaration.",
      "Error: The event Ctl.0 has nil declaration.",
      "Error: method Ctl.0 is NULL.",
      "Error: The property Ctl.1 has nil name.",
      "Error: The property Ctl.nil has nil getter.",
      "Error: Offset for variable too big: Ctl.p 6 0",
      "QZV Debug: Method in control missing REALTargetDesktop:  Ctl, m()",
      "QZV Debug: Property in control missing REALTargetDesktop:  Ctl, q",
  };
  EXPECT_EQ(linesOf([&] { CheckAndRegisterControl(&record); }), expected);
  // Must be an ASSERT, since the lines below index the first element.
  ASSERT_EQ(received.size(), 1u);
  // The declared 14 is reported but not kept: the host sees its own interface version.
  EXPECT_EQ(received[0].version, 13u);
  EXPECT_EQ(received[0].dataSize, 0u);  // 0 is a multiple of 16
  // A reported value is passed on as declared; the check does not correct it.
  EXPECT_EQ(received[0].forSystemUse, 3u);
  // The host holds the address of the caller's record, not a copy, so a record has to outlive the
  // host's use of it.
  EXPECT_EQ(host.findControl("Ctl"), &record);
}

TEST_F(RegisteringControls, NamelessRecordIsReportedAsNil) {
  ControlDefinition record = Control(nullptr);
  EXPECT_EQ(linesOf([&] { CheckAndRegisterControl(&record); }),
            Lines{"Error: A control without name."});
  EXPECT_EQ(received.size(), 1u);
}

struct EdgeCase {
  const char* what;
  // Applied to a fresh valid record, so the expected lines come from this change alone.
  std::function<void(ControlDefinition&)> change;
  Lines lines;
};

TEST_F(RegisteringControls, EdgeCasesWriteExactlyTheirLines) {
  // The locals are static so that the lambdas can use them without capturing. The array has 2001
  // real elements because the 2000 and 2001 cases both point at it, and the constants check reads
  // entries.
  static std::vector<ConstantEntry> constants(2001, ConstantEntry{.declaration = "K = 1"});
  static std::uint64_t eventInstances[1];
  static MethodEntry methods[] = {{.function = kFn, .declaration = "m", .flags = 0}};
  // Offset 37 fails twice: it is not a multiple of four, and a four-byte field there would end at
  // 41, past the 40 bytes declared by the case that uses it.
  static PropertyEntry properties[] = {{.name = "p",
                                        .type = "Integer",
                                        .flags = 0x200,
                                        .getter = NSTEXT_DIRECT_ACCESS,
                                        .param = 37}};
  const std::vector<EdgeCase> cases = {
      {"a valid record", [](ControlDefinition&) {}, {}},
      {"1000 properties pass",
       [](ControlDefinition& c) {
         // Static because the record keeps the pointer after the lambda returns. The word 0x202
         // passes the desktop-target check, so a thousand entries write nothing.
         static std::vector<PropertyEntry> many(
             1000, PropertyEntry{.name = "p", .type = "Boolean", .flags = 0x202, .getter = kFn});
         c.properties = many.data();
         c.propertyCount = many.size();
       },
       {}},
      {"2000 constants pass",
       [](ControlDefinition& c) {
         // Constants have their own limit of 2000, twice the 1000 that applies to the property and
         // method counts.
         c.constants = constants.data();
         c.constantCount = 2000;
       },
       {}},
      {"2001 constants",
       [](ControlDefinition& c) {
         c.constants = constants.data();
         c.constantCount = 2001;
       },
       {"Error: The control Ctl has the wrong constantCount value: 2001"}},
      {"one event instance",
       [](ControlDefinition& c) {
         c.eventInstances = reinterpret_cast<EventInstanceEntry*>(eventInstances);
         // Reported although array and count agree, unlike the ordinary count rule, which would
         // accept one element with an array.
         c.eventInstanceCount = 1;
       },
       {"Error: The control Ctl has the wrong eventInstanceCount value: 1"}},
      {"an event-instance count without array",
       [](ControlDefinition& c) { c.eventInstanceCount = 2; },
       {"Error: The control Ctl has the wrong eventInstanceCount value: 2"}},
      {"1001 methods without array",
       [](ControlDefinition& c) { c.methodCount = 1001; },
       {"Error: The control Ctl has the wrong methodCount value: 1001",
        "Error: method Ctl.0 is NULL."}},
      {"a direct property at offset 37 of 40 bytes",
       [](ControlDefinition& c) {
         // The host would receive 48 after rounding, and a field ending at 41 would fit that. The
         // expected line still says 40, so offsets are checked against the declared size.
         c.dataSize = 40;
         c.properties = properties;
         c.propertyCount = 1;
       },
       {"Error: The property Ctl.p has unaligned offset 37.",
        "Error: Offset for variable too big: Ctl.p 37 40"}},
      {"a method with flags 0",
       [](ControlDefinition& c) {
         c.methods = methods;
         c.methodCount = 1;
       },
       {"QZV Debug: Method in control missing REALTargetDesktop:  Ctl, m"}},
  };
  for (const EdgeCase& edge : cases) {
    ControlDefinition record = Control("Ctl");
    edge.change(record);
    EXPECT_EQ(linesOf([&] { CheckAndRegisterControl(&record); }), edge.lines) << edge.what;
  }
  EXPECT_EQ(received.size(), cases.size());  // every one of them registered
}

TEST_F(RegisteringControls, DataSizeIsRoundedUpToSixteen) {
  constexpr nstext::HostWord kMost = std::numeric_limits<nstext::HostWord>::max();
  // Multiples of 16 stay as they are and others go up: 17 becomes 32. For kMost - 3 the next
  // multiple does not fit in the word, so adding before masking would wrap to 0; the size is
  // expected back unchanged.
  const nstext::HostWord sizes[][2] = {{1, 16},  {16, 16}, {17, 32},
                                       {40, 48}, {48, 48}, {kMost - 3, kMost - 3}};
  for (const auto& [declared, registered] : sizes) {
    ControlDefinition record = Control("Ctl");
    record.dataSize = declared;
    host.run([&] { CheckAndRegisterControl(&record); });
    EXPECT_EQ(received.back().dataSize, registered) << declared;
  }
}

// ---- desktop targets -------------------------------------------------------

TEST_F(RegisteringControls, DesktopTargetsAreExactlyTheDesktopBitWhateverTheSwitch) {
  // Calls the check directly, without registering. Bits 0x2 and 0x40 do not count, so 0x240
  // passes, while 0x4, 0x8 or 0x400 beside 0x200 fails.
  MethodEntry methods[] = {{.function = kFn, .declaration = "ok", .flags = 0x200},
                           {.function = kFn, .declaration = "safe", .flags = 0x204},
                           {.function = kFn, .declaration = "other", .flags = 0x208},
                           {.function = kFn, .declaration = "scoped", .flags = 0x240},
                           {.function = kFn, .declaration = "none", .flags = 0}};
  MethodEntry sharedMethods[] = {{.function = kFn, .declaration = "s", .flags = 0x600}};
  PropertyEntry properties[] = {{.name = "View", .flags = 0x202},
                                {.name = "Console", .flags = 0x4}};
  // The exemption is for the exact spelling `Debugging`, whatever its flags; the lower-case name
  // is reported, and `debugging2` passes only through its flag word.
  PropertyEntry sharedProperties[] = {{.name = "Debugging", .flags = 0x26},
                                      {.name = "debugging", .flags = 0x26},
                                      {.name = "debugging2", .flags = 0x200},
                                      {.name = "Debugging", .flags = 0}};
  ControlDefinition record = Control("Ctl", 0x1041);
  record.methods = methods;
  record.methodCount = std::size(methods);
  record.sharedMethods = sharedMethods;
  record.sharedMethodCount = std::size(sharedMethods);
  record.properties = properties;
  record.propertyCount = std::size(properties);
  record.sharedProperties = sharedProperties;
  record.sharedPropertyCount = std::size(sharedProperties);
  const Lines expected = {
      "QZV Debug: Method in control missing REALTargetDesktop:  Ctl, safe",
      "QZV Debug: Method in control missing REALTargetDesktop:  Ctl, other",
      "QZV Debug: Method in control missing REALTargetDesktop:  Ctl, none",
      "QZV Debug: Shared method in control missing REALTargetDesktop:  Ctl, s",
      "QZV Debug: Property in control missing REALTargetDesktop:  Ctl, Console",
      "QZV Debug: Shared property in control missing REALTargetDesktop:  Ctl, debugging",
  };
  EXPECT_EQ(linesOf([&] { CheckDesktopTargets(record); }), expected);
  // The same lines with the switch on show that this check does not depend on it. It is turned off
  // again before the rest of the test.
  SetDebugging(1);
  EXPECT_EQ(linesOf([&] { CheckDesktopTargets(record); }), expected);
  SetDebugging(0);

  // Arrays that are absent are not read, whatever their counts say.
  record.methods = nullptr;
  record.sharedMethods = nullptr;
  record.properties = nullptr;
  record.sharedProperties = nullptr;
  EXPECT_EQ(linesOf([&] { CheckDesktopTargets(record); }), Lines{});
}

// ---- desktop events ----------------------------------------------------------

TEST_F(RegisteringControls, DesktopTwinDropsTheFirstFiveOfTheSharedEvents) {
  ControlDefinition classic = Control("Ctl");
  ControlDefinition desktop = Control("DesktopCtl", 0x1041);
  EXPECT_EQ(linesOf([&] {
              CheckAndRegisterControl(&classic);
              CheckAndRegisterControl(&desktop);
            }),
            Lines{});
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].events, sEvents);
  EXPECT_EQ(received[0].eventCount, 7u);
  // The pointer moves forward inside the same array and the count falls from 7 to 2; nothing is
  // copied or erased, so the classic control is unaffected.
  EXPECT_EQ(received[1].events, sEvents + 5);
  EXPECT_EQ(received[1].eventCount, 2u);
  EXPECT_STREQ(received[1].events[0].declaration, "GotFocus");
  // The classic record, registered first, still holds the whole array.
  EXPECT_EQ(classic.events, sEvents);
  EXPECT_EQ(classic.eventCount, 7u);
  EXPECT_STREQ(sEvents[0].declaration, "_dummy1");
}

TEST_F(RegisteringControls, DesktopRecordThatCannotDropFiveRegistersNoEvents) {
  // With exactly five events nothing is left and nothing is wrong, so no line is written. A null
  // array with count 7 breaks the count rule too and gives two lines, while null with 0 gives only
  // the desktop one.
  struct Case {
    EventEntry* events;
    std::uint64_t count;
    Lines lines;
  };
  const std::vector<Case> cases = {
      {sEvents, 5, {}},
      {sEvents,
       4,
       {"Error: The desktop control DesktopCtl has 4 events, fewer than the 5 it must drop; "
        "it is registered without events."}},
      {nullptr,
       0,
       {"Error: The desktop control DesktopCtl has no event array to drop the first 5 events "
        "from; it is registered without events."}},
      {nullptr,
       7,
       {"Error: The control DesktopCtl has the wrong eventCount value: 7",
        "Error: The desktop control DesktopCtl has no event array to drop the first 5 events "
        "from; it is registered without events."}},
  };
  for (const Case& c : cases) {
    ControlDefinition record = Control("DesktopCtl", 0x1041);
    record.events = c.events;
    record.eventCount = c.count;
    EXPECT_EQ(linesOf([&] { CheckAndRegisterControl(&record); }), c.lines) << c.count;
    // Pointer and count are cleared together, even with five events, where advancing the pointer
    // would leave it at the end of the dropped entries beside a zero count.
    EXPECT_EQ(received.back().events, nullptr) << c.count;
    EXPECT_EQ(received.back().eventCount, 0u) << c.count;
  }
}

}  // namespace
