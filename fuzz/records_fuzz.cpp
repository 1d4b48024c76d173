// Member checks and registration over records built from the input: arrays
// are always as long as their counts say, texts present or missing, flags,
// offsets and sizes anything.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "classes/classes.h"
#include "core/plugin.h"
#include "fuzz/fuzz_support.h"
#include "registry/registry.h"

using namespace nstext;

namespace {

// Ignores the record it is given. One instantiation per record type keeps the pointer's signature
// equal to the one it is called through, since calling through another function type is undefined.
template <class Record>
void Take(Record*) {}

// A host that takes every registration and offers nothing else.
void* Resolve(const char* name) {
  std::string n = name;
  // Both names share one instantiation because a class and an extension are each described by a
  // ClassDefinition.
  if (n == "PluginRegisterClass" || n == "PluginRegisterClassExtension")
    return reinterpret_cast<void*>(&Take<ClassDefinition>);
  if (n == "PluginRegisterControl") return reinterpret_cast<void*>(&Take<ControlDefinition>);
  if (n == "PluginRegisterModule") return reinterpret_cast<void*>(&Take<ModuleDefinition>);
  return nullptr;
}

// Owns everything one record is built from.
struct Builder {
  FuzzedDataProvider& in;
  // Records keep raw pointers into these two containers. A deque's push_back leaves existing
  // elements where they are, so earlier c_str() and data() pointers stay valid; a vector of
  // strings would move short ones on growth. The Builder must outlive every use of the record.
  std::deque<std::string> texts;
  std::deque<std::vector<std::uint8_t>> arrays;

  const char* text() {
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
      case 0: return nullptr;
      case 1: return "Debugging";
      case 2: return "double";
      // Draws 3 and 4 both land here. A zero byte inside the drawn string ends the text early for
      // a reader of C strings.
      default: texts.push_back(in.ConsumeRandomLengthString(64)); return texts.back().c_str();
    }
  }
  // For count(1000), a draw of 510 gives 1000 and 511 gives 1001, one past the limit; the other
  // 510 draws give 0 to 4.
  std::uint64_t count(std::uint64_t most) {
    // Counts at the limits make every member check walk a thousand entries,
    // so they are drawn rarely (and never from an exhausted input, which
    // reads as zeros).
    switch (in.ConsumeIntegralInRange<int>(0, 511)) {
      case 510: return most;
      case 511: return most + 1;
      default: return in.ConsumeIntegralInRange<std::uint64_t>(0, 4);
    }
  }
  template <class T>
  T* array(std::uint64_t n) {
    // An empty array is either null or a valid pointer to one zeroed element, so both forms of "no
    // entries" occur.
    if (n == 0) return in.ConsumeBool() ? nullptr : &zeroed<T>();
    // The bytes start as zero, so entries the callers don't fill read as null pointers and zero
    // counts.
    arrays.emplace_back(n * sizeof(T), 0);
    return reinterpret_cast<T*>(arrays.back().data());
  }
  template <class T>
  static T& zeroed() {
    static T one{};
    // The element is shared by all empty arrays of the same type, so it is cleared at each request
    // to drop anything written through an earlier pointer.
    one = T{};
    return one;
  }
  Callback fn() {
    switch (in.ConsumeIntegralInRange<int>(0, 2)) {
      case 0: return nullptr;
      case 1: return NSTEXT_DIRECT_ACCESS;
      default: return NSTEXT_CALLBACK(+[]() noexcept {});
    }
  }
  // Writes the count through the reference and returns the matching array, so the two can't
  // disagree.
  AttributeEntry* attributes(nstext::HostWord& n) {
    n = count(1000);
    AttributeEntry* a = array<AttributeEntry>(n);
    // Only the first eight entries are filled, which bounds the input used: with n at 1001, the
    // other 993 keep null texts.
    for (std::uint64_t i = 0; a && i < n && i < 8; ++i) a[i] = {text(), text()};
    return a;
  }
  MethodEntry* methods(std::uint64_t n) {
    MethodEntry* m = array<MethodEntry>(n);
    for (std::uint64_t i = 0; m && i < n && i < 8; ++i) {
      m[i].function = fn();
      m[i].setterFunction = fn();
      m[i].declaration = text();
      m[i].flags = in.ConsumeIntegral<std::uint32_t>();
      m[i].attributes = attributes(m[i].attributeCount);
    }
    return m;
  }
  PropertyEntry* properties(std::uint64_t n) {
    PropertyEntry* p = array<PropertyEntry>(n);
    for (std::uint64_t i = 0; p && i < n && i < 8; ++i) {
      p[i].group = text();
      p[i].name = text();
      p[i].type = text();
      p[i].flags = in.ConsumeIntegral<std::uint32_t>();
      p[i].getter = fn();
      p[i].setter = fn();
      p[i].param = in.ConsumeIntegral<std::int32_t>();
      // The count has to be stored before the next line sizes the array by it. The enum entries
      // themselves all stay null.
      p[i].enumCount = count(1000);
      p[i].enumEntries = array<const char*>(p[i].enumCount);
      p[i].attributes = attributes(p[i].attributeCount);
    }
    return p;
  }
  EventEntry* events(std::uint64_t n) {
    EventEntry* e = array<EventEntry>(n);
    for (std::uint64_t i = 0; e && i < n && i < 8; ++i) {
      e[i].declaration = text();
      e[i].attributes = attributes(e[i].attributeCount);
    }
    return e;
  }
  ConstantEntry* constants(std::uint64_t n) {
    ConstantEntry* c = array<ConstantEntry>(n);
    for (std::uint64_t i = 0; c && i < n && i < 8; ++i) {
      c[i].declaration = text();
      c[i].attributes = attributes(c[i].attributeCount);
    }
    return c;
  }
};

template <class Record>
void FillCommon(Builder& b, Record& r) {
  r.version = b.in.ConsumeBool() ? kCurrentRecordVersion : b.in.ConsumeIntegral<std::uint32_t>();
  r.name = b.text();
  // The random shift spreads sizes over all magnitudes: with a 64-bit word, a shift of 56 leaves a
  // value below 256. It stops at the width minus one because a full-width shift is undefined.
  r.dataSize = b.in.ConsumeIntegral<nstext::HostWord>() >>
               b.in.ConsumeIntegralInRange<int>(0, 8 * sizeof(nstext::HostWord) - 1);
  r.forSystemUse = b.in.ConsumeBool() ? 0 : b.in.ConsumeIntegral<nstext::HostWord>();
  // From here each count is drawn before its array, which is sized from the stored field.
  // Reordering the draws changes what an existing input decodes to.
  r.propertyCount = b.count(1000);
  r.properties = b.properties(r.propertyCount);
  r.methodCount = b.count(1000);
  r.methods = b.methods(r.methodCount);
  r.eventCount = b.count(1000);
  r.events = b.events(r.eventCount);
  r.eventInstanceCount = b.count(1000);
  // Each entry is one zeroed 64-bit word viewed through the entry type; only the count varies.
  r.eventInstances =
      reinterpret_cast<EventInstanceEntry*>(b.array<std::uint64_t>(r.eventInstanceCount));
  r.attributes = b.attributes(r.attributeCount);
  r.constantCount = b.count(2000);
  r.constants = b.constants(r.constantCount);
  r.sharedPropertyCount = b.count(1000);
  r.sharedProperties = b.properties(r.sharedPropertyCount);
  r.sharedMethodCount = b.count(1000);
  r.sharedMethods = b.methods(r.sharedMethodCount);
  r.delegateCount = b.count(1000);
  r.delegates = reinterpret_cast<DelegateEntry*>(b.array<std::uint64_t>(r.delegateCount));
  r.enumCount = b.count(1000);
  r.enums = b.array<EnumEntry>(r.enumCount);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  Builder b{in, {}, {}};
  AttachHost(&Resolve);
  // Set after attaching, so the drawn version is in force for the check, and the interface version
  // is derived from it to keep the two consistent.
  gHostVersion = in.ConsumeFloatingPointInRange<double>(1990.0, 3100.0);
  gPluginInterfaceVersion = InterfaceVersionFor(gHostVersion);
  gpartname = in.ConsumeIntegralInRange<int>(0, 9) == 0 ? nullptr : kPluginName;
  switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: {
      ClassDefinition r{};
      FillCommon(b, r);
      r.superName = b.text();
      r.flags = in.ConsumeIntegral<std::uint32_t>();
      // A draw of 0 out of 0 to 20 passes null instead of the record. An exhausted input draws 0
      // here too.
      CheckAndRegisterClass(in.ConsumeIntegralInRange<int>(0, 20) ? &r : nullptr);
      break;
    }
    case 1: {
      ClassDefinition r{};
      FillCommon(b, r);
      r.superName = b.text();
      r.flags = in.ConsumeIntegral<std::uint32_t>();
      CheckAndRegisterClassExtension(&r, gDebuggingProperty);
      break;
    }
    case 2: {
      ControlDefinition r{};
      FillCommon(b, r);
      r.flags = in.ConsumeIntegral<std::uint32_t>();
      r.defaultWidth = in.ConsumeIntegral<std::uint32_t>();
      r.defaultHeight = in.ConsumeIntegral<std::uint32_t>();
      // Lives in the same scope as the record that points to it, so both last through the
      // registration call and end together.
      ControlBehaviour behaviour{};
      r.behaviour = &behaviour;
      CheckAndRegisterControl(&r);
      break;
    }
    default: {
      // Filled by hand because FillCommon sets fields such as events and shared members that
      // aren't set here. Constants are drawn against 1000, not the 2000 used there.
      ModuleDefinition m{};
      m.version = in.ConsumeBool() ? kCurrentRecordVersion : in.ConsumeIntegral<std::uint32_t>();
      m.name = b.text();
      m.methodCount = b.count(1000);
      m.methods = b.methods(m.methodCount);
      m.constantCount = b.count(1000);
      m.constants = b.constants(m.constantCount);
      m.propertyCount = b.count(1000);
      m.properties = b.properties(m.propertyCount);
      m.structureCount = b.count(1000);
      m.structures = reinterpret_cast<StructureEntry*>(b.array<std::uint64_t>(m.structureCount));
      m.enumCount = b.count(1000);
      m.enums = b.array<EnumEntry>(m.enumCount);
      m.attributes = b.attributes(m.attributeCount);
      m.delegateCount = b.count(1000);
      m.delegates = reinterpret_cast<DelegateEntry*>(b.array<std::uint64_t>(m.delegateCount));
      m.flags = in.ConsumeIntegral<std::uint32_t>();
      CheckAndRegisterModule(&m);
      break;
    }
  }
  // Runs once per input, after the record has gone out of scope, so allocations don't pile up
  // across inputs in the same process.
  fuzzsupport::FreePluginAllocations();
  return 0;
}
