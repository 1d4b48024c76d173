// Host strings built by the linked sources in the simulated host: the entry
// points chosen per host version, encoding narrowing, refused input, and the
// library's own UTF-32 conversion.
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "hostvalues/hostvalues.h"
#include "tests/unit/host_values_fixture.h"

using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::Built;
using testsupport::Handle;

namespace {

// Every test here inherits the fixture's set-up: debugging is on, and the host checks at the end
// for leaks and misuse. A result that never goes through Take would therefore fail its test even
// if its other expectations held.
class HostStrings : public testsupport::HostValuesTest {};

constexpr std::uint32_t kUTF16 = nstext::kEncodingUTF16;
constexpr std::uint32_t kUTF32 = nstext::kEncodingUTF32;
constexpr std::uint32_t kUTF8 = nstext::kEncodingUTF8;
constexpr std::uint32_t kASCII = nstext::kEncodingASCII;

// Gives an empty string when times is zero or less, since the loop body then never runs.
std::string Repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// --- UTF-16 ---------------------------------------------------------------

TEST_F(HostStrings, Utf16TakesThreeHostCallsFrom2012AndFourBefore) {
  // Two UTF-16 units, low byte first. The zero bytes are data, so the length has to travel as a
  // byte count, 4, and cannot be found by looking for a terminator.
  const char utf16[] = {'A', 0, '\xE9', 0};  // "Aé"
  // 2012.0 is the first version to take the one-step build, and 2011.04 lies below that limit.
  for (double version : {2012.0, 2011.04}) {
    SCOPED_TRACE(version);
    Begin(version);
    nstext::REALstring result =
        host.run([&] { return nstext::REALBuildUnicodeString(utf16, 4, kUTF16); });
    // Index 1 serves both versions: the second call is REALConvertString from 2012.0 and
    // REALSetStringEncoding before it, and both name the intermediate string first. The handle
    // differs from run to run, so it is read back from the journal instead of being written into
    // the expectation.
    std::string mid = FirstArgument(1);  // the intermediate UTF-16 string
    if (version >= 2012.0) {
      EXPECT_THAT(Journal(),
                  ElementsAre(R"(REALBuildStringWithEncoding("A\x00\xE9\x00", 4, 0x100))",
                              "REALConvertString(" + mid + ", 0x8000100)",
                              "REALUnlockString(" + mid + ")"));
    } else {
      EXPECT_THAT(Journal(), ElementsAre(R"(REALBuildString("A\x00\xE9\x00", 4))",
                                         "REALSetStringEncoding(" + mid + ", 0x100)",
                                         "REALConvertString(" + mid + ", 0x8000100)",
                                         "REALUnlockString(" + mid + ")"));
    }
    // The caller gets the converted string, not the intermediate one, which was unlocked in the
    // last call. Take then gives back the one reference that is left.
    EXPECT_NE(mid, Handle(result));
    EXPECT_EQ(Take(result), (Built{"A\xC3\xA9", kUTF8}));
    EXPECT_THAT(host.log(), IsEmpty());
  }
}

// A host that cannot build or convert: null, the intermediate released, and
// the trace only where the host failed the pre-2012 build.
TEST_F(HostStrings, Utf16WhenTheHostAnswersNull) {
  // Each row names the one entry point that answers null, the calls expected up to the end of the
  // attempt and the lines expected in the log. In the two conversion rows REALUnlockString still
  // follows the failure, because the intermediate string exists by then and would otherwise leak.
  struct Case {
    double version;
    const char* failing;
    std::vector<std::string> calls;
    std::vector<std::string> lines;
  } cases[] = {
      {2011.04,
       "REALBuildString",
       {"REALBuildString"},
       {"QZV Debug: Out of memory in REALBuildUnicodeStringUTF16."}},
      {2012.0, "REALBuildStringWithEncoding", {"REALBuildStringWithEncoding"}, {}},
      {2011.04,
       "REALConvertString",
       {"REALBuildString", "REALSetStringEncoding", "REALConvertString", "REALUnlockString"},
       {}},
      {2012.0,
       "REALConvertString",
       {"REALBuildStringWithEncoding", "REALConvertString", "REALUnlockString"},
       {}},
  };
  const char utf16[] = {'A', 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.failing) + " on " + std::to_string(c.version));
    Begin(c.version);
    // Set after Begin and just before the call, so the failure covers this build alone.
    host.values().failStringEntry(c.failing);
    EXPECT_EQ(host.run([&] { return nstext::REALBuildUnicodeString(utf16, 2, kUTF16); }), nullptr);
    // Begin resets only the version, the calls and the log. Without this line the next row would
    // start with the previous row's entry point still failing.
    host.values().clearFailingStringEntries();
    EXPECT_EQ(host.callNames(), c.calls);
    EXPECT_EQ(host.log(), c.lines);
  }
}

// --- encodings --------------------------------------------------------------

// Each case runs with the debug switch on and off: the switch changes the
// lines, never the string.
TEST_F(HostStrings, EncodingTableAndAsciiNarrowing) {
  // The rows for 0x0500, 0x0000, 0x0201 and 0xFFFF show the narrowing: if every byte is below 0x80
  // the string is built as ASCII, otherwise it keeps its declared encoding. 0x7F is the last byte
  // that narrows and 0x80 the first that does not. Text declared ASCII stays ASCII even with high
  // bytes and only earns a line. An unknown encoding is passed on unchanged, and its line prints
  // the number in decimal: 0x1234 becomes 4660.
  struct Case {
    std::uint32_t declared;
    const char* text;
    std::uint32_t built;
    const char* line;  // with the switch on, or null
  } cases[] = {
      {0x0500, "plain", kASCII, nullptr},
      {0x0000, "plain", kASCII, nullptr},
      {0x0201, "plain", kASCII, nullptr},
      {0xFFFF, "plain", kASCII, nullptr},
      {0x0500, "\x7F", kASCII, nullptr},
      {0x0500, "caf\xE9", 0x0500, nullptr},
      {0x0000, "caf\xE9", 0x0000, nullptr},
      {0x0201, "caf\xE9", 0x0201, nullptr},
      {0xFFFF, "caf\xE9", 0xFFFF, nullptr},
      {0x0500, "\x80", 0x0500, nullptr},
      {kASCII, "plain", kASCII, nullptr},
      {kASCII, "caf\xE9 \xFF", kASCII, "QZV Debug: Error: text is not ascii caf\xE9 \xFF"},
      {kUTF8, "caf\xC3\xA9", kUTF8, nullptr},
      {0x1234, "plain", 0x1234, "QZV Debug: Unknown encoding in REALBuildUnicodeString 4660"},
      {0x0100'0000, "\xE9", 0x0100'0000,
       "QZV Debug: Unknown encoding in REALBuildUnicodeString 16777216"},
  };
  for (const Case& c : cases) {
    for (bool debugging : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << hostsim::hex(c.declared) << " " << c.text << (debugging ? " debugging" : ""));
      Begin(2021.03);
      // Begin leaves the switch alone, so it has to be set on each pass; otherwise the value of
      // the previous pass would carry over.
      nstext::SetDebugging(debugging);
      nstext::REALstring result = host.run([&] { return nstext::CString2RB(c.text, c.declared); });
      // One call is enough for every row because the encoding is settled before the host is asked;
      // nothing is retagged or converted afterwards.
      EXPECT_THAT(host.callNames(), ElementsAre("REALBuildStringWithEncoding"));
      EXPECT_EQ(Take(result), (Built{c.text, c.built}));
      std::vector<std::string> lines;
      if (debugging && c.line) lines.push_back(c.line);
      EXPECT_EQ(host.log(), lines);
    }
  }
}

TEST_F(HostStrings, Before2012TheStringIsBuiltThenTagged) {
  Begin(2011.04);
  // The text has no high bytes, so it is narrowed before the build, and the tag that follows is
  // already 0x600, the value Take compares with kASCII below.
  nstext::REALstring result =
      host.run([&] { return nstext::CString2RB("plain", nstext::kEncodingWindowsLatin1); });
  EXPECT_THAT(Journal(), ElementsAre(R"(REALBuildString("plain", 5))",
                                     "REALSetStringEncoding(" + Handle(result) + ", 0x600)"));
  EXPECT_EQ(Take(result), (Built{"plain", kASCII}));

  // A null from the host is passed on silently and not tagged.
  Begin(2011.04);
  // Debugging is on here, so the empty log below means that this path has no message of its own,
  // unlike the UTF-16 build before 2012, which reports the same failure.
  host.values().failStringEntry("REALBuildString");
  EXPECT_EQ(host.run([] { return nstext::CString2RB("plain", kUTF8); }), nullptr);
  host.values().clearFailingStringEntries();
  EXPECT_THAT(host.callNames(), ElementsAre("REALBuildString"));
  EXPECT_THAT(host.log(), IsEmpty());
}

TEST_F(HostStrings, NoTextNoCountNoHostCall) {
  // Some counts in the table run far past these five bytes, so those rows depend on the call being
  // refused before any data is read.
  const char buffer[] = "abcd";
  // The rows separate silent refusals from reported ones. 2147483648 is one more than a signed
  // 32-bit integer holds: REALBuildUnicodeString reports it, while the UTF-16 and UTF-32 functions
  // called directly answer null without a line. CString2RB gives its warning about UTF-16 and
  // UTF-32 even for null text, but says nothing about null or empty text in UTF-8.
  struct Case {
    const char* name;
    // A plain function pointer takes only lambdas without captures, which is why the buffer comes
    // in as an argument.
    nstext::REALstring (*build)(const char* buffer);
    const char* line;  // with the switch on, or null
  } cases[] = {
      {"null text", [](const char*) { return nstext::CString2RB(nullptr, kUTF8); }, nullptr},
      {"empty text", [](const char*) { return nstext::CString2RB("", kUTF8); }, nullptr},
      {"empty ASCII", [](const char*) { return nstext::CString2RB("", kASCII); }, nullptr},
      {"null UTF-16 text", [](const char*) { return nstext::CString2RB(nullptr, kUTF16); },
       "QZV Debug: Error: kREALTextEncodingUTF16 not useful for CString2RB!"},
      {"null UTF-32 text", [](const char*) { return nstext::CString2RB(nullptr, kUTF32); },
       "QZV Debug: Error: kREALTextEncodingUTF32 not useful for CString2RB!"},
      {"null data", [](const char*) { return nstext::REALBuildUnicodeString(nullptr, 4, kUTF8); },
       nullptr},
      {"count 0", [](const char* b) { return nstext::REALBuildUnicodeString(b, 0, kUTF8); },
       nullptr},
      {"count -1", [](const char* b) { return nstext::REALBuildUnicodeString(b, -1, kUTF16); },
       nullptr},
      {"smallest count",
       [](const char* b) { return nstext::REALBuildUnicodeString(b, INT64_MIN, kUTF8); }, nullptr},
      {"count 2147483648",
       [](const char* b) { return nstext::REALBuildUnicodeString(b, 2147483648LL, kUTF8); },
       "QZV Debug: Count too big for REALBuildUnicodeString."},
      {"largest count UTF-32",
       [](const char* b) { return nstext::REALBuildUnicodeString(b, INT64_MAX, kUTF32); },
       "QZV Debug: Count too big for REALBuildUnicodeString."},
      {"UTF-16 null data",
       [](const char*) { return nstext::REALBuildUnicodeStringUTF16(nullptr, 4); }, nullptr},
      {"UTF-16 count beyond 32 bits",
       [](const char* b) { return nstext::REALBuildUnicodeStringUTF16(b, 2147483648ULL); },
       nullptr},
      {"UTF-32 null data",
       [](const char*) { return nstext::REALBuildUnicodeStringUTF32(nullptr, 4); }, nullptr},
      {"UTF-32 count beyond 32 bits",
       [](const char* b) { return nstext::REALBuildUnicodeStringUTF32(b, 1ULL << 40); }, nullptr},
  };
  for (const Case& c : cases) {
    // One version on each side of 2012.0, to show that the refusal comes before the choice of
    // entry points.
    for (double version : {2021.03, 2011.04}) {
      for (bool debugging : {true, false}) {
        SCOPED_TRACE(testing::Message()
                     << c.name << " " << version << (debugging ? " debugging" : ""));
        Begin(version);
        nstext::SetDebugging(debugging);
        EXPECT_EQ(host.run([&] { return c.build(buffer); }), nullptr);
        // An empty call list proves that the null came from the library itself and was not an
        // answer of the host.
        EXPECT_THAT(host.calls(), IsEmpty());
        std::vector<std::string> lines;
        if (debugging && c.line) lines.push_back(c.line);
        EXPECT_EQ(host.log(), lines);
      }
    }
  }
}

// 2147483647 bytes are accepted and handed on without the library reading
// them: on these paths nothing is scanned or converted by the library, and
// the host is told to copy no more than the four bytes that exist, so no
// byte beyond the buffer is ever read.
TEST_F(HostStrings, LargestCountIsPassedOn) {
  // The limit is set once, because Begin does not touch it and it has to hold for every build in
  // this test.
  host.values().limitCopies(4);
  const char buffer[] = "abcd";
  for (std::uint32_t encoding : {kUTF8, kASCII}) {
    SCOPED_TRACE(hostsim::hex(encoding));
    Begin(2021.03);
    // 2147483647 is the largest signed 32-bit value, and the table of refused counts starts one
    // above it. A library scan of that length would run off the five-byte array.
    nstext::REALstring result =
        host.run([&] { return nstext::REALBuildUnicodeString(buffer, 2147483647LL, encoding); });
    // The journal shows two different things: the text is the four bytes the host copied, the
    // number is the count exactly as the library passed it.
    EXPECT_THAT(Journal(), ElementsAre(R"(REALBuildStringWithEncoding("abcd", 2147483647, )" +
                                       hostsim::hex(encoding) + ")"));
    EXPECT_EQ(Take(result), (Built{"abcd", encoding}));

    Begin(2011.04);
    result =
        host.run([&] { return nstext::REALBuildUnicodeString(buffer, 2147483647LL, encoding); });
    EXPECT_THAT(Journal(), ElementsAre(R"(REALBuildString("abcd", 2147483647))",
                                       "REALSetStringEncoding(" + Handle(result) + ", " +
                                           hostsim::hex(encoding) + ")"));
    EXPECT_EQ(Take(result), (Built{"abcd", encoding}));
    EXPECT_THAT(host.log(), IsEmpty());
  }

  // UTF-16 from 2012.0 and UTF-32 from 2013.0 go to the host unread as well.
  for (std::uint32_t encoding : {kUTF16, kUTF32}) {
    SCOPED_TRACE(hostsim::hex(encoding));
    // At 2013.0 both encodings go straight to the host; at 2012.0 UTF-32 would still be converted
    // by the library, which would read the whole claimed length.
    Begin(2013.0);
    nstext::REALstring result =
        host.run([&] { return nstext::REALBuildUnicodeString(buffer, 2147483647LL, encoding); });
    std::string mid = FirstArgument(1);
    EXPECT_THAT(Journal(), ElementsAre(R"(REALBuildStringWithEncoding("abcd", 2147483647, )" +
                                           hostsim::hex(encoding) + ")",
                                       "REALConvertString(" + mid + ", 0x8000100)",
                                       "REALUnlockString(" + mid + ")"));
    // Only the existence of a result is checked, not its content. Take is still needed, since it
    // releases the string before the leak check.
    ASSERT_TRUE(Take(result).has_value());
  }
}

// Zero-terminated text cannot hold UTF-16 or UTF-32; CString2RB warns and
// converts the bytes before the first zero all the same.
TEST_F(HostStrings, UnicodeThroughCString2RBWarnsAndStillConverts) {
  Begin(2021.03);
  // The bytes 0x41 and 0x42 form one unit, low byte first: 0x4241, which is E4 89 81 in UTF-8.
  nstext::REALstring result = host.run([] { return nstext::CString2RB("AB", kUTF16); });
  EXPECT_EQ(Take(result), (Built{"\xE4\x89\x81", kUTF8}));  // U+4241
  EXPECT_THAT(host.log(),
              ElementsAre("QZV Debug: Error: kREALTextEncodingUTF16 not useful for CString2RB!"));

  Begin(2012.0);
  // Below 2013.0 the library converts, and three bytes hold no whole code point. The outcome is an
  // empty string in UTF-8, not the null that empty text gives.
  result = host.run([] { return nstext::CString2RB("A\x01\x01", kUTF32); });  // 3 bytes
  EXPECT_EQ(Take(result), (Built{"", kUTF8}));
  EXPECT_THAT(host.log(),
              ElementsAre("QZV Debug: Error: kREALTextEncodingUTF32 not useful for CString2RB!"));
}

// --- UTF-32 -----------------------------------------------------------------

struct Utf32Case {
  // The units are what the library's own conversion must produce, and the UTF-8 text is what the
  // host makes of them afterwards. Two tests share the table, one for each stage.
  std::vector<std::uint32_t> input;
  std::vector<std::uint16_t> units;
  std::string utf8;
};

// Above 0xFFFF a code point becomes a pair: 0x1F600 less 0x10000 is 0xF600, whose upper ten bits
// 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00. Lone surrogates, 0xD800 to 0xDFFF, vanish
// without a unit, while values above 0x10FFFF turn into 0xFFFD. The last text is split before the
// B because a hexadecimal escape would otherwise swallow that letter as another digit.
const Utf32Case kUtf32Cases[] = {
    {{0x41}, {0x0041}, "A"},
    {{0xFFFF}, {0xFFFF}, "\xEF\xBF\xBF"},
    {{0xD7FF}, {0xD7FF}, "\xED\x9F\xBF"},
    {{0xE000}, {0xE000}, "\xEE\x80\x80"},
    {{0x10000}, {0xD800, 0xDC00}, "\xF0\x90\x80\x80"},
    {{0x10FFFF}, {0xDBFF, 0xDFFF}, "\xF4\x8F\xBF\xBF"},
    {{0xD800}, {}, ""},
    {{0xDFFF}, {}, ""},
    {{0x110000}, {0xFFFD}, "\xEF\xBF\xBD"},
    {{0xFFFFFFFF}, {0xFFFD}, "\xEF\xBF\xBD"},
    {{0x41, 0xDBFF, 0x1F600, 0x110000, 0x42},
     {0x41, 0xD83D, 0xDE00, 0xFFFD, 0x42},
     "A\xF0\x9F\x98\x80\xEF\xBF\xBD"
     "B"},
};

TEST(ConvertUTF32ToUTF16, ConversionTable) {
  for (const Utf32Case& c : kUtf32Cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    // Two units for each code point is the most the conversion can write; the two extra ones hold
    // the terminator and one untouched marker. For 0x10FFFF that is four units: the pair, the zero
    // and 0xAAAA.
    std::vector<std::uint16_t> target(2 * c.input.size() + 2, 0xAAAA);
    std::uint64_t written =
        nstext::ConvertUTF32ToUTF16(c.input.data(), c.input.size(), target.data());
    // Has to be an ASSERT, because the lines below use this count as an index into target.
    ASSERT_EQ(written, c.units.size());
    EXPECT_EQ(std::vector<std::uint16_t>(target.begin(), target.begin() + written), c.units);
    EXPECT_EQ(target[written], 0u);           // the terminating zero unit
    EXPECT_EQ(target[written + 1], 0xAAAAu);  // and nothing after it
  }
}

// Before 2013.0 the library converts, and the host receives UTF-16 of twice
// the units' count in bytes; from 2013.0 the host receives the UTF-32 bytes.
TEST_F(HostStrings, Utf32ConvertedByTheLibraryBefore2013) {
  for (const Utf32Case& c : kUtf32Cases) {
    SCOPED_TRACE(testing::PrintToString(c.input));
    // 2012.5 lies between the two limits: the host already builds in one step, but UTF-32 is still
    // the library's work.
    Begin(2012.5);
    nstext::REALstring result = host.run(
        [&] { return nstext::REALBuildUnicodeString(c.input.data(), 4 * c.input.size(), kUTF32); });
    ASSERT_EQ(host.callNames(),
              (std::vector<std::string>{"REALBuildStringWithEncoding", "REALConvertString",
                                        "REALUnlockString"}));
    // The count is in bytes and leaves out the terminating zero. The mixed row has five units and
    // so ends in ", 10, 0x100"; a lone surrogate ends in ", 0, 0x100", so the host is called even
    // with nothing left to build.
    EXPECT_THAT(host.calls()[0].args,
                testing::EndsWith(", " + std::to_string(2 * c.units.size()) + ", 0x100"));
    EXPECT_EQ(Take(result), (Built{c.utf8, kUTF8}));
  }

  // In memory 0x0001F600 is 00 F6 01 00, low byte first, which is the text the journal shows when
  // the bytes go to the host unconverted.
  const std::uint32_t smile = 0x1F600;
  Begin(2013.0);
  nstext::REALstring result =
      host.run([&] { return nstext::REALBuildUnicodeString(&smile, 4, kUTF32); });
  std::string mid = FirstArgument(1);
  EXPECT_THAT(
      Journal(),
      ElementsAre(R"(REALBuildStringWithEncoding("\x00\xF6\x01\x00", 4, 0xC000100))",
                  "REALConvertString(" + mid + ", 0x8000100)", "REALUnlockString(" + mid + ")"));
  EXPECT_EQ(Take(result), (Built{"\xF0\x9F\x98\x80", kUTF8}));
}

// Trailing bytes short of a code point are ignored, whatever the alignment
// of the buffer.
TEST_F(HostStrings, Utf32TrailingBytesAreIgnored) {
  // The leading 0xEE only shifts the data to an odd address; it must never show up in a result.
  // From there come one whole code point, 0x41, and three bytes of a second. A count of 7
  // therefore still gives just "A".
  alignas(4) const unsigned char bytes[] = {0xEE, 0x41, 0, 0, 0, 0x42, 0, 0};
  struct Case {
    const unsigned char* data;
    std::int64_t count;
    const char* utf8;
    const char* build;
  } cases[] = {
      {bytes + 1, 1, "", R"("", 0, 0x100)"},       {bytes + 1, 2, "", R"("", 0, 0x100)"},
      {bytes + 1, 3, "", R"("", 0, 0x100)"},       {bytes + 1, 4, "A", R"("A\x00", 2, 0x100)"},
      {bytes + 1, 7, "A", R"("A\x00", 2, 0x100)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Begin(2012.0);
    nstext::REALstring result =
        host.run([&] { return nstext::REALBuildUnicodeString(c.data, c.count, kUTF32); });
    ASSERT_FALSE(host.calls().empty());
    EXPECT_EQ(host.calls()[0], (hostsim::Call{"REALBuildStringWithEncoding", c.build}));
    EXPECT_EQ(Take(result), (Built{c.utf8, kUTF8}));
  }
}

// 199 code points above 0xFFFF fill the stack buffer to its last unit; 200
// go into a block. Both come out whole.
TEST_F(HostStrings, Utf32AtTheStackBufferBoundary) {
  // Each code point takes two units, so 199 need 398 and 200 need 400, with the terminating zero
  // on top.
  for (int count : {199, 200, 1000}) {
    SCOPED_TRACE(count);
    std::vector<std::uint32_t> text(static_cast<std::size_t>(count), 0x1F600);
    // A last code point unlike the others makes a lost or overwritten tail visible in the content.
    text.back() = 0x10FFFF;
    Begin(2011.04);
    nstext::REALstring result = host.run(
        [&] { return nstext::REALBuildUnicodeString(text.data(), 4 * text.size(), kUTF32); });
    ASSERT_FALSE(host.calls().empty());
    // Before 2012 REALBuildString takes no encoding, so the count ends the arguments. Two units of
    // two bytes make four bytes for each code point: 796 for 199.
    EXPECT_THAT(host.calls()[0].args, testing::EndsWith(", " + std::to_string(4 * count)));
    EXPECT_EQ(Take(result),
              (Built{Repeat("\xF0\x9F\x98\x80", count - 1) + "\xF4\x8F\xBF\xBF", kUTF8}));
  }
}

}  // namespace
