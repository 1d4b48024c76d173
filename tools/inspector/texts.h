// Named text templates: the help pages' texts, read from the inspector's
// own set (built in from templates/help.txt) with a plugin's help text over
// them, and filled with values.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace inspector {

using Values = std::map<std::string, std::string>;

// A page of the help text's own: a section "[page FILE.html Title]", whose
// body becomes the page FILE.html (FILE of letters, digits, '-' and '_').
struct ExtraPage {
  std::string file, title;
};

class Texts {
 public:
  // Reads the sections of `text`: a line "[name]" (letters, digits, '-' and
  // '_') or "[page FILE.html Title]" starts one, which runs to the next; its
  // text has no trailing line ends. Lines before the first section are a
  // comment. A page's body is the section "page FILE.html".
  static Texts Parse(const std::string& text);
  // The inspector's own set.
  static Texts BuiltIn();
  // Sections of `over` replace those of the same name here; its pages come
  // after these (a page of the same file replaces its title in place).
  void overlay(const Texts& over);
  // The pages, in the order their sections came.
  const std::vector<ExtraPage>& pages() const { return pages_; }
  bool has(const std::string& name) const { return sections_.count(name) != 0; }
  // The section's text, or "" when there is none.
  std::string get(const std::string& name) const;
  std::size_t size() const { return sections_.size(); }

 private:
  std::map<std::string, std::string> sections_;
  std::vector<ExtraPage> pages_;
};

// The template with its values in: {{name}} is the value passed through
// `escape`, {{{name}}} the value as it is, {{#name}}...{{/name}} the inner
// part when the value is not empty, {{^name}}...{{/name}} when it is (the
// inner part filled in turn). A name without a value is empty.
std::string Fill(const std::string& text, const Values& values,
                 std::string (*escape)(const std::string&));

}  // namespace inspector
