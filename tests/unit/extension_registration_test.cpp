// Checking and registering class extensions, over the linked sources: the
// two paths by host version, the generated modules, and the lines of faulty
// records.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "classes/classes.h"
#include "core/log.h"
#include "core/plugin.h"
#include "core/testing.h"
#include "hostsim/host.h"
#include "registry/extension_module.h"
#include "registry/registry.h"

using hostsim::Host;
using hostsim::Registration;
using nstext::Callback;
using nstext::ClassDefinition;
using nstext::MethodEntry;
using nstext::ModuleDefinition;
using Lines = std::vector<std::string>;

namespace {

// The tests compare these two by address and never call them, so their bodies hold just enough to
// compile. They must stay two separate functions: a setter put where the getter belongs would
// otherwise compare equal.
nstext::HostInteger Answer() noexcept { return 0; }
void Assign() noexcept {}

const Callback kGet = NSTEXT_CALLBACK(Answer);
const Callback kSet = NSTEXT_CALLBACK(Assign);

// The fixture is built anew for each test, so the log and the list of registrations start empty.
// What outlives a test is the plugin's global state, and attach() puts that back.
class ExtensionTest : public testing::Test {
 protected:
  // 2021.03 lies between 2013 and 3000, so a test that doesn't attach again takes the module path.
  void SetUp() override { attach(2021.03); }

  // May be called again within a test to move the same host to another version. The version is set
  // before the cache is reset and the host attached, so neither step can still meet the earlier
  // number.
  void attach(double version) {
    host_.options().version = version;
    nstext::ResetEntryPointCache();
    nstext::AttachHost(&Host::resolve);
    // Part of each generated module name: TextField + NSText + ExtensionQZV. Setting it here also
    // repairs the null that one test below leaves in it for a while.
    nstext::gpartname = "NSText";
    // With the switch off, the "QZV Debug: Warning" lines expected further down are ones that are
    // written regardless of it.
    nstext::SetDebugging(0);
  }

  // The record is passed by pointer and may be written to: on the class extension path its version
  // is replaced. Tests therefore hand in a copy of a global record, since a version other than 15
  // would cost the next registration an error line.
  void registerExtension(ClassDefinition* record,
                         nstext::PropertyEntry* moduleProperty = nstext::gDebuggingProperty) {
    host_.run([&] { nstext::CheckAndRegisterClassExtension(record, moduleProperty); });
  }

  // The only registration so far, which must be a module.
  const ModuleDefinition& onlyModule() {
    // An EXPECT, because gtest's ASSERT macros return without a value and can't be used in a
    // function that returns one. After a failure the code below still has to yield something
    // valid.
    EXPECT_EQ(host_.registrations().size(), 1u);
    static const ModuleDefinition kNone{};
    if (host_.registrations().empty() || host_.registrations()[0].kind != Registration::kModule)
      return kNone;
    return *static_cast<const ModuleDefinition*>(host_.registrations()[0].record);
  }

  // Keeps the order of the module's array, so comparing the result also checks that setter forms
  // come before getter forms.
  static Lines declarations(const ModuleDefinition& module) {
    Lines out;
    for (std::uint64_t i = 0; i < module.methodCount; ++i)
      out.push_back(nstext::Text(module.methods[i].declaration));
    return out;
  }

  Host host_;
};

// --- the two paths, by host version --------------------------------------

struct PathCase {
  // One host version and what must come of it. The interfaceVersion is the number expected in the
  // record itself after it was registered as a class extension.
  double version;
  bool module;
  std::uint32_t interfaceVersion;
  // gtest finds this by argument lookup and prints the version in a failure message instead of the
  // raw bytes of the struct.
  friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.version; }
};

class ExtensionPath : public ExtensionTest, public testing::WithParamInterface<PathCase> {};

TEST_P(ExtensionPath, ClassExtensionBelow2013AndFrom3000ModuleInBetween) {
  attach(GetParam().version);
  // A local copy, since two of the outcomes below write the host's record version into it and the
  // global one is used by other tests.
  ClassDefinition record = nstext::gTextFieldExtension;
  registerExtension(&record);
  EXPECT_TRUE(host_.log().empty());
  ASSERT_EQ(host_.registrations().size(), 1u);
  const Registration& r = host_.registrations()[0];
  if (GetParam().module) {
    EXPECT_EQ(r.kind, Registration::kModule);
    EXPECT_EQ(r.name, "TextFieldNSTextExtensionQZV");
    EXPECT_EQ(record.version, nstext::kCurrentRecordVersion);  // the record stays with us
  } else {
    EXPECT_EQ(r.kind, Registration::kClassExtension);
    // The host is given the caller's own record, not a copy, so on this path the record has to
    // live as long as the host uses it.
    EXPECT_EQ(r.record, &record);
    // The record goes in with the current version and comes out with the one that suits the host:
    // 10 for 2012.99, 13 for 3000.0.
    EXPECT_EQ(record.version, GetParam().interfaceVersion);
    EXPECT_EQ(record.dataSize, 0u);
  }
}

// Values on both sides of each limit: 2012.99 is still a class extension and 2013.0 already a
// module; 2999.0 is the last module tried and 3000.0 a class extension again.
INSTANTIATE_TEST_SUITE_P(Boundaries, ExtensionPath,
                         testing::Values(PathCase{2012.0, false, 10}, PathCase{2012.99, false, 10},
                                         PathCase{2013.0, true, 11}, PathCase{2999.0, true, 13},
                                         PathCase{3000.0, false, 13}));

// --- the generated modules ------------------------------------------------

TEST_F(ExtensionTest, TextAreaModuleHasTheSetterBeforeTheGetterAndTheDebuggingProperty) {
  ClassDefinition record = nstext::gTextAreaExtension;
  // Kept to compare callbacks with the source entries. The module gets an array of its own, so
  // only the function pointers can match, not the entries' addresses.
  const MethodEntry* source = record.methods;
  registerExtension(&record);
  EXPECT_TRUE(host_.log().empty());
  const ModuleDefinition& module = onlyModule();

  EXPECT_STREQ(module.name, "TextAreaNSTextExtensionQZV");
  EXPECT_EQ(declarations(module),
            (Lines{"RTFDataQZV(extends ref as TextArea, assigns value as Memoryblock)",
                   "RTFDataQZV(extends ref as TextArea) as Memoryblock",
                   "NSTextViewQZV(extends ref as TextArea) as NSTextViewQZV",
                   "NSTextFieldQZV(extends ref as TextArea) as NSTextFieldQZV"}));
  // Three source methods become four: the first has a setter and a getter and yields two entries,
  // setter first; the other two yield one each.
  const Callback functions[] = {source[0].setterFunction, source[0].function, source[1].function,
                                source[2].function};
  // Must stop the test on a mismatch, because the loop indexes functions by the module's own
  // count.
  ASSERT_EQ(module.methodCount, std::size(functions));
  for (std::uint64_t i = 0; i < module.methodCount; ++i) {
    EXPECT_EQ(module.methods[i].function, functions[i]) << i;
    EXPECT_NE(module.methods[i].function, nullptr) << i;
    // A setter form is a separate method whose callback sits in function, so a generated entry
    // leaves setterFunction empty.
    EXPECT_EQ(module.methods[i].setterFunction, nullptr) << i;
    // 0x200 with 0x10 added for the extension scope, the same bit that turns 0x240 into 0x250 in
    // the attributes test.
    EXPECT_EQ(module.methods[i].flags, 0x210u) << i;
    EXPECT_EQ(module.methods[i].attributeCount, 0u) << i;
  }
  EXPECT_EQ(module.properties, nstext::gDebuggingProperty);  // by reference, not a copy
  EXPECT_EQ(module.propertyCount, 1u);
  EXPECT_EQ(module.flags, nstext::kFlagConsoleSafe);
  EXPECT_EQ(module.version, 13u);
  EXPECT_EQ(module.constants, nullptr);
  EXPECT_EQ(module.enums, nullptr);
}

TEST_F(ExtensionTest, ModuleCarriesThePropertyItIsGivenOrNone) {
  // Copied from the Debugging property and renamed, so that a module which ignored its argument
  // and took the default would be told apart. The module keeps a pointer to this array, which must
  // therefore outlive its use.
  nstext::PropertyEntry level[1] = {nstext::gDebuggingProperty[0]};
  level[0].name = "Level";
  ClassDefinition given = nstext::gTextFieldExtension;
  ClassDefinition bare = nstext::gTextFieldExtension;
  registerExtension(&given, level);
  registerExtension(&bare, nullptr);
  EXPECT_TRUE(host_.log().empty());  // in particular no count without array
  ASSERT_EQ(host_.registrations().size(), 2u);
  // Registrations are listed in the order of the calls, so index 0 is the module given Level and
  // index 1 the bare one.
  const auto& withLevel = *static_cast<const ModuleDefinition*>(host_.registrations()[0].record);
  const auto& without = *static_cast<const ModuleDefinition*>(host_.registrations()[1].record);
  EXPECT_EQ(withLevel.properties, level);
  EXPECT_EQ(withLevel.propertyCount, 1u);
  EXPECT_EQ(without.properties, nullptr);
  EXPECT_EQ(without.propertyCount, 0u);
}

TEST_F(ExtensionTest, GeneratedMethodsKeepTheSourceAttributesAndAddTheExtensionScope) {
  nstext::AttributeEntry attributes[] = {{"Deprecated", "Other"}};
  MethodEntry methods[] = {{.function = kGet,
                            .declaration = "Value as Integer",
                            .flags = 0x240,
                            .attributeCount = 1,
                            .attributes = attributes}};
  ClassDefinition record = {
      .version = 15, .name = "TextField", .methods = methods, .methodCount = 1, .flags = 0x200};
  registerExtension(&record);
  const ModuleDefinition& module = onlyModule();
  ASSERT_EQ(module.methodCount, 1u);
  // 0x240 | 0x10 = 0x250: the source's own bits survive and the scope bit is added to them.
  EXPECT_EQ(module.methods[0].flags, 0x250u);
  // The attribute array is shared with the source entry by pointer, not copied.
  EXPECT_EQ(module.methods[0].attributes, attributes);
  EXPECT_EQ(module.methods[0].attributeCount, 1u);
}

TEST_F(ExtensionTest, ClassicAndDesktopGetOneModuleEachFromTheSharedArray) {
  // What the test rests on: if the two records had separate arrays, the second pass could never
  // meet changes made by the first.
  ASSERT_EQ(nstext::gTextAreaExtension.methods, nstext::gDesktopTextAreaExtension.methods);
  const MethodEntry* shared = nstext::gTextAreaExtension.methods;
  const std::uint64_t count = nstext::gTextAreaExtension.methodCount;
  // Copies the entries, pointers and flags, before either pass runs, for the comparison at the
  // end.
  std::vector<MethodEntry> before(shared, shared + count);

  ClassDefinition classic = nstext::gTextAreaExtension;
  ClassDefinition desktop = nstext::gDesktopTextAreaExtension;
  // Both passes read the same array one after the other. Had the first written its class name into
  // it, the second module would show DesktopTextArea too.
  registerExtension(&desktop);
  registerExtension(&classic);
  EXPECT_TRUE(host_.log().empty());

  const ModuleDefinition* d = host_.findModule("DesktopTextAreaNSTextExtensionQZV");
  const ModuleDefinition* c = host_.findModule("TextAreaNSTextExtensionQZV");
  ASSERT_NE(d, nullptr);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(d->methodCount, c->methodCount);
  // Each module needs an array of its own because the declarations differ in the class they
  // extend, while the callbacks are the same.
  EXPECT_NE(d->methods, c->methods);
  for (std::uint64_t i = 0; i < c->methodCount; ++i) {
    EXPECT_EQ(d->methods[i].function, c->methods[i].function) << i;
    std::string classicForm = c->methods[i].declaration;
    std::string desktopForm = d->methods[i].declaration;
    // "as TextArea" is 11 characters long, and its first occurrence is the extends parameter. Were
    // it absent, find would give npos and replace would throw, which fails the test.
    classicForm.replace(classicForm.find("as TextArea"), 11, "as DesktopTextArea");
    EXPECT_EQ(desktopForm, classicForm);
  }
  // The shared source array is read, never rewritten: both passes leave it
  // exactly as it was.
  for (std::uint64_t i = 0; i < count; ++i) {
    EXPECT_EQ(shared[i].declaration, before[i].declaration) << i;
    EXPECT_EQ(shared[i].flags, before[i].flags) << i;
    EXPECT_EQ(shared[i].function, before[i].function) << i;
    EXPECT_EQ(shared[i].setterFunction, before[i].setterFunction) << i;
  }
}

TEST_F(ExtensionTest, SetterOnlyMethodYieldsTheSetterForm) {
  MethodEntry methods[] = {
      {.setterFunction = kSet, .declaration = "Level as Integer", .flags = 0x200}};
  ClassDefinition record = {
      .version = 15, .name = "TextArea", .methods = methods, .methodCount = 1, .flags = 0x200};
  registerExtension(&record);
  // The check reports the missing getter, yet the method isn't dropped: its setter is enough for
  // one entry in the module.
  EXPECT_EQ(host_.log(), Lines{"Error: The method TextArea.Level as Integer has nil function."});
  const ModuleDefinition& module = onlyModule();
  EXPECT_EQ(declarations(module),
            Lines{"Level(extends ref as TextArea, assigns value as Integer)"});
  ASSERT_EQ(module.methodCount, 1u);
  EXPECT_EQ(module.methods[0].function, kSet);
}

// --- records that give no module -------------------------------------------

struct NoModuleCase {
  const char* name;
  // Applied to a fresh copy of a good record, so each row describes one departure from it and rows
  // can't affect one another.
  std::function<void(ClassDefinition&)> fault;
  Lines lines;
  friend void PrintTo(const NoModuleCase& c, std::ostream* os) { *os << c.name; }
};

// Lives outside the lambda that uses it because the record still points to it after the lambda has
// returned.
MethodEntry sEmptyMethod[] = {{.declaration = "Nothing", .flags = 0x200}};

const NoModuleCase kNoModule[] = {
    {"NoMethods",
     [](ClassDefinition& r) {
       r.methods = nullptr;
       r.methodCount = 0;
     },
     {}},
    {"MethodWithoutFunctionOrSetter",
     [](ClassDefinition& r) {
       // The method passes as far as the builder but offers neither form, so nothing can be
       // generated. The warning about memory is the line written for such an empty result as well.
       r.methods = sEmptyMethod;
       r.methodCount = 1;
     },
     {"Error: The method TextField.Nothing has nil function.",
      "QZV Debug: Warning: Failed to allocate memory for method definitions."}},
    {"CountWithoutArray",
     [](ClassDefinition& r) {
       // A count of 2 over a null array yields one line for index 0 and none for index 1: the
       // check doesn't go on through a missing array.
       r.methods = nullptr;
       r.methodCount = 2;
     },
     {"Error: The class extension TextField has the wrong methodCount value: 2",
      "Error: method TextField.0 is NULL.",
      "QZV Debug: Warning: Failed to allocate memory for method definitions."}},
    {"NoName",
     [](ClassDefinition& r) { r.name = nullptr; },
     {"Error: A class extension without name.",
      "Error: A class extension without name gets no module."}},
};

class NoModule : public ExtensionTest, public testing::WithParamInterface<NoModuleCase> {};

TEST_P(NoModule, RegistersNothing) {
  ClassDefinition record = nstext::gTextFieldExtension;
  GetParam().fault(record);
  registerExtension(&record);
  // Compares the whole log, so an extra line or a different order fails as well as a missing one.
  EXPECT_EQ(host_.log(), GetParam().lines);
  EXPECT_TRUE(host_.registrations().empty());
}

INSTANTIATE_TEST_SUITE_P(Records, NoModule, testing::ValuesIn(kNoModule),
                         [](const testing::TestParamInfo<NoModuleCase>& c) {
                           // gtest accepts only letters, digits and underscores in a test name,
                           // which limits what a row may be called.
                           return std::string(c.param.name);
                         });

TEST_F(ExtensionTest, NullRecordOrNoPluginNameStopsWithOneLine) {
  registerExtension(nullptr);
  EXPECT_EQ(host_.log(), Lines{"Error: A class extension registered is nil."});

  host_.clearLog();
  // Without a plugin name no module name can be formed. The record's own name still appears in the
  // line, to show which registration stopped.
  nstext::gpartname = nullptr;
  ClassDefinition record = nstext::gTextFieldExtension;
  registerExtension(&record);
  EXPECT_EQ(host_.log(), Lines{"Error: gpartname is nil!? TextField"});
  EXPECT_TRUE(host_.registrations().empty());
  // The refused call leaves the version as it was, which is what lets the same record be
  // registered again below.
  EXPECT_EQ(record.version, nstext::kCurrentRecordVersion);

  nstext::gpartname = "NSText";  // a later call registers it normally
  host_.clearLog();
  registerExtension(&record);
  EXPECT_TRUE(host_.log().empty());
  EXPECT_NE(host_.findModule("TextFieldNSTextExtensionQZV"), nullptr);
}

// --- limits of the work buffers ---------------------------------------------

TEST_F(ExtensionTest, OverlongDeclarationIsLeftOutWithALineAndTheRestRegistered) {
  // Getter form: name + 23 characters; the setter form 15 more.
  const std::string tooLong = std::string(977, 'L') + " as T";
  // The lengths sit one past the limit of 999: 977 + 23 = 1000 for the getter form above, and 962
  // + 38 = 1000 for this setter form, whose getter form has only 985. One form that doesn't fit
  // drops the whole method, so no getter without its setter is registered.
  const std::string setterTooLong = std::string(962, 'S') + " as T";  // getter form fits
  MethodEntry methods[] = {
      {.function = kGet, .declaration = tooLong.c_str(), .flags = 0x200},
      {.function = kGet,
       .setterFunction = kSet,
       .declaration = setterTooLong.c_str(),
       .flags = 0x200},
      {.function = kGet, .declaration = "Short as T", .flags = 0x200},
  };
  // The one-letter name is part of the arithmetic above: a longer one would lengthen both forms by
  // the difference.
  ClassDefinition record = {
      .version = 15, .name = "C", .methods = methods, .methodCount = 3, .flags = 0x200};
  registerExtension(&record);
  EXPECT_EQ(host_.log(),
            (Lines{"Error: The method C." + tooLong +
                       " does not fit in 999 characters once rewritten; it is left out of the "
                       "module CNSTextExtensionQZV.",
                   "Error: The method C." + setterTooLong +
                       " does not fit in 999 characters once rewritten; it is left out of the "
                       "module CNSTextExtensionQZV."}));
  const ModuleDefinition& module = onlyModule();
  EXPECT_EQ(declarations(module), Lines{"Short(extends ref as C) as T"});
  // Leaves room for the terminating zero in 1000 characters.
  for (const std::string& d : declarations(module)) EXPECT_LT(d.size(), 1000u);
}

TEST_F(ExtensionTest, LongRecordKeepsEveryMethodInOrder) {
  // Enough methods that the later ones are measured again when written.
  std::vector<std::string> texts;
  // The texts are completed before any c_str() is taken. Growing the vector moves its strings, and
  // short ones keep their characters inside the object, so pointers taken in this loop could
  // dangle.
  for (int i = 0; i < 14; ++i) texts.push_back("M" + std::to_string(i) + "(a as T) as U");
  // 990 + 23 = 1013 characters as a getter form, so this one is left out from the middle of the
  // list and the two after it must still follow in order.
  texts[11] = std::string(990, 'L') + " as T";
  std::vector<MethodEntry> methods;
  for (const std::string& text : texts)
    methods.push_back({.function = kGet, .declaration = text.c_str(), .flags = 0x200});
  methods[2].setterFunction = kSet;
  methods[12].setterFunction = kSet;
  methods[13].function = nullptr;  // setter only
  methods[13].setterFunction = kSet;
  ClassDefinition record = {.version = 15,
                            .name = "C",
                            .methods = methods.data(),
                            .methodCount = methods.size(),
                            .flags = 0x200};
  registerExtension(&record);
  // M13 is reported before the overlong method at index 11: the whole record is checked first, and
  // only then are the declarations rewritten.
  EXPECT_EQ(host_.log(),
            (Lines{"Error: The method C.M13(a as T) as U has nil function.",
                   "Error: The method C." + texts[11] +
                       " does not fit in 999 characters once rewritten; it is left out of the "
                       "module CNSTextExtensionQZV."}));
  Lines expected;
  for (int i = 0; i < 14; ++i) {
    const std::string n = "M" + std::to_string(i);
    if (i == 11) continue;
    // Indexes 2 and 12 give two forms, 13 only the setter, 11 none and the other ten a getter,
    // which makes 2 * 2 + 1 + 10 = 15 declarations from 14 methods.
    if (i == 2 || i >= 12) expected.push_back(n + "(extends ref as C, a as T, assigns value as U)");
    if (i != 13) expected.push_back(n + "(extends ref as C, a as T) as U");
  }
  EXPECT_EQ(declarations(onlyModule()), expected);
  EXPECT_STREQ(onlyModule().name, "CNSTextExtensionQZV");
}

TEST_F(ExtensionTest, ModuleWhoseMethodsAreAllLeftOutIsNotRegistered) {
  const std::string tooLong(1200, 'L');
  // Both entries have a function, so the builder starts on them and finds only while writing that
  // neither can be kept: one is too long, the other has no text.
  MethodEntry methods[] = {{.function = kGet, .declaration = tooLong.c_str(), .flags = 0x200},
                           {.function = kGet, .declaration = nullptr, .flags = 0x200}};
  ClassDefinition record = {
      .version = 15, .name = "C", .methods = methods, .methodCount = 2, .flags = 0x200};
  registerExtension(&record);
  // The line from the check comes first, then the builder's two in array order. An entry without a
  // declaration is named by its index, hence C.1.
  EXPECT_EQ(host_.log(),
            (Lines{"Error: The method C.1 has nil declaration.",
                   "Error: The method C." + tooLong +
                       " does not fit in 999 characters once rewritten; it is left out of the "
                       "module CNSTextExtensionQZV.",
                   "Error: The method C.1 has no declaration; it is left out of the module "
                   "CNSTextExtensionQZV."}));
  EXPECT_TRUE(host_.registrations().empty());
}

TEST_F(ExtensionTest, ModuleNameUpTo99Characters) {
  // name + "NSText" + "ExtensionQZV": 18 characters besides the name.
  const std::string fits = "F" + std::string(80, 'x');
  // The first name has 81 characters and gives 81 + 18 = 99; this one has 82 and gives 100, the
  // first length refused.
  const std::string over = "O" + std::string(81, 'x');
  MethodEntry methods[] = {{.function = kGet, .declaration = "V as T", .flags = 0x200}};
  ClassDefinition record = {
      .version = 15, .name = fits.c_str(), .methods = methods, .methodCount = 1, .flags = 0x200};
  registerExtension(&record);
  EXPECT_TRUE(host_.log().empty());
  ASSERT_EQ(host_.registrations().size(), 1u);
  EXPECT_EQ(host_.registrations()[0].name, fits + "NSTextExtensionQZV");
  EXPECT_EQ(host_.registrations()[0].name.size(), 99u);

  // The record can be copied after its registration because the module path leaves it unchanged,
  // version included.
  ClassDefinition longer = record;
  longer.name = over.c_str();
  registerExtension(&longer);
  EXPECT_EQ(host_.log(), Lines{"Error: The module name for the class extension " + over +
                               " would be longer than 99 characters; no module is built."});
  // Still the one module from the first call; the refused name added none.
  EXPECT_EQ(host_.registrations().size(), 1u);
}

// --- the lines of a faulty record --------------------------------------------

nstext::ConstantEntry sConstant[] = {{.declaration = "Limit = 3"}};
// Like its neighbours, at namespace scope so that the pointer a lambda stores in the record stays
// valid while the record is registered.
nstext::EventEntry sEvent[] = {{.declaration = "Changed()"}};
nstext::PropertyEntry sProperty[] = {
    {.name = "Level", .type = "Integer", .flags = 0x200, .getter = NSTEXT_CALLBACK(Answer)}};
MethodEntry sSharedMethod[] = {
    {.function = NSTEXT_CALLBACK(Answer), .declaration = "Make() as Integer", .flags = 0x200}};
nstext::AttributeEntry sAttribute[] = {{"Hidden", ""}};

// Unlike the rows above, these faults are reported and the record is registered all the same.
// Lines are expected in the order written, the check's errors and warnings together.
struct FaultCase {
  const char* name;
  std::function<void(ClassDefinition&)> fault;
  Lines lines;
  const char* module;  // the module that is still registered
  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

// Each row changes one thing in a good record. The last rows mark the edges of the name rule: a
// lower-case first letter is reported but kept in the module name, while a digit passes without a
// line.
const FaultCase kFaults[] = {
    {"Version",
     [](ClassDefinition& r) { r.version = 14; },
     {"Error: The class extension TextField has the wrong kCurrentREALControlVersion: 14 vs. 15"},
     "TextFieldNSTextExtensionQZV"},
    {"SuperName",
     [](ClassDefinition& r) { r.superName = "NSViewQZV"; },
     {"Error: A class extension can't have super name: NSViewQZV"},
     "TextFieldNSTextExtensionQZV"},
    {"DataSize",
     [](ClassDefinition& r) { r.dataSize = 8; },
     {"Error: The class extension TextField has the dataSize value: 8"},
     "TextFieldNSTextExtensionQZV"},
    {"ForSystemUse",
     [](ClassDefinition& r) { r.forSystemUse = 3; },
     {"Error: The class extension TextField has the wrong forSystemUse value: 3"},
     "TextFieldNSTextExtensionQZV"},
    {"Constants",
     [](ClassDefinition& r) {
       r.constants = sConstant;
       r.constantCount = 1;
     },
     {"Error: The class extension TextField has constants: 1",
      "Warning: The class extension TextField has the constantCount value: 1"},
     "TextFieldNSTextExtensionQZV"},
    {"Events",
     [](ClassDefinition& r) {
       r.events = sEvent;
       r.eventCount = 1;
     },
     {"Error: The class extension TextField has events: 1",
      "Warning: The class extension TextField has the eventCount value: 1"},
     "TextFieldNSTextExtensionQZV"},
    {"EventInstances",
     [](ClassDefinition& r) { r.eventInstanceCount = 2; },
     {"Error: The class extension TextField has event instances: 2"},
     "TextFieldNSTextExtensionQZV"},
    {"SharedProperties",
     [](ClassDefinition& r) {
       // The same array under properties, further down, costs only a warning; as shared properties
       // it is an error and a warning.
       r.sharedProperties = sProperty;
       r.sharedPropertyCount = 1;
     },
     {"Error: The class extension TextField has shared Properties: 1",
      "Warning: The class extension TextField has the sharedProperties value: 1"},
     "TextFieldNSTextExtensionQZV"},
    {"SharedMethods",
     [](ClassDefinition& r) {
       r.sharedMethods = sSharedMethod;
       r.sharedMethodCount = 1;
     },
     {"Error: The class extension TextField has shared Methods: 1",
      "Warning: The class extension TextField has the sharedMethods value: 1"},
     "TextFieldNSTextExtensionQZV"},
    {"AttributesWithoutCount",
     [](ClassDefinition& r) { r.attributes = sAttribute; },
     {"Error: The class extension TextField has wrong attributes: 0"},
     "TextFieldNSTextExtensionQZV"},
    {"Delegates",
     [](ClassDefinition& r) { r.delegateCount = 1; },
     {"Error: The class extension TextField has delegates 1"},
     "TextFieldNSTextExtensionQZV"},
    {"Enums",
     [](ClassDefinition& r) {
       // 0x100000002 is 2^32 + 2, so the line shows 2 where the full value would read 4294967298.
       r.enumCount = static_cast<nstext::HostWord>(0x100000002ULL);
     },  // low 32 bits shown
     {"Error: The class extension TextField has enums: 2"},
     "TextFieldNSTextExtensionQZV"},
    {"Properties",
     [](ClassDefinition& r) {
       r.properties = sProperty;
       r.propertyCount = 1;
     },
     {"Warning: The class extension TextField has the propertyCount value: 1"},
     "TextFieldNSTextExtensionQZV"},
    {"LowerCaseName",
     [](ClassDefinition& r) { r.name = "textField"; },
     {"Error: The class extension name textField does not start with capital letter."},
     "textFieldNSTextExtensionQZV"},
    {"DigitName", [](ClassDefinition& r) { r.name = "2DField"; }, {}, "2DFieldNSTextExtensionQZV"},
    {"Statictext",
     [](ClassDefinition& r) { r.name = "Statictext"; },
     {},
     "StatictextNSTextExtensionQZV"},
};

class FaultyExtension : public ExtensionTest, public testing::WithParamInterface<FaultCase> {};

TEST_P(FaultyExtension, WritesItsLinesAndIsStillRewritten) {
  ClassDefinition record = nstext::gTextFieldExtension;
  GetParam().fault(record);
  registerExtension(&record);
  // The same lines are expected here and on the class extension path below, so a fault's report
  // must not depend on the host's version.
  EXPECT_EQ(host_.log(), GetParam().lines);
  ASSERT_EQ(host_.registrations().size(), 1u);
  EXPECT_EQ(host_.registrations()[0].name, GetParam().module);
  EXPECT_EQ(host_.registrations()[0].kind, Registration::kModule);
}

TEST_P(FaultyExtension, WritesItsLinesAndIsStillRegisteredAsClassExtension) {
  // Attaches the fixture's host a second time, now below 2013; nothing has been registered or
  // logged since SetUp.
  attach(2012.0);
  ClassDefinition record = nstext::gTextFieldExtension;
  GetParam().fault(record);
  registerExtension(&record);
  EXPECT_EQ(host_.log(), GetParam().lines);
  ASSERT_EQ(host_.registrations().size(), 1u);
  // The faulty record itself reaches the host, not a corrected copy.
  EXPECT_EQ(host_.registrations()[0].record, &record);
  EXPECT_EQ(host_.registrations()[0].kind, Registration::kClassExtension);
}

INSTANTIATE_TEST_SUITE_P(Records, FaultyExtension, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<FaultCase>& c) {
                           return std::string(c.param.name);
                         });

}  // namespace
