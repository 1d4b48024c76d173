// Rewriting a class extension's declarations into the declarations of an
// extension module: the getter form, the setter form of a property-like
// pair, and the limits of the work buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "registry/extension_module.h"

using nstext::kSetterGrowth;
using nstext::RewriteStatus;

namespace {

// The getter form as the module builder writes it into its text block, or
// "(none)" with the reason in `status`.
std::string Getter(const char* declaration, const char* className, RewriteStatus& status) {
  nstext::GetterForm form{};
  status =
      nstext::MeasureGetter(declaration, className, className ? std::strlen(className) : 0, form);
  if (status != RewriteStatus::kDone) return "(none)";
  std::string out(form.length + 2, '#');  // one more than needed: nothing is written past
  form.write(out.data());
  EXPECT_EQ(out[form.length], '\0');
  EXPECT_EQ(out[form.length + 1], '#');
  out.resize(form.length);
  return out;
}

// The setter form of `text` as the builder writes it, or "(none)" when it
// would not fit a work buffer.
std::string Setter(const std::string& text, RewriteStatus& status) {
  status = nstext::SetterFits(text.size()) ? RewriteStatus::kDone : RewriteStatus::kTooLong;
  if (status != RewriteStatus::kDone) return "(none)";
  std::string out(text.size() + kSetterGrowth + 2, '#');
  nstext::WriteSetter(text.data(), text.size(), out.data());
  EXPECT_EQ(out[text.size() + kSetterGrowth], '\0');
  EXPECT_EQ(out[text.size() + kSetterGrowth + 1], '#');
  out.resize(text.size() + kSetterGrowth);
  return out;
}

struct RewriteCase {
  const char* name;
  const char* className;
  const char* declaration;
  const char* getter;
  const char* setter;  // of the getter form
  friend void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.declaration; }
};

const RewriteCase kRewrites[] = {
    {"ResultOnly", "TextField", "NSTextFieldQZV as NSTextFieldQZV",
     "NSTextFieldQZV(extends ref as TextField) as NSTextFieldQZV",
     "NSTextFieldQZV(extends ref as TextField, assigns value as NSTextFieldQZV)"},
    {"PropertyLikePair", "TextArea", "RTFDataQZV as Memoryblock",
     "RTFDataQZV(extends ref as TextArea) as Memoryblock",
     "RTFDataQZV(extends ref as TextArea, assigns value as Memoryblock)"},
    {"BareName", "C", "Refresh", "Refresh(extends ref as C)",
     "Refresh(extends ref as C, assigns value)"},
    {"ParametersAndResult", "C", "Item(i as Integer) as String",
     "Item(extends ref as C, i as Integer) as String",
     "Item(extends ref as C, i as Integer, assigns value as String)"},
    {"ParametersOnly", "C", "Move(dx as Integer, dy as Integer)",
     "Move(extends ref as C, dx as Integer, dy as Integer)",
     "Move(extends ref as C, dx as Integer, dy as Integer, assigns value)"},
    // An empty list takes the new parameter alone, without a dangling ", ".
    {"EmptyList", "C", "f()", "f(extends ref as C)", "f(extends ref as C, assigns value)"},
    {"EmptyListAndResult", "C", "f() as T", "f(extends ref as C) as T",
     "f(extends ref as C, assigns value as T)"},
    {"BlankList", "C", "f( ) as T", "f(extends ref as C) as T",
     "f(extends ref as C, assigns value as T)"},
    // An array parameter's "()" does not end the list for the setter.
    {"ArrayParameter", "C", "Sum(values() as Integer) as Integer",
     "Sum(extends ref as C, values() as Integer) as Integer",
     "Sum(extends ref as C, values() as Integer, assigns value as Integer)"},
    // A list that is never closed: the setter falls back to the first blank.
    {"UnclosedList", "C", "Open(path as String", "Open(extends ref as C, path as String",
     "Open(extends(assigns value ref as C, path as String)"},
};

class Rewrite : public testing::TestWithParam<RewriteCase> {};

TEST_P(Rewrite, GivesTheGetterAndTheSetterForm) {
  const RewriteCase& c = GetParam();
  RewriteStatus status = RewriteStatus::kNoText;
  const std::string getter = Getter(c.declaration, c.className, status);
  EXPECT_EQ(status, RewriteStatus::kDone);
  EXPECT_EQ(getter, c.getter);
  EXPECT_EQ(Setter(getter, status), c.setter);
  EXPECT_EQ(status, RewriteStatus::kDone);
}

INSTANTIATE_TEST_SUITE_P(Forms, Rewrite, testing::ValuesIn(kRewrites),
                         [](const testing::TestParamInfo<RewriteCase>& c) {
                           return std::string(c.param.name);
                         });

TEST(Rewrite, TakesUpTo999CharactersAndNeverCuts) {
  // name + "(extends ref as C)" + " as T": 23 characters besides the name.
  const std::string fits = std::string(976, 'n') + " as T";
  const std::string over = std::string(977, 'n') + " as T";
  RewriteStatus status = RewriteStatus::kNoText;

  const std::string getter = Getter(fits.c_str(), "C", status);
  EXPECT_EQ(status, RewriteStatus::kDone);
  EXPECT_EQ(getter, std::string(976, 'n') + "(extends ref as C) as T");
  EXPECT_EQ(getter.size(), 999u);

  EXPECT_EQ(Getter(over.c_str(), "C", status), "(none)");
  EXPECT_EQ(status, RewriteStatus::kTooLong);

  // The setter form is 15 characters longer than its getter form.
  EXPECT_EQ(Setter(getter, status), "(none)");
  EXPECT_EQ(status, RewriteStatus::kTooLong);
  const std::string setterFits = std::string(961, 'n') + "(extends ref as C) as T";
  EXPECT_EQ(Setter(setterFits, status).size(), 999u);
  EXPECT_EQ(status, RewriteStatus::kDone);

  // Far beyond the buffer, and a long class name: still no text.
  const std::string huge(5000, 'x');
  EXPECT_EQ(Getter(huge.c_str(), "C", status), "(none)");
  EXPECT_EQ(status, RewriteStatus::kTooLong);
  EXPECT_EQ(Getter("f", huge.c_str(), status), "(none)");
  EXPECT_EQ(status, RewriteStatus::kTooLong);
  EXPECT_EQ(Setter(huge, status), "(none)");
  EXPECT_EQ(status, RewriteStatus::kTooLong);
}

TEST(Rewrite, MissingTextGivesNoText) {
  RewriteStatus status = RewriteStatus::kDone;
  EXPECT_EQ(Getter(nullptr, "C", status), "(none)");
  EXPECT_EQ(status, RewriteStatus::kNoText);
  EXPECT_EQ(Getter("f", nullptr, status), "(none)");
  EXPECT_EQ(status, RewriteStatus::kNoText);
}

}  // namespace
