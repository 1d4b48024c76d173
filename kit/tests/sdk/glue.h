// A small plugin glue of our own, for fixture plugins written the way most
// plugins of this host are: functions named as the host's plugin SDK names
// them, each asking the resolver for the name the SDK's glue asks for and
// calling it as that glue does (reordering arguments, reading an answer as
// a C long, passing nil through or answering itself, answering a default
// when the host lacks the entry point). The names and signatures come from
// the interface table (interface/entry_points.h); nothing here is the
// SDK's code.
//
// A plugin defines PluginEntry() and calls the REALRegister* functions
// from it; REALPluginMain is defined here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "interface/entry_points.h"
#include "interface/other_records.h"
#include "interface/records.h"
#include "interface/types.h"

#if defined(_WIN32)
#define SDK_EXPORT extern "C" __declspec(dllexport)
#else
#define SDK_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace sdkglue {

using namespace nstext;

// The record version the plugin states, as the SDK's default.
inline constexpr std::int32_t kPluginVersion = 13;

inline Resolver gResolver = nullptr;

// The host's function for entry point E, asked for once and kept once
// found (a lookup that failed is tried again on the next call).
template <class E>
typename E::Signature* Find() {
  static typename E::Signature* function = nullptr;
  if (!function && gResolver)
    function = reinterpret_cast<typename E::Signature*>(gResolver(E::kName));
  return function;
}

// The same by a name of the table whose signature the caller gives (the
// 32-bit fallbacks and the two-step array functions).
template <class F>
F FindNamed(const char* name) {
  return gResolver ? reinterpret_cast<F>(gResolver(name)) : nullptr;
}

inline bool Truth(HostBoolean b) { return (b & 0xFF) != 0; }

// --- the runtime's services a host may lack -----------------------------------
inline void REALMsgBox(REALstring s) {
  if (auto f = Find<entry::RuntimeMsgBox>()) f(s);
}
inline REALstring REALDefaultControlFont() {
  auto f = Find<entry::PluginDefaultControlFont>();
  return f ? f() : nullptr;
}
inline REALobject REALNewVariantString(REALstring s) {
  auto f = Find<entry::StringToVariant>();
  return f ? f(s) : nullptr;
}

// --- registration -----------------------------------------------------------
inline void REALRegisterClass(ClassDefinition* c) {
  if (auto f = Find<entry::PluginRegisterClass>()) f(c);
}
inline void REALRegisterControl(ControlDefinition* c) {
  if (auto f = Find<entry::PluginRegisterControl>()) f(c);
}
inline void REALRegisterModule(ModuleDefinition* m) {
  if (auto f = Find<entry::PluginRegisterModule>()) f(m);
}
inline void REALRegisterMethod(MethodEntry* m) {
  if (auto f = Find<entry::PluginRegisterMethod>()) f(m);
}
inline void REALRegisterMobileControl(MobileControlDefinition* c) {
  if (auto f = Find<entry::PluginRegisterMobileControl>()) f(c);
}
inline void REALRegisterDBEngine(DatabaseEngineDefinition* e) {
  if (auto f = Find<entry::PluginRegisterDBEngine>()) f(e);
}
inline void REALRegisterDBCursor(DatabaseCursorDefinition* c) {
  if (auto f = Find<entry::PluginRegisterDBCursor>()) f(c);
}
inline void REALRegisterDatabaseConnection(DatabaseConnectionDefinition* c) {
  if (auto f = Find<entry::RegisterDatabaseConnection>()) f(c);
}

// --- strings ------------------------------------------------------------------
inline REALstring REALBuildString(const char* bytes, int length, std::uint32_t encoding) {
  auto f = Find<entry::REALBuildStringWithEncoding>();
  return f ? f(bytes, length, encoding) : nullptr;
}
inline void REALLockString(REALstring s) {
  if (auto f = Find<entry::REALLockString>()) f(s);
}
inline void REALUnlockString(REALstring s) {
  if (auto f = Find<entry::REALUnlockString>()) f(s);
}
inline std::uint32_t REALGetStringEncoding(REALstring s) {
  auto f = Find<entry::REALGetStringEncoding>();
  return f ? f(s) : 0;
}
// The string's bytes and their count: nil for a nil string without asking
// the host; the count from the framework method LenB, loaded once.
inline const void* REALGetStringContents(REALstring s, std::size_t* byteCount) {
  if (byteCount) *byteCount = 0;
  if (!s) return nullptr;
  using LenB = framework::LenB::Signature*;
  static LenB lenB = nullptr;
  if (!lenB)
    if (auto load = Find<entry::REALLoadGlobalMethod>())
      lenB = reinterpret_cast<LenB>(load(nullptr, framework::LenB::kDeclaration));
  if (byteCount && lenB) *byteCount = static_cast<std::size_t>(lenB(s));
  auto f = Find<entry::StringGetCString>();
  return f ? f(s) : nullptr;
}
inline HostInteger REALCompareStrings(REALstring a, REALstring b) {
  auto f = Find<entry::RuntimeStringCompare>();
  return f ? f(a, b) : 0;
}
inline REALstring REALAddStrings(REALstring a, REALstring b) {
  auto f = Find<entry::RuntimeAddString>();
  return f ? f(a, b) : nullptr;
}
inline bool REALGetStringData(REALstring s, std::uint32_t encoding, StringData* out) {
  auto f = Find<entry::PluginGetStringData>();
  return f && Truth(f(s, encoding, out));
}
inline void REALDisposeStringData(StringData* data) {
  if (auto f = Find<entry::PluginDisposeStringData>()) f(data);
}

// --- objects and classes --------------------------------------------------------
inline void REALLockObject(REALobject o) {
  if (auto f = Find<entry::REALLockObject>()) f(o);
}
inline void REALUnlockObject(REALobject o) {
  if (auto f = Find<entry::REALUnlockObject>()) f(o);
}
inline REALclassRef REALGetClassRef(const char* name) {
  auto f = Find<entry::pluginObjectType>();
  return f ? f(name) : nullptr;
}
inline REALobject REALnewInstanceWithClass(REALclassRef c) {
  if (!c) return nullptr;
  auto f = Find<entry::CreateInstance>();
  return f ? f(c) : nullptr;
}
inline bool REALObjectIsA(REALobject o, REALclassRef c) {
  auto f = Find<entry::RuntimeObjectIsa>();
  return f && Truth(f(o, c));
}
inline void REALRaiseException(REALobject e) {
  if (auto f = Find<entry::RuntimeRaiseException>()) f(e);
}
// The getters whose answer the glue reads as a C long: any set bit is true.
inline bool REALGetPropValueString(REALobject o, const char* name, REALstring* value) {
  auto f = Find<entry::REALGetPropValueString>();
  return f && f(o, name, value) != 0;
}
inline bool REALGetPropValueDouble(REALobject o, const char* name, double* value) {
  auto f = Find<entry::REALGetPropValueDouble>();
  return f && f(o, name, value) != 0;
}
inline bool REALGetPropValueObject(REALobject o, const char* name, REALobject* value) {
  auto f = Find<entry::REALGetPropValueObject>();
  return f && f(o, name, value) != 0;
}
// The Boolean getter hands the host a byte of its own and copies it out
// whatever the answer.
inline bool REALGetPropValueBoolean(REALobject o, const char* name, bool* value) {
  auto f = Find<entry::REALGetPropValueBool>();
  if (!f) return false;
  HostByteBoolean byte = 0;
  const bool got = Truth(f(o, name, &byte));
  if (value) *value = byte != 0;
  return got;
}
inline bool REALGetPropValueInteger(REALobject o, const char* name, HostInteger* value) {
  if (auto f = Find<entry::REALGetPropValueInteger>()) return Truth(f(o, name, value));
  if constexpr (!kDataModel64)
    if (auto f = FindNamed<HostBoolean (*)(REALobject, const char*, HostInteger*)>(
            entry::REALGetPropValueInteger::kFallback32))
      return Truth(f(o, name, value));
  return false;
}
inline bool REALSetPropValueString(REALobject o, const char* name, REALstring value) {
  auto f = Find<entry::REALSetPropValueString>();
  return f && Truth(f(o, name, value));
}
inline bool REALSetPropValueInteger(REALobject o, const char* name, HostInteger value) {
  auto f = Find<entry::REALSetPropValueInteger>();
  return f && Truth(f(o, name, value));
}

// --- events -----------------------------------------------------------------
// The glue passes the key the host left in the event entry, not the entry.
inline void* REALGetEventInstance(REALcontrolInstance instance, const EventEntry* event) {
  auto f = Find<entry::GetEventInstance>();
  return f ? f(instance, reinterpret_cast<HostWord>(event->hostSlot)) : nullptr;
}

// --- arrays -----------------------------------------------------------------
inline REALarray REALCreateArray(std::int32_t elementType, HostInteger upperBound) {
  auto f = Find<entry::RuntimeArrayCreateSingleDimBoundedArray>();
  return f ? f(elementType, upperBound) : nullptr;
}
inline HostInteger REALGetArrayUBound(REALarray array) {
  auto f = Find<entry::RuntimeUBound>();
  return f ? f(array) : 0;
}
// The two-step accessors: the entry point answers the array's own function
// for the element type, on 32-bit builds the generic one when it lacks the
// typed one.
template <class E>
void* ArrayProc(REALarray array, const char* generic32) {
  if (auto f = Find<E>()) return f(array);
  if constexpr (!kDataModel64)
    if (auto g = FindNamed<void* (*)(REALarray)>(generic32)) return g(array);
  return nullptr;
}
template <class E, class T>
bool ArrayGet(REALarray array, HostInteger index, T* value) {
  auto get = reinterpret_cast<T (*)(REALarray, HostInteger)>(
      ArrayProc<E>(array, "RuntimeArrayDirectGetGetProc"));
  if (!get) return false;
  const T v = get(array, index);
  if (value) *value = v;
  return true;
}
template <class E, class T>
void ArraySet(REALarray array, HostInteger index, T value) {
  auto set = reinterpret_cast<void (*)(REALarray, T, HostInteger)>(
      ArrayProc<E>(array, "RuntimeArrayDirectGetSetProc"));
  if (set) set(array, value, index);  // value before index
}
template <class E, class T>
void ArrayInsert(REALarray array, HostInteger index, T value) {
  auto insert = reinterpret_cast<void (*)(REALarray, HostInteger, T)>(
      ArrayProc<E>(array, "RuntimeArrayDirectGetInsertProc"));
  if (insert) insert(array, index, value);
}
inline void REALGetArrayValueInteger(REALarray a, HostInteger i, HostInteger* v) {
  ArrayGet<entry::PluginIntegerArrayGetProc>(a, i, v);
}
inline void REALSetArrayValueInteger(REALarray a, HostInteger i, HostInteger v) {
  ArraySet<entry::PluginIntegerArraySetProc>(a, i, v);
}
inline void REALInsertArrayValueInteger(REALarray a, HostInteger i, HostInteger v) {
  ArrayInsert<entry::PluginIntegerArrayInsertProc>(a, i, v);
}
inline void REALGetArrayValueDouble(REALarray a, HostInteger i, double* v) {
  ArrayGet<entry::PluginDoubleArrayGetProc>(a, i, v);
}
inline void REALSetArrayValueDouble(REALarray a, HostInteger i, double v) {
  ArraySet<entry::PluginDoubleArraySetProc>(a, i, v);
}
inline void REALGetArrayValueString(REALarray a, HostInteger i, REALstring* v) {
  ArrayGet<entry::PluginStringArrayGetProc>(a, i, v);
}
inline void REALSetArrayValueString(REALarray a, HostInteger i, REALstring v) {
  ArraySet<entry::PluginStringArraySetProc>(a, i, v);
}
inline void REALInsertArrayValueString(REALarray a, HostInteger i, REALstring v) {
  ArrayInsert<entry::PluginStringArrayInsertProc>(a, i, v);
}
inline void REALGetArrayValueBoolean(REALarray a, HostInteger i, HostByteBoolean* v) {
  ArrayGet<entry::PluginBooleanArrayGetProc>(a, i, v);
}
inline void REALSetArrayValueBoolean(REALarray a, HostInteger i, HostByteBoolean v) {
  ArraySet<entry::PluginBooleanArraySetProc>(a, i, v);
}
inline void REALGetArrayValueObject(REALarray a, HostInteger i, REALobject* v) {
  ArrayGet<entry::PluginObjectArrayGetProc>(a, i, v);
}
inline void REALSetArrayValueObject(REALarray a, HostInteger i, REALobject v) {
  ArraySet<entry::PluginObjectArraySetProc>(a, i, v);
}

// --- controls ---------------------------------------------------------------
inline bool REALGetControlVisible(REALcontrolInstance c) {
  auto f = Find<entry::GetControlVisible>();
  return f && Truth(f(c));
}
inline void REALSetControlVisible(REALcontrolInstance c, bool visible) {
  if (auto f = Find<entry::SetControlVisible>()) f(c, visible ? 1 : 0);
}
inline void REALSetControlEnabled(REALcontrolInstance c, bool enabled) {
  if (auto f = Find<entry::controlEnabledSetter>())
    f(c, 0, enabled ? 1 : 0);  // the middle integer goes unused
}
// which: 0 left, 1 top, 2 width, 3 height.
inline HostInteger REALGetControlPosition(REALcontrolInstance c, HostInteger which) {
  auto f = Find<entry::ctlPosGetter>();
  return f ? f(c, which) : 0;
}
inline void REALSetControlPosition(REALcontrolInstance c, HostInteger which, HostInteger value) {
  if (auto f = Find<entry::ctlPosSetter>()) f(c, which, value);
}
inline void REALInvalidateControl(REALcontrolInstance c) {
  if (auto f = Find<entry::REALInvalidateControl>()) f(c);
}
inline REALstring REALGetControlName(REALcontrolInstance c) {
  auto f = Find<entry::REALGetControlName>();
  return f ? f(c) : nullptr;
}

// --- memory blocks, threads, runtime ----------------------------------------
inline std::int32_t REALRegisterBackgroundTask(BackgroundTask task, std::uint32_t period,
                                               void* data) {
  auto f = Find<entry::PluginRegisterBackgroundTask>();
  return f ? f(task, period, data) : -1;
}
inline void REALUnregisterBackgroundTask(std::int32_t id) {
  if (auto f = Find<entry::PluginUnregisterBackgroundTask>()) f(id);
}
// The exception `callback` raised, a reference the caller releases; nil
// when it raised none (or the host lacks the entry point: then it never ran).
inline REALobject REALCallFunctionWithExceptionHandler(void (*callback)(void*), void* data) {
  auto f = Find<entry::PluginCallFunctionWithExceptionHandler>();
  return f ? f(callback, data) : nullptr;
}
inline REALmemoryBlock REALNewMemoryBlock(int bytes) {
  auto f = Find<entry::newMemoryBlock>();
  return f ? f(bytes) : nullptr;
}
inline void* REALMemoryBlockGetPtr(REALmemoryBlock block) {
  auto f = Find<entry::memoryBlockGetPtr>();
  return f ? f(block) : nullptr;
}
inline HostInteger REALMemoryBlockGetSize(REALmemoryBlock block) {
  auto f = Find<entry::memoryBlockGetSize>();
  return f ? f(block) : 0;
}
inline void REALYieldToRB() {
  if (auto f = Find<entry::REALYieldToRB>()) f();
}
inline bool REALIsXojoMainThread() {
  auto f = Find<entry::IsXojoMainThread>();
  return f && Truth(f());
}
inline bool REALinRuntime() {
  auto f = Find<entry::REALinRuntime>();
  return f && Truth(f());
}

// --- database ---------------------------------------------------------------
inline REALdbDatabase REALdbDatabaseFromDBDatabase(PluginDatabase* db,
                                                   DatabaseEngineDefinition* engine) {
  auto f = Find<entry::REALdbDatabaseFromDBDatabase>();
  return f ? f(db, engine) : nullptr;
}
inline REALdbCursor REALdbCursorFromDBCursor(PluginCursor* cursor,
                                             DatabaseCursorDefinition* definition) {
  auto f = Find<entry::REALdbCursorFromDBCursor>();
  return f ? f(cursor, definition) : nullptr;
}

}  // namespace sdkglue

// Defined by the plugin: its registrations.
void PluginEntry();

// The host calls it once: the plugin states its record version (called
// unchecked, as the SDK's glue does) and registers.
SDK_EXPORT void REALPluginMain(nstext::Resolver resolver) {
  sdkglue::gResolver = resolver;
  reinterpret_cast<void (*)(std::int32_t)>(resolver(nstext::entry::RegisterPluginVersion::kName))(
      sdkglue::kPluginVersion);
  PluginEntry();
}
