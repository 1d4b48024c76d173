#include "hostsim/trampolines.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "hostsim/controls.h"
#include "hostsim/host.h"
#include "interface/records.h"
#include "interface/types.h"

namespace hostsim {

namespace {

using nstext::REALcontrolInstance;
using nstext::REALobject;
using nstext::REALstring;
using nstext::Rect16;

// What a trampoline answers while its entry point is missing. The host's
// Booleans are ints, and a missing setter or REALinRuntime answers false
// (with the host's noise above the low byte).
template <class R>
R Missing(Host& host) {
  if constexpr (std::is_void_v<R>)
    return;
  else if constexpr (std::is_same_v<R, int>)
    return BooleanAnswer(host.options(), false);
  else
    return R{};
}

// One trampoline: `kPresent` names the entry point as the plugin resolves
// it, `kTarget` the function it forwards to (the same name but for the two
// forms of RuntimeGraphicsDrawString).
template <const char* kPresent, const char* kTarget, class Signature>
struct Trampoline;

template <const char* kPresent, const char* kTarget, class R, class... A>
struct Trampoline<kPresent, kTarget, R(A...)> {
  static R call(A... args) {
    Host& host = Host::current();
    void* target = host.presentNow(kPresent) ? host.entry(kTarget) : nullptr;
    if (!target) return Missing<R>(host);
    return reinterpret_cast<R (*)(A...)>(target)(args...);
  }
};

#define HOSTSIM_NAME(id, text) constexpr char id[] = text;
HOSTSIM_NAME(kGetRBVersion, "REALGetRBVersion")
HOSTSIM_NAME(kRegisterPluginVersion, "RegisterPluginVersion")
HOSTSIM_NAME(kBuildString, "REALBuildString")
HOSTSIM_NAME(kBuildStringWithEncoding, "REALBuildStringWithEncoding")
HOSTSIM_NAME(kConvertString, "REALConvertString")
HOSTSIM_NAME(kSetStringEncoding, "REALSetStringEncoding")
HOSTSIM_NAME(kUnlockString, "REALUnlockString")
HOSTSIM_NAME(kUnlockObject, "REALUnlockObject")
HOSTSIM_NAME(kNewInstance, "PluginNewInstance")
HOSTSIM_NAME(kSetString, "REALSetPropValueString")
HOSTSIM_NAME(kSetInteger, "REALSetPropValueInteger")
HOSTSIM_NAME(kSetBoolean, "REALSetPropValueBoolean")
HOSTSIM_NAME(kSetColor, "REALSetPropValueColor")
HOSTSIM_NAME(kSetDouble, "REALSetPropValueDouble")
HOSTSIM_NAME(kRaiseException, "RuntimeRaiseException")
HOSTSIM_NAME(kCreateArray, "RuntimeArrayCreateSingleDimBoundedArray")
HOSTSIM_NAME(kLoadObjectMethod, "REALLoadObjectMethod")
HOSTSIM_NAME(kDrawString, "RuntimeGraphicsDrawString")
HOSTSIM_NAME(kGetControlBounds, "GetControlBounds")
HOSTSIM_NAME(kGetEventInstance, "GetEventInstance")
HOSTSIM_NAME(kInRuntime, "REALinRuntime")
HOSTSIM_NAME(kRegisterClass, "PluginRegisterClass")
HOSTSIM_NAME(kRegisterClassExtension, "PluginRegisterClassExtension")
HOSTSIM_NAME(kRegisterControl, "PluginRegisterControl")
HOSTSIM_NAME(kRegisterModule, "PluginRegisterModule")
#undef HOSTSIM_NAME

template <const char* kName, class Signature>
void* Plain() {
  return reinterpret_cast<void*>(&Trampoline<kName, kName, Signature>::call);
}

struct Row {
  const char* name;
  void* address;
};

// Every entry point of the interface, with the signature the simulated
// host's own function for it has (the host's Integer and words as wide as the
// target's data model makes them).
const Row kRows[] = {
    {kGetRBVersion, Plain<kGetRBVersion, double()>()},
    {kRegisterPluginVersion, Plain<kRegisterPluginVersion, void(std::int32_t)>()},
    {kBuildString, Plain<kBuildString, REALstring(const void*, std::int32_t)>()},
    {kBuildStringWithEncoding,
     Plain<kBuildStringWithEncoding, REALstring(const void*, std::int32_t, std::uint32_t)>()},
    {kConvertString, Plain<kConvertString, REALstring(REALstring, std::uint32_t)>()},
    {kSetStringEncoding, Plain<kSetStringEncoding, void(REALstring, std::uint32_t)>()},
    {kUnlockString, Plain<kUnlockString, void(REALstring)>()},
    {kUnlockObject, Plain<kUnlockObject, void(REALobject)>()},
    {kNewInstance, Plain<kNewInstance, REALobject(const char*)>()},
    {kSetString, Plain<kSetString, int(REALobject, const char*, REALstring)>()},
    {kSetInteger, Plain<kSetInteger, int(REALobject, const char*, nstext::HostInteger)>()},
    {kSetBoolean, Plain<kSetBoolean, int(REALobject, const char*, bool)>()},
    {kSetColor, Plain<kSetColor, int(REALobject, const char*, std::uint32_t)>()},
    {kSetDouble, Plain<kSetDouble, int(REALobject, const char*, double)>()},
    {kRaiseException, Plain<kRaiseException, void(REALobject)>()},
    {kCreateArray, Plain<kCreateArray, REALobject(std::int32_t, nstext::HostInteger)>()},
    {kLoadObjectMethod, Plain<kLoadObjectMethod, void*(REALobject, const char*)>()},
    {kGetControlBounds, Plain<kGetControlBounds, void(REALcontrolInstance, Rect16*)>()},
    {kGetEventInstance, Plain<kGetEventInstance, void*(REALcontrolInstance, nstext::HostWord)>()},
    {kInRuntime, Plain<kInRuntime, int()>()},
    {kRegisterClass, Plain<kRegisterClass, void(nstext::ClassDefinition*)>()},
    {kRegisterClassExtension, Plain<kRegisterClassExtension, void(nstext::ClassDefinition*)>()},
    {kRegisterControl, Plain<kRegisterControl, void(nstext::ControlDefinition*)>()},
    {kRegisterModule, Plain<kRegisterModule, void(nstext::ModuleDefinition*)>()},
};

void* const kDrawStringIntegerTrampoline = reinterpret_cast<void*>(
    &Trampoline<kDrawString, kDrawStringIntegerForm,
                void(REALobject, REALstring, nstext::HostInteger, nstext::HostInteger,
                     nstext::HostInteger)>::call);
void* const kDrawStringDoubleTrampoline = reinterpret_cast<void*>(
    &Trampoline<kDrawString, kDrawStringDoubleForm,
                void(REALobject, REALstring, double, double, double)>::call);

}  // namespace

void* TrampolineFor(const std::string& name, double version) {
  if (name == kDrawString)
    return version < kDoubleDrawStringFrom ? kDrawStringIntegerTrampoline
                                           : kDrawStringDoubleTrampoline;
  for (const Row& row : kRows)
    if (name == row.name) return row.address;
  return nullptr;
}

}  // namespace hostsim
