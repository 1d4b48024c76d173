// The field classes NSTextFieldQZV, NSSecureTextFieldQZV and NSSearchFieldQZV:
// no instance can be constructed, silently, and recentSearches hands out a
// new empty string array on every call.
#include "tests/blackbox/text_classes.h"

using hostsim::Instance;
using nstext::REALobject;
using testsupport::kViewMacOnly;
using testsupport::TextClasses;

namespace {

using Lines = std::vector<std::string>;

class FieldClass : public TextClasses, public testing::WithParamInterface<const char*> {};

INSTANTIATE_TEST_SUITE_P(AllThree, FieldClass,
                         testing::Values("NSTextFieldQZV", "NSSecureTextFieldQZV",
                                         "NSSearchFieldQZV"));

TEST_P(FieldClass, EveryConstructorRaisesWithoutATraceEvenWithTheSwitchOn) {
  debugging(true);
  Instance field = classes().create(GetParam());  // no record constructor: nothing to trace
  field.call<void>("Constructor");
  EXPECT_EQ(delivered(), kViewMacOnly);
  field.call<void>("Constructor(Handle as Integer)", nstext::HostInteger{-1});
  EXPECT_EQ(delivered(), kViewMacOnly);
  field.call<void>(
      "Constructor(left as double, top as double, width as double, height as double)", 0.0, 0.0,
      100.0, 100.0);
  EXPECT_EQ(delivered(), kViewMacOnly);
  field.destroy();
  EXPECT_EQ(host.log(), Lines{});
  EXPECT_EQ(values().leaks(), Lines{});
}

TEST_F(TextClasses, RecentSearchesIsANewEmptyStringArrayOnEveryCall) {
  Instance search = fresh("NSSearchFieldQZV");
  REALobject given = values().makeObject("Array");
  search.call<void>("setRecentSearches(values() as string)", given);

  REALobject first = search.call<REALobject>("recentSearches as string()");
  REALobject second = search.call<REALobject>("recentSearches as string()");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  for (REALobject array : {first, second}) {
    const hostsim::ObjectValue* value = values().object(array);
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isArray);
    EXPECT_EQ(value->elementType, 3);
    EXPECT_EQ(value->upperBound, -1);
  }
  // The results are the host's now; once it drops them nothing is left over.
  values().release(first);
  values().release(second);
  EXPECT_EQ(values().leaks(), Lines{});
  EXPECT_EQ(values().object(given)->refs, 1);
}

}  // namespace
