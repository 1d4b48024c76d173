// The host's entry points, one cached wrapper each, named like the entry
// point. A wrapper resolves its entry point on first use and keeps the
// address; a failed lookup is not remembered. When the host lacks the entry
// point the wrapper answers its neutral result (null, false or nothing).
// Records and callbacks reach the host only through these wrappers.
#pragma once

#include <cstdint>

#include "registry/records.h"

namespace nstext {

using Resolver = void* (*)(const char* name);

// Opaque host values: the plugin only hands them back to the host.
struct HostString;
struct HostObject;
struct ControlInstance;
using REALstring = HostString*;
using REALobject = HostObject*;
using REALcontrolInstance = ControlInstance*;

// A control's bounds as the host writes them.
struct Rect16 {
  std::int16_t top, left, bottom, right;
};
static_assert(sizeof(Rect16) == 8);

// Text encoding numbers.
inline constexpr std::uint32_t kEncodingMacRoman = 0x0000;
inline constexpr std::uint32_t kEncodingLatin1 = 0x0201;
inline constexpr std::uint32_t kEncodingWindowsLatin1 = 0x0500;
inline constexpr std::uint32_t kEncodingUnknown = 0xFFFF;
inline constexpr std::uint32_t kEncodingASCII = 0x0600;
inline constexpr std::uint32_t kEncodingUTF8 = 0x08000100;
inline constexpr std::uint32_t kEncodingUTF16 = 0x0100;
inline constexpr std::uint32_t kEncodingUTF32 = 0x0C000100;

// Element-type codes of RuntimeArrayCreateSingleDimBoundedArray.
inline constexpr std::int32_t kArrayOfStrings = 3;
inline constexpr std::int32_t kArrayOfObjects = 4;

REALstring REALBuildString(const void* bytes, std::int32_t length);
REALstring REALBuildStringWithEncoding(const void* bytes, std::int32_t length,
                                       std::uint32_t encoding);
REALstring REALConvertString(REALstring string, std::uint32_t encoding);
void REALSetStringEncoding(REALstring string, std::uint32_t encoding);
void REALUnlockString(REALstring string);
void REALUnlockObject(REALobject object);
REALobject PluginNewInstance(const char* className);
bool REALSetPropValueString(REALobject object, const char* name, REALstring value);
bool REALSetPropValueInteger(REALobject object, const char* name, std::int64_t value);
bool REALSetPropValueBoolean(REALobject object, const char* name, bool value);
bool REALSetPropValueColor(REALobject object, const char* name, std::uint32_t value);
bool REALSetPropValueDouble(REALobject object, const char* name, double value);
void RuntimeRaiseException(REALobject exception);
REALobject RuntimeArrayCreateSingleDimBoundedArray(std::int32_t elementType,
                                                   std::int64_t upperBound);
void* REALLoadObjectMethod(REALobject object, const char* declaration);
// x, y and width pass as integers before host 2018.02 and as doubles from it.
void RuntimeGraphicsDrawString(REALobject graphics, REALstring text, std::int64_t x,
                               std::int64_t y, std::int64_t width);
void GetControlBounds(REALcontrolInstance instance, Rect16* bounds);
// The user's handler of `event` for this instance, or null.
void* GetEventInstance(REALcontrolInstance instance, const EventEntry* event);
bool REALinRuntime();
void PluginRegisterClass(ClassDefinition* record);
void PluginRegisterClassExtension(ClassDefinition* record);
void PluginRegisterControl(ControlDefinition* record);
void PluginRegisterModule(ModuleDefinition* record);

// Block memory: a fixed, zero-filled block; null for n <= 0 or on failure.
void* BlockAlloc(std::int64_t size);
void BlockFree(void* block);

// Holds a block and frees it on every way out of its scope.
class BlockHolder {
 public:
  explicit BlockHolder(void* block) : block_(block) {}
  ~BlockHolder() { release(); }
  BlockHolder(const BlockHolder&) = delete;
  BlockHolder& operator=(const BlockHolder&) = delete;
  void* get() const { return block_; }
  void release() {
    if (block_) BlockFree(block_);
    block_ = nullptr;
  }

 private:
  void* block_;
};

}  // namespace nstext
