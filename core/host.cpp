#include "core/host.h"

#include <atomic>
#include <cstdint>
#include <type_traits>

#include "core/platform.h"
#include "core/plugin.h"
#include "core/testing.h"
#include "interface/host_versions.h"

namespace nstext {

namespace {

// One cache slot per entry point. `get` asks the resolver only while the
// slot is empty, so a host that adds an entry point later is still found.
// Host threads may fill a slot at once: each stores the address the resolver
// gave it, the same one, so relaxed order is enough. A failed lookup leaves
// the slot as it is, so it never empties a slot another thread has filled.
template <class E>
struct Slot {
  using Function = typename E::Signature;
  static inline std::atomic<Function*> address{nullptr};

  static Function* get() {
    Function* fn = address.load(std::memory_order_relaxed);
    if (!fn && gResolver) {
      fn = reinterpret_cast<Function*>(gResolver(E::kName));
      if (fn) address.store(fn, std::memory_order_relaxed);
    }
    return fn;
  }
  static void reset() { address.store(nullptr, std::memory_order_relaxed); }
};

// The answer of entry point `fn` to `args`, or, when the host lacks it
// (null), the neutral result of its wrapper: nothing, null or false.
template <class R, class... P, class... A>
PluginAnswer<R> Answer(R (*fn)(P...), A... args) {
  if constexpr (std::is_void_v<R>) {
    if (fn) fn(args...);
  } else if constexpr (std::is_same_v<R, HostBoolean>) {
    return fn && IsTrue(static_cast<std::uint32_t>(fn(args...)));
  } else {
    return fn ? fn(args...) : R{};
  }
}

template <class E, class... A>
auto CallHost(A... args) {
  return Answer(Slot<E>::get(), args...);
}

}  // namespace

// Two rows of the table the wrappers were first generated from, under names
// no host answers (a plugin's glue asks for "pluginObjectType" with a class
// name, and for the Boolean getter by a shorter name): only their slots are
// left, reset below and never filled, under their first names.
namespace entry {
struct REALGetPropValueBoolean {
  using Signature = HostBoolean(REALobject, const char*, bool*);
};
struct REALGetClassRef {
  using Signature = REALclassRef(const char*);
};
}  // namespace entry

// The slots the cache resets: those of the entry points NSText reaches and,
// in the order of the table its wrappers were first generated from, those of
// fourteen the host offers other plugins. Their slots are never filled here;
// the list keeps every edition's binary as it was (the Windows editions link
// this function in, and lay the slots out by their names).
using ResetRows = EntryPointList<
    entry::REALGetRBVersion, entry::RegisterPluginVersion, entry::REALBuildString,
    entry::REALBuildStringWithEncoding, entry::REALConvertString, entry::REALSetStringEncoding,
    entry::REALUnlockString, entry::REALUnlockObject, entry::PluginNewInstance,
    entry::REALSetPropValueString, entry::REALSetPropValueInteger, entry::REALSetPropValueBoolean,
    entry::REALSetPropValueColor, entry::REALSetPropValueDouble, entry::REALGetPropValueString,
    entry::REALGetPropValueInteger, entry::REALGetPropValueBoolean, entry::REALGetPropValueColor,
    entry::REALGetPropValueDouble, entry::RuntimeRaiseException,
    entry::RuntimeArrayCreateSingleDimBoundedArray, entry::REALLoadObjectMethod,
    entry::RuntimeGraphicsDrawStringInteger, entry::RuntimeGraphicsDrawStringDouble,
    entry::GetControlBounds, entry::GetEventInstance, entry::REALinRuntime,
    entry::PluginRegisterClass, entry::PluginRegisterClassExtension, entry::PluginRegisterControl,
    entry::PluginRegisterModule, entry::PluginRegisterInterface, entry::PluginRegisterMobileControl,
    entry::PluginRegisterMethod, entry::PluginRegisterDBEngine, entry::PluginRegisterDBCursor,
    entry::PluginRegisterDBTable, entry::RegisterDatabaseConnection, entry::REALGetClassRef,
    entry::pluginObjectType>;

// Whether the list names every entry point NSText reaches.
template <class E, class... R>
constexpr bool Listed(EntryPointList<R...>) {
  return (std::is_same_v<E, R> || ...);
}
template <class... E>
constexpr bool ResetsEveryReachedSlot(EntryPointList<E...>) {
  return (Listed<E>(ResetRows{}) && ...);
}
static_assert(ResetsEveryReachedSlot(PluginEntryPoints{}));

// Every slot of an entry point NSText reaches, whether or not this build
// reaches it.
void ResetEntryPointCache() {
  []<class... E>(EntryPointList<E...>) { (Slot<E>::reset(), ...); }(ResetRows{});
}

#define NSTEXT_DEFINE_WRAPPED(id, result, parameters, arguments) \
  PluginAnswer<result> id parameters { return CallHost<entry::id> arguments; }
#define NSTEXT_DEFINE_CACHED(id, result, parameters, arguments)
#define NSTEXT_DEFINE_STARTUP(id, result, parameters, arguments)
#define NSTEXT_DEFINE_NONE(id, result, parameters, arguments)
#define NSTEXT_DEFINE_WRAPPER(id, name, group, since, result, parameters, arguments, use, model, \
                              absent, fallback)                                                  \
  NSTEXT_DEFINE_##use(id, result, parameters, arguments)
NSTEXT_HOST_ENTRY_POINTS(NSTEXT_DEFINE_WRAPPER)
#undef NSTEXT_DEFINE_WRAPPER
#undef NSTEXT_DEFINE_WRAPPED
#undef NSTEXT_DEFINE_CACHED
#undef NSTEXT_DEFINE_STARTUP
#undef NSTEXT_DEFINE_NONE

void RuntimeGraphicsDrawString(REALobject graphics, REALstring text, HostInteger x, HostInteger y,
                               HostInteger width) {
  if (gHostVersion < entry::RuntimeGraphicsDrawStringDouble::kSince)
    CallHost<entry::RuntimeGraphicsDrawStringInteger>(graphics, text, x, y, width);
  else
    CallHost<entry::RuntimeGraphicsDrawStringDouble>(
        graphics, text, static_cast<double>(x), static_cast<double>(y), static_cast<double>(width));
}

// The host identifies an event by the value it wrote into the entry's
// hostSlot; hosts of interface version 9 write the address of a record whose
// second pointer-wide word is that value. An unfilled slot there means no
// handler.
void* GetEventInstance(REALcontrolInstance instance, const EventEntry* event) {
  HostWord key = reinterpret_cast<HostWord>(event->hostSlot);
  if (gPluginInterfaceVersion == 9) {
    if (!event->hostSlot) return nullptr;
    key = static_cast<const HostWord*>(event->hostSlot)[1];
  }
  return CallHost<entry::GetEventInstance>(instance, key);
}

void* BlockAlloc(std::int64_t size) {
  if (size <= 0 || static_cast<std::uint64_t>(size) > SIZE_MAX) return nullptr;
  return platform::AllocZeroed(static_cast<std::size_t>(size));
}

void BlockFree(void* block) { platform::FreeBlock(block); }

}  // namespace nstext
