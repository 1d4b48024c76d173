// Every byte a host can read of the shipped binary's records is written:
// each padding word is zero, and a property's param reads as its field's
// offset whether a host reads 32 or 64 bits of it (on the 32-bit data model
// the second half is the editor field, which is null). Walked over every
// registration of every start-up band: the static records, and the
// extension modules start-up builds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "interface/records.h"
#include "tests/support/blackbox.h"
#include "tests/support/env.h"

using nstext::ClassDefinition;
using nstext::ConstantEntry;
using nstext::ControlDefinition;
using nstext::EnumEntry;
using nstext::HostWord;
using nstext::MethodEntry;
using nstext::ModuleDefinition;
using nstext::PropertyEntry;
using testsupport::NSTextHost;
using testsupport::PluginPath;
namespace kit = xojo_plugin_testkit;

namespace {

// The padding words of a record or entry, all of them, on this data model.
template <class T>
std::uint64_t Padding(const T& record) {
  std::uint64_t bits = 0;
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
  if constexpr (requires { record.versionPadding; }) bits |= record.versionPadding;
  if constexpr (requires { record.flagsPadding; }) bits |= record.flagsPadding;
  if constexpr (requires { record.paramPadding; }) bits |= record.paramPadding;
  if constexpr (requires { record.heightPadding; }) bits |= record.heightPadding;
#else
  static_assert(std::has_unique_object_representations_v<T>);  // no padding at all
  (void)record;
#endif
  return bits;
}

// A host reading param as the 64-bit word of the 64-bit layout.
std::uint64_t ParamAsWord(const PropertyEntry& p) {
  std::uint64_t word = 0;
  std::memcpy(&word, reinterpret_cast<const unsigned char*>(&p) + offsetof(PropertyEntry, param),
              sizeof word);
  return word;
}

class Walk {
 public:
  explicit Walk(std::string band) : band_(std::move(band)) {}

  template <class T>
  void entries(const std::string& owner, const char* list, const T* array, HostWord count) {
    if (!array) return;
    for (HostWord i = 0; i < count; ++i) {
      EXPECT_EQ(Padding(array[i]), 0u) << where(owner, list, i);
      ++checked_;
      if constexpr (std::is_same_v<T, PropertyEntry>) {
        EXPECT_EQ(ParamAsWord(array[i]), static_cast<std::uint32_t>(array[i].param))
            << where(owner, list, i) << " param read as a 64-bit word";
      }
    }
  }

  template <class R>
  void members(const std::string& owner, const R& r) {
    EXPECT_EQ(Padding(r), 0u) << band_ << ": record " << owner;
    ++checked_;
    entries(owner, "methods", r.methods, r.methodCount);
    entries(owner, "properties", r.properties, r.propertyCount);
    entries(owner, "constants", r.constants, r.constantCount);
    entries(owner, "enums", r.enums, r.enumCount);
    if constexpr (!std::is_same_v<R, ModuleDefinition>) {
      entries(owner, "shared methods", r.sharedMethods, r.sharedMethodCount);
      entries(owner, "shared properties", r.sharedProperties, r.sharedPropertyCount);
    }
  }

  int checked() const { return checked_; }

 private:
  std::string where(const std::string& owner, const char* list, HostWord i) const {
    return band_ + ": " + owner + " " + list + "[" + std::to_string(i) + "]";
  }
  std::string band_;
  int checked_ = 0;
};

// One host of each start-up band, IDE and built application.
struct Band {
  double version;
  bool runtime;
};
const Band kBands[] = {{0.0, false},     {2012.0, false},  {2013.0, false},
                       {2020.01, false}, {2021.03, false}, {2021.03, true}};

TEST(RecordBytes, NoPaddingByteIsLeftToChance) {
  for (const Band& band : kBands) {
    NSTextHost host({.version = band.version,
                     .build = band.runtime ? kit::Build::kApplication : kit::Build::kIDE});
    host.load(PluginPath());
    Walk walk("host " + std::to_string(band.version) + (band.runtime ? " runtime" : " IDE"));
    for (const kit::Registration& r : host.registrations()) {
      if (r.kind == "class" || r.kind == "class extension")
        walk.members(r.name, *static_cast<const ClassDefinition*>(r.record));
      else if (r.kind == "control")
        walk.members(r.name, *static_cast<const ControlDefinition*>(r.record));
      else if (r.kind == "module")
        walk.members(r.name, *static_cast<const ModuleDefinition*>(r.record));
    }
    EXPECT_GT(walk.checked(), 0) << "nothing registered";
  }
}

}  // namespace
