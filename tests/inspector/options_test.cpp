// The command line: host versions in both notations, seconds, and the
// words as a user writes them.
#include "tools/inspector/options.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace inspector {
namespace {

struct VersionCase {
  const char* text;
  std::optional<double> version;  // nullopt: refused
};

// The release takes two decimals and a point release the third: 2021r3 is 2021.03, 2013r10 is
// 2013.10 and 2019r1.1 is 2019.011. That is why 2021r3.12 and 2021.0345, which would need a fourth
// decimal, are refused, as is release 0.
TEST(HostVersions, BothNotationsGiveTheHostsDoubles) {
  const VersionCase cases[] = {
      // clang-format off
      {"2021r3", 2021.03},  {"2021R3", 2021.03},   {"2019r1.1", 2019.011}, {"2021.03", 2021.03},
      {"2010.029", 2010.029}, {"2012.0", 2012.0},  {"2012", 2012.0},       {"2013r10", 2013.10},
      {"2021.3", std::nullopt},  {"20x1", std::nullopt}, {"2021r0", std::nullopt}, {"r3", std::nullopt},
      {"2021r", std::nullopt},   {"2021r3.12", std::nullopt}, {"12345.0", std::nullopt},
      {"", std::nullopt},        {"2021.0345", std::nullopt}, {"-2021.03", std::nullopt}};
  // clang-format on
  for (const VersionCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> got = ParseHostVersion(c.text);
    // Asserted first, since the value is compared only if there is one; a refused text that was
    // expected to be refused ends here. The comparison after it is exact, so the parser must
    // arrive at the same double as the literal, with no rounding left over.
    ASSERT_EQ(got.has_value(), c.version.has_value());
    if (got) {
      EXPECT_EQ(*got, *c.version);  // the very double the host compares
    }
  }
}

TEST(HostVersions, AnAmbiguousDecimalSaysBothReadings) {
  // One decimal could mean release 3 or release 30, so the message spells out both instead of
  // choosing one.
  EXPECT_EQ(HostVersionProblem("2021.3"),
            "\"2021.3\" is ambiguous: write 2021.03 (2021r3) or 2021.30");
}

TEST(HostVersions, ReleasesAreNamedAsUsersWriteThem) {
  // A version with no release part, such as 2013.0, is shown as the bare number; the others add
  // the release in parentheses.
  const std::pair<double, const char*> cases[] = {
      {2021.03, "2021.03 (2021r3)"}, {2013.0, "2013.0"}, {2019.011, "2019.011 (2019r1.1)"},
      {2009.05, "2009.05 (2009r5)"}, {0.0, "0.0"},       {3000.0, "3000.0"}};
  for (const auto& [version, text] : cases) EXPECT_EQ(VersionText(version), text);
  // The name must lead back to the identical double, point releases included: 2010.029 goes out as
  // release 2.9 and has to return as 2010.029.
  for (double v : {2021.03, 2019.011, 2010.029, 2013.04})
    EXPECT_EQ(ParseHostVersion(ReleaseName(v)), v) << ReleaseName(v);
}

TEST(Seconds, BoundedAndFinite) {
  // Zero is refused and 86400, one day, is the last value accepted. "nan" and "inf" are listed
  // because common number parsers accept them, and "3s" because such parsers stop quietly at the
  // first letter.
  const std::pair<const char*, bool> cases[] = {{"3", true},
                                                {"0.5", true},
                                                {"86400", true},
                                                {"1e17", false},
                                                // clang-format off
                                                {"86401", false}, {"0", false},  {"-1", false},   {"nan", false},
                                                {"inf", false},   {"3s", false}, {"", false}};
  // clang-format on
  for (const auto& [text, good] : cases) EXPECT_EQ(ParseSeconds(text).has_value(), good) << text;
}

struct WordsCase {
  std::vector<std::string> words;
  std::string problem;  // a part of it; empty: accepted
};

TEST(Arguments, AsUsersWriteThem) {
  // The accepted cases come first, covering values joined by "=" or given as the next word, and
  // format names in any case. Among the refused ones are options that are fine alone but not
  // together: html needs its output folder, and --probe needs html.
  const WordsCase cases[] = {
      {{"--format=JSON", "p.so"}, ""},
      {{"--format", "Markdown", "p.so"}, ""},
      {{"--host-version=2021r3", "--timeout=2.5", "p.so"}, ""},
      {{"--", "-odd-name.so"}, ""},
      {{"--diff", "2021r2", "2021r3", "p.so"}, ""},
      {{"--diff=2021.02,2021.03", "--format=json", "p.so"}, ""},
      {{"--format", "html", "--out", "dir", "--probe", "--help-text", "h.txt", "p.so"}, ""},
      {{"--format=yaml", "p.so"}, "--format takes"},
      {{"--frobnicate", "p.so"}, "unknown option: --frobnicate"},
      {{"--host-version", "2021.3", "p.so"}, "ambiguous"},
      {{"--timeout=1e17", "p.so"}, "--timeout takes"},
      {{"a.so", "b.so"}, "more than one plugin"},
      {{"--host-version"}, "--host-version takes"},
      {{}, "no plugin given"},
      {{"--format=html", "p.so"}, "go together"},
      {{"--probe", "p.so"}, "--probe goes with --format html"},
      {{"--help-text=h.txt", "p.so"}, "--help-text goes with"},
      {{"--runtime=yes", "p.so"}, "takes no value"},
      {{"--diff", "2021r2", "p.so"}, "--diff"},
  };
  for (const WordsCase& c : cases) {
    std::string joined;
    for (const std::string& w : c.words) joined += w + " ";
    SCOPED_TRACE(joined);
    const Parsed parsed = ParseArguments(c.words);
    // An empty expectation needs its own branch: searching for an empty string succeeds in any
    // text, so the other check would let every problem pass.
    if (c.problem.empty())
      EXPECT_EQ(parsed.problem, "");
    else
      EXPECT_NE(parsed.problem.find(c.problem), std::string::npos) << parsed.problem;
  }
}

TEST(Arguments, ValuesLandWhereTheySay) {
  const Parsed p =
      ParseArguments({"--format=JSON", "--diff=2021r2,2021.03", "--timeout", "4", "--", "--x.so"});
  // The settings are worth checking only if the words were accepted, so a problem ends the test
  // here.
  ASSERT_EQ(p.problem, "");
  EXPECT_EQ(p.settings.format, Format::kJson);
  EXPECT_TRUE(p.settings.diff);
  // The two ends of the range were given in different notations and must both arrive as host
  // doubles.
  EXPECT_EQ(p.settings.diffFrom, 2021.02);
  EXPECT_EQ(p.settings.diffTo, 2021.03);
  EXPECT_EQ(p.settings.timeout, 4);
  // After "--" a word is a path even if it begins with dashes.
  EXPECT_EQ(p.settings.path, "--x.so");
  // Help and version are asked for without naming a plugin, and their settings must be there all
  // the same.
  EXPECT_TRUE(ParseArguments({"--help"}).settings.showHelp);
  EXPECT_TRUE(ParseArguments({"--version"}).settings.showVersion);
}

// A release that no host had is said to be unknown, naming the newest one
// the inspector knows; a known one is not.
TEST(HostVersions, AReleaseNoHostHadIsSaidToBeUnknown) {
  for (const char* unknown : {"2099r1", "2021r99", "2021r4"}) {
    // The parser judges only the form, so these releases parse and can be dereferenced; whether a
    // host ever had them is decided here. 2021r4 is the close case, one past the newest known.
    const std::string warning = UnknownReleaseWarning(*ParseHostVersion(unknown));
    // The warning is given just the double, so finding the user's own spelling in it shows that
    // the release was rebuilt correctly.
    EXPECT_NE(warning.find(std::string("host version ") + unknown +
                           " is no release this inspector knows"),
              std::string::npos)
        << warning;
    EXPECT_NE(warning.find("the newest it knows is 2021.03 (2021r3)"), std::string::npos)
        << warning;
  }
  for (const char* known : {"2021r3", "2012.0", "2019r1.1"})
    EXPECT_EQ(UnknownReleaseWarning(*ParseHostVersion(known)), "") << known;
  EXPECT_EQ(UsageText().find("each in a child of its own"),
            std::string::npos);  // the probe does not
}

}  // namespace
}  // namespace inspector
