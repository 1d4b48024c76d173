// The host's entry points, written once: each one's name as the resolver
// knows it and its C signature on this target's data model (the host's
// Integer is HostInteger, its pointer-wide words HostWord). The plugin's
// cached wrappers (core/), the simulated host's functions and trampolines
// (hostsim/) and the benchmark's minimal host are all made from these rows,
// so plugin and host cannot disagree on a signature.
//
// NSTEXT_HOST_ENTRY_POINTS(X) calls, for every entry point,
//   X(id, name, result, parameters, arguments, use)
// where `result parameters` is its function type, `arguments` names the
// parameters in order, and `use` says how the plugin reaches it:
//   WRAPPED  through a cached wrapper called `id`, with the same parameters;
//            when the host lacks the entry point the wrapper answers its
//            neutral result: nothing, null, or false for a Boolean
//   CACHED   through a cache slot whose wrapper is written by hand
//   STARTUP  once at start-up, straight from the resolver
//   HOST     not at all: the host offers it to other plugins
// The host's Booleans come back as an int whose low byte counts
// (HostBoolean); a wrapper answers them as bool.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/other_records.h"
#include "interface/records.h"
#include "interface/types.h"

namespace nstext {

// clang-format off
#define NSTEXT_HOST_ENTRY_POINTS(X) \
  X(REALGetRBVersion,             "REALGetRBVersion",             double,      (),                                                             (),                        STARTUP) \
  X(RegisterPluginVersion,        "RegisterPluginVersion",        void,        (std::int32_t version),                                         (version),                 STARTUP) \
  X(REALBuildString,              "REALBuildString",              REALstring,  (const void* bytes, std::int32_t length),                       (bytes, length),           WRAPPED) \
  X(REALBuildStringWithEncoding,  "REALBuildStringWithEncoding",  REALstring,  (const void* bytes, std::int32_t length, std::uint32_t encoding), (bytes, length, encoding), WRAPPED) \
  X(REALConvertString,            "REALConvertString",            REALstring,  (REALstring string, std::uint32_t encoding),                    (string, encoding),        WRAPPED) \
  X(REALSetStringEncoding,        "REALSetStringEncoding",        void,        (REALstring string, std::uint32_t encoding),                    (string, encoding),        WRAPPED) \
  X(REALUnlockString,             "REALUnlockString",             void,        (REALstring string),                                            (string),                  WRAPPED) \
  X(REALUnlockObject,             "REALUnlockObject",             void,        (REALobject object),                                            (object),                  WRAPPED) \
  X(PluginNewInstance,            "PluginNewInstance",            REALobject,  (const char* className),                                        (className),               WRAPPED) \
  X(REALSetPropValueString,       "REALSetPropValueString",       HostBoolean, (REALobject object, const char* name, REALstring value),        (object, name, value),     WRAPPED) \
  X(REALSetPropValueInteger,      "REALSetPropValueInteger",      HostBoolean, (REALobject object, const char* name, HostInteger value),       (object, name, value),     WRAPPED) \
  X(REALSetPropValueBoolean,      "REALSetPropValueBoolean",      HostBoolean, (REALobject object, const char* name, bool value),              (object, name, value),     WRAPPED) \
  X(REALSetPropValueColor,        "REALSetPropValueColor",        HostBoolean, (REALobject object, const char* name, std::uint32_t value),     (object, name, value),     WRAPPED) \
  X(REALSetPropValueDouble,       "REALSetPropValueDouble",       HostBoolean, (REALobject object, const char* name, double value),            (object, name, value),     WRAPPED) \
  X(REALGetPropValueString,       "REALGetPropValueString",       HostBoolean, (REALobject object, const char* name, REALstring* value),       (object, name, value),     HOST)    \
  X(REALGetPropValueInteger,      "REALGetPropValueInteger",      HostBoolean, (REALobject object, const char* name, HostInteger* value),      (object, name, value),     HOST)    \
  X(REALGetPropValueBoolean,      "REALGetPropValueBoolean",      HostBoolean, (REALobject object, const char* name, bool* value),             (object, name, value),     HOST)    \
  X(REALGetPropValueColor,        "REALGetPropValueColor",        HostBoolean, (REALobject object, const char* name, std::uint32_t* value),    (object, name, value),     HOST)    \
  X(REALGetPropValueDouble,       "REALGetPropValueDouble",       HostBoolean, (REALobject object, const char* name, double* value),           (object, name, value),     HOST)    \
  X(RuntimeRaiseException,        "RuntimeRaiseException",        void,        (REALobject exception),                                         (exception),               WRAPPED) \
  X(RuntimeArrayCreateSingleDimBoundedArray, "RuntimeArrayCreateSingleDimBoundedArray", REALobject, (std::int32_t elementType, HostInteger upperBound), (elementType, upperBound), WRAPPED) \
  X(REALLoadObjectMethod,         "REALLoadObjectMethod",         void*,       (REALobject object, const char* declaration),                   (object, declaration),     WRAPPED) \
  X(RuntimeGraphicsDrawStringInteger, "RuntimeGraphicsDrawString", void,       (REALobject graphics, REALstring text, HostInteger x, HostInteger y, HostInteger width), (graphics, text, x, y, width), CACHED) \
  X(RuntimeGraphicsDrawStringDouble,  "RuntimeGraphicsDrawString", void,       (REALobject graphics, REALstring text, double x, double y, double width),                (graphics, text, x, y, width), CACHED) \
  X(GetControlBounds,             "GetControlBounds",             void,        (REALcontrolInstance instance, Rect16* bounds),                 (instance, bounds),        WRAPPED) \
  X(GetEventInstance,             "GetEventInstance",             void*,       (REALcontrolInstance instance, HostWord key),                   (instance, key),           CACHED)  \
  X(REALinRuntime,                "REALinRuntime",                HostBoolean, (),                                                             (),                        WRAPPED) \
  X(PluginRegisterClass,          "PluginRegisterClass",          void,        (ClassDefinition* record),                                      (record),                  WRAPPED) \
  X(PluginRegisterClassExtension, "PluginRegisterClassExtension", void,        (ClassDefinition* record),                                      (record),                  WRAPPED) \
  X(PluginRegisterControl,        "PluginRegisterControl",        void,        (ControlDefinition* record),                                    (record),                  WRAPPED) \
  X(PluginRegisterModule,         "PluginRegisterModule",         void,        (ModuleDefinition* record),                                     (record),                  WRAPPED) \
  X(PluginRegisterInterface,      "PluginRegisterInterface",      void,        (InterfaceEntry* record),                                       (record),                  HOST)    \
  X(PluginRegisterMobileControl,  "PluginRegisterMobileControl",  void,        (MobileControlDefinition* record),                              (record),                  HOST)    \
  X(PluginRegisterMethod,         "PluginRegisterMethod",         void,        (MethodEntry* record),                                          (record),                  HOST)    \
  X(PluginRegisterDBEngine,       "PluginRegisterDBEngine",       void,        (DatabaseEngineDefinition* record),                             (record),                  HOST)    \
  X(PluginRegisterDBCursor,       "PluginRegisterDBCursor",       void,        (DatabaseCursorDefinition* record),                             (record),                  HOST)    \
  X(PluginRegisterDBTable,        "PluginRegisterDBTable",        void,        (DatabaseTableDefinition* record),                              (record),                  HOST)    \
  X(RegisterDatabaseConnection,   "RegisterDatabaseConnection",   void,        (DatabaseConnectionDefinition* record),                         (record),                  HOST)    \
  X(REALGetClassRef,              "REALGetClassRef",              REALclassRef, (const char* className),                                       (className),               HOST)    \
  X(pluginObjectType,             "pluginObjectType",             REALclassRef, (REALobject object),                                           (object),                  HOST)
// clang-format on

// Entry points a real host offers and the simulated host does not model:
// a plugin that asks for one is missing it only here. X(name) per entry
// point.
// clang-format off
#define NSTEXT_HOST_ENTRY_POINTS_UNMODELLED(X) \
  X("REALLockString")         X("REALLockObject")           X("REALGetStringContents") \
  X("REALGetStringEncoding")  X("REALGetPropValueObject")   X("REALSetPropValueObject") \
  X("REALnewInstanceWithClass") X("REALObjectIsA")          X("REALNewMemoryBlock")    \
  X("REALMemoryBlockGetPtr")  X("REALGetArrayUBound")       X("REALYieldToRB")
// clang-format on

// Whether a real host offers the entry point of this name though the
// simulated host does not.
constexpr bool OfferedOnlyByARealHost(const char* name) {
  const char* const unmodelled[] = {
#define NSTEXT_UNMODELLED_NAME(n) n,
      NSTEXT_HOST_ENTRY_POINTS_UNMODELLED(NSTEXT_UNMODELLED_NAME)
#undef NSTEXT_UNMODELLED_NAME
  };
  for (const char* known : unmodelled) {
    std::size_t i = 0;
    while (known[i] && known[i] == name[i]) ++i;
    if (known[i] == name[i]) return true;
  }
  return false;
}

enum class EntryUse : std::uint8_t { kWRAPPED, kCACHED, kSTARTUP, kHOST };

// One type per entry point, `entry::id`: its name, its function type and how
// the plugin reaches it.
namespace entry {
#define NSTEXT_ENTRY_POINT_TYPE(id, name, result, parameters, arguments, use) \
  struct id {                                                                 \
    static constexpr const char* kName = name;                               \
    using Signature = result parameters;                                      \
    static constexpr EntryUse kUse = EntryUse::k##use;                        \
  };
NSTEXT_HOST_ENTRY_POINTS(NSTEXT_ENTRY_POINT_TYPE)
#undef NSTEXT_ENTRY_POINT_TYPE
}  // namespace entry

// Every entry point's type, in table order, for code that walks them all.
template <class... E>
struct EntryPointList {};
#define NSTEXT_ENTRY_POINT_IN_LIST(id, name, result, parameters, arguments, use) , entry::id
template <class, class... E>
struct EntryPointListOf {
  using type = EntryPointList<E...>;
};
using AllEntryPoints =
    EntryPointListOf<void NSTEXT_HOST_ENTRY_POINTS(NSTEXT_ENTRY_POINT_IN_LIST)>::type;
#undef NSTEXT_ENTRY_POINT_IN_LIST

}  // namespace nstext
