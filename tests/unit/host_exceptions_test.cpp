// Host exceptions raised by the linked sources in the simulated host: the
// exact raise sequence, the class fallback, the translation of standard
// exceptions, and the guard that keeps every thrown value from the host.
#include <any>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "hostvalues/guard.h"
#include "hostvalues/hostvalues.h"
#include "tests/unit/host_values_fixture.h"

using hostsim::Raised;
using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::Handle;

namespace {

// Adds nothing to the base fixture and only gives the plain tests a suite name. The parameterized
// translation tests need a class of their own, because each row of their table becomes a separate
// test.
class HostExceptions : public testsupport::HostValuesTest {};

// The order is part of the contract: the message string is built first, both properties are set
// before the raise, and the two references are dropped only after it, object before string. An
// added, missing or moved host call fails this test.
TEST_F(HostExceptions, RaiseMakesExactlyThisSequence) {
  Begin(2021.03);
  host.run([] {
    nstext::RaiseHostException("PlatformNotSupportedException", "NSView class is Mac only.");
  });
  // Handles differ from run to run, so they are read back from the recorded calls. Call 2 is the
  // first property call and names the object; call 6, the last, unlocks the message string. An
  // extra call earlier in the sequence would shift both indexes.
  std::string object = FirstArgument(2);
  std::string message = FirstArgument(6);
  EXPECT_THAT(
      Journal(),
      ElementsAre(
          R"(REALBuildStringWithEncoding("NSView class is Mac only.", 25, 0x8000100))",
          R"(PluginNewInstance("PlatformNotSupportedException"))",
          "REALSetPropValueString(" + object + R"(, "Message", "NSView class is Mac only."))",
          "REALSetPropValueInteger(" + object + R"(, "ErrorNumber", 0))",
          "RuntimeRaiseException(" + object + ")", "REALUnlockObject(" + object + ")",
          "REALUnlockString(" + message + ")"));
  EXPECT_EQ(host.values().pendingException(),
            (Raised{"PlatformNotSupportedException", "NSView class is Mac only.", 0}));
  EXPECT_EQ(host.values().raisedCount(), 1);
  EXPECT_THAT(host.log(), IsEmpty());
}

// One more call than an ordinary raise, eight instead of seven: the first PluginNewInstance fails
// and a second one asks for RuntimeException. The message string is built once and serves both
// attempts.
TEST_F(HostExceptions, UnknownClassFallsBackToRuntimeException) {
  host.values().forgetClass("PlatformNotSupportedException");
  Begin(2021.03);
  host.run([] { nstext::RaiseHostException("PlatformNotSupportedException", "Mac only"); });
  EXPECT_THAT(host.callNames(),
              ElementsAre("REALBuildStringWithEncoding", "PluginNewInstance", "PluginNewInstance",
                          "REALSetPropValueString", "REALSetPropValueInteger",
                          "RuntimeRaiseException", "REALUnlockObject", "REALUnlockString"));
  EXPECT_EQ(host.calls()[2].args, R"("RuntimeException")");
  EXPECT_EQ(host.values().pendingException(), (Raised{"RuntimeException", "Mac only", 0}));
}

// With both classes gone there is no object to fill, raise or unlock, but the string already built
// must still be released. That release is call 3, after the build at 0 and the two failed attempts
// at 1 and 2.
TEST_F(HostExceptions, HostWithoutEitherClassRaisesNothing) {
  host.values().forgetClass("UnsupportedOperationException");
  host.values().forgetClass("RuntimeException");
  Begin(2021.03);
  host.run([] { nstext::RaiseHostException("UnsupportedOperationException", "Cocoa only"); });
  EXPECT_THAT(Journal(), ElementsAre(R"(REALBuildStringWithEncoding("Cocoa only", 10, 0x8000100))",
                                     R"(PluginNewInstance("UnsupportedOperationException"))",
                                     R"(PluginNewInstance("RuntimeException"))",
                                     "REALUnlockString(" + FirstArgument(3) + ")"));
  EXPECT_EQ(host.values().raisedCount(), 0);
  EXPECT_FALSE(host.values().pendingException().has_value());
}

// Without text no string is built, so there is none to unlock at the end, and the Message property
// is still set, to nil. The sequence shrinks to five calls and the object handle is found at index
// 1 instead of 2.
TEST_F(HostExceptions, EmptyOrNullMessageLeavesMessageNil) {
  for (const char* text : {"", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(text ? "empty" : "null");
    Begin(2021.03);
    host.run([&] { nstext::RaiseHostException("OutOfBoundsException", text); });
    std::string object = FirstArgument(1);
    EXPECT_THAT(
        Journal(),
        ElementsAre(R"(PluginNewInstance("OutOfBoundsException"))",
                    "REALSetPropValueString(" + object + R"(, "Message", nil))",
                    "REALSetPropValueInteger(" + object + R"(, "ErrorNumber", 0))",
                    "RuntimeRaiseException(" + object + ")", "REALUnlockObject(" + object + ")"));
    EXPECT_EQ(host.values().pendingException(), (Raised{"OutOfBoundsException", "", 0}));
  }
}

// A null class name is never handed to the host: the raise goes straight to
// the fallback class.
TEST_F(HostExceptions, NullClassNameRaisesRuntimeException) {
  Begin(2021.03);
  host.run([] { nstext::RaiseHostException(nullptr, "Mac only"); });
  // Index 0 is the string build, so index 1 is the first class asked for. The total of seven calls
  // below confirms that no failed attempt came before or after it.
  EXPECT_EQ(host.calls()[1], (hostsim::Call{"PluginNewInstance", R"("RuntimeException")"}));
  EXPECT_EQ(host.callNames().size(), 7u);
  EXPECT_EQ(host.values().pendingException(), (Raised{"RuntimeException", "Mac only", 0}));
}

// Here the caller owns the string: the sequence holds neither a build nor an unlock of it, only
// the object is unlocked. The error number 42 also shows that the argument reaches the exception,
// where the text-only form gives 0.
TEST_F(HostExceptions, RaiseWithStringLeavesTheStringToTheCaller) {
  nstext::REALstring message = host.values().makeString("Mac only");
  Begin(2021.03);
  host.run(
      [&] { nstext::RaiseHostExceptionWithString("PlatformNotSupportedException", message, 42); });
  EXPECT_THAT(host.callNames(),
              ElementsAre("PluginNewInstance", "REALSetPropValueString", "REALSetPropValueInteger",
                          "RuntimeRaiseException", "REALUnlockObject"));
  EXPECT_EQ(host.values().pendingException(),
            (Raised{"PlatformNotSupportedException", "Mac only", 42}));
  // The string must still exist after the raise; the test then gives up its own reference. An
  // unlock inside the raise would already show as a sixth call above.
  ASSERT_NE(host.values().string(message), nullptr);
  host.values().release(message);
}

// --- translation ----------------------------------------------------------

struct NamedBadAlloc : std::bad_alloc {
  // The standard leaves the text of std::bad_alloc to the library, so a fixed text lets the table
  // spell out the whole expected message.
  const char* what() const noexcept override { return "bad allocation"; }
};
// An empty what() must drop the colon as well: "C++ Exception." and not "C++ Exception: ".
struct Silent : std::exception {
  const char* what() const noexcept override { return ""; }
};
// A null what() has to be checked before it is used as text; the expected result equals the one
// for an empty text.
struct Mute : std::exception {
  const char* what() const noexcept override { return nullptr; }
};
// A class derived from std::range_error, to show that translation goes by base class and not by
// exact type.
struct OwnRangeError : std::range_error {
  OwnRangeError() : std::range_error("own") {}
};

// `raise` is a plain function pointer, so the rows can use only lambdas without captures. It
// throws when the test calls it, not when the table is built.
struct TranslationCase {
  const char* name;
  void (*raise)();
  Raised expected;
};

// Takes library-defined wording from a live object, so the expected messages hold with any
// standard library. Returning a std::string copies the text before the temporary exception is
// destroyed.
std::string WhatOf(const std::exception& e) { return e.what(); }

// Several rows depend on the specific types being told apart before their bases: range_error,
// overflow_error and underflow_error are all runtime_errors, and out_of_range is a logic_error,
// yet none may end as the general "C++ Exception". bad_array_new_length and bad_any_cast go the
// other way and share the treatment of their bases, bad_alloc and bad_cast.
const TranslationCase kTranslations[] = {
    {"BadAlloc",
     [] { throw NamedBadAlloc(); },
     {"OutOfMemoryException", "Failed to allocate memory: bad allocation", 0}},
    {"BadArrayNewLength",
     [] { throw std::bad_array_new_length(); },
     {"OutOfMemoryException", "Failed to allocate memory: " + WhatOf(std::bad_array_new_length()),
      0}},
    {"RangeError",
     [] { throw std::range_error("value 300 of 255"); },
     {"OutOfBoundsException", "C++ reports range error: value 300 of 255", 0}},
    {"DerivedRangeError",
     [] { throw OwnRangeError(); },
     {"OutOfBoundsException", "C++ reports range error: own", 0}},
    {"EmptyRangeError",
     [] { throw std::range_error(""); },
     {"OutOfBoundsException", "C++ reports range error.", 0}},
    {"OutOfRange",
     [] { throw std::out_of_range("index 7"); },
     {"OutOfBoundsException", "C++ reports range error: index 7", 0}},
    {"OverflowError",
     [] { throw std::overflow_error("sum"); },
     {"OutOfBoundsException", "C++ reports overflow error: sum", 0}},
    {"UnderflowError",
     [] { throw std::underflow_error("tiny"); },
     {"OutOfBoundsException", "C++ reports underflow error: tiny", 0}},
    {"BadCast",
     [] { throw std::bad_cast(); },
     {"IllegalCastException", "C++ Illegal Cast Exception: " + WhatOf(std::bad_cast()), 0}},
    {"BadAnyCast",
     [] { (void)std::any_cast<int>(std::any(std::string("text"))); },
     {"IllegalCastException", "C++ Illegal Cast Exception: " + WhatOf(std::bad_any_cast()), 0}},
    {"EmptyWhat", [] { throw Silent(); }, {"RuntimeException", "C++ Exception.", 0}},
    {"NullWhat", [] { throw Mute(); }, {"RuntimeException", "C++ Exception.", 0}},
    {"RuntimeError",
     [] { throw std::runtime_error("boom"); },
     {"RuntimeException", "C++ Exception: boom", 0}},
    {"LogicError",
     [] { throw std::invalid_argument("bad flag"); },
     {"RuntimeException", "C++ Exception: bad flag", 0}},
    {"Integer",
     [] { throw 7; },
     {"RuntimeException", "Sorry, but there was an unnamed C++ Exception.", 0}},
};

// The host fixture is not itself parameterized, so the parameter interface is mixed in beside it.
class Translation : public testsupport::HostValuesTest,
                    public testing::WithParamInterface<TranslationCase> {};

// Thrown inside the guard, each case becomes one pending host exception and
// the guard's neutral result; with the switch on, only an unnamed exception
// leaves a trace line.
TEST_P(Translation, GuardRaisesTheMatchingHostException) {
  const TranslationCase& c = GetParam();
  // rfind with position 0 can match only at the start, which makes this a prefix test. Of the
  // table's rows only Integer passes it, as an int has no what() to quote.
  const bool unnamed = c.expected.message.rfind("Sorry", 0) == 0;
  for (bool debugging : {true, false}) {
    SCOPED_TRACE(debugging ? "debugging" : "quiet");
    Begin(2021.03);
    nstext::SetDebugging(debugging);
    // The explicit return type fixes what the guard has to return after a throw: a null string.
    // The makeString line is never reached, since every row's `raise` throws.
    nstext::REALstring result = host.run([&] {
      return nstext::GuardHostCall([&]() -> nstext::REALstring {
        c.raise();
        return host.values().makeString("not reached");
      });
    });
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(host.values().pendingException(), c.expected);
    // Every expected message is non-empty, so call 0 builds the string and call 1 asks for the
    // class. Checking call 1 proves the matching class was requested directly, not reached through
    // the fallback.
    EXPECT_EQ(host.calls()[1],
              (hostsim::Call{"PluginNewInstance", "\"" + c.expected.className + "\""}));
    // The list stays empty unless both conditions hold, so the comparison also demands a silent
    // log for named exceptions and for the quiet pass.
    std::vector<std::string> lines;
    if (debugging && unnamed) lines.push_back("QZV Debug: Unnamed C++ Exception.");
    EXPECT_EQ(host.log(), lines);
  }
}

INSTANTIATE_TEST_SUITE_P(All, Translation, testing::ValuesIn(kTranslations),
                         [](const testing::TestParamInfo<TranslationCase>& c) {
                           // The row name becomes the last part of the test name, so it must be
                           // unique and made of letters and digits, without blanks.
                           return std::string(c.param.name);
                         });

// Called directly, the translation falls back like every raise.
TEST_F(HostExceptions, TranslationFallsBackWhenTheHostLacksTheClass) {
  // Only the class changes in the fallback; the message keeps the wording chosen for a bad cast.
  host.values().forgetClass("IllegalCastException");
  Begin(2021.03);
  host.run([] { nstext::TranslateStdException(std::bad_cast()); });
  EXPECT_EQ(
      host.values().pendingException(),
      (Raised{"RuntimeException", "C++ Illegal Cast Exception: " + WhatOf(std::bad_cast()), 0}));
}

// Covers the guard with a value, with a void body that returns, and with a void body that throws.
// In the last case there is no result to inspect, so the pending exception is the only evidence.
TEST_F(HostExceptions, GuardPassesResultsThroughWhenNothingIsThrown) {
  Begin(2021.03);
  EXPECT_EQ(nstext::GuardHostCall([] { return 41 + 1; }), 42);
  int calls = 0;
  nstext::GuardHostCall([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  nstext::GuardHostCall([]() -> void { throw std::overflow_error("void body"); });
  EXPECT_EQ(host.values().pendingException(),
            (Raised{"OutOfBoundsException", "C++ reports overflow error: void body", 0}));
}

}  // namespace
