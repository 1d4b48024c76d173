// The shipped binary's IDE placeholder: the exact host calls of a drawing on
// each host generation, the box corners on screen and offscreen, the caption
// and its wrap width, the missing-method and failing-setter paths, and no
// drawing at all in a built application.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hostsim/controls.h"
#include "hostsim/host.h"
#include "hostsim/values.h"
#include "tests/support/blackbox.h"
#include "tests/support/env.h"

using hostsim::Control;
using hostsim::DrawnText;
using hostsim::Host;
using hostsim::Line;
using nstext::REALobject;
using testsupport::Hex;
using testsupport::Journal;
using testsupport::kControls;
using testsupport::Lines;
using testsupport::PluginPath;
using testsupport::ScopedEnv;

namespace {

// Writes a coordinate the way the journal shows it: 99 becomes "99" in the Integer form and "99.0"
// in the Double form. The cast cuts off a fraction, so this suits whole numbers only.
std::string Number(double value, bool doubles) {
  std::string text = std::to_string(static_cast<long long>(value));
  return doubles ? text + ".0" : text;
}

// Corners are inclusive, so x1 and y1 are one less than the origin plus the width or height.
struct Corners {
  int x0, y0, x1, y1;
};

// The six lines of a box, in drawing order.
std::vector<Line> BoxLines(Corners c, bool doubles) {
  // Top, bottom, left and right edge, then the two diagonals. With corners 0, 0, 99, 21 the
  // diagonals run from (0, 0) to (99, 21) and from (0, 21) to (99, 0).
  return {{double(c.x0), double(c.y0), double(c.x1), double(c.y0), doubles},
          {double(c.x0), double(c.y1), double(c.x1), double(c.y1), doubles},
          {double(c.x0), double(c.y0), double(c.x0), double(c.y1), doubles},
          {double(c.x1), double(c.y0), double(c.x1), double(c.y1), doubles},
          {double(c.x0), double(c.y0), double(c.x1), double(c.y1), doubles},
          {double(c.x0), double(c.y1), double(c.x1), double(c.y0), doubles}};
}

struct DrawCase {
  const char* what;
  double version;
  const char* failing;  // a property setter that fails, or null
  bool offscreen;
  Lines sizeCalls;  // the text-size cascade, with G for the graphics object
  bool doubles;     // the Double forms of line and text drawing
  Corners corners;
  DrawnText caption;
};

// What a text field at bounds top 10, left 20, bottom 32, right 120 asks of
// the host when it draws its placeholder.
Lines ExpectedCalls(const DrawCase& c, const std::string& g, const std::string& instance) {
  // Puts the graphics handle in place of each G that stands before a comma, keeping the comma. The
  // loop ends because a hex handle brings in no new "G,".
  const auto withG = [&](std::string call) {
    for (std::size_t at; (at = call.find("G,")) != std::string::npos;) call.replace(at, 1, g);
    return call;
  };
  // The runtime query comes first and the bounds second, before any property is set; the journal
  // is compared as a whole, so the order counts.
  Lines calls = {
      "REALinRuntime()",
      "GetControlBounds(" + instance + ")",
      withG("REALSetPropValueColor(G, \"ForeColor\", 0x0)"),
      withG("REALSetPropValueBoolean(G, \"Bold\", false)"),
      withG("REALSetPropValueBoolean(G, \"Italic\", false)"),
      withG("REALSetPropValueBoolean(G, \"Underline\", false)"),
  };
  // One entry per attempt: a size setter that fails is followed by the next form, so a row with
  // two entries has the first one failing.
  for (const std::string& size : c.sizeCalls) calls.push_back(withG(size));
  // The 6 is the length of "System", as 21 is that of the caption further down. Each built string
  // is unlocked after its use, and the expected entry shows <string> instead of a handle.
  calls.push_back("REALBuildStringWithEncoding(\"System\", 6, 0x600)");
  calls.push_back(withG("REALSetPropValueString(G, \"TextFont\", \"System\")"));
  calls.push_back("REALUnlockString(<string>)");
  const char* declaration = c.doubles ? hostsim::kDrawLineDouble : hostsim::kDrawLineInteger;
  for (const Line& l : BoxLines(c.corners, c.doubles)) {
    // The method is looked up again before every stroke, which gives six pairs of lookup and call.
    calls.push_back("REALLoadObjectMethod(" + g + ", \"" + declaration + "\")");
    calls.push_back("DrawLine(" + g + ", " + Number(l.x1, c.doubles) + ", " +
                    Number(l.y1, c.doubles) + ", " + Number(l.x2, c.doubles) + ", " +
                    Number(l.y2, c.doubles) + ")");
  }
  calls.push_back("REALBuildStringWithEncoding(\"NSTextFieldControlQZV\", 21, 0x600)");
  calls.push_back("RuntimeGraphicsDrawString(" + g + ", \"NSTextFieldControlQZV\", " +
                  Number(c.caption.x, c.doubles) + ", " + Number(c.caption.y, c.doubles) + ", " +
                  Number(c.caption.width, c.doubles) + ")");
  calls.push_back("REALUnlockString(<string>)");
  return calls;
}

class Placeholder : public testing::TestWithParam<DrawCase> {};

TEST_P(Placeholder, MakesExactlyTheseHostCalls) {
  const DrawCase& c = GetParam();
  Host host({.version = c.version});
  host.load(PluginPath());
  if (c.failing) host.values().failSetter(c.failing);
  Control field = host.controls().create("NSTextFieldControlQZV");
  field.setBounds(10, 20, 32, 120);
  REALobject g = host.controls().makeGraphics();
  // Drops the calls made while loading and creating the control, so the journal below holds the
  // drawing alone.
  host.clearCalls();
  if (c.offscreen)
    field.drawOffscreen(g);
  else
    field.redraw(g);
  EXPECT_EQ(Journal(host, "REALUnlockString"), ExpectedCalls(c, Hex(g), Hex(field.handle())));
  EXPECT_EQ(host.controls().lines(g), BoxLines(c.corners, c.doubles));
  EXPECT_EQ(host.controls().texts(g), std::vector<DrawnText>{c.caption});
  EXPECT_TRUE(host.values().leaks().empty());
  EXPECT_TRUE(host.values().errors().empty());
  host.values().release(g);
}

// Bounds of left 20, right 120, top 10 and bottom 32 give a box 100 wide and 22 high. On screen it
// starts at zero, so the far corner is (99, 21).
const Corners kOnScreen = {0, 0, 99, 21};
// Offscreen the control's own left and top are kept as the origin: 20 + 99 = 119 and 10 + 21 = 31.
const Corners kOffscreen = {20, 10, 119, 31};
// The caption starts 15 right of and 20 below the box origin, and its wrap width is the span
// between the corners less 30: 99 - 0 - 30 = 69.
const DrawnText kCaptionOnScreen = {"NSTextFieldControlQZV", 15, 20, 69, true};
const DrawnText kCaptionOffscreen = {"NSTextFieldControlQZV", 35, 30, 69, true};
const DrawnText kIntegerCaption = {"NSTextFieldControlQZV", 15, 20, 69, false};
const char* const kDoubleTextSize = "REALSetPropValueDouble(G, \"TextSize\", 0)";
const char* const kDoubleFontSize = "REALSetPropValueDouble(G, \"FontSize\", 0)";
const char* const kIntegerTextSize = "REALSetPropValueInteger(G, \"TextSize\", 0)";

// A failing TextSize switches only the size call to the Integer form; lines and caption stay
// Double, as they follow the host version. At 2020.0 a failing FontSize falls back to the Double
// TextSize and stops there, since that one succeeds.
INSTANTIATE_TEST_SUITE_P(
    Hosts, Placeholder,
    testing::Values(
        DrawCase{"2019 on screen",
                 2019.0,
                 nullptr,
                 false,
                 {kDoubleTextSize},
                 true,
                 kOnScreen,
                 kCaptionOnScreen},
        DrawCase{"2019 offscreen",
                 2019.0,
                 nullptr,
                 true,
                 {kDoubleTextSize},
                 true,
                 kOffscreen,
                 kCaptionOffscreen},
        DrawCase{"2019, Double TextSize fails",
                 2019.0,
                 "TextSize",
                 false,
                 {kDoubleTextSize, kIntegerTextSize},
                 true,
                 kOnScreen,
                 kCaptionOnScreen},
        DrawCase{"2019, other setters fail and are ignored",
                 2019.0,
                 "ForeColor",
                 false,
                 {kDoubleTextSize},
                 true,
                 kOnScreen,
                 kCaptionOnScreen},
        DrawCase{
            "2017", 2017.0, nullptr, false, {kIntegerTextSize}, false, kOnScreen, kIntegerCaption},
        DrawCase{"2018.01",
                 2018.01,
                 nullptr,
                 false,
                 {kIntegerTextSize},
                 false,
                 kOnScreen,
                 kIntegerCaption},
        DrawCase{"2018.02",
                 2018.02,
                 nullptr,
                 false,
                 {kDoubleTextSize},
                 true,
                 kOnScreen,
                 kCaptionOnScreen},
        DrawCase{
            "2020.0", 2020.0, nullptr, false, {kDoubleFontSize}, true, kOnScreen, kCaptionOnScreen},
        DrawCase{"2020.0, FontSize fails",
                 2020.0,
                 "FontSize",
                 false,
                 {kDoubleFontSize, kDoubleTextSize},
                 true,
                 kOnScreen,
                 kCaptionOnScreen}),
    [](const testing::TestParamInfo<DrawCase>& param) {
      // GoogleTest accepts letters, digits and underscores in these names and wants them distinct,
      // so punctuation and spaces go: "2018.01" becomes 201801. Two labels that differ only in
      // punctuation would clash.
      std::string name;
      for (const char* p = param.param.what; *p; ++p)
        if ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9'))
          name += *p;
      return name;
    });

TEST(PlaceholderDrawing, LinesAndTextSeeThePropertiesAsSet) {
  Host host({.version = 2021.03});
  host.load(PluginPath());
  Control c = host.controls().create("NSTextViewControlQZV");
  REALobject g = host.controls().makeGraphics();
  c.redraw(g);
  const auto& strokes = host.controls().strokes(g);
  ASSERT_EQ(strokes.size(), 7u);
  // Equality with the whole map also shows that TextSize was not set: at 2021.03 the first size
  // setter, FontSize, succeeds and ends the attempts.
  const std::map<std::string, hostsim::PropertyValue> expected = {
      // clang-format off
      {"ForeColor", hostsim::Colour{0}}, {"Bold", false},    {"Italic", false},
      {"Underline", false},              {"FontSize", 0.0},  {"TextFont", std::string("System")}};
  // clang-format on
  for (const auto& stroke : strokes) EXPECT_EQ(stroke.properties, expected);
  host.values().release(g);
}

TEST(PlaceholderDrawing, WrapWidthBelowTwentyBecomesZero) {
  Host host({.version = 2021.03});
  host.load(PluginPath());
  // With left at 0 the wrap width is right - 31: 51 gives 20 and is kept, 50 gives 19 and becomes
  // 0, and 30 would give -1 and becomes 0 as well.
  const std::pair<std::int16_t, double> widths[] = {{50, 0}, {51, 20}, {52, 21}, {30, 0}};
  for (const auto& [right, wrap] : widths) {
    Control c = host.controls().create("NSSearchFieldControlQZV");
    c.setBounds(0, 0, 22, right);
    REALobject g = host.controls().makeGraphics();
    c.redraw(g);
    ASSERT_EQ(host.controls().texts(g).size(), 1u);
    EXPECT_EQ(host.controls().texts(g)[0].width, wrap) << right;
    host.values().release(g);
  }
}

TEST(PlaceholderDrawing, EachFamilyShowsItsClassicNameAndTracesItsCallbacks) {
  ScopedEnv debug("QZVDEBUG", "1");
  Host host({.version = 2021.03});
  host.load(PluginPath());
  for (const std::string name : kControls) {
    SCOPED_TRACE(name);
    // Desktop controls draw the classic name, so the seven letters of "Desktop" are cut off before
    // comparing.
    const std::string caption = name.rfind("Desktop", 0) == 0 ? name.substr(7) : name;
    const bool search = caption == "NSSearchFieldControlQZV";
    Control c = host.controls().create(name);
    REALobject g = host.controls().makeGraphics();
    host.clearLog();
    c.redraw(g);
    EXPECT_EQ(host.log(), Lines{"QZV Debug: redrawFunction"});
    host.clearLog();
    c.drawOffscreen(g);
    // Of these families only the search field traces its offscreen callback; the others still draw
    // there, as the second text below shows.
    EXPECT_EQ(host.log(), search ? Lines{"QZV Debug: drawOffscreenFunction"} : Lines{});
    const auto texts = host.controls().texts(g);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, caption);
    EXPECT_EQ(texts[1].text, caption);
    host.values().release(g);
  }
  EXPECT_TRUE(host.values().leaks().empty());
}

TEST(PlaceholderDrawing, LineMethodsAreLookedUpForEveryLineAndMayBeMissing) {
  Host host({.version = 2019.0});
  host.load(PluginPath());
  Control c = host.controls().create("NSTextFieldControlQZV");
  c.setBounds(10, 20, 32, 120);
  const auto lookups = [&] {
    Lines declarations;
    for (const auto& call : host.calls())
      if (call.name == "REALLoadObjectMethod") declarations.push_back(call.args);
    return declarations;
  };

  host.controls().removeMethod(hostsim::kDrawLineDouble);
  REALobject g = host.controls().makeGraphics();
  host.clearCalls();
  c.redraw(g);
  Lines expected;
  // Double is tried first and Integer after it, for each of the six lines: finding the Integer
  // form for one line does not spare the next line the failed lookup.
  for (int i = 0; i < 6; ++i) {
    expected.push_back(Hex(g) + ", \"" + hostsim::kDrawLineDouble + "\"");
    expected.push_back(Hex(g) + ", \"" + hostsim::kDrawLineInteger + "\"");
  }
  EXPECT_EQ(lookups(), expected);
  EXPECT_EQ(host.controls().lines(g), BoxLines(kOnScreen, false));

  host.controls().removeMethod(hostsim::kDrawLineInteger);
  // A new graphics object, since the first one already holds the lines drawn above.
  REALobject bare = host.controls().makeGraphics();
  host.clearCalls();
  c.redraw(bare);
  EXPECT_EQ(lookups().size(), 12u);
  EXPECT_TRUE(host.controls().lines(bare).empty());
  EXPECT_EQ(host.controls().texts(bare), std::vector<DrawnText>{kCaptionOnScreen});
  EXPECT_TRUE(host.values().leaks().empty());
  host.values().release(g);
  host.values().release(bare);
}

TEST(PlaceholderDrawing, NullGraphicsDrawsNothing) {
  ScopedEnv debug("QZVDEBUG", "1");
  Host host({.version = 2021.03});
  host.load(PluginPath());
  Control c = host.controls().create("NSSecureTextFieldControlQZV");
  host.clearLog();
  host.clearCalls();
  c.redraw(nullptr);
  EXPECT_EQ(host.log(), (Lines{"QZV Debug: redrawFunction", "QZV Debug: context is nil!"}));
  // The null check comes after the runtime query and before the bounds are asked for, so the query
  // is the one call seen.
  EXPECT_EQ(Journal(host, "REALUnlockString"), Lines{"REALinRuntime()"});
}

TEST(PlaceholderDrawing, WithoutBoundsTheBoxDegeneratesAndTheCaptionDoesNotWrap) {
  Host host({.version = 2021.03});
  host.remove("GetControlBounds");
  host.load(PluginPath());
  Control c = host.controls().create("NSTextFieldControlQZV");
  c.setBounds(10, 20, 32, 120);
  REALobject g = host.controls().makeGraphics();
  c.redraw(g);
  // With no bounds to ask for, the rectangle counts as all zero whatever setBounds said, and the
  // inclusive far corner becomes 0 - 1 = -1.
  EXPECT_EQ(host.controls().lines(g), BoxLines({0, 0, -1, -1}, true));
  // The wrap width would be -1 - 30 = -31, below 20, hence 0.
  const DrawnText unwrapped = {"NSTextFieldControlQZV", 15, 20, 0, true};
  EXPECT_EQ(host.controls().texts(g), std::vector<DrawnText>{unwrapped});
  host.values().release(g);
}

TEST(PlaceholderDrawing, WithoutHostStringsTheFontIsNilAndNoCaptionIsDrawn) {
  Host host({.version = 2021.03});
  host.remove("REALBuildStringWithEncoding");
  host.load(PluginPath());
  Control c = host.controls().create("NSTextFieldControlQZV");
  REALobject g = host.controls().makeGraphics();
  host.clearCalls();
  c.redraw(g);
  const Lines calls = Journal(host, "REALUnlockString");
  // The font setter is still called, with nil, though the string could not be built; with no
  // string made there is none to unlock.
  EXPECT_EQ(std::count(calls.begin(), calls.end(),
                       "REALSetPropValueString(" + Hex(g) + ", \"TextFont\", nil)"),
            1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "REALUnlockString(<string>)"), 0);
  EXPECT_EQ(host.controls().lines(g).size(), 6u);
  EXPECT_TRUE(host.controls().texts(g).empty());
  EXPECT_TRUE(host.values().errors().empty());
  host.values().release(g);
}

TEST(PlaceholderDrawing, BuiltApplicationLeavesBothDrawingSlotsNull) {
  struct Case {
    bool runtime;
    bool removeRuntimeQuery;
    bool installed;
  };
  // The third row is a built application whose query is missing: without an answer the plugin acts
  // as in the IDE and installs both slots.
  const Case cases[] = {{true, false, false}, {false, false, true}, {true, true, true}};
  for (const Case& k : cases) {
    Host host({.version = 2021.03, .runtime = k.runtime});
    if (k.removeRuntimeQuery) host.remove("REALinRuntime");  // counts as the IDE
    host.load(PluginPath());
    for (const char* name : kControls) {
      SCOPED_TRACE(name);
      Control c = host.controls().create(name);
      EXPECT_EQ(c.hasSlot(nstext::kSlotRedraw), k.installed);
      EXPECT_EQ(c.hasSlot(nstext::kSlotDrawOffscreen), k.installed);
    }
  }
}

TEST(PlaceholderDrawing, CallbacksDrawNothingOnceInABuiltApplication) {
  Host host({.version = 2021.03});
  host.load(PluginPath());  // installed in the IDE
  // Switched after loading, so the control still has its drawing slots and each callback has to
  // ask for itself.
  host.options().runtime = true;
  Control c = host.controls().create("NSTextViewControlQZV");
  REALobject g = host.controls().makeGraphics();
  host.clearCalls();
  c.redraw(g);
  c.drawOffscreen(g);
  // One query per callback and nothing after it: neither bounds nor graphics are touched.
  EXPECT_EQ(Journal(host, "REALUnlockString"), (Lines{"REALinRuntime()", "REALinRuntime()"}));
  EXPECT_TRUE(host.controls().strokes(g).empty());
  host.values().release(g);
}

}  // namespace
