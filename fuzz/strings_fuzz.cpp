// Host-string building: arbitrary bytes, any encoding number, any host
// version, counts up to the buffer's size, the debug switch either way, and
// a host whose string entry points may answer null. Every string the
// library builds must be released, except the one it returns.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/plugin.h"
#include "fuzz/fuzz_support.h"
#include "hostvalues/hostvalues.h"

using namespace nstext;

namespace {

struct FakeString {
  std::string bytes;
  int refs;
};

std::vector<FakeString*> gLive;
unsigned gFailMask = 0;  // bit per entry point: answer null
enum { kBuild = 1, kBuildWithEncoding = 2, kConvert = 4 };

FakeString* Make(const void* bytes, std::int32_t length) {
  if (length < 0) std::abort();  // the library never passes a negative count
  auto* s = new FakeString{std::string(static_cast<const char*>(bytes), length), 1};
  gLive.push_back(s);
  return s;
}
FakeString* Live(REALstring p) {
  for (FakeString* s : gLive)
    if (reinterpret_cast<REALstring>(s) == p && s->refs > 0) return s;
  std::abort();  // use of a string that is not alive
}
REALstring Ref(FakeString* s) { return reinterpret_cast<REALstring>(s); }

// The entry points, with the exact types the plugin calls them with.
REALstring Build(const void* bytes, std::int32_t length) {
  return gFailMask & kBuild ? nullptr : Ref(Make(bytes, length));
}
REALstring BuildWithEncoding(const void* bytes, std::int32_t length, std::uint32_t) {
  return gFailMask & kBuildWithEncoding ? nullptr : Ref(Make(bytes, length));
}
REALstring Convert(REALstring s, std::uint32_t) {
  FakeString* from = Live(s);
  return gFailMask & kConvert
             ? nullptr
             : Ref(Make(from->bytes.data(), static_cast<std::int32_t>(from->bytes.size())));
}
void SetEncoding(REALstring s, std::uint32_t) { Live(s); }
void Unlock(REALstring s) { Live(s)->refs--; }
REALobject NewInstance(const char*) { return nullptr; }  // no exception classes
double Version() { return 0; }

void* Resolve(const char* name) {
  std::string n = name;
  if (n == "REALBuildString") return reinterpret_cast<void*>(&Build);
  if (n == "REALBuildStringWithEncoding") return reinterpret_cast<void*>(&BuildWithEncoding);
  if (n == "REALConvertString") return reinterpret_cast<void*>(&Convert);
  if (n == "REALSetStringEncoding") return reinterpret_cast<void*>(&SetEncoding);
  if (n == "REALUnlockString") return reinterpret_cast<void*>(&Unlock);
  if (n == "PluginNewInstance") return reinterpret_cast<void*>(&NewInstance);
  if (n == "REALGetRBVersion") return reinterpret_cast<void*>(&Version);
  return nullptr;
}

const std::uint32_t kEncodings[] = {0x0000,     0x0201, 0x0500,     0xFFFF, 0x0600,
                                    0x08000100, 0x0100, 0x0C000100, 0x1234};
const double kVersions[] = {0.0, 2011.04, 2012.0, 2012.5, 2013.0, 2021.03};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  AttachHost(&Resolve);
  gHostVersion = in.ConsumeBool() ? in.PickValueInArray(kVersions)
                                  : in.ConsumeFloatingPointInRange<double>(2000.0, 2030.0);
  SetDebugging(in.ConsumeBool());
  gFailMask = in.ConsumeIntegralInRange<unsigned>(0, 7);
  std::uint32_t encoding =
      in.ConsumeBool() ? in.PickValueInArray(kEncodings) : in.ConsumeIntegral<std::uint32_t>();
  bool asText = in.ConsumeBool();
  std::vector<std::uint8_t> bytes = in.ConsumeRemainingBytes<std::uint8_t>();

  REALstring result = nullptr;
  if (asText) {
    std::string text(bytes.begin(), bytes.end());
    result = CString2RB(text.c_str(), encoding);  // stops at the first zero byte
  } else {
    // Any count from -1 to the buffer's size; the buffer holds exactly that.
    std::int64_t count =
        bytes.empty() ? 0 : static_cast<std::int64_t>((bytes[0] * 7u) % (bytes.size() + 2)) - 1;
    result = REALBuildUnicodeString(bytes.data(), count, encoding);
  }
  if (result) Unlock(result);
  for (FakeString* s : gLive) {
    if (s->refs != 0) std::abort();  // a string the library kept or released twice
    delete s;
  }
  gLive.clear();
  fuzzsupport::FreePluginAllocations();
  return 0;
}
