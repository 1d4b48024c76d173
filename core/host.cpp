#include "core/host.h"

#include <atomic>

#include "core/platform.h"
#include "core/plugin.h"
#include "core/testing.h"

namespace nstext {

namespace {

// One cache slot per entry point. `get` asks the resolver only while the
// slot is empty, so a host that adds an entry point later is still found.
// Host threads may fill a slot at once: each stores the address the resolver
// gave it, the same one, so relaxed order is enough. A failed lookup leaves
// the slot as it is, so it never empties a slot another thread has filled.
template <class Fn>
struct EntryPoint {
  const char* name;
  std::atomic<Fn*> address;

  Fn* get() {
    Fn* fn = address.load(std::memory_order_relaxed);
    if (!fn && gResolver) {
      fn = reinterpret_cast<Fn*>(gResolver(name));
      if (fn) address.store(fn, std::memory_order_relaxed);
    }
    return fn;
  }
  void reset() { address.store(nullptr, std::memory_order_relaxed); }
};

// Boolean answers count by their low byte.
bool LowByte(int answer) { return (answer & 0xFF) != 0; }

EntryPoint<REALstring(const void*, std::int32_t)> sBuildString{"REALBuildString", nullptr};
EntryPoint<REALstring(const void*, std::int32_t, std::uint32_t)> sBuildStringWithEncoding{
    "REALBuildStringWithEncoding", nullptr};
EntryPoint<REALstring(REALstring, std::uint32_t)> sConvertString{"REALConvertString", nullptr};
EntryPoint<void(REALstring, std::uint32_t)> sSetStringEncoding{"REALSetStringEncoding",
                                                               nullptr};
EntryPoint<void(REALstring)> sUnlockString{"REALUnlockString", nullptr};
EntryPoint<void(REALobject)> sUnlockObject{"REALUnlockObject", nullptr};
EntryPoint<REALobject(const char*)> sNewInstance{"PluginNewInstance", nullptr};
EntryPoint<int(REALobject, const char*, REALstring)> sSetString{"REALSetPropValueString",
                                                                 nullptr};
EntryPoint<int(REALobject, const char*, std::int64_t)> sSetInteger{"REALSetPropValueInteger",
                                                                    nullptr};
EntryPoint<int(REALobject, const char*, bool)> sSetBoolean{"REALSetPropValueBoolean", nullptr};
EntryPoint<int(REALobject, const char*, std::uint32_t)> sSetColor{"REALSetPropValueColor",
                                                                   nullptr};
EntryPoint<int(REALobject, const char*, double)> sSetDouble{"REALSetPropValueDouble", nullptr};
EntryPoint<void(REALobject)> sRaiseException{"RuntimeRaiseException", nullptr};
EntryPoint<REALobject(std::int32_t, std::int64_t)> sCreateArray{
    "RuntimeArrayCreateSingleDimBoundedArray", nullptr};
EntryPoint<void*(REALobject, const char*)> sLoadObjectMethod{"REALLoadObjectMethod", nullptr};
EntryPoint<void(REALobject, REALstring, std::int64_t, std::int64_t, std::int64_t)>
    sDrawStringInteger{"RuntimeGraphicsDrawString", nullptr};
EntryPoint<void(REALobject, REALstring, double, double, double)> sDrawStringDouble{
    "RuntimeGraphicsDrawString", nullptr};
EntryPoint<void(REALcontrolInstance, Rect16*)> sGetControlBounds{"GetControlBounds", nullptr};
EntryPoint<void*(REALcontrolInstance, std::uint64_t)> sGetEventInstance{"GetEventInstance",
                                                                        nullptr};
EntryPoint<int()> sInRuntime{"REALinRuntime", nullptr};
EntryPoint<void(ClassDefinition*)> sRegisterClass{"PluginRegisterClass", nullptr};
EntryPoint<void(ClassDefinition*)> sRegisterClassExtension{"PluginRegisterClassExtension",
                                                           nullptr};
EntryPoint<void(ControlDefinition*)> sRegisterControl{"PluginRegisterControl", nullptr};
EntryPoint<void(ModuleDefinition*)> sRegisterModule{"PluginRegisterModule", nullptr};

}  // namespace

void ResetEntryPointCache() {
  auto reset = [](auto&... slots) { (slots.reset(), ...); };
  reset(sBuildString, sBuildStringWithEncoding, sConvertString, sSetStringEncoding,
        sUnlockString, sUnlockObject, sNewInstance, sSetString, sSetInteger, sSetBoolean,
        sSetColor, sSetDouble, sRaiseException, sCreateArray, sLoadObjectMethod,
        sDrawStringInteger, sDrawStringDouble, sGetControlBounds, sGetEventInstance, sInRuntime,
        sRegisterClass, sRegisterClassExtension, sRegisterControl, sRegisterModule);
}

REALstring REALBuildString(const void* bytes, std::int32_t length) {
  auto fn = sBuildString.get();
  return fn ? fn(bytes, length) : nullptr;
}

REALstring REALBuildStringWithEncoding(const void* bytes, std::int32_t length,
                                       std::uint32_t encoding) {
  auto fn = sBuildStringWithEncoding.get();
  return fn ? fn(bytes, length, encoding) : nullptr;
}

REALstring REALConvertString(REALstring string, std::uint32_t encoding) {
  auto fn = sConvertString.get();
  return fn ? fn(string, encoding) : nullptr;
}

void REALSetStringEncoding(REALstring string, std::uint32_t encoding) {
  if (auto fn = sSetStringEncoding.get()) fn(string, encoding);
}

void REALUnlockString(REALstring string) {
  if (auto fn = sUnlockString.get()) fn(string);
}

void REALUnlockObject(REALobject object) {
  if (auto fn = sUnlockObject.get()) fn(object);
}

REALobject PluginNewInstance(const char* className) {
  auto fn = sNewInstance.get();
  return fn ? fn(className) : nullptr;
}

bool REALSetPropValueString(REALobject object, const char* name, REALstring value) {
  auto fn = sSetString.get();
  return fn && LowByte(fn(object, name, value));
}

bool REALSetPropValueInteger(REALobject object, const char* name, std::int64_t value) {
  auto fn = sSetInteger.get();
  return fn && LowByte(fn(object, name, value));
}

bool REALSetPropValueBoolean(REALobject object, const char* name, bool value) {
  auto fn = sSetBoolean.get();
  return fn && LowByte(fn(object, name, value));
}

bool REALSetPropValueColor(REALobject object, const char* name, std::uint32_t value) {
  auto fn = sSetColor.get();
  return fn && LowByte(fn(object, name, value));
}

bool REALSetPropValueDouble(REALobject object, const char* name, double value) {
  auto fn = sSetDouble.get();
  return fn && LowByte(fn(object, name, value));
}

void RuntimeRaiseException(REALobject exception) {
  if (auto fn = sRaiseException.get()) fn(exception);
}

REALobject RuntimeArrayCreateSingleDimBoundedArray(std::int32_t elementType,
                                                   std::int64_t upperBound) {
  auto fn = sCreateArray.get();
  return fn ? fn(elementType, upperBound) : nullptr;
}

void* REALLoadObjectMethod(REALobject object, const char* declaration) {
  auto fn = sLoadObjectMethod.get();
  return fn ? fn(object, declaration) : nullptr;
}

void RuntimeGraphicsDrawString(REALobject graphics, REALstring text, std::int64_t x,
                               std::int64_t y, std::int64_t width) {
  if (gHostVersion < 2018.02) {
    if (auto fn = sDrawStringInteger.get()) fn(graphics, text, x, y, width);
  } else if (auto fn = sDrawStringDouble.get()) {
    fn(graphics, text, static_cast<double>(x), static_cast<double>(y),
       static_cast<double>(width));
  }
}

void GetControlBounds(REALcontrolInstance instance, Rect16* bounds) {
  if (auto fn = sGetControlBounds.get()) fn(instance, bounds);
}

// The host identifies an event by the value it wrote into the entry's
// hostSlot; hosts of interface version 9 write the address of a record whose
// second word is that value. An unfilled slot there means no handler.
void* GetEventInstance(REALcontrolInstance instance, const EventEntry* event) {
  std::uint64_t key = reinterpret_cast<std::uintptr_t>(event->hostSlot);
  if (gPluginInterfaceVersion == 9) {
    if (!event->hostSlot) return nullptr;
    key = static_cast<const std::uint64_t*>(event->hostSlot)[1];
  }
  auto fn = sGetEventInstance.get();
  return fn ? fn(instance, key) : nullptr;
}

bool REALinRuntime() {
  auto fn = sInRuntime.get();
  return fn && LowByte(fn());
}

void PluginRegisterClass(ClassDefinition* record) {
  if (auto fn = sRegisterClass.get()) fn(record);
}

void PluginRegisterClassExtension(ClassDefinition* record) {
  if (auto fn = sRegisterClassExtension.get()) fn(record);
}

void PluginRegisterControl(ControlDefinition* record) {
  if (auto fn = sRegisterControl.get()) fn(record);
}

void PluginRegisterModule(ModuleDefinition* record) {
  if (auto fn = sRegisterModule.get()) fn(record);
}

void* BlockAlloc(std::int64_t size) {
  return size > 0 ? platform::AllocZeroed(static_cast<std::size_t>(size)) : nullptr;
}

void BlockFree(void* block) { platform::FreeBlock(block); }

}  // namespace nstext
