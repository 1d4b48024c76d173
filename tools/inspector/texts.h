// Named text templates: the help pages' texts, read from the inspector's
// own set (built in from templates/help.txt) with a plugin's help text over
// them, and filled with values.
#pragma once

#include <map>
#include <string>

namespace inspector {

using Values = std::map<std::string, std::string>;

class Texts {
 public:
  // Reads the sections of `text`: a line "[name]" (letters, digits, '-' and
  // '_') starts one, which runs to the next; its text has no trailing line
  // ends. Lines before the first section are a comment.
  static Texts Parse(const std::string& text);
  // The inspector's own set.
  static Texts BuiltIn();
  // Sections of `over` replace those of the same name here.
  void overlay(const Texts& over);
  bool has(const std::string& name) const { return sections_.count(name) != 0; }
  // The section's text, or "" when there is none.
  std::string get(const std::string& name) const;
  std::size_t size() const { return sections_.size(); }

 private:
  std::map<std::string, std::string> sections_;
};

// The template with its values in: {{name}} is the value passed through
// `escape`, {{{name}}} the value as it is, {{#name}}...{{/name}} the inner
// part when the value is not empty, {{^name}}...{{/name}} when it is (the
// inner part filled in turn). A name without a value is empty.
std::string Fill(const std::string& text, const Values& values,
                 std::string (*escape)(const std::string&));

}  // namespace inspector
