// The help's text templates: sections, a plugin's text over the built-in
// one, and filling.
#include "tools/inspector/texts.h"

#include <gtest/gtest.h>

namespace inspector {
namespace {

std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '<' ? std::string("&lt;") : std::string(1, c);
  return out;
}

TEST(Texts, SectionsOverlaidByName) {
  Texts texts = Texts::Parse(
      "a comment [not] a section\n[title]\nPlain\n\n[intro]\n<p>one</p>\n<p>two</p>\n\n");
  EXPECT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts.get("title"), "Plain");
  EXPECT_EQ(texts.get("intro"), "<p>one</p>\n<p>two</p>");
  texts.overlay(Texts::Parse("[title]\r\nOwn\r\n[extra]\n"));
  EXPECT_EQ(texts.get("title"), "Own");
  EXPECT_TRUE(texts.has("extra"));
  EXPECT_EQ(texts.get("extra"), "");
  EXPECT_EQ(texts.get("intro"), "<p>one</p>\n<p>two</p>");
}

// "[page FILE.html Title]" sections are pages of the help text's own, in
// their order; a plugin's text adds pages after the built-in ones and
// retitles one of the same file; malformed headers are no pages.
TEST(Texts, PagesOfTheHelpTextInOrder) {
  Texts texts = Texts::Parse(
      "[page using.html Using it everywhere]\n<p>same code</p>\n\n[page]\ntemplate\n"
      "[page a.b.html Dotted]\n[page ../x.html Up]\n[page notitle.html]\n[page  x.html Blank]\n");
  ASSERT_EQ(texts.pages().size(), 1u);
  EXPECT_EQ(texts.pages()[0].file, "using.html");
  EXPECT_EQ(texts.pages()[0].title, "Using it everywhere");
  EXPECT_EQ(texts.get("page using.html"), "<p>same code</p>");
  EXPECT_EQ(texts.get("page"),
            "template\n[page a.b.html Dotted]\n[page ../x.html Up]\n[page notitle.html]\n[page  "
            "x.html Blank]");
  texts.overlay(
      Texts::Parse("[page notices.html Licence and notices]\n<p>MIT</p>\n[page using.html "
                   "Cross-platform]\n<p>new</p>\n"));
  ASSERT_EQ(texts.pages().size(), 2u);
  EXPECT_EQ(texts.pages()[0].title, "Cross-platform");
  EXPECT_EQ(texts.get("page using.html"), "<p>new</p>");
  EXPECT_EQ(texts.pages()[1].file, "notices.html");
  EXPECT_EQ(texts.get("page notices.html"), "<p>MIT</p>");
}

TEST(Texts, TheBuiltInSetHasEveryPagesParts) {
  const Texts texts = Texts::BuiltIn();
  for (const char* name :
       {"page", "style", "title", "index", "diagnostics", "extensions-intro", "record-heading"})
    EXPECT_TRUE(texts.has(name)) << name;
  // Nothing of one plugin's in the inspector's own texts.
  for (const char* word : {"NSText", "QZV", "Windows and Linux", "Cocoa"})
    for (const char* name :
         {"index", "index-intro", "diagnostics", "extensions-intro", "never-raised"})
      EXPECT_EQ(texts.get(name).find(word), std::string::npos) << name << " has " << word;
}

TEST(Fill, ValuesSectionsAndInverses) {
  const Values values{{"name", "a<b"}, {"html", "<b>x</b>"}, {"empty", ""}};
  const std::pair<const char*, const char*> cases[] = {
      {"{{name}}", "a&lt;b"},
      {"{{{html}}}", "<b>x</b>"},
      {"[{{missing}}]", "[]"},
      {"{{#name}}has {{name}}{{/name}}", "has a&lt;b"},
      {"{{#empty}}shown{{/empty}}", ""},
      {"{{^empty}}none{{/empty}}", "none"},
      {"{{^name}}none{{/name}}", ""},
      {"{{#name}}a{{#name}}b{{/name}}c{{/name}}", "abc"},
      {"{{#name}}unterminated", "{{#name}}unterminated"},  // kept as written
      {"plain {{ text", "plain {{ text"},
  };
  for (const auto& [text, filled] : cases) EXPECT_EQ(Fill(text, values, &Escape), filled) << text;
}

}  // namespace
}  // namespace inspector
