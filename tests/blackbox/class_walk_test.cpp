// Every member of every registered class, called through the simulated host
// as its declaration says: each answers the neutral value of its declared
// type, keeps nothing it was given, writes no line while the switch is off,
// and leaves no value unreleased. Also the start-up order of the classes.
#include <cctype>
#include <cstring>
#include <deque>

#include "tests/blackbox/text_classes.h"

using hostsim::ClassDefinition;
using hostsim::Declaration;
using hostsim::Host;
using hostsim::Instance;
using hostsim::MethodEntry;
using hostsim::Parameter;
using hostsim::Passing;
using hostsim::PropertyEntry;
using hostsim::Value;
using hostsim::Values;
using nstext::REALobject;
using nstext::REALstring;
using testsupport::PluginPath;
using testsupport::TextClasses;

namespace {

// clang-format off
const std::vector<std::string> kStartupOrder = {
    "NSTextQZV",          "NSTextFieldQZV",     "NSTextStorageQZV",
    "NSTextViewQZV",      "NSSecureTextFieldQZV", "NSSearchFieldQZV",
    "NSLayoutManagerQZV", "NSTextContainerQZV", "NSTextFinderQZV"};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The arguments of one call, made from the declared types. They are not
// neutral (7, 12.5, true, a live host string or object), so a member that
// used, kept or released one would show it. A byref parameter gets the
// address of a variable holding such a value (nil for objects and strings).
class Arguments {
 public:
  explicit Arguments(Values& values) : values_(values) {}

  void add(const std::string& type, bool array) { list_.push_back(sample(type, array)); }
  void add(const Parameter& p) {
    if (!p.byref) return add(p.type, p.array);
    slots_.emplace_back();
    Slot& slot = slots_.back();
    switch (hostsim::KindOf(p.type)) {
      case hostsim::ValueKind::kReal: {
        double v = 0.25;
        std::memcpy(&slot.bits, &v, sizeof v);
        break;
      }
      case hostsim::ValueKind::kBoolean:
        slot.bits = 1;
        break;
      case hostsim::ValueKind::kNumber:
        slot.bits = 5;
        break;
      default:  // objects and strings: nil
        break;
    }
    slot.before = slot.bits;
    list_.push_back(Value::Address(&slot.bits));
  }

  const std::vector<Value>& list() const { return list_; }

  // Byref variables hold what they held; every value handed over is alive.
  void expectUntouched() const {
    for (const Slot& slot : slots_) EXPECT_EQ(slot.bits, slot.before) << "a byref variable changed";
    for (REALstring s : strings_) EXPECT_NE(values_.string(s), nullptr) << "a string was released";
    for (REALobject o : objects_) {
      const hostsim::ObjectValue* object = values_.object(o);
      ASSERT_NE(object, nullptr) << "an object was released";
      EXPECT_EQ(object->refs, 1) << object->className;
    }
  }

 private:
  struct Slot {
    std::uint64_t bits = 0;
    std::uint64_t before = 0;
  };

  Value sample(const std::string& type, bool array) {
    switch (hostsim::KindOf(type, array)) {
      case hostsim::ValueKind::kString:
        strings_.push_back(values_.makeString("sample"));
        return Value::Address(strings_.back());
      case hostsim::ValueKind::kObject:
        return object(array ? "Array" : type);
      default:
        return hostsim::SampleOf(hostsim::PassingOf(type));
    }
  }

  Value object(const std::string& className) {
    objects_.push_back(values_.makeObject(className));
    return Value::Address(objects_.back());
  }

  Values& values_;
  std::vector<Value> list_;
  std::deque<Slot> slots_;  // addresses stay put as slots are added
  std::vector<REALstring> strings_;
  std::vector<REALobject> objects_;
};
// clang-format on

// The neutral value of the declared result: nothing, false, 0.0, nil or 0,
// and for an array result a new empty array (upper bound -1) of strings
// (element type 3) or objects (4), which the host then owns and releases.
void ExpectNeutral(Values& values, const Declaration& d, const Value& result) {
  switch (hostsim::ResultPassingOf(d)) {
    case Passing::kNone: return;
    case Passing::kBoolean: EXPECT_EQ(result.integer, 0); return;
    case Passing::kDouble:
    case Passing::kSingle: EXPECT_EQ(result.real, 0.0); return;
    default: break;
  }
  if (!d.resultArray) {
    EXPECT_EQ(result.integer, 0);
    return;
  }
  auto array = reinterpret_cast<REALobject>(static_cast<std::uintptr_t>(result.integer));
  const hostsim::ObjectValue* object = values.object(array);
  ASSERT_NE(object, nullptr) << "no array";
  EXPECT_TRUE(object->isArray);
  EXPECT_EQ(object->upperBound, -1);
  EXPECT_EQ(object->elementType, lower(d.resultType) == "string" ? 3 : 4);
  values.release(array);
}

// Reads a member through `getter`, assigns a sample value of its type
// through `setter` (when it has one), and reads it again: both reads
// answer the neutral value.
void ReadAssignRead(Values& values, Instance& instance, const Declaration& d,
                    nstext::Callback getter, nstext::Callback setter) {
  Passing result = hostsim::ResultPassingOf(d);
  Arguments read(values);
  for (const Parameter& p : d.parameters) read.add(p);
  ExpectNeutral(values, d, instance.invoke(getter, result, read.list()));
  read.expectUntouched();
  if (!setter) return;
  Arguments assign(values);
  for (const Parameter& p : d.parameters) assign.add(p);
  assign.add(d.resultType, d.resultArray);
  instance.invoke(setter, Passing::kNone, assign.list());
  assign.expectUntouched();
  Arguments again(values);
  for (const Parameter& p : d.parameters) again.add(p);
  ExpectNeutral(values, d, instance.invoke(getter, result, again.list()));
}

TEST_F(TextClasses, EveryMemberAnswersItsNeutralValueSilentlyAndKeepsNothing) {
  ASSERT_FALSE(classes().getShared<bool>("NSTextQZV", "Debugging"));
  std::vector<std::string> walked;
  for (ClassDefinition* c : classes().all()) {
    SCOPED_TRACE(c->name);
    walked.push_back(c->name);
    Instance instance = classes().create(c->name);
    int members = 0;

    for (std::uint64_t i = 0; i < c->methodCount; ++i) {
      const MethodEntry& m = c->methods[i];
      SCOPED_TRACE(m.declaration);
      Declaration d;
      ASSERT_NO_THROW(d = hostsim::ParseDeclaration(m.declaration));
      ReadAssignRead(values(), instance, d, m.function, m.setterFunction);
      if (d.name == "Constructor")
        delivered();  // what the constructors raise is checked beside this walk
      else
        EXPECT_FALSE(values().pendingException().has_value());
      ++members;
    }

    for (std::uint64_t i = 0; i < c->propertyCount; ++i) {
      const PropertyEntry& p = c->properties[i];
      SCOPED_TRACE(p.name);
      if (nstext::isDirectAccess(p.getter)) {
        EXPECT_EQ(instance.get<nstext::HostInteger>(p.name), 0);  // zero-filled by the host
      } else {
        Declaration d{p.name, {}, p.type, false};
        ReadAssignRead(values(), instance, d, p.getter, p.setter);
      }
      EXPECT_FALSE(values().pendingException().has_value());
      ++members;
    }

    for (std::uint64_t i = 0; i < c->sharedPropertyCount; ++i) {
      const PropertyEntry& p = c->sharedProperties[i];
      SCOPED_TRACE(p.name);
      Declaration d{p.name, {}, p.type, false};
      Passing result = hostsim::ResultPassingOf(d);
      Value v = host.run([&] { return hostsim::Invoke(p.getter, result, {}); });
      ExpectNeutral(values(), d, v);  // Debugging: off
      ++members;
    }

    instance.destroy();
    EXPECT_GT(members, 0);
    EXPECT_EQ(host.log(), std::vector<std::string>{});
    EXPECT_EQ(values().leaks(), std::vector<std::string>{});
    EXPECT_EQ(values().errors(), std::vector<std::string>{});
  }
  EXPECT_EQ(walked, kStartupOrder);
}

TEST(TextClassRegistration, TheNineClassesAreRegisteredInStartupOrderWithoutFindings) {
  Host host;
  host.load(PluginPath());
  EXPECT_EQ(host.registeredNames(hostsim::Registration::kClass), kStartupOrder);
  for (const std::string& line : host.log())
    for (const std::string& name : kStartupOrder)
      EXPECT_EQ(line.find(name), std::string::npos) << line;
}

}  // namespace
