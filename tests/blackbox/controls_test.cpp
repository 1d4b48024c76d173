// The shipped binary's text controls: the eight records as the host receives
// them, the forSystemUse pairing of the initializers, the finalizers and
// handle getters, and the event forwarders reaching the user's handlers.
#include "hostsim/controls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "hostsim/host.h"
#include "hostsim/values.h"
#include "tests/support/blackbox.h"
#include "tests/support/env.h"

using hostsim::Control;
using hostsim::Host;
using hostsim::Registration;
using nstext::ControlDefinition;
using nstext::REALcontrolInstance;
using nstext::REALobject;
using testsupport::Hex;
using testsupport::Hex16;
using testsupport::Journal;
using testsupport::kControls;
using testsupport::Lines;
using testsupport::PluginPath;
using testsupport::ScopedEnv;

namespace {

// These texts serve twice: as the names handlers are attached under, and as the expected
// declarations, which are compared character by character. The mix of "as" and "As" is therefore
// significant, and tidying it would break the comparison.
const char* const kMouseDown =
    "MouseDown(x as Integer, y as Integer, Modifiers as Integer) As Boolean";
const char* const kMouseDrag = "MouseDrag(x as Integer, y as Integer)";
const char* const kMouseUp = "MouseUp(x As Integer, y As Integer)";
const char* const kEnableMenuItems = "EnableMenuItems";
const char* const kMenuAction = "MenuAction(HitItem as MenuItem) As Boolean";
const char* const kScaleFactorChanged = "ScaleFactorChanged(NewFactor as double)";

// ---- the user's handlers: plain functions that record what reached them ----

struct Got {
  // Fields a handler does not fill keep their defaults, so comparing a whole `Got` also shows that
  // an event recorded nothing beyond its own arguments.
  std::string event;
  REALcontrolInstance instance = nullptr;
  nstext::HostInteger x = 0, y = 0, modifiers = 0;
  REALobject item = nullptr;
  double factor = 0;
  // Compares member by member, the factor exactly; the tests use 2.5, which a double holds without
  // rounding.
  bool operator==(const Got&) const = default;
};
// Handlers are plain functions with no place for a context, so what they receive goes into this
// global, in order of arrival.
std::vector<Got> gGot;
// What the two handlers with a Boolean result return; a test flips it to see the answer travel
// back through the forwarder.
bool gAnswer = true;

bool OnMouseDown(REALcontrolInstance i, nstext::HostInteger x, nstext::HostInteger y,
                 nstext::HostInteger m) {
  gGot.push_back({.event = "MouseDown", .instance = i, .x = x, .y = y, .modifiers = m});
  return gAnswer;
}
void OnMouseDrag(REALcontrolInstance i, nstext::HostInteger x, nstext::HostInteger y) {
  gGot.push_back({.event = "MouseDrag", .instance = i, .x = x, .y = y});
}
void OnMouseUp(REALcontrolInstance i, nstext::HostInteger x, nstext::HostInteger y) {
  gGot.push_back({.event = "MouseUp", .instance = i, .x = x, .y = y});
}
void OnEnableMenuItems(REALcontrolInstance i) {
  gGot.push_back({.event = "EnableMenuItems", .instance = i});
}
bool OnMenuAction(REALcontrolInstance i, REALobject item) {
  gGot.push_back({.event = "MenuAction", .instance = i, .item = item});
  return gAnswer;
}
void OnScaleFactorChanged(REALcontrolInstance i, double factor) {
  gGot.push_back({.event = "ScaleFactorChanged", .instance = i, .factor = factor});
}

// Because every handler writes its own event name, a forwarder that looked up the wrong
// declaration would show as a wrong name in `gGot`.
void AttachAll(Control& c) {
  c.on(kMouseDown, &OnMouseDown);
  c.on(kMouseDrag, &OnMouseDrag);
  c.on(kMouseUp, &OnMouseUp);
  c.on(kEnableMenuItems, &OnEnableMenuItems);
  c.on(kMenuAction, &OnMenuAction);
  c.on(kScaleFactorChanged, &OnScaleFactorChanged);
}

class Forwarding : public testing::Test {
 protected:
  // The globals outlive a test, so without this reset calls and answers of one test would leak
  // into the next.
  void SetUp() override {
    gGot.clear();
    gAnswer = true;
  }

  // A control whose top-left corner is at (120, 50), 100 by 30: a mouse at
  // (130, 57) is at (10, 7) in it.
  static Control placed(Host& host, const char* name) {
    Control c = host.controls().create(name);
    // The order is top, left, bottom, right: width 220 - 120 = 100, height 80 - 50 = 30. Swapping
    // the first two would exchange the offsets the forwarders subtract.
    c.setBounds(50, 120, 80, 220);
    return c;
  }
};

// ---- the records ------------------------------------------------------------

TEST(ControlRecords, ReachTheHostInOrderWithTheirValues) {
  // The lowest version used here that receives the desktop controls; 2021.02 in the next test does
  // not.
  Host host({.version = 2021.03});
  std::vector<ControlDefinition> received;
  // Set before `load`, because registration happens during it. Records are copied, which freezes
  // their scalar fields as they were on arrival, while the array pointers still lead to the
  // plugin's own arrays.
  host.onRegister([&](const Registration& r) {
    if (r.kind == Registration::kControl)
      received.push_back(*static_cast<ControlDefinition*>(r.record));
  });
  host.load(PluginPath());
  // The fragment occurs in all eight control names, so one search per line shows that no finding
  // mentions a control.
  for (const std::string& line : host.log())
    EXPECT_EQ(line.find("ControlQZV"), std::string::npos) << line;

  // Rows are filled by position, so the order of these fields must match the columns below.
  // `number` stands for both palette icon fields.
  struct Expected {
    const char* name;
    std::uint64_t dataSize;
    std::uint32_t flags, number, width, height;
    std::uint64_t properties, events;
    const char* firstEvent;
  };
  // Follows the start-up order, the four classic controls and then their desktop twins in the same
  // order. The pairing by `i + 4` further down relies on it.
  const Expected expected[] = {
      {"NSTextViewControlQZV", 48, 0x41, 40010, 200, 200, 3, 22, "_dummy1"},
      {"NSTextFieldControlQZV", 16, 0x41, 40009, 100, 22, 1, 21, "_dummy1"},
      {"NSSecureTextFieldControlQZV", 16, 0x41, 40009, 100, 22, 2, 21, "_dummy1"},
      {"NSSearchFieldControlQZV", 16, 0x41, 40011, 100, 22, 1, 21, "_dummy1"},
      {"DesktopNSTextViewControlQZV", 48, 0x1041, 40010, 200, 200, 3, 17, "GotFocus"},
      {"DesktopNSTextFieldControlQZV", 16, 0x1041, 40009, 100, 22, 1, 16, "GotFocus"},
      {"DesktopNSSecureTextFieldControlQZV", 16, 0x1041, 40009, 100, 22, 2, 16, "GotFocus"},
      {"DesktopNSSearchFieldControlQZV", 16, 0x1041, 40011, 100, 22, 1, 16, "GotFocus"},
  };
  // Must stop the test on a mismatch: the loop runs over `received` and would read past `expected`
  // if more records had come.
  ASSERT_EQ(received.size(), std::size(expected));
  for (std::size_t i = 0; i < received.size(); ++i) {
    const ControlDefinition& r = received[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.name);
    EXPECT_STREQ(r.name, e.name);
    EXPECT_EQ(r.version, 13u);
    EXPECT_EQ(r.dataSize, e.dataSize);
    EXPECT_EQ(r.flags, e.flags);
    EXPECT_EQ(r.paletteIcon, e.number);
    EXPECT_EQ(r.paletteIconDown, e.number);
    EXPECT_EQ(r.defaultWidth, e.width);
    EXPECT_EQ(r.defaultHeight, e.height);
    EXPECT_EQ(r.propertyCount, e.properties);
    EXPECT_EQ(r.eventCount, e.events);
    // Asserted, since the next check dereferences the first event.
    ASSERT_NE(r.events, nullptr);
    EXPECT_STREQ(r.events[0].declaration, e.firstEvent);
    // The fields are still unpaired at registration; it is the initializers that bring them into
    // step.
    EXPECT_EQ(r.forSystemUse, 0u);
    // The counts are unsigned, so barring wrap-around their sum is zero just when each of them is.
    // A failure tells that some count is set, not which.
    EXPECT_EQ(r.methodCount + r.constantCount + r.sharedPropertyCount + r.sharedMethodCount +
                  r.eventInstanceCount + r.attributeCount + r.delegateCount + r.enumCount,
              0u);
  }
  // A desktop twin shares its classic record's arrays and table, its events
  // starting five entries later.
  for (std::size_t i = 0; i < 4; ++i) {
    // Compares addresses, not contents: an equal copy of the array would fail.
    EXPECT_EQ(received[i + 4].properties, received[i].properties);
    // The five skipped entries are the `_dummy` events, which is why the desktop counts are 22 - 5
    // = 17 and 21 - 5 = 16 and why their first event is `GotFocus`.
    EXPECT_EQ(received[i + 4].events, received[i].events + 5);
    EXPECT_EQ(received[i + 4].behaviour, received[i].behaviour);
  }
}

TEST(ControlRecords, OlderHostsGetOnlyTheClassicControls) {
  // Just below the version of the test above, so the two together pin the gate from both sides.
  Host host({.version = 2021.02});
  host.load(PluginPath());
  // Comparing the whole list checks at once that no desktop control was registered and that the
  // order holds.
  EXPECT_EQ(host.registeredNames(Registration::kControl),
            (Lines{"NSTextViewControlQZV", "NSTextFieldControlQZV", "NSSecureTextFieldControlQZV",
                   "NSSearchFieldControlQZV"}));
}

TEST(ControlRecords, DeclareTheirPropertiesAndEventsExactly) {
  Host host({.version = 2021.03});
  host.load(PluginPath());
  struct Property {
    const char* control;
    const char* group;
    const char* name;
    const char* type;
    std::uint32_t flags;
    bool directGetter, directSetter, noSetter;
    std::uint64_t param;
  };
  const Property properties[] = {
      {"NSTextFieldControlQZV", "Appearance", "View", "NSTextFieldQZV", 0x202, true, false, true,
       8},
      {"NSSecureTextFieldControlQZV", "Appearance", "View", "NSSecureTextFieldQZV", 0x202, true,
       false, true, 8},
      {"NSSecureTextFieldControlQZV", "Appearance", "echosBullets", "Boolean", 0x200, false, false,
       false, 0},
      {"NSSearchFieldControlQZV", "Appearance", "View", "NSSearchFieldQZV", 0x202, true, false,
       true, 8},
      {"NSTextViewControlQZV", "Appearance", "View", "NSTextViewQZV", 0x202, true, false, true, 16},
      {"NSTextViewControlQZV", "Appearance", "Scrollview", "Variant", 0x202, true, false, true, 32},
      {"NSTextViewControlQZV", "", "AcceptTabs", "Boolean", 0x200, true, true, false, 24},
  };
  const auto direct = [](nstext::Callback c) { return nstext::isDirectAccess(c); };
  std::string last;
  std::size_t index = 0;
  for (const Property& p : properties) {
    index = last == p.control ? index + 1 : 0;
    last = p.control;
    const nstext::PropertyEntry& e = host.findControl(p.control)->properties[index];
    SCOPED_TRACE(std::string(p.control) + "." + p.name);
    EXPECT_STREQ(e.group, p.group);
    EXPECT_STREQ(e.name, p.name);
    EXPECT_STREQ(e.type, p.type);
    EXPECT_EQ(e.flags, p.flags);
    EXPECT_EQ(direct(e.getter), p.directGetter);
    EXPECT_NE(e.getter, nullptr);
    EXPECT_EQ(direct(e.setter), p.directSetter);
    EXPECT_EQ(e.setter == nullptr, p.noSetter);
    EXPECT_EQ(e.param, p.param);
    EXPECT_EQ(e.editor, nullptr);
    EXPECT_EQ(e.enumCount + e.attributeCount, 0u);
  }

  const Lines listA = {
      "_dummy1",
      "_dummy2",
      "_dummy3",
      "_dummy4",
      "_dummy5",
      "GotFocus",
      "LostFocus",
      "FrameChanged",
      "BoundsChanged",
      "Action",
      "textShouldBeginEditing(fieldEditor as NSTextQZV) as boolean",
      "textShouldEndEditing(fieldEditor as NSTextQZV) as boolean",
      "TextDidBeginEditing(fieldEditor as NSTextQZV, notification as NSNotificationQZV)",
      "TextDidEndEditing(fieldEditor as NSTextQZV, notification as NSNotificationQZV)",
      "TextDidChange(fieldEditor as NSTextQZV, notification as NSNotificationQZV)",
      kEnableMenuItems,
      kMenuAction,
      kScaleFactorChanged,
      kMouseDown,
      kMouseDrag,
      kMouseUp};
  const Lines listB = {
      "_dummy1",
      "_dummy2",
      "_dummy3",
      "_dummy4",
      "_dummy5",
      "GotFocus",
      "LostFocus",
      "FrameChanged",
      "BoundsChanged",
      "textViewDidChangeSelection",
      "shouldChangeTextInRange(affectedCharRange as NSRangeQZV, replacementString as string) as "
      "boolean",
      "textDidBeginEditing",
      "textDidChange",
      "textDidEndEditing",
      "textShouldBeginEditing as boolean",
      "textShouldEndEditing as boolean",
      kEnableMenuItems,
      kMenuAction,
      kScaleFactorChanged,
      kMouseDown,
      kMouseDrag,
      kMouseUp};
  for (const char* name : kControls) {
    const ControlDefinition* r = host.findControl(name);
    Lines declared;
    for (std::uint64_t i = 0; i < r->eventCount; ++i) {
      declared.push_back(r->events[i].declaration);
      EXPECT_EQ(r->events[i].attributeCount, 0u);
    }
    const Lines& list = std::strstr(name, "TextView") ? listB : listA;
    const bool desktop = std::strncmp(name, "Desktop", 7) == 0;
    EXPECT_EQ(declared, Lines(list.begin() + (desktop ? 5 : 0), list.end())) << name;
  }
}

// ---- initializers, finalizers, handle getters --------------------------------

struct PairingCase {
  // Prefix from which the control names and the initializer's label are built.
  std::string family;  // e.g. "NSTextView"
  // The values given to the two records before either initializer has run.
  std::uint64_t classic, desktop;
  // forSystemUse of both after the first initialisation
  std::uint64_t classicAfter, desktopAfter;
  // At most one side is copied per initialisation, so one label is enough for each step.
  std::string firstCopy;   // label traced at the first initialisation, or empty
  std::string secondCopy;  // label traced at the second, or empty
};

// Needs no state of its own; it exists to carry the parameter.
class Pairing : public testing::TestWithParam<PairingCase> {};

// The entry lines the family's initializer writes around the pairing.
Lines InitializerLines(const std::string& family, REALcontrolInstance instance,
                       const std::string& copy, std::uint64_t value) {
  // Both twins trace this same label, without "Desktop", because they share one behaviour table.
  const std::string label = family + "ControlInitializer";
  Lines lines;
  // The search field alone adds its instance to the entry line and closes with a "done" line, so
  // its copy line lies between the two.
  if (family == "NSSearchField")
    lines.push_back("QZV Debug: " + label + " " + Hex16(instance));
  else
    lines.push_back("QZV Debug: " + label);
  // The number is the value copied. A copy leaves both records equal, so callers can pass the
  // classic record's expected value whichever side was written.
  if (!copy.empty()) lines.push_back("QZV Debug: " + copy + " " + std::to_string(value));
  if (family == "NSSearchField") lines.push_back("QZV Debug: " + label + " done");
  return lines;
}

TEST_P(Pairing, InitializersKeepClassicAndDesktopInStep) {
  const PairingCase& c = GetParam();
  const std::string classicName = c.family + "ControlQZV";
  const std::string desktopName = "Desktop" + classicName;
  // Must be in place before `load`, since the plugin reads the switch while it starts up.
  ScopedEnv debug("QZVDEBUG", "1");
  Host host({.version = 2021.03});
  host.load(PluginPath());
  // Possible only after `load`, when the records have been registered and can be found by name.
  host.controls().assignForSystemUse(classicName, c.classic);
  host.controls().assignForSystemUse(desktopName, c.desktop);

  // Drops the start-up lines, so the log holds just what the first initialisation writes.
  host.clearLog();
  Control first = host.controls().create(classicName);
  // For family NSTextView with 7 and 0 this expects the entry line followed by "set
  // DesktopNSTextViewControlControl.forSystemUse 7".
  EXPECT_EQ(host.log(), InitializerLines(c.family, first.handle(), c.firstCopy, c.classicAfter));
  EXPECT_EQ(host.findControl(classicName)->forSystemUse, c.classicAfter);
  EXPECT_EQ(host.findControl(desktopName)->forSystemUse, c.desktopAfter);

  host.clearLog();
  // Initialising the twin checks that the pairing has settled: the values stay put, and a copy is
  // traced again only when both are still 0.
  Control second = host.controls().create(desktopName);
  EXPECT_EQ(host.log(), InitializerLines(c.family, second.handle(), c.secondCopy, c.classicAfter));
  EXPECT_EQ(host.findControl(classicName)->forSystemUse, c.classicAfter);
  EXPECT_EQ(host.findControl(desktopName)->forSystemUse, c.desktopAfter);
}

// Derives the expected outcome from the two starting values, so the table below lists inputs only.
PairingCase Case(const std::string& family, std::uint64_t classic, std::uint64_t desktop) {
  const std::string classicLabel = "set " + family + "ControlControl.forSystemUse";
  const std::string desktopLabel = "set Desktop" + family + "ControlControl.forSystemUse";
  // 7 and 0: the classic value fills the desktop record, both become 7, and the second
  // initialisation finds nothing to copy.
  if (classic != 0) return {family, classic, desktop, classic, classic, desktopLabel, ""};
  // 0 and 9: the value travels the other way, both become 9, and the classic label is traced.
  if (desktop != 0) return {family, classic, desktop, desktop, desktop, classicLabel, ""};
  // With both at 0 the classic record is still empty after the copy, so the same line, with value
  // 0, appears at each initialisation.
  return {family, 0, 0, 0, 0, classicLabel, classicLabel};
}

INSTANTIATE_TEST_SUITE_P(
    SevenZeroNineAndNone, Pairing,
    testing::Values(Case("NSTextView", 7, 0), Case("NSTextView", 0, 9), Case("NSTextView", 0, 0),
                    Case("NSTextField", 7, 0), Case("NSTextField", 0, 9), Case("NSTextField", 0, 0),
                    Case("NSSecureTextField", 7, 0), Case("NSSecureTextField", 0, 9),
                    Case("NSSecureTextField", 0, 0), Case("NSSearchField", 7, 0),
                    Case("NSSearchField", 0, 9), Case("NSSearchField", 0, 0)));

// The fourth starting state, which the table leaves out. Two different values are needed: with
// equal ones, a copy in either direction would go unnoticed.
TEST(ControlLifecycle, PairingWithBothSetChangesNothing) {
  Host host({.version = 2021.03});
  host.load(PluginPath());
  host.controls().assignForSystemUse("NSTextFieldControlQZV", 7);
  host.controls().assignForSystemUse("DesktopNSTextFieldControlQZV", 9);
  host.controls().create("NSTextFieldControlQZV");
  EXPECT_EQ(host.findControl("NSTextFieldControlQZV")->forSystemUse, 7u);
  EXPECT_EQ(host.findControl("DesktopNSTextFieldControlQZV")->forSystemUse, 9u);
}

TEST(ControlLifecycle, HandleIsZeroAndOnlyTheSearchFieldTracesIt) {
  ScopedEnv debug("QZVDEBUG", "1");
  Host host({.version = 2021.03});
  host.load(PluginPath());
  for (const char* name : kControls) {
    SCOPED_TRACE(name);
    Control c = host.controls().create(name);
    const bool search = std::strstr(name, "NSSearchField") != nullptr;
    const std::string family = search                          ? "NSSearchField"
                               : std::strstr(name, "Secure")   ? "NSSecureTextField"
                               : std::strstr(name, "TextView") ? "NSTextView"
                                                               : "NSTextField";
    host.clearLog();
    host.clearCalls();
    EXPECT_EQ(c.handleGetter(), 0);
    EXPECT_EQ(host.log(),
              search ? Lines{"QZV Debug: NSSearchFieldControlHandleGetter " + Hex16(c.handle())}
                     : Lines{});
    host.clearLog();
    c.finalize();
    EXPECT_EQ(host.log(),
              search ? (Lines{"QZV Debug: NSSearchFieldControlFinalizer " + Hex16(c.handle()),
                              "QZV Debug: NSSearchFieldControlFinalizer done"})
                     : Lines{"QZV Debug: " + family + "ControlFinalizer"});
    EXPECT_TRUE(host.calls().empty());
  }
}

// ---- event forwarders ---------------------------------------------------------

TEST_F(Forwarding, MouseDownArrivesRelativeToTheControlAndItsAnswerReturns) {
  Host host({.version = 2021.03});
  host.load(PluginPath());
  for (const char* name : kControls) {
    SCOPED_TRACE(name);
    Control c = placed(host, name);
    c.on(kMouseDown, &OnMouseDown);
    const std::string instance = Hex(c.handle());
    const std::string key = hostsim::hex(host.controls().eventKey(name, kMouseDown));
    for (bool answer : {true, false}) {
      gGot.clear();
      gAnswer = answer;
      host.clearCalls();
      EXPECT_EQ(c.mouseDown(130, 57, 0x21), answer);
      EXPECT_EQ(
          gGot,
          (std::vector<Got>{
              {.event = "MouseDown", .instance = c.handle(), .x = 10, .y = 7, .modifiers = 0x21}}));
      EXPECT_EQ(Journal(host), (Lines{"GetEventInstance(" + instance + ", " + key + ")",
                                      "GetControlBounds(" + instance + ")"}));
    }
  }
  EXPECT_TRUE(host.values().errors().empty());
}

TEST_F(Forwarding, EveryForwarderOfEveryControlReachesItsHandler) {
  Host host({.version = 2021.03});
  host.load(PluginPath());
  REALobject item = host.values().makeObject("MenuItem");
  for (const char* name : kControls) {
    SCOPED_TRACE(name);
    Control c = placed(host, name);
    AttachAll(c);
    gGot.clear();
    gAnswer = true;
    EXPECT_TRUE(c.mouseDown(120, 50, -1));
    c.mouseDrag(135, 60);
    c.mouseUp(100, 40);
    c.enableMenuItems();
    EXPECT_TRUE(c.menuAction(item));
    c.scaleFactorChanged(2.5);
    const auto i = c.handle();
    EXPECT_EQ(gGot, (std::vector<Got>{
                        {.event = "MouseDown", .instance = i, .x = 0, .y = 0, .modifiers = -1},
                        {.event = "MouseDrag", .instance = i, .x = 15, .y = 10},
                        {.event = "MouseUp", .instance = i, .x = -20, .y = -10},
                        {.event = "EnableMenuItems", .instance = i},
                        {.event = "MenuAction", .instance = i, .item = item},
                        {.event = "ScaleFactorChanged", .instance = i, .factor = 2.5},
                    }));
    gAnswer = false;
    EXPECT_FALSE(c.menuAction(item));
  }
  EXPECT_TRUE(host.values().errors().empty());
  host.values().release(item);
}

TEST_F(Forwarding, CoordinatesWrapInThirtyTwoBits) {
  Host host({.version = 2021.03});
  host.load(PluginPath());
  Control c = host.controls().create("NSTextFieldControlQZV");
  // Top is -1 and left is 1, chosen so that each subtraction steps just over one end of the 32-bit
  // range.
  c.setBounds(-1, 1, 10, 10);
  c.on(kMouseDrag, &OnMouseDrag);
  c.mouseDrag(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
  ASSERT_EQ(gGot.size(), 1u);
  // The smallest value minus 1 wraps to the largest. A difference taken in 64 bits would be
  // -2147483649 instead.
  EXPECT_EQ(gGot[0].x, std::numeric_limits<std::int32_t>::max());
  // The largest value minus -1 wraps to the smallest, the same step in the other direction.
  EXPECT_EQ(gGot[0].y, std::numeric_limits<std::int32_t>::min());
}

TEST_F(Forwarding, TracesTheEntryTheLookupAndTheCall) {
  ScopedEnv debug("QZVDEBUG", "1");
  Host host({.version = 2021.03});
  host.load(PluginPath());
  Control c = host.controls().create("DesktopNSTextViewControlQZV");
  AttachAll(c);
  // The lookup line shows the address the host returned for the handler, so it proves that the
  // right function was found, not merely that some was.
  const auto lookup = [](const char* event, void* handler) {
    return "QZV Debug: Event " + std::string(event) + " " + Hex16(handler);
  };
  // Returns a copy of the log, so the lines survive the clearing done by the next use.
  const auto linesOf = [&](auto fire) {
    host.clearLog();
    fire();
    return host.log();
  };
  // The mouse events write two lines, the entry and the lookup; no line announces the call itself.
  EXPECT_EQ(linesOf([&] { c.mouseDown(1, 2, 3); }),
            (Lines{"QZV Debug: clickFunction",
                   lookup("MouseDown", reinterpret_cast<void*>(&OnMouseDown))}));
  EXPECT_EQ(linesOf([&] { c.mouseDrag(1, 2); }),
            (Lines{"QZV Debug: mouseDragFunction",
                   lookup("MouseDrag", reinterpret_cast<void*>(&OnMouseDrag))}));
  EXPECT_EQ(linesOf([&] { c.mouseUp(1, 2); }),
            (Lines{"QZV Debug: mouseUpFunction",
                   lookup("MouseUp", reinterpret_cast<void*>(&OnMouseUp))}));
  // The two menu events add a third line just before the handler is called.
  EXPECT_EQ(linesOf([&] { c.enableMenuItems(); }),
            (Lines{"QZV Debug: enableMenuItemsFunction",
                   lookup("EnableMenuItems", reinterpret_cast<void*>(&OnEnableMenuItems)),
                   "QZV Debug: Call EnableMenuItems event"}));
  // A null item does not stop the forwarder: the handler is still looked up and called.
  EXPECT_EQ(linesOf([&] { c.menuAction(nullptr); }),
            (Lines{"QZV Debug: menuItemActionFunction",
                   lookup("MenuAction", reinterpret_cast<void*>(&OnMenuAction)),
                   "QZV Debug: Call MenuAction event"}));
  EXPECT_EQ(linesOf([&] { c.scaleFactorChanged(1.0); }),
            (Lines{"QZV Debug: scaleFactorChangedFunction",
                   lookup("ScaleFactorChanged", reinterpret_cast<void*>(&OnScaleFactorChanged))}));
}

TEST_F(Forwarding, WithoutHandlerOrInstanceNothingIsForwardedAndNoBoundsAsked) {
  ScopedEnv debug("QZVDEBUG", "1");
  Host host({.version = 2021.03});
  host.load(PluginPath());
  REALobject item = host.values().makeObject("MenuItem");
  Control bare = host.controls().create("NSSearchFieldControlQZV");
  Control none = host.controls().nullInstance("NSSearchFieldControlQZV");
  const std::string instance = Hex(bare.handle());
  const auto key = [&](const char* event) {
    return hostsim::hex(host.controls().eventKey("NSSearchFieldControlQZV", event));
  };
  struct Case {
    const char* entry;
    const char* event;
    const char* declaration;
    std::function<bool(Control&)> fire;  // the forwarder's answer, false for none
  };
  const std::vector<Case> cases = {
      {"clickFunction", "MouseDown", kMouseDown, [](Control& c) { return c.mouseDown(5, 5, 0); }},
      {"mouseDragFunction", "MouseDrag", kMouseDrag,
       [](Control& c) { return c.mouseDrag(5, 5), false; }},
      {"mouseUpFunction", "MouseUp", kMouseUp, [](Control& c) { return c.mouseUp(5, 5), false; }},
      {"enableMenuItemsFunction", "EnableMenuItems", kEnableMenuItems,
       [](Control& c) { return c.enableMenuItems(), false; }},
      {"menuItemActionFunction", "MenuAction", kMenuAction,
       [&](Control& c) { return c.menuAction(item); }},
      {"scaleFactorChangedFunction", "ScaleFactorChanged", kScaleFactorChanged,
       [](Control& c) { return c.scaleFactorChanged(2.0), false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    host.clearLog();
    host.clearCalls();
    EXPECT_FALSE(c.fire(bare));
    EXPECT_EQ(host.log(),
              (Lines{"QZV Debug: " + std::string(c.entry),
                     "QZV Debug: Event " + std::string(c.event) + " 0000000000000000"}));
    EXPECT_EQ(Journal(host),
              Lines{"GetEventInstance(" + instance + ", " + key(c.declaration) + ")"});

    host.clearLog();
    host.clearCalls();
    EXPECT_FALSE(c.fire(none));
    EXPECT_EQ(host.log(), Lines{"QZV Debug: " + std::string(c.entry)});
    EXPECT_TRUE(host.calls().empty());
  }
  EXPECT_TRUE(gGot.empty());
  EXPECT_TRUE(host.values().errors().empty());
  host.values().release(item);
}

TEST_F(Forwarding, HostWithoutEventLookupForwardsNothing) {
  Host host({.version = 2021.03});
  // Removed before `load`, so the entry is already absent when the plugin attaches to the host.
  host.remove("GetEventInstance");
  host.load(PluginPath());
  Control c = host.controls().create("NSTextFieldControlQZV");
  AttachAll(c);
  host.clearCalls();
  EXPECT_FALSE(c.mouseDown(130, 57, 0));
  c.mouseUp(1, 1);
  EXPECT_FALSE(c.menuAction(nullptr));
  EXPECT_TRUE(gGot.empty());
  // Although handlers are attached, neither a lookup nor a bounds call is made.
  EXPECT_TRUE(host.calls().empty());
}

TEST_F(Forwarding, HostWithoutBoundsPassesCoordinatesUnchanged) {
  Host host({.version = 2021.03});
  host.remove("GetControlBounds");
  host.load(PluginPath());
  // The corner is away from (0, 0) on purpose; at the origin, converted and unconverted
  // coordinates would be the same.
  Control c = placed(host, "NSTextViewControlQZV");
  c.on(kMouseDown, &OnMouseDown);
  // A missing bounds entry does not cancel the event: the handler still runs and its answer comes
  // back.
  EXPECT_TRUE(c.mouseDown(130, 57, 2));
  ASSERT_EQ(gGot.size(), 1u);
  EXPECT_EQ(gGot[0].x, 130);
  EXPECT_EQ(gGot[0].y, 57);
}

// Interface version 9: the hostSlot holds the address of a host record
// whose second word is the key; an unfilled slot means no handler.
TEST_F(Forwarding, VersionNineFollowsTheHostRecordAndNeverAnUnfilledSlot) {
  Host host({.version = 2011.04});
  host.load(PluginPath());
  ASSERT_EQ(host.reportedInterfaceVersion(), 9);
  Control c = placed(host, "NSTextFieldControlQZV");
  c.on(kMouseDown, &OnMouseDown);
  nstext::EventEntry* entry = host.controls().event("NSTextFieldControlQZV", kMouseDown);
  ASSERT_NE(entry->hostSlot, nullptr);
  const nstext::HostWord key = static_cast<const nstext::HostWord*>(entry->hostSlot)[1];
  EXPECT_EQ(key, host.controls().eventKey("NSTextFieldControlQZV", kMouseDown));
  EXPECT_NE(key, reinterpret_cast<std::uintptr_t>(entry->hostSlot));

  host.clearCalls();
  EXPECT_TRUE(c.mouseDown(130, 57, 4));
  EXPECT_EQ(gGot,
            (std::vector<Got>{
                {.event = "MouseDown", .instance = c.handle(), .x = 10, .y = 7, .modifiers = 4}}));
  EXPECT_EQ(Journal(host),
            (Lines{"GetEventInstance(" + Hex(c.handle()) + ", " + hostsim::hex(key) + ")",
                   "GetControlBounds(" + Hex(c.handle()) + ")"}));

  entry->hostSlot = nullptr;  // as a host that never filled it
  gGot.clear();
  host.clearCalls();
  EXPECT_FALSE(c.mouseDown(130, 57, 4));
  EXPECT_TRUE(gGot.empty());
  EXPECT_TRUE(host.calls().empty());
  EXPECT_TRUE(host.values().errors().empty());
}

}  // namespace
