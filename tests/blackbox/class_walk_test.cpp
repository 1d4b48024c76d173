// Every member of every registered class, called as the host calls it by
// its declaration: each answers the neutral value of its declared
// type, keeps nothing it was given, writes no line while the switch is off,
// and leaves no value unreleased. Also the start-up order of the classes.
#include <cctype>
#include <cstring>
#include <deque>

#include "interface/declared_types.h"
#include "interface/records.h"
#include "tests/blackbox/text_classes.h"

using nstext::ClassDefinition;
using nstext::MethodEntry;
using nstext::PropertyEntry;
using testsupport::NSTextHost;
using testsupport::PluginPath;
using testsupport::TextClasses;

namespace kit = xojo_plugin_testkit;

namespace {

// clang-format off
const std::vector<std::string> kStartupOrder = {
    "NSTextQZV",          "NSTextFieldQZV",     "NSTextStorageQZV",
    "NSTextViewQZV",      "NSSecureTextFieldQZV", "NSSearchFieldQZV",
    "NSLayoutManagerQZV", "NSTextContainerQZV", "NSTextFinderQZV"};
// clang-format on

std::string Text(nstext::TextSpan s) { return std::string(s.begin, s.end); }

// The arguments of one call, made from the declared types. They are not
// neutral (7, 12.5, true, a live host string or object), so a member that
// used, kept or released one would show it. A byref parameter gets the
// address of a variable holding such a value (nil for objects and strings).
class Arguments {
 public:
  explicit Arguments(kit::Host& host) : host_(host) {}

  void add(const nstext::DeclaredValue& p) {
    if (!p.byref) return list_.push_back(sample(p));
    slots_.emplace_back();
    Slot& slot = slots_.back();
    switch (p.type) {
      case nstext::HostType::kSingle:
      case nstext::HostType::kDouble: {
        double v = 0.25;
        std::memcpy(&slot.bits, &v, sizeof v);
        break;
      }
      case nstext::HostType::kBoolean: slot.bits = 1; break;
      case nstext::HostType::kString:
      case nstext::HostType::kObject:  // nil
        break;
      default: slot.bits = 5; break;
    }
    slot.before = slot.bits;
    list_.emplace_back(static_cast<void*>(&slot.bits));
  }

  const std::vector<kit::Value>& list() const { return list_; }

  // Byref variables hold what they held; the plugin released no string it
  // was lent (the host names that misuse) and keeps no object it was given.
  void expectUntouched() const {
    for (const Slot& slot : slots_) EXPECT_EQ(slot.bits, slot.before) << "a byref variable changed";
    EXPECT_EQ(host_.misuse(), std::vector<std::string>{}) << "a string was released";
    for (const kit::Object& o : objects_) {
      ASSERT_TRUE(o.alive()) << "an object was released";
      EXPECT_EQ(o.references(), 1) << o.className();
    }
  }

 private:
  struct Slot {
    std::uint64_t bits = 0;
    std::uint64_t before = 0;
  };

  kit::Value sample(const nstext::DeclaredValue& p) {
    if (p.array) return object("Array");
    switch (p.type) {
      case nstext::HostType::kBoolean: return true;
      case nstext::HostType::kDouble: return 12.5;
      case nstext::HostType::kSingle: return 12.5f;
      case nstext::HostType::kString: return kit::String("sample");
      case nstext::HostType::kObject: return object(Text(p.typeName));
      case nstext::HostType::kColor: return kit::Color{7};
      case nstext::HostType::kPtr: return reinterpret_cast<void*>(std::uintptr_t{7});
      case nstext::HostType::kUInteger:
      case nstext::HostType::kUInt8:
      case nstext::HostType::kUInt16:
      case nstext::HostType::kUInt32:
      case nstext::HostType::kUInt64: return std::uint64_t{7};
      default: return std::int64_t{7};
    }
  }

  kit::Value object(const std::string& className) {
    objects_.push_back(host_.makeObject(className));
    return objects_.back();
  }

  kit::Host& host_;
  std::vector<kit::Value> list_;
  std::deque<Slot> slots_;  // addresses stay put as slots are added
  std::vector<kit::Object> objects_;
};

// The neutral value of the declared result: nothing, false, 0.0, nil or 0,
// and for an array result a new empty array (upper bound -1) of strings
// or objects, which the host then owns and releases.
void ExpectNeutral(const nstext::Declaration& d, const kit::Value& result) {
  if (!d.hasResult) {
    EXPECT_TRUE(result.empty()) << result;
    return;
  }
  if (d.result.array) {
    const kit::Object array = result.as<kit::Object>();
    ASSERT_FALSE(array.isNil()) << "no array";
    EXPECT_TRUE(array.isArray());
    EXPECT_EQ(array.upperBound(), -1);
    EXPECT_EQ(array.elementType(), d.result.type == nstext::HostType::kString
                                       ? kit::kArrayOfStrings
                                       : kit::kArrayOfObjects);
    return;
  }
  switch (d.result.type) {
    case nstext::HostType::kBoolean: EXPECT_EQ(result.as<bool>(), false); return;
    case nstext::HostType::kSingle:
    case nstext::HostType::kDouble: EXPECT_EQ(result.as<double>(), 0.0); return;
    case nstext::HostType::kString: EXPECT_TRUE(result.as<kit::String>().isNil()) << result; return;
    case nstext::HostType::kObject: EXPECT_TRUE(result.as<kit::Object>().isNil()) << result; return;
    case nstext::HostType::kColor: EXPECT_EQ(result.as<kit::Color>(), kit::Color{}); return;
    case nstext::HostType::kPtr: EXPECT_EQ(result.as<void*>(), nullptr); return;
    default: EXPECT_EQ(result.as<std::int64_t>(), 0) << result; return;
  }
}

// Reads a member through `getter`, assigns a sample value of its type
// through `setter` (when it has one), and reads it again: both reads
// answer the neutral value. `self` is the instance, or nothing for a
// shared member.
void ReadAssignRead(kit::Host& host, const std::optional<kit::Value>& self,
                    const std::string& declaration, nstext::Callback getter,
                    nstext::Callback setter) {
  const nstext::Declaration d = nstext::ReadDeclaration(declaration.c_str());
  ASSERT_TRUE(d.readable) << declaration;
  Arguments read(host);
  for (std::size_t i = 0; i < d.parameterCount; ++i) read.add(d.parameters[i]);
  ExpectNeutral(
      d, host.callFunction(reinterpret_cast<const void*>(getter), declaration, self, read.list()));
  read.expectUntouched();
  if (!setter) return;
  Arguments assign(host);
  for (std::size_t i = 0; i < d.parameterCount; ++i) assign.add(d.parameters[i]);
  Arguments value(host);
  value.add(d.result);
  host.callFunction(reinterpret_cast<const void*>(setter), declaration, self, assign.list(),
                    value.list().front());
  assign.expectUntouched();
  value.expectUntouched();
  Arguments again(host);
  for (std::size_t i = 0; i < d.parameterCount; ++i) again.add(d.parameters[i]);
  ExpectNeutral(
      d, host.callFunction(reinterpret_cast<const void*>(getter), declaration, self, again.list()));
}

std::string Declared(const PropertyEntry& p) { return std::string(p.name) + " as " + p.type; }

TEST_F(TextClasses, EveryMemberAnswersItsNeutralValueSilentlyAndKeepsNothing) {
  ASSERT_FALSE(debugging());
  std::vector<std::string> walked;
  for (const kit::Registration& r : host.registrations()) {
    if (r.kind != "class") continue;
    const auto* c = static_cast<const ClassDefinition*>(r.record);
    SCOPED_TRACE(c->name);
    walked.push_back(c->name);
    kit::Instance instance = host.create(c->name);
    const kit::Value self(instance.pointer());
    int members = 0;

    for (std::uint64_t i = 0; i < c->methodCount; ++i) {
      const MethodEntry& m = c->methods[i];
      SCOPED_TRACE(m.declaration);
      ReadAssignRead(host, self, m.declaration, m.function, m.setterFunction);
      if (Text(nstext::ReadDeclaration(m.declaration).name) == "Constructor")
        delivered();  // what the constructors raise is checked beside this walk
      else
        EXPECT_FALSE(host.pendingException().has_value());
      ++members;
    }

    for (std::uint64_t i = 0; i < c->propertyCount; ++i) {
      const PropertyEntry& p = c->properties[i];
      SCOPED_TRACE(p.name);
      if (nstext::isDirectAccess(p.getter))
        EXPECT_EQ(instance.get(p.name).as<std::int64_t>(), 0);  // zero-filled by the host
      else
        ReadAssignRead(host, self, Declared(p), p.getter, p.setter);
      EXPECT_FALSE(host.pendingException().has_value());
      ++members;
    }

    for (std::uint64_t i = 0; i < c->sharedPropertyCount; ++i) {
      const PropertyEntry& p = c->sharedProperties[i];
      SCOPED_TRACE(p.name);
      const nstext::Declaration d = nstext::ReadDeclaration(Declared(p).c_str());
      ExpectNeutral(d, host.callFunction(reinterpret_cast<const void*>(p.getter), Declared(p),
                                         std::nullopt, {}));
      ++members;  // Debugging: off
    }

    instance.destroy();
    EXPECT_GT(members, 0);
    EXPECT_EQ(host.log(), std::vector<std::string>{});
    EXPECT_EQ(host.leaks(), std::vector<std::string>{});
    EXPECT_EQ(host.misuse(), std::vector<std::string>{});
  }
  EXPECT_EQ(walked, kStartupOrder);
}

TEST(TextClassRegistration, TheNineClassesAreRegisteredInStartupOrderWithoutFindings) {
  NSTextHost host;
  host.load(PluginPath());
  EXPECT_EQ(testsupport::RegisteredNames(host, "class"), kStartupOrder);
  for (const std::string& line : host.log())
    for (const std::string& name : kStartupOrder)
      EXPECT_EQ(line.find(name), std::string::npos) << line;
}

}  // namespace
