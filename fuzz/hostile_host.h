// A hostile host for the fuzz targets: every entry point the library calls,
// with exactly the types it calls them with, answering as the current
// input's Behaviour says (missing, null results, failing setters, unknown
// classes, arbitrary bounds), and a table of every host string and object it
// hands out, with reference counts.
//
// Why trampolines: the library's wrappers keep every address they resolve
// for the life of the process, so a host that is configured anew for every
// input cannot take an entry point away by no longer resolving it. The
// resolver therefore answers null for an entry point that is missing at the
// moment it is asked (the wrapper's own "not found" path) and otherwise a
// trampoline, and every trampoline that a wrapper already holds answers
// exactly what that wrapper gives for a missing entry point (null, false,
// nothing; GetControlBounds leaves the rectangle as it was) while the entry
// point is missing. Entry points can so vanish and reappear between any two
// calls.
//
// Every misuse the host sees (a dead or unknown value handed to it, a release
// of a dead value, a count or argument outside the library's own contract)
// is a finding: it is printed and the process aborts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "interface/types.h"
#include "interface/records.h"

namespace hostile {

using nstext::ClassDefinition;
using nstext::ControlDefinition;
using nstext::ModuleDefinition;
using nstext::REALcontrolInstance;
using nstext::REALobject;
using nstext::REALstring;
using nstext::Rect16;

// The entry points a host may lack while the library runs. The two release
// entry points are not among them: releasing answers nothing the library
// could react to, and without them the host could not tell a value the
// library released from one it leaked.
enum Entry : unsigned {
  kBuildString,
  kBuildStringWithEncoding,
  kConvertString,
  kSetStringEncoding,
  kNewInstance,
  kSetString,
  kSetInteger,
  kSetBoolean,
  kSetColor,
  kSetDouble,
  kRaiseException,
  kCreateArray,
  kLoadObjectMethod,
  kDrawString,
  kGetControlBounds,
  kGetEventInstance,
  kInRuntime,
  kEntryCount
};

// Entry points present but answering null.
enum NullResult : unsigned {
  kNullBuildString,
  kNullBuildStringWithEncoding,
  kNullConvertString,
  kNullArray,
  kNullDrawLineDouble,  // the graphics object lacks this DrawLine
  kNullDrawLineInteger,
  kNullEventInstance,  // no handler for any event
  kNullResultCount
};

// Exception classes the library names; bit i of Behaviour::knownClasses says
// whether the host knows kExceptionClasses[i], bit 31 whether it knows every
// other name.
inline constexpr const char* kExceptionClasses[] = {
    "PlatformNotSupportedException", "UnsupportedOperationException", "RuntimeException",
    "OutOfMemoryException",          "OutOfBoundsException",          "IllegalCastException",
};

// What the host does, for the current input; the harness may change it
// between any two calls into the library.
struct Behaviour {
  std::uint32_t missing = 0;         // bit per Entry
  // Bit per Entry: whether it is missing is decided anew, by `coin`, at
  // every call and lookup, so it may vanish and reappear within one callback.
  std::uint32_t flickering = 0;
  bool (*coin)() = nullptr;
  std::uint32_t nullResults = 0;     // bit per NullResult
  std::uint32_t failingSetters = 0;  // bit (entry - kSetString) per setter
  std::uint32_t knownClasses = ~0u;
  bool runtime = false;  // REALinRuntime: a built application
  // The string builders answer a live string with the same bytes, with one
  // more reference, instead of a new one (a host that shares its strings).
  bool sharesStrings = false;
  // A Boolean answer is an int whose low byte counts: false is this with the
  // low byte cleared, true the same with the low byte replaced by a nonzero one.
  std::uint32_t answerNoise = 0;
};
extern Behaviour gBehaviour;

// The host version REALGetRBVersion reports (start-up only).
extern double gStartupVersion;

// The resolver handed to REALPluginMain.
void* Resolve(const char* name);

[[noreturn]] void Finding(const char* format, ...) __attribute__((format(printf, 1, 2)));

// --- values ------------------------------------------------------------------

// New values, each with one reference that the caller owns.
REALstring NewString(const std::string& bytes);
REALobject NewObject(const std::string& className, bool graphics = false);
// A class instance: `size` zero bytes, the first one being the handle the
// library receives.
REALobject NewInstanceBuffer(const std::string& className, std::size_t size);
unsigned char* InstanceBytes(REALobject instance);

// Drops one reference of a live string or object; releasing a dead or
// unknown value is a finding. `what` names the caller in the message.
void Release(const void* value, const char* what);
bool IsLiveValue(const void* value);
// Releases the exception the library raised during the last call, if any.
void DeliverPendingException();
// Every value must have been released; a finding otherwise. Forgets all.
void CheckAllReleased();

// --- controls ----------------------------------------------------------------

// The six forwarded events, in the order of the library's ForwardedEvent.
enum Event : unsigned {
  kEnableMenuItems,
  kMenuAction,
  kScaleFactorChanged,
  kMouseDown,
  kMouseDrag,
  kMouseUp,
  kEventCount
};

struct ControlState {
  ControlDefinition* record = nullptr;
  std::vector<unsigned char> memory;  // kControlHeader bytes of host header, then the data
  Rect16 bounds{};                    // what GetControlBounds writes
  unsigned handlers = 0;              // bit per Event: the user wrote a handler
  int mouseDownAnswer = 0;
  int menuActionAnswer = 0;
  bool alive = true;
};

// The host's object header before instance data: 48 bytes, on every target.
inline constexpr std::size_t kObjectHeader = 48;
inline constexpr std::size_t kControlHeader = kObjectHeader;

REALcontrolInstance NewControl(ControlDefinition* record);
ControlState& LiveControl(REALcontrolInstance instance, const char* what);
// Marks the control finalized; later use is a finding.
void EndControl(REALcontrolInstance instance);

// One call of a user's handler, as the handler received it.
struct HandlerCall {
  Event event;
  REALcontrolInstance instance;
  nstext::HostInteger a = 0, b = 0, c = 0;  // x, y, modifiers
  double factor = 0.0;
  REALobject item = nullptr;
};
std::vector<HandlerCall>& HandlerCalls();

// What GetEventInstance and GetControlBounds answered since the harness
// last reset it.
struct Answered {
  unsigned lookups = 0;        // GetEventInstance calls
  unsigned handlers = 0;       // ... that gave a handler
  unsigned boundsAsked = 0;    // GetControlBounds calls
  bool boundsWritten = false;  // the last of them wrote the rectangle
  Rect16 bounds{};             // what it wrote
};
Answered& Answers();

// --- registrations -----------------------------------------------------------

struct Registered {
  std::vector<ClassDefinition*> classes;
  std::vector<ClassDefinition*> extensions;
  std::vector<ModuleDefinition*> modules;
  std::vector<ControlDefinition*> controls;
};
const Registered& Registrations();
// The data offset the host wrote into a class record's forSystemUse when it
// registered it.
std::uint64_t RegisteredDataOffset(const ClassDefinition* record);

// Forgets every value and control; call after CheckAllReleased.
void EndInput();

}  // namespace hostile
