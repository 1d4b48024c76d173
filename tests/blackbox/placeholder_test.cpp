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

#include "interface/records.h"
#include "tests/support/blackbox.h"
#include "tests/support/env.h"

namespace kit = xojo_plugin_testkit;
using Host = testsupport::NSTextHost;
using kit::Control;
using testsupport::DrawnText;
using testsupport::Hex;
using testsupport::Journal;
using testsupport::kControls;
using testsupport::kDrawLineDouble;
using testsupport::kDrawLineInteger;
using testsupport::Lines;
using testsupport::LinesOf;
using testsupport::PluginPath;
using testsupport::ScopedEnv;
using testsupport::TextsOf;
using Line = testsupport::DrawnLine;

namespace {

// A text field's bounds in these cases: top 10, left 20, bottom 32, right 120.
constexpr kit::Bounds kFieldBounds = {.top = 10, .left = 20, .bottom = 32, .right = 120};

std::string Number(double value, bool doubles) {
  std::string text = std::to_string(static_cast<long long>(value));
  return doubles ? text + ".0" : text;
}

struct Corners {
  int x0, y0, x1, y1;
};

// The six lines of a box, in drawing order.
std::vector<Line> BoxLines(Corners c, bool doubles) {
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
  const auto withG = [&](std::string call) {
    for (std::size_t at; (at = call.find("G,")) != std::string::npos;) call.replace(at, 1, g);
    return call;
  };
  Lines calls = {
      "REALinRuntime()",
      "GetControlBounds(" + instance + ")",
      withG("REALSetPropValueColor(G, \"ForeColor\", 0x0)"),
      withG("REALSetPropValueBoolean(G, \"Bold\", false)"),
      withG("REALSetPropValueBoolean(G, \"Italic\", false)"),
      withG("REALSetPropValueBoolean(G, \"Underline\", false)"),
  };
  for (const std::string& size : c.sizeCalls) calls.push_back(withG(size));
  calls.push_back("REALBuildStringWithEncoding(\"System\", 6, 0x600)");
  calls.push_back(withG("REALSetPropValueString(G, \"TextFont\", \"System\")"));
  calls.push_back("REALUnlockString(<string>)");
  const char* declaration = c.doubles ? kDrawLineDouble : kDrawLineInteger;
  for (const Line& l : BoxLines(c.corners, c.doubles)) {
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
  if (c.failing) host.failPropertySetter(c.failing);
  const Control field = host.createControl("NSTextFieldControlQZV");
  field.setBounds(kFieldBounds);
  host.clearJournal();
  const kit::Drawing drawing = c.offscreen ? field.drawOffscreen() : field.draw();
  EXPECT_EQ(Journal(host, "REALUnlockString"),
            ExpectedCalls(c, Hex(drawing.graphics), Hex(field.handle())));
  EXPECT_EQ(LinesOf(drawing), BoxLines(c.corners, c.doubles));
  EXPECT_EQ(TextsOf(drawing), std::vector<DrawnText>{c.caption});
  EXPECT_TRUE(host.leaks().empty());
  EXPECT_TRUE(host.misuse().empty());
}

const Corners kOnScreen = {0, 0, 99, 21};
const Corners kOffscreen = {20, 10, 119, 31};
const DrawnText kCaptionOnScreen = {"NSTextFieldControlQZV", 15, 20, 69, true};
const DrawnText kCaptionOffscreen = {"NSTextFieldControlQZV", 35, 30, 69, true};
const DrawnText kIntegerCaption = {"NSTextFieldControlQZV", 15, 20, 69, false};
const char* const kDoubleTextSize = "REALSetPropValueDouble(G, \"TextSize\", 0)";
const char* const kDoubleFontSize = "REALSetPropValueDouble(G, \"FontSize\", 0)";
const char* const kIntegerTextSize = "REALSetPropValueInteger(G, \"TextSize\", 0)";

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
      std::string name;
      for (const char* p = param.param.what; *p; ++p)
        if ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9'))
          name += *p;
      return name;
    });

TEST(PlaceholderDrawing, LinesAndTextSeeThePropertiesAsSet) {
  Host host({.version = 2021.03});
  host.load(PluginPath());
  const Control c = host.createControl("NSTextViewControlQZV");
  const auto strokes = host.strokeProperties(c);
  ASSERT_EQ(strokes.size(), 7u);
  const std::map<std::string, kit::Value::Storage> expected = {
      {"ForeColor", kit::Color{0}}, {"Bold", false},   {"Italic", false},
      {"Underline", false},         {"FontSize", 0.0}, {"TextFont", kit::String("System")}};
  for (const auto& properties : strokes) EXPECT_EQ(properties, expected);
}

TEST(PlaceholderDrawing, WrapWidthBelowTwentyBecomesZero) {
  Host host({.version = 2021.03});
  host.load(PluginPath());
  const std::pair<std::int16_t, double> widths[] = {{50, 0}, {51, 20}, {52, 21}, {30, 0}};
  for (const auto& [right, wrap] : widths) {
    const Control c = host.createControl("NSSearchFieldControlQZV");
    c.setBounds({.top = 0, .left = 0, .bottom = 22, .right = right});
    const std::vector<DrawnText> texts = TextsOf(c.draw());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].width, wrap) << right;
  }
}

TEST(PlaceholderDrawing, EachFamilyShowsItsClassicNameAndTracesItsCallbacks) {
  ScopedEnv debug("QZVDEBUG", "1");
  Host host({.version = 2021.03});
  host.load(PluginPath());
  for (const std::string name : kControls) {
    SCOPED_TRACE(name);
    const std::string caption = name.rfind("Desktop", 0) == 0 ? name.substr(7) : name;
    const bool search = caption == "NSSearchFieldControlQZV";
    const Control c = host.createControl(name);
    host.clearLog();
    std::vector<DrawnText> texts = TextsOf(c.draw());
    EXPECT_EQ(host.log(), Lines{"QZV Debug: redrawFunction"});
    host.clearLog();
    for (const DrawnText& t : TextsOf(c.drawOffscreen())) texts.push_back(t);
    EXPECT_EQ(host.log(), search ? Lines{"QZV Debug: drawOffscreenFunction"} : Lines{});
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, caption);
    EXPECT_EQ(texts[1].text, caption);
  }
  EXPECT_TRUE(host.leaks().empty());
}

TEST(PlaceholderDrawing, LineMethodsAreLookedUpForEveryLineAndMayBeMissing) {
  Host host({.version = 2019.0});
  host.load(PluginPath());
  const Control c = host.createControl("NSTextFieldControlQZV");
  c.setBounds(kFieldBounds);
  const auto lookups = [&] {
    Lines declarations;
    for (const kit::HostCall& call : host.journal())
      if (call.name == "REALLoadObjectMethod") declarations.push_back(call.arguments);
    return declarations;
  };

  host.removeGraphicsMethod(kDrawLineDouble);
  host.clearJournal();
  const kit::Drawing drawing = c.draw();
  Lines expected;
  for (int i = 0; i < 6; ++i) {
    expected.push_back(Hex(drawing.graphics) + ", \"" + kDrawLineDouble + "\"");
    expected.push_back(Hex(drawing.graphics) + ", \"" + kDrawLineInteger + "\"");
  }
  EXPECT_EQ(lookups(), expected);
  EXPECT_EQ(LinesOf(drawing), BoxLines(kOnScreen, false));

  host.removeGraphicsMethod(kDrawLineInteger);
  host.clearJournal();
  const kit::Drawing bare = c.draw();
  EXPECT_EQ(lookups().size(), 12u);
  EXPECT_TRUE(LinesOf(bare).empty());
  EXPECT_EQ(TextsOf(bare), std::vector<DrawnText>{kCaptionOnScreen});
  EXPECT_TRUE(host.leaks().empty());
}

TEST(PlaceholderDrawing, NullGraphicsDrawsNothing) {
  ScopedEnv debug("QZVDEBUG", "1");
  Host host({.version = 2021.03});
  host.load(PluginPath());
  const Control c = host.createControl("NSSecureTextFieldControlQZV");
  host.clearLog();
  host.clearJournal();
  host.redrawWithoutGraphics(c);
  EXPECT_EQ(host.log(), (Lines{"QZV Debug: redrawFunction", "QZV Debug: context is nil!"}));
  EXPECT_EQ(Journal(host, "REALUnlockString"), Lines{"REALinRuntime()"});
}

TEST(PlaceholderDrawing, WithoutBoundsTheBoxDegeneratesAndTheCaptionDoesNotWrap) {
  Host host({.version = 2021.03});
  host.removeEntryPoint("GetControlBounds");
  host.load(PluginPath());
  const Control c = host.createControl("NSTextFieldControlQZV");
  c.setBounds(kFieldBounds);
  const kit::Drawing drawing = c.draw();
  EXPECT_EQ(LinesOf(drawing), BoxLines({0, 0, -1, -1}, true));
  const DrawnText unwrapped = {"NSTextFieldControlQZV", 15, 20, 0, true};
  EXPECT_EQ(TextsOf(drawing), std::vector<DrawnText>{unwrapped});
}

TEST(PlaceholderDrawing, WithoutHostStringsTheFontIsNilAndNoCaptionIsDrawn) {
  Host host({.version = 2021.03});
  host.removeEntryPoint("REALBuildStringWithEncoding");
  host.load(PluginPath());
  const Control c = host.createControl("NSTextFieldControlQZV");
  host.clearJournal();
  const kit::Drawing drawing = c.draw();
  const Lines calls = Journal(host, "REALUnlockString");
  EXPECT_EQ(std::count(calls.begin(), calls.end(),
                       "REALSetPropValueString(" + Hex(drawing.graphics) + ", \"TextFont\", nil)"),
            1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "REALUnlockString(<string>)"), 0);
  EXPECT_EQ(LinesOf(drawing).size(), 6u);
  EXPECT_TRUE(TextsOf(drawing).empty());
  EXPECT_TRUE(host.misuse().empty());
}

TEST(PlaceholderDrawing, BuiltApplicationLeavesBothDrawingSlotsNull) {
  struct Case {
    bool runtime;
    bool removeRuntimeQuery;
    bool installed;
  };
  const Case cases[] = {{true, false, false}, {false, false, true}, {true, true, true}};
  for (const Case& k : cases) {
    Host host(
        {.version = 2021.03, .build = k.runtime ? kit::Build::kApplication : kit::Build::kIDE});
    if (k.removeRuntimeQuery) host.removeEntryPoint("REALinRuntime");  // counts as the IDE
    host.load(PluginPath());
    for (const char* name : kControls) {
      SCOPED_TRACE(name);
      const Control c = host.createControl(name);
      EXPECT_EQ(c.hasSlot(nstext::kSlotRedraw), k.installed);
      EXPECT_EQ(c.hasSlot(nstext::kSlotDrawOffscreen), k.installed);
    }
  }
}

TEST(PlaceholderDrawing, CallbacksDrawNothingOnceInABuiltApplication) {
  Host host({.version = 2021.03});
  host.load(PluginPath());  // installed in the IDE
  host.becomeBuiltApplication();
  const Control c = host.createControl("NSTextViewControlQZV");
  host.clearJournal();
  const kit::Drawing onScreen = c.draw();
  const kit::Drawing offscreen = c.drawOffscreen();
  EXPECT_EQ(Journal(host, "REALUnlockString"), (Lines{"REALinRuntime()", "REALinRuntime()"}));
  EXPECT_TRUE(onScreen.strokes.empty());
  EXPECT_TRUE(offscreen.strokes.empty());
}

}  // namespace
