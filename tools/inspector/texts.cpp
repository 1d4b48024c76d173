/*
 * Splits sectioned plain text into bodies stored by name plus an ordered list of pages, and
 * expands templates with values. Parse builds a set line by line, and overlay then puts a second
 * set over it, changing bodies and page titles together. Fill is independent of those sets: it
 * takes whatever template text the caller hands it and calls itself for the inside of each section
 * it shows.
 */
#include "tools/inspector/texts.h"

#include <cctype>
#include <sstream>

namespace inspector {

// A namespace-scope const has internal linkage by default, so the definition must be extern as
// well. It must also end in a zero byte, since BuiltIn turns it into a std::string without a
// length.
extern const char kBuiltInHelpTexts[];  // templates/help.txt, generated at build time

namespace {

bool IsName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

std::string Value(const Values& values, const std::string& name) {
  auto it = values.find(name);
  return it == values.end() ? "" : it->second;
}

// "page FILE.html Title": the page's file and title, or false.
bool IsPage(const std::string& s, ExtraPage& page) {
  // For "page faq.html Common questions" the second space is at 13, so the file is the 8
  // characters from 5 and the title is the rest. `page` is written only on success.
  if (s.compare(0, 5, "page ") != 0) return false;
  const std::size_t space = s.find(' ', 5);
  if (space == std::string::npos) return false;
  const std::string file = s.substr(5, space - 5), title = s.substr(space + 1);
  // The size test comes first: it refuses a bare ".html" and keeps size() - 5 from wrapping
  // around.
  if (file.size() <= 5 || file.compare(file.size() - 5, 5, ".html") != 0 ||
      !IsName(file.substr(0, file.size() - 5)))
    return false;
  if (title.find_first_not_of(' ') == std::string::npos) return false;
  page = {file, title};
  return true;
}

void AddPage(std::vector<ExtraPage>& pages, const ExtraPage& page) {
  for (ExtraPage& p : pages)
    if (p.file == page.file) {
      p.title = page.title;
      return;
    }
  pages.push_back(page);
}

}  // namespace

Texts Texts::Parse(const std::string& text) {
  Texts texts;
  std::istringstream in(text);
  std::string line, name, body;
  bool inSection = false;
  auto close = [&] {
    if (!inSection) return;
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
    texts.sections_[name] = body;
  };
  while (std::getline(in, line)) {
    std::string bare = line;
    // getline leaves the '\r' of a CRLF line end in place, and with it a heading would not end in
    // ']'.
    if (!bare.empty() && bare.back() == '\r') bare.pop_back();
    ExtraPage page;
    const std::string inner = bare.size() > 2 && bare.front() == '[' && bare.back() == ']'
                                  ? bare.substr(1, bare.size() - 2)
                                  : "";
    if (IsPage(inner, page)) {
      // Must run before `name` and `body` change, because it stores the finished section under the
      // old name. A repeated name replaces the earlier body.
      close();
      name = "page " + page.file;
      AddPage(texts.pages_, page);
      body.clear();
      inSection = true;
      continue;
    }
    if (IsName(inner)) {
      close();
      name = inner;
      body.clear();
      inSection = true;
      continue;
    }
    if (inSection) body += bare + "\n";
  }
  close();
  return texts;
}

Texts Texts::BuiltIn() { return Parse(kBuiltInHelpTexts); }

void Texts::overlay(const Texts& over) {
  for (const auto& [name, text] : over.sections_) sections_[name] = text;
  for (const ExtraPage& page : over.pages_) AddPage(pages_, page);
}

std::string Texts::get(const std::string& name) const {
  auto it = sections_.find(name);
  return it == sections_.end() ? "" : it->second;
}

std::string Fill(const std::string& text, const Values& values,
                 std::string (*escape)(const std::string&)) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find("{{", at);
    if (open == std::string::npos) break;
    out.append(text, at, open - at);
    at = open;  // from here on, kept as written unless a tag closes
    // Tested before the plain tag, since "{{{" also begins with "{{".
    if (text.compare(open, 3, "{{{") == 0) {
      const std::size_t close = text.find("}}}", open + 3);
      if (close == std::string::npos) break;
      out += Value(values, text.substr(open + 3, close - open - 3));
      at = close + 3;
      continue;
    }
    const std::size_t close = text.find("}}", open + 2);
    if (close == std::string::npos) break;
    const std::string tag = text.substr(open + 2, close - open - 2);
    if (!tag.empty() && (tag[0] == '#' || tag[0] == '^')) {
      // The matching end, past inner sections of the same name.
      const std::string name = tag.substr(1), start = "{{" + tag.substr(0, 1) + name + "}}";
      const std::string end = "{{/" + name + "}}";
      std::size_t depth = 1, scan = close + 2, endAt = std::string::npos;
      // In {{#a}}x{{#a}}y{{/a}}z{{/a}} the inner opening raises depth to 2, the first end lowers
      // it to 1, and the second reaches 0 and becomes endAt.
      while (depth) {
        const std::size_t nextEnd = text.find(end, scan);
        if (nextEnd == std::string::npos) break;
        std::size_t nextOpen = text.find("{{#" + name + "}}", scan);
        const std::size_t nextInverse = text.find("{{^" + name + "}}", scan);
        // npos is the largest size_t, so the smaller of the two is right even when one is absent.
        if (nextInverse < nextOpen) nextOpen = nextInverse;
        if (nextOpen < nextEnd) {
          ++depth;
          scan = nextOpen + start.size();
        } else if (--depth == 0) {
          endAt = nextEnd;
        } else {
          scan = nextEnd + end.size();
        }
      }
      if (endAt == std::string::npos) {  // unterminated: kept as written
        out.append(text, open, close + 2 - open);
        at = close + 2;
        continue;
      }
      // With a value, empty() is false, which matches '#'; without one it is true, which matches
      // '^'.
      const bool shown = Value(values, name).empty() == (tag[0] == '^');
      if (shown) out += Fill(text.substr(close + 2, endAt - close - 2), values, escape);
      at = endAt + end.size();
      continue;
    }
    out += escape(Value(values, tag));
    at = close + 2;
  }
  // After a break `at` is still on the unclosed braces, so they and the rest are copied unchanged.
  if (at < text.size()) out.append(text, at, std::string::npos);
  return out;
}

}  // namespace inspector
