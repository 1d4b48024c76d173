// The field classes NSTextFieldQZV, NSSecureTextFieldQZV and NSSearchFieldQZV:
// no instance can be constructed, silently, and recentSearches hands out a
// new empty string array on every call. Written on the plugin test kit's
// public interface alone, as a plugin author's suite would be.
#include <string>
#include <vector>

#include "tests/support/env.h"
#include "xojo_plugin_testkit/gtest.h"

namespace kit = xojo_plugin_testkit;

namespace {

using Lines = std::vector<std::string>;

const kit::Raised kViewMacOnly{"PlatformNotSupportedException", "NSView class is Mac only.", 0};

class FieldClasses : public testing::Test {
 protected:
  void SetUp() override {
    host.load(testsupport::PluginPath());
    host.clearLog();
  }
  kit::Host host;
};

class FieldClass : public FieldClasses, public testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(AllThree, FieldClass,
                         testing::Values("NSTextFieldQZV", "NSSecureTextFieldQZV",
                                         "NSSearchFieldQZV"));

TEST_P(FieldClass, EveryConstructorRaisesWithoutATraceEvenWithTheSwitchOn) {
  host.shared("NSTextQZV").set<"Debugging as Boolean">(true);
  kit::Instance field = host.create(GetParam());  // no record constructor: nothing to trace
  field.call<"Constructor">();
  EXPECT_EQ(host.deliverException(), kViewMacOnly);
  field.call<"Constructor(Handle as Integer)">(kit::Integer{-1});
  EXPECT_EQ(host.deliverException(), kViewMacOnly);
  field.call<"Constructor(left as double, top as double, width as double, height as double)">(
      0.0, 0.0, 100.0, 100.0);
  EXPECT_EQ(host.deliverException(), kViewMacOnly);
  field.destroy();
  EXPECT_EQ(host.log(), Lines{});
  EXPECT_NO_LEAKS(host);
}

TEST_F(FieldClasses, RecentSearchesIsANewEmptyStringArrayOnEveryCall) {
  kit::Instance search = host.create("NSSearchFieldQZV");
  kit::Object given = host.makeObject("Array");
  search.call<"setRecentSearches(values() as string)">(given);

  kit::Object first = search.call<"recentSearches as string()">();
  kit::Object second = search.call<"recentSearches as string()">();
  ASSERT_FALSE(first.isNil());
  ASSERT_FALSE(second.isNil());
  EXPECT_NE(first, second);
  for (const kit::Object& array : {first, second}) {
    EXPECT_TRUE(array.isArray());
    EXPECT_EQ(array.elementType(), kit::kArrayOfStrings);
    EXPECT_EQ(array.upperBound(), -1);
  }
  // The results are the host's now; once it drops them nothing is left over.
  first = {};
  second = {};
  EXPECT_NO_LEAKS(host);
  EXPECT_EQ(given.references(), 1);
}

// The extension modules the plugin generates on newer hosts, their members
// called by their declarations as a plugin author would: the accessors answer
// nil, the RTF pair raises that it is Cocoa only.
TEST_F(FieldClasses, AGeneratedExtensionModulesMembersByTheirDeclarations) {
  kit::Object field = host.makeObject("TextField");
  EXPECT_TRUE(host.module("TextFieldNSTextExtensionQZV")
                  .call<"NSTextFieldQZV(extends ref as TextField) as NSTextFieldQZV">(field)
                  .isNil());
  EXPECT_NOT_RAISED(host);
  kit::Module area = host.module("DesktopTextAreaNSTextExtensionQZV");
  kit::Object text = host.makeObject("DesktopTextArea");
  EXPECT_TRUE(area.call<"RTFDataQZV(extends ref as DesktopTextArea) as Memoryblock">(text).isNil());
  EXPECT_RAISED(host, "UnsupportedOperationException", "Cocoa only");
  area.call<"RTFDataQZV(extends ref as DesktopTextArea, assigns value as Memoryblock)">(
      text, kit::Object{});
  EXPECT_RAISED(host, "UnsupportedOperationException", "Cocoa only");
  EXPECT_NO_MISUSE(host);
  EXPECT_NO_LEAKS(host);
}

}  // namespace
