// The shipped binary's additions to the host's own text controls: which
// records reach the host on which host version, in which form (class
// extension or generated module), and what the members do when called.
#include "hostsim/extensions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "hostsim/host.h"
#include "hostsim/values.h"
#include "tests/support/env.h"

using hostsim::Access;
using hostsim::findExtensionMember;
using hostsim::Host;
using hostsim::HostControl;
using hostsim::Registration;
using testsupport::PluginPath;
using testsupport::ScopedEnv;
using Lines = std::vector<std::string>;

namespace {

// Second trace line of a call that answers nil: the result as sixteen digits, all zero. It follows
// the line that carries the member's label, so the expected logs below list the label first.
const char* const kNil = "QZV Debug: result 0000000000000000";

// "class extension X" and "module Y" for every registration of those kinds,
// in order; fails when one of them comes after the first class.
Lines Additions(const Host& host) {
  Lines out;
  // Set at the first kClass registration and not reset, so an addition at any later place in the
  // list is reported. The check is an EXPECT, so the walk goes on and the full list is still
  // returned for comparison.
  bool classSeen = false;
  for (const Registration& r : host.registrations()) {
    if (r.kind == Registration::kClass) classSeen = true;
    if (r.kind != Registration::kClassExtension && r.kind != Registration::kModule) continue;
    EXPECT_FALSE(classSeen) << r.name << " registered after a class";
    out.push_back((r.kind == Registration::kModule ? "module " : "class extension ") + r.name);
  }
  return out;
}

Lines Extensions(std::initializer_list<const char*> names) {
  Lines out;
  for (const char* n : names) out.push_back(std::string("class extension ") + n);
  return out;
}

Lines Modules(std::initializer_list<const char*> names) {
  Lines out;
  // A module is registered under a name of its own: TextArea becomes "module
  // TextAreaNSTextExtensionQZV", while a class extension keeps the bare class name.
  for (const char* n : names) out.push_back(std::string("module ") + n + "NSTextExtensionQZV");
  return out;
}

struct GateCase {
  double version;
  Lines additions;
  friend void PrintTo(const GateCase& c, std::ostream* os) { *os << c.version; }
};

class Gates : public testing::TestWithParam<GateCase> {};

TEST_P(Gates, HandTheHostTheRecordsItsVersionOpensInOrder) {
  Host host({.version = GetParam().version});
  host.load(PluginPath());
  EXPECT_EQ(Additions(host), GetParam().additions) << GetParam().version;
}

INSTANTIATE_TEST_SUITE_P(
    HostVersions, Gates,
    testing::Values(
        GateCase{2009.04, Extensions({"Statictext"})},
        GateCase{2009.05, Extensions({"TextArea", "TextField", "Statictext"})},
        GateCase{2010.03, Extensions({"TextArea", "TextField", "Statictext"})},
        GateCase{2010.04, Extensions({"TextArea", "TextField", "Label", "Statictext"})},
        GateCase{2012.0, Extensions({"TextArea", "TextField", "Label", "Statictext"})},
        GateCase{2013.0, Modules({"TextArea", "TextField", "Label", "Statictext"})},
        GateCase{2020.01, Modules({"TextArea", "TextField", "Label", "Statictext"})},
        GateCase{2020.02, Modules({"TextArea", "TextField", "Label", "SearchField", "Statictext"})},
        GateCase{2021.02, Modules({"TextArea", "TextField", "Label", "SearchField", "Statictext"})},
        GateCase{2021.03, Modules({"DesktopTextArea", "DesktopTextField", "DesktopLabel",
                                   "DesktopSearchField", "TextArea", "TextField", "Label",
                                   "SearchField", "Statictext"})},
        GateCase{2999.0, Modules({"DesktopTextArea", "DesktopTextField", "DesktopLabel",
                                  "DesktopSearchField", "TextArea", "TextField", "Label",
                                  "SearchField", "Statictext"})},
        GateCase{3000.0, Extensions({"DesktopTextArea", "DesktopTextField", "DesktopLabel",
                                     "DesktopSearchField", "TextArea", "TextField", "Label",
                                     "SearchField", "Statictext"})}));

TEST(ExtensionModules, CarryExtensionMethodsAndTheSharedDebuggingProperty) {
  for (double version : {2013.0, 2021.03}) {
    Host host({.version = version});
    host.load(PluginPath());
    EXPECT_TRUE(host.log().empty()) << version;
    const nstext::ClassDefinition* text = host.findClass("NSTextQZV");
    ASSERT_NE(text, nullptr);
    // Counts the modules checked, since a host without any would skip the loop body and pass.
    int modules = 0;
    for (const Registration& r : host.registrations()) {
      if (r.kind != Registration::kModule) continue;
      ++modules;
      auto* module = static_cast<const nstext::ModuleDefinition*>(r.record);
      EXPECT_EQ(module->flags, 0x4u) << r.name;
      EXPECT_EQ(module->version, static_cast<std::uint32_t>(host.reportedInterfaceVersion()));
      EXPECT_EQ(module->propertyCount, 1u) << r.name;
      // Compares addresses, not contents: each module must point at the very property entry that
      // NSTextQZV lists as shared, so an equal copy fails.
      EXPECT_EQ(module->properties, text->sharedProperties) << r.name;  // the same entry
      ASSERT_NE(module->properties, nullptr);
      EXPECT_STREQ(module->properties[0].name, "Debugging");
      for (std::uint64_t i = 0; i < module->methodCount; ++i) {
        EXPECT_EQ(module->methods[i].flags, 0x210u) << r.name << " " << i;
        // Holds for the assigning RTFDataQZV too: it is declared as a separate method with an
        // "assigns" parameter, not as a setter attached to the reading one.
        EXPECT_EQ(module->methods[i].setterFunction, nullptr) << r.name << " " << i;
      }
    }
    EXPECT_GT(modules, 0) << version;
  }
}

TEST(ExtensionModules, TextFieldAndTextAreaAsTheHostSeesThem) {
  Host host({.version = 2021.03});
  host.load(PluginPath());
  // Lists a module's declarations in record order. A missing module is reported by the EXPECT,
  // which does not stop the test, so the loop condition tests the pointer again and an empty list
  // comes back.
  auto declarations = [&](const char* name) {
    Lines out;
    const nstext::ModuleDefinition* module = host.findModule(name);
    EXPECT_NE(module, nullptr) << name;
    for (std::uint64_t i = 0; module && i < module->methodCount; ++i)
      out.push_back(module->methods[i].declaration);
    return out;
  };
  EXPECT_EQ(declarations("TextFieldNSTextExtensionQZV"),
            (Lines{"NSTextFieldQZV(extends ref as TextField) as NSTextFieldQZV",
                   "NSTextViewQZV(extends ref as TextField) as NSTextViewQZV"}));
  // The order inside the record counts as well: the assigning form of RTFDataQZV comes before the
  // reading one.
  EXPECT_EQ(declarations("DesktopTextAreaNSTextExtensionQZV"),
            (Lines{"RTFDataQZV(extends ref as DesktopTextArea, assigns value as Memoryblock)",
                   "RTFDataQZV(extends ref as DesktopTextArea) as Memoryblock",
                   "NSTextViewQZV(extends ref as DesktopTextArea) as NSTextViewQZV",
                   "NSTextFieldQZV(extends ref as DesktopTextArea) as NSTextFieldQZV"}));
  EXPECT_EQ(declarations("StatictextNSTextExtensionQZV"),
            Lines{"NSTextFieldQZV(extends ref as Statictext) as NSTextFieldQZV"});
  EXPECT_EQ(declarations("DesktopSearchFieldNSTextExtensionQZV"),
            Lines{"NSSearchFieldQZV(extends ref as DesktopSearchField) as NSSearchFieldQZV"});
}

// --- calling the members against an instance of a host control ----------------

struct AccessorCase {
  const char* hostClass;
  const char* member;
  // The name the callback traces, which need not match hostClass: Label and DesktopLabel both
  // trace GetStatictextNSTextFieldQZV.
  const char* label;
};

// RTFDataQZV is left out because reading it raises an exception; it has a test of its own below.
const AccessorCase kAccessors[] = {
    {"TextField", "NSTextFieldQZV", "GetTextFieldNSTextFieldQZV"},
    {"TextField", "NSTextViewQZV", "GetTextFieldNSTextViewQZV"},
    {"DesktopTextField", "NSTextFieldQZV", "GetTextFieldNSTextFieldQZV"},
    {"DesktopTextField", "NSTextViewQZV", "GetTextFieldNSTextViewQZV"},
    {"TextArea", "NSTextViewQZV", "GetTextAreaNSTextViewQZV"},
    {"TextArea", "NSTextFieldQZV", "GetTextAreaNSTextFieldQZV"},
    {"DesktopTextArea", "NSTextViewQZV", "GetTextAreaNSTextViewQZV"},
    {"DesktopTextArea", "NSTextFieldQZV", "GetTextAreaNSTextFieldQZV"},
    {"Statictext", "NSTextFieldQZV", "GetStatictextNSTextFieldQZV"},
    {"Label", "NSTextFieldQZV", "GetStatictextNSTextFieldQZV"},
    {"DesktopLabel", "NSTextFieldQZV", "GetStatictextNSTextFieldQZV"},
    {"SearchField", "NSSearchFieldQZV", "GetSearchFieldNSSearchFieldQZV"},
    {"DesktopSearchField", "NSSearchFieldQZV", "GetSearchFieldNSSearchFieldQZV"},
};

// Hosts that take modules and hosts that take class extensions.
class Members : public testing::TestWithParam<double> {};

TEST_P(Members, AccessorsAnswerNilAndTraceOnlyWithTheSwitchOn) {
  for (bool on : {true, false}) {
    // Set before the library is loaded and declared before the host, so it is also undone after
    // the host is gone. Each switch value gets a new host.
    ScopedEnv debug("QZVDEBUG", on ? "1" : nullptr);
    Host host({.version = GetParam()});
    host.load(PluginPath());
    for (const AccessorCase& c : kAccessors) {
      HostControl control(c.hostClass);
      // Leaves only the lines of the next call in the log, as the comparison below takes the whole
      // log.
      host.clearLog();
      nstext::REALobject result = host.run([&] { return control.read(host, c.member); });
      EXPECT_EQ(result, nullptr) << c.hostClass << "." << c.member;
      const Lines expected = on ? Lines{std::string("QZV Debug: ") + c.label, kNil} : Lines{};
      EXPECT_EQ(host.log(), expected) << c.hostClass << "." << c.member;
      EXPECT_TRUE(control.untouched()) << c.hostClass;
      EXPECT_FALSE(findExtensionMember(host, c.hostClass, c.member, Access::kAssign))
          << c.hostClass << "." << c.member << " is read-only";
    }
  }
}

TEST_P(Members, EachControlHasOnlyItsOwnMembers) {
  Host host({.version = GetParam()});
  host.load(PluginPath());
  EXPECT_FALSE(findExtensionMember(host, "TextField", "RTFDataQZV", Access::kRead));
  EXPECT_FALSE(findExtensionMember(host, "TextField", "NSSearchFieldQZV", Access::kRead));
  EXPECT_FALSE(findExtensionMember(host, "Label", "NSTextViewQZV", Access::kRead));
  EXPECT_FALSE(findExtensionMember(host, "SearchField", "NSTextFieldQZV", Access::kRead));
  // Assigning is open on the two text areas, in contrast to the accessors above, which must refuse
  // it.
  EXPECT_TRUE(findExtensionMember(host, "TextArea", "RTFDataQZV", Access::kAssign));
  EXPECT_TRUE(findExtensionMember(host, "DesktopTextArea", "RTFDataQZV", Access::kAssign));
}

TEST_P(Members, ClassicAndDesktopTextAreaAnswerWithTheSameCallbacks) {
  Host host({.version = GetParam()});
  host.load(PluginPath());
  for (const char* member : {"NSTextViewQZV", "NSTextFieldQZV", "RTFDataQZV"}) {
    auto classic = findExtensionMember(host, "TextArea", member, Access::kRead);
    auto desktop = findExtensionMember(host, "DesktopTextArea", member, Access::kRead);
    ASSERT_TRUE(classic) << member;
    // The same function stands behind both names although their owners differ, so a change to one
    // callback reaches the classic and the desktop control alike.
    EXPECT_EQ(classic.function, desktop.function) << member;
    EXPECT_NE(classic.owner, desktop.owner) << member;
  }
}

TEST_P(Members, RtfDataRaisesCocoaOnlyOnReadAndAssign) {
  const hostsim::Raised cocoaOnly{"UnsupportedOperationException", "Cocoa only", 0};
  for (bool on : {true, false}) {
    ScopedEnv debug("QZVDEBUG", on ? "1" : nullptr);
    Host host({.version = GetParam()});
    host.load(PluginPath());
    nstext::REALobject value = host.values().makeObject("MemoryBlock");
    for (const char* hostClass : {"TextArea", "DesktopTextArea"}) {
      HostControl area(hostClass);
      host.clearLog();
      EXPECT_EQ(host.run([&] { return area.read(host, "RTFDataQZV"); }), nullptr);
      // The exception stays pending after the call, so it is checked here and cleared before the
      // next call; otherwise the assign check could pass on the exception left by the read.
      EXPECT_EQ(host.values().pendingException(), cocoaOnly) << hostClass;
      EXPECT_EQ(host.log(), on ? (Lines{"QZV Debug: RTFData_QZV", kNil}) : Lines{}) << hostClass;
      host.values().clearPendingException();

      host.clearLog();
      host.run([&] { area.assign(host, "RTFDataQZV", value); });
      EXPECT_EQ(host.values().pendingException(), cocoaOnly) << hostClass;
      // An assign has no result, so no kNil line follows its label.
      EXPECT_EQ(host.log(), on ? Lines{"QZV Debug: setRTFData_QZV"} : Lines{}) << hostClass;
      host.values().clearPendingException();
      EXPECT_TRUE(area.untouched());
    }
    // Two host classes, each read once and assigned once, give 2 x 2 = 4; the host is new for each
    // switch value, so the count starts afresh.
    EXPECT_EQ(host.values().raisedCount(), 4);
    // The test made this object and gives it back before asking for leaks, so that its own
    // reference is not reported.
    host.values().release(value);
    EXPECT_TRUE(host.values().leaks().empty());
    EXPECT_TRUE(host.values().errors().empty());
  }
}

// Both versions offer all nine host classes, so every row of kAccessors can be resolved; at
// 2021.02 the Desktop rows would find no module.
INSTANTIATE_TEST_SUITE_P(ModuleAndClassExtensionHosts, Members, testing::Values(2021.03, 3000.0));

}  // namespace
