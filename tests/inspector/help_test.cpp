// The help's parts on their own: which types are the host's, and how few
// loads tell what the plugin registers at every host version compared.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/inspector/help_parts.h"

namespace inspector {
namespace {

using namespace pages;

TEST(HostTypes, TheHostsOwnClassesAreNoCompanions) {
  const std::pair<const char*, bool> cases[] = {// clang-format off
      {"Database", true},      {"RowSet", true},          {"Xojo.Rect", true}, {"DesktopButton", true},
      {"NilObjectException", true}, {"integer", true},    {"Graphics", true},  {"NSViewQZV", false},
                                                // clang-format on
                                                {"MyCompanionType", false}};
  for (const auto& [name, host] : cases) EXPECT_EQ(isHostType(name), host) << name;
}

// A plugin that registers A always, B from a gate of the host's (2013.0),
// C from a version of its own (2016.02), and D only before 2010.03.
std::vector<Declared> FakePlugin(double v) {
  std::vector<Declared> list;
  auto add = [&](const char* name) { list.push_back(Declared{"class", name}); };
  add("A");
  if (v >= 2013.0 - 1e-9) add("B");
  if (v >= 2016.02 - 1e-9) add("C");
  if (v < 2010.03 - 1e-9) add("D");
  return list;
}

TEST(Versions, EachBandReadOnceAndEveryChangeFound) {
  const std::vector<double> versions = comparedVersions(2021.03);
  int loads = 0;
  const auto declared = RegistrationsThrough(versions, [&](double v) {
    ++loads;
    return FakePlugin(v);
  });
  ASSERT_EQ(declared.size(), versions.size());
  for (std::size_t i = 0; i < versions.size(); ++i) {
    const std::vector<Declared> want = FakePlugin(versions[i]);
    ASSERT_EQ(declared[i].size(), want.size()) << versions[i];
    for (std::size_t j = 0; j < want.size(); ++j)
      EXPECT_EQ(declared[i][j].name, want[j].name) << versions[i];
  }
  EXPECT_LT(loads, 50) << "of " << versions.size() << " versions";
}

}  // namespace
}  // namespace inspector
