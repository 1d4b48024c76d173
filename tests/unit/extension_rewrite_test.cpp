// Rewriting a class extension's declarations into the declarations of an
// extension module: the getter form, the setter form of a property-like
// pair, and the limits of the work buffer.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "core/platform.h"
#include "registry/extension_module.h"

using nstext::RewriteExtensionDeclaration;
using nstext::RewriteSetterDeclaration;
using nstext::RewriteStatus;

namespace {

struct FreeText {
  void operator()(char* text) const { nstext::platform::FreeText(text); }
};
using Owned = std::unique_ptr<char, FreeText>;

std::string Str(const Owned& text) { return text ? text.get() : "(null)"; }

struct RewriteCase {
  const char* name;
  const char* className;
  const char* declaration;
  const char* getter;  // RewriteExtensionDeclaration
  const char* setter;  // RewriteSetterDeclaration of the getter form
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
  Owned getter(RewriteExtensionDeclaration(c.declaration, c.className, &status));
  EXPECT_EQ(status, RewriteStatus::kDone);
  EXPECT_EQ(Str(getter), c.getter);
  Owned setter(RewriteSetterDeclaration(getter.get(), &status));
  EXPECT_EQ(status, RewriteStatus::kDone);
  EXPECT_EQ(Str(setter), c.setter);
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

  Owned getter(RewriteExtensionDeclaration(fits.c_str(), "C", &status));
  EXPECT_EQ(status, RewriteStatus::kDone);
  EXPECT_EQ(Str(getter), std::string(976, 'n') + "(extends ref as C) as T");
  EXPECT_EQ(std::string(getter.get()).size(), 999u);

  Owned none(RewriteExtensionDeclaration(over.c_str(), "C", &status));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(status, RewriteStatus::kTooLong);

  // The setter form is 15 characters longer than its getter form.
  Owned setter(RewriteSetterDeclaration(getter.get(), &status));
  EXPECT_EQ(setter, nullptr);
  EXPECT_EQ(status, RewriteStatus::kTooLong);
  const std::string setterFits = std::string(961, 'n') + "(extends ref as C) as T";
  Owned longest(RewriteSetterDeclaration(setterFits.c_str(), &status));
  EXPECT_EQ(status, RewriteStatus::kDone);
  EXPECT_EQ(std::string(longest.get()).size(), 999u);

  // Far beyond the buffer, and a long class name: still no text.
  const std::string huge(5000, 'x');
  EXPECT_EQ(RewriteExtensionDeclaration(huge.c_str(), "C", &status), nullptr);
  EXPECT_EQ(status, RewriteStatus::kTooLong);
  EXPECT_EQ(RewriteExtensionDeclaration("f", huge.c_str(), &status), nullptr);
  EXPECT_EQ(status, RewriteStatus::kTooLong);
  EXPECT_EQ(RewriteSetterDeclaration(huge.c_str(), &status), nullptr);
  EXPECT_EQ(status, RewriteStatus::kTooLong);
}

TEST(Rewrite, MissingTextGivesNoText) {
  RewriteStatus status = RewriteStatus::kDone;
  EXPECT_EQ(RewriteExtensionDeclaration(nullptr, "C", &status), nullptr);
  EXPECT_EQ(status, RewriteStatus::kNoText);
  EXPECT_EQ(RewriteExtensionDeclaration("f", nullptr, &status), nullptr);
  EXPECT_EQ(status, RewriteStatus::kNoText);
  EXPECT_EQ(RewriteSetterDeclaration(nullptr, &status), nullptr);
  EXPECT_EQ(status, RewriteStatus::kNoText);
  EXPECT_EQ(RewriteSetterDeclaration(nullptr), nullptr);  // the status is optional
}

}  // namespace
