// The report's renderings: whatever bytes a plugin's texts hold, the text
// form shows no control character and JSON stays valid UTF-8; a text a
// record lacks is null in JSON.
#include "tools/inspector/render.h"

#include <gtest/gtest.h>

namespace inspector {
namespace {

TEST(Utf8, ValidOrNot) {
  // The refused cases each break a different rule: a sequence cut short, an overlong zero, a
  // surrogate, a value above U+10FFFF, bytes that cannot begin a character, and a second byte that
  // is no continuation.
  const std::pair<std::string, bool> cases[] = {
      // clang-format off
      {"plain", true},          {"caf\xc3\xa9", true},      {"\xe2\x80\x9c", true},   {"\xf0\x9f\x98\x80", true},
      {"\xc3", false},          {"\xc0\x80", false},        {"\xed\xa0\x80", false},  {"\xf4\x90\x80\x80", false},
      {"\xff", false},          {"\x80", false},            {"\xe2\x28\xa1", false}};
  // clang-format on
  for (const auto& [text, valid] : cases) EXPECT_EQ(IsValidUtf8(text), valid) << Printable(text);
}

TEST(Printable, EscapesWhatATerminalWouldObey) {
  const std::pair<std::string, std::string> cases[] = {
      {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\tand\nline", "tab\\x09and\\x0Aline"},
      {"\x7f", "\\x7F"},
      {"\xc2\x85"
       "next",
       "\\u0085next"},  // C1 NEL
      {"\x9b"
       "2J",
       "\\x9B2J"},  // a raw 8-bit CSI
      {"caf\xc3\xa9 \xe2\x80\x9cok\xe2\x80\x9d", "caf\xc3\xa9 \xe2\x80\x9cok\xe2\x80\x9d"},
  };
  for (const auto& [text, shown] : cases) EXPECT_EQ(Printable(text), shown);
}

TEST(Json, StringsAreAlwaysValid) {
  // Each invalid byte gets a replacement character of its own, so two bad bytes give two. The
  // expected texts include the surrounding quotes, which JsonString adds.
  const std::pair<std::string, std::string> cases[] = {
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {std::string("nul\0", 4), "\"nul\\u0000\""},
      {"\x1b", "\"\\u001B\""},
      {"\xff\xfe", "\"\\uFFFD\\uFFFD\""},
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
  };
  for (const auto& [text, json] : cases) {
    EXPECT_EQ(JsonString(text), json);
    EXPECT_TRUE(IsValidUtf8(JsonString(text)));
  }
  EXPECT_EQ(JsonText(std::nullopt), "null");
}

// Builds the one report that the tests below share: escape bytes in names, a module without flags,
// an enum with a missing field name, and a nested class that does have flags. Their expected texts
// depend on these values.
Report ReportOfOdds() {
  Report report;
  report.hostVersion = 2021.03;
  report.interfaceVersion = 13;
  report.pluginName = "odd\x1bname";
  Declared module{"module", "Outer\x1b[2J"};
  module.version = 13;  // no flags word at this version
  Enum shade;
  shade.name = "Shade";
  shade.fields = {Text("Light"), std::nullopt};
  module.enums.push_back(shade);
  Declared inner{"class", "Inner"};
  inner.version = 14;
  inner.flags = 0x200;
  inner.constructor = inner.destructor = "null";
  module.nested.push_back(inner);
  report.declared.push_back(module);
  return report;
}

TEST(Renderings, OddRecordsInEveryForm) {
  const Report report = ReportOfOdds();
  const std::string text = RenderText(report);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  // The line ends after the version because this module's flags are unset. Compare the enum, whose
  // flags are a plain 0x0, and the class, which shows both version and flags.
  EXPECT_NE(text.find("Module Outer\\x1B[2J    ' version 13\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  Enum Shade    ' flags 0x0\n    Light\n    nil\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("  Class Inner    ' version 14, flags 0x200"), std::string::npos) << text;
  EXPECT_NE(text.find("host version 2021.03 (2021r3)"), std::string::npos);

  const std::string json = RenderJson(report);
  EXPECT_TRUE(IsValidUtf8(json));
  EXPECT_NE(json.find("\"hostRelease\": \"2021r3\""), std::string::npos);
  EXPECT_NE(json.find("\"flags\": null"), std::string::npos);
  EXPECT_NE(json.find("{\"name\": \"Shade\", \"type\": null"), std::string::npos) << json;
  // A missing field name keeps its place in the list, as null here and as nil in the text form, so
  // the fields after it would not shift.
  EXPECT_NE(json.find("\"fields\": [\"Light\", null]"), std::string::npos);
  EXPECT_NE(json.find("\"nested\": [\n      {\"kind\": \"class\", \"name\": \"Inner\""),
            std::string::npos)
      << json;

  const std::string markdown = RenderMarkdown(report);
  EXPECT_EQ(markdown.find('\x1b'), std::string::npos);
  EXPECT_NE(markdown.find("#### Inner (class)"), std::string::npos) << markdown;
}

TEST(DeclarationLines, NestedRecordsCount) {
  const std::vector<std::string> lines = DeclarationLines(ReportOfOdds().declared);
  ASSERT_EQ(lines.size(), 2u);
  // A nested record gets a line of its own, led by its parent's. The name stands here with its raw
  // escape byte, unlike in the rendered forms.
  EXPECT_EQ(lines[1], "Module Outer\x1b[2J: Class Inner");
}

}  // namespace
}  // namespace inspector
