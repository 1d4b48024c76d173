// The host's entry points, one cached wrapper each, named like the entry
// point. A wrapper resolves its entry point on first use and keeps the
// address; a failed lookup is not remembered. When the host lacks the entry
// point the wrapper answers its neutral result (null, false or nothing).
// Records and callbacks reach the host only through these wrappers.
#pragma once

#include <cstdint>

#include "interface/records.h"
#include "interface/types.h"

namespace nstext {

REALstring REALBuildString(const void* bytes, std::int32_t length);
REALstring REALBuildStringWithEncoding(const void* bytes, std::int32_t length,
                                       std::uint32_t encoding);
REALstring REALConvertString(REALstring string, std::uint32_t encoding);
void REALSetStringEncoding(REALstring string, std::uint32_t encoding);
void REALUnlockString(REALstring string);
void REALUnlockObject(REALobject object);
REALobject PluginNewInstance(const char* className);
bool REALSetPropValueString(REALobject object, const char* name, REALstring value);
bool REALSetPropValueInteger(REALobject object, const char* name, HostInteger value);
bool REALSetPropValueBoolean(REALobject object, const char* name, bool value);
bool REALSetPropValueColor(REALobject object, const char* name, std::uint32_t value);
bool REALSetPropValueDouble(REALobject object, const char* name, double value);
void RuntimeRaiseException(REALobject exception);
REALobject RuntimeArrayCreateSingleDimBoundedArray(std::int32_t elementType,
                                                   HostInteger upperBound);
void* REALLoadObjectMethod(REALobject object, const char* declaration);
// x, y and width pass as the host's Integers before host 2018.02 and as
// doubles from it.
void RuntimeGraphicsDrawString(REALobject graphics, REALstring text, HostInteger x,
                               HostInteger y, HostInteger width);
void GetControlBounds(REALcontrolInstance instance, Rect16* bounds);
// The user's handler of `event` for this instance, or null.
void* GetEventInstance(REALcontrolInstance instance, const EventEntry* event);
bool REALinRuntime();
void PluginRegisterClass(ClassDefinition* record);
void PluginRegisterClassExtension(ClassDefinition* record);
void PluginRegisterControl(ControlDefinition* record);
void PluginRegisterModule(ModuleDefinition* record);

// Block memory: a fixed, zero-filled block; null for n <= 0, for a size the
// target cannot address, or on failure.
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
