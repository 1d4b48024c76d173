// The library under a hostile host: the simulated host (hostsim/) in its
// strict mode, which aborts on every misuse it sees (a dead or unknown value
// handed to it, a release of a dead value, an argument outside the library's
// contract), with trampolines, so that entry points the library has already
// resolved can vanish and come back between any two calls.
//
// From the input: a host version, the IDE or a built application, the debug
// switch, any subset of missing and flickering entry points, null results,
// failing setters and unknown classes, noise in the host's Boolean answers,
// shared strings, arbitrary control bounds and user handlers; then a
// sequence of calls into what the library registered: members of the
// classes with arbitrary arguments of their declared types, shared
// properties, the methods of the extension modules, record constructors and
// destructors on instances laid out as the host lays them out,
// direct-access fields, and every behaviour slot of the controls. Nothing
// may crash, trip a sanitizer, or leave a host string or object unreleased;
// the forwarders must call the user's handler exactly when there is one,
// with the mouse position relative to the bounds the host reported, and
// answer its result.
//
// Start-up runs once per process, in LLVMFuzzerInitialize: the wrappers keep
// every address they resolve for the life of the process, and the records
// are static and rewritten in place at registration (a desktop control's
// event array moves on by five entries every time), so registering again
// for every input would hand the host different records each time. The
// start-up host is fixed: version 2021.03 (every gate passed, extension
// modules generated, the desktop controls registered), the IDE (drawing
// slots installed), the debug switch on, every entry point present. The
// environment variables NSTEXT_HOSTILE_VERSION (a host version) and
// NSTEXT_HOSTILE_RUNTIME=1 (a built application) choose another start-up
// for a whole run, e.g. 3000 to register the class extensions themselves.
// Everything the host owns is set anew from every input: its behaviour, the
// host version and interface version the callbacks read, the debug switch,
// and the forSystemUse words of the registered records.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "classes/classes.h"
#include "core/log.h"
#include "core/plugin.h"
#include "fuzz/fuzz_support.h"
#include "hostsim/classes.h"
#include "hostsim/controls.h"
#include "hostsim/host.h"
#include "hostsim/values.h"
#include "tests/support/nstext_profile.h"

extern "C" void REALPluginMain(nstext::Resolver resolver);

using hostsim::Host;
using hostsim::Passing;
using hostsim::Value;
using nstext::Callback;
using nstext::ClassDefinition;
using nstext::ControlDefinition;
using nstext::ModuleDefinition;
using nstext::REALcontrolInstance;
using nstext::REALobject;
using nstext::REALstring;
using nstext::Rect16;

namespace {

[[noreturn]] __attribute__((format(printf, 1, 2))) void Finding(const char* format, ...) {
  std::fprintf(stderr, "hostile host: ");
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\n");
  std::abort();
}

// Lives as long as the process, like the records the library registered.
Host* gHost = nullptr;
FuzzedDataProvider* gIn = nullptr;

// --- what the host does
// --------------------------------------------------------------

// The entry points a host may lack while the library runs. The two release
// entry points are not among them: releasing answers nothing the library
// could react to, and without them the host could not tell a value the
// library released from one it leaked.
// clang-format off
constexpr const char* kEntries[] = {
    "REALBuildString",         "REALBuildStringWithEncoding",
    "REALConvertString",       "REALSetStringEncoding",
    "PluginNewInstance",       "REALSetPropValueString",
    "REALSetPropValueInteger", "REALSetPropValueBoolean",
    "REALSetPropValueColor",   "REALSetPropValueDouble",
    "RuntimeRaiseException",   "RuntimeArrayCreateSingleDimBoundedArray",
    "REALLoadObjectMethod",    "RuntimeGraphicsDrawString",
    "GetControlBounds",        "GetEventInstance",
    "REALinRuntime",
};
// clang-format on
constexpr unsigned kEntryCount = std::size(kEntries);
constexpr unsigned kGetEventInstance = 15;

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
constexpr const char* kNullEntries[] = {"REALBuildString", "REALBuildStringWithEncoding",
                                        "REALConvertString",
                                        "RuntimeArrayCreateSingleDimBoundedArray"};

// The properties the library sets; a failing one answers false.
constexpr const char* kProperties[] = {"Message", "ErrorNumber", "TextFont",
                                       // clang-format off
                                       "TextSize", "FontSize",    "Bold",
                                       "Italic",   "Underline",   "ForeColor"};
// clang-format on
constexpr unsigned kPropertyCount = std::size(kProperties);

// The exception classes the library names; the host may not know them.
constexpr const char* kExceptionClasses[] = {
    "PlatformNotSupportedException", "UnsupportedOperationException", "RuntimeException",
    "OutOfMemoryException",          "OutOfBoundsException",          "IllegalCastException",
};
constexpr unsigned kClassCount = std::size(kExceptionClasses);

struct Behaviour {
  std::uint32_t missing = 0;         // bit per kEntries
  std::uint32_t flickering = 0;      // bit per kEntries: missing whenever the coin says so
  std::uint32_t nullResults = 0;     // bit per NullResult
  std::uint32_t failingSetters = 0;  // bit per kProperties
  std::uint32_t unknownClasses = 0;  // bit per kExceptionClasses
};
Behaviour gBehaviour;

bool Bit(std::uint32_t mask, unsigned bit) { return (mask >> bit) & 1; }

// What the host was last told.
Behaviour gApplied;
bool gAppliedOnce = false;

// Hands the behaviour to the host: what changed since the last time.
void Apply() {
  Host& host = *gHost;
  const Behaviour was = gApplied;
  const bool all = !gAppliedOnce;
  gApplied = gBehaviour;
  gAppliedOnce = true;
  for (unsigned i = 0; i < kEntryCount; ++i) {
    if (!all &&
        !Bit((was.missing ^ gBehaviour.missing) | (was.flickering ^ gBehaviour.flickering), i))
      continue;
    if (Bit(gBehaviour.missing, i))
      host.remove(kEntries[i]);
    else
      host.restore(kEntries[i]);
    host.flicker(kEntries[i], Bit(gBehaviour.flickering, i));
  }
  hostsim::Values& values = host.values();
  if (all || was.nullResults != gBehaviour.nullResults) {
    values.clearFailingStringEntries();
    for (unsigned i = 0; i < std::size(kNullEntries); ++i)
      if (Bit(gBehaviour.nullResults, i)) values.failEntry(kNullEntries[i]);
    if (Bit(gBehaviour.nullResults, kNullEventInstance)) values.failEntry("GetEventInstance");
    host.controls().restoreMethods();
    if (Bit(gBehaviour.nullResults, kNullDrawLineDouble))
      host.controls().removeMethod(hostsim::kDrawLineDouble);
    if (Bit(gBehaviour.nullResults, kNullDrawLineInteger))
      host.controls().removeMethod(hostsim::kDrawLineInteger);
  }
  if (all || was.failingSetters != gBehaviour.failingSetters) {
    values.clearFailingSetters();
    for (unsigned i = 0; i < kPropertyCount; ++i)
      if (Bit(gBehaviour.failingSetters, i)) values.failSetter(kProperties[i]);
  }
  for (unsigned i = 0; i < kClassCount; ++i) {
    if (!all && !Bit(was.unknownClasses ^ gBehaviour.unknownClasses, i)) continue;
    if (Bit(gBehaviour.unknownClasses, i))
      values.forgetClass(kExceptionClasses[i]);
    else
      values.knowClass(kExceptionClasses[i]);
  }
}

// What GetEventInstance and GetControlBounds answered while they were there,
// since the harness last reset it.
struct Answered {
  unsigned lookups = 0;        // GetEventInstance calls
  unsigned handlers = 0;       // ... that gave a handler
  unsigned boundsAsked = 0;    // GetControlBounds calls
  bool boundsWritten = false;  // the last of them wrote the rectangle
  Rect16 bounds{};             // what it wrote
};
Answered gAnswered;

using BoundsEntry = void (*)(REALcontrolInstance, Rect16*);
using EventEntryPoint = void* (*)(REALcontrolInstance, nstext::HostWord);
BoundsEntry gHostBounds = nullptr;
EventEntryPoint gHostEventInstance = nullptr;

void CountedBounds(REALcontrolInstance instance, Rect16* bounds) {
  ++gAnswered.boundsAsked;
  gHostBounds(instance, bounds);  // a strict host returns only when it wrote
  gAnswered.boundsWritten = true;
  gAnswered.bounds = *bounds;
}

void* CountedEventInstance(REALcontrolInstance instance, nstext::HostWord key) {
  ++gAnswered.lookups;
  void* handler = gHostEventInstance(instance, key);
  if (handler) ++gAnswered.handlers;
  return handler;
}

// --- declarations
// ------------------------------------------------------------------

// What kind of value the harness makes for a declared type.
enum class Kind { kInteger, kBoolean, kDouble, kString, kObject };

struct Param {
  Kind kind = Kind::kInteger;
  bool wide = false;  // a 64-bit integer (two words on the 32-bit data model)
  bool byref = false;
  std::string className;  // objects: the declared class
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A declared type; arrays and every class are objects.
Param ParamOf(const std::string& type, bool array, bool byref = false) {
  Param p;
  p.className = type;
  p.byref = byref;
  const Passing passing = hostsim::PassingOf(type, array);
  if (passing == Passing::kSingle)
    Finding("the type %s has no passing this harness knows", type.c_str());
  p.wide = passing == Passing::kInt64 || passing == Passing::kUInt64;
  switch (hostsim::KindOf(type, array)) {
    case hostsim::ValueKind::kReal: p.kind = Kind::kDouble; break;
    case hostsim::ValueKind::kBoolean: p.kind = Kind::kBoolean; break;
    case hostsim::ValueKind::kString: p.kind = Kind::kString; break;
    case hostsim::ValueKind::kObject: p.kind = Kind::kObject; break;
    case hostsim::ValueKind::kNumber: p.kind = Kind::kInteger; break;
  }
  return p;
}

hostsim::Declaration Parse(const char* declaration) {
  try {
    return hostsim::ParseDeclaration(declaration);
  } catch (const std::invalid_argument& e) {
    Finding("%s", e.what());
  }
}

// --- members
// -----------------------------------------------------------------------

// One callback as the host calls it: the instance first when it takes one,
// then the parameters.
struct Member {
  std::string label;
  Callback function = nullptr;
  bool takesInstance = false;
  std::vector<Param> params;
  bool hasResult = false;
  Param result;
};

// A field the host reads and writes itself (direct access).
struct Field {
  const ClassDefinition* owner = nullptr;  // null for a control's field
  std::uint64_t offset = 0;
  std::size_t size = 8;
  bool object = false;
};

struct ClassTarget {
  ClassDefinition* record;
  std::uint64_t registeredOffset;       // what the host wrote into forSystemUse
  std::vector<ClassDefinition*> chain;  // the class, then its registered superclasses
  std::vector<Member> members;          // instance members, inherited ones included
  std::vector<Field> fields;
};

struct ControlTarget {
  ControlDefinition* record;
  std::vector<Field> fields;
};

std::vector<ClassTarget> gClasses;
std::vector<ControlTarget> gControlTargets;
std::vector<Member> gFree;  // shared members, module members, extension methods

std::size_t SizeOf(const Param& p) {
  const std::string t = Lower(p.className);
  if (p.kind == Kind::kBoolean) return 1;
  if (t == "color" || t == "int32" || t == "uint32") return 4;
  if (p.kind == Kind::kDouble) return 8;
  return sizeof(nstext::HostInteger);  // Integer, strings and objects: a word
}

std::string Label(const char* owner, const char* what) {
  return std::string(nstext::Text(owner)) + "." + nstext::Text(what);
}

// Methods and property-like pairs. `self` is the parameter the instance
// travels in when the callbacks take one that is not a class instance (an
// extension's control).
void AddMethods(std::vector<Member>& out, const char* owner, const nstext::MethodEntry* methods,
                std::uint64_t count, bool takesInstance, const Param* self) {
  if (!methods) return;
  for (std::uint64_t i = 0; i < count; ++i) {
    const nstext::MethodEntry& m = methods[i];
    if (!m.declaration) continue;
    const hostsim::Declaration d = Parse(m.declaration);
    std::vector<Param> params;
    if (self) params.push_back(*self);
    for (const hostsim::Parameter& p : d.parameters)
      params.push_back(ParamOf(p.type, p.array, p.byref));
    const bool hasResult = !d.resultType.empty();
    const Param result = hasResult ? ParamOf(d.resultType, d.resultArray) : Param{};
    if (m.function)
      out.push_back(
          {Label(owner, m.declaration), m.function, takesInstance, params, hasResult, result});
    if (m.setterFunction && hasResult) {
      Member setter{Label(owner, m.declaration) + " (assigned)", m.setterFunction, takesInstance,
                    params};
      setter.params.push_back(result);
      out.push_back(setter);
    }
  }
}

// Properties with callbacks; direct-access ones become fields.
void AddProperties(std::vector<Member>& out, std::vector<Field>* fields,
                   const ClassDefinition* fieldOwner, const char* owner,
                   const nstext::PropertyEntry* properties, std::uint64_t count,
                   bool takesInstance) {
  if (!properties) return;
  for (std::uint64_t i = 0; i < count; ++i) {
    const nstext::PropertyEntry& p = properties[i];
    if (!p.type) continue;
    const Param type = ParamOf(p.type, false);
    const bool direct = nstext::isDirectAccess(p.getter) || nstext::isDirectAccess(p.setter);
    if (direct && p.param < 0)
      Finding("%s has a negative field offset", Label(owner, p.name).c_str());
    if (direct && fields)
      fields->push_back({fieldOwner, static_cast<std::uint64_t>(p.param), SizeOf(type),
                         type.kind == Kind::kObject});
    if (p.getter && !nstext::isDirectAccess(p.getter))
      out.push_back({Label(owner, p.name), p.getter, takesInstance, {}, true, type});
    if (p.setter && !nstext::isDirectAccess(p.setter))
      out.push_back({Label(owner, p.name) + " (assigned)", p.setter, takesInstance, {type}});
  }
}

void BuildTargets() {
  hostsim::Classes& classes = gHost->classes();
  for (ClassDefinition* record : classes.all()) {
    ClassTarget t{record, record->forSystemUse, {}, {}, {}};
    for (ClassDefinition* c = record; c && t.chain.size() < 16; c = classes.superclass(*c)) {
      t.chain.push_back(c);
      AddMethods(t.members, c->name, c->methods, c->methodCount, true, nullptr);
      AddProperties(t.members, &t.fields, c, c->name, c->properties, c->propertyCount, true);
    }
    AddProperties(gFree, nullptr, nullptr, record->name, record->sharedProperties,
                  record->sharedPropertyCount, false);
    AddMethods(gFree, record->name, record->sharedMethods, record->sharedMethodCount, false,
               nullptr);
    gClasses.push_back(std::move(t));
  }
  for (const hostsim::Registration& r : gHost->registrations()) {
    if (r.kind == hostsim::Registration::kModule) {
      auto* m = static_cast<ModuleDefinition*>(r.record);
      AddMethods(gFree, m->name, m->methods, m->methodCount, false, nullptr);
      AddProperties(gFree, nullptr, nullptr, m->name, m->properties, m->propertyCount, false);
    } else if (r.kind == hostsim::Registration::kClassExtension) {
      auto* e = static_cast<ClassDefinition*>(r.record);
      const Param self = ParamOf(e->name ? e->name : "Object", false);
      AddMethods(gFree, e->name, e->methods, e->methodCount, false, &self);
    } else if (r.kind == hostsim::Registration::kControl) {
      auto* record = static_cast<ControlDefinition*>(r.record);
      ControlTarget t{record, {}};
      std::vector<Member> none;
      AddProperties(none, &t.fields, nullptr, record->name, record->properties,
                    record->propertyCount, true);
      gControlTargets.push_back(std::move(t));
    }
  }
}

// --- the input
// -----------------------------------------------------------------------

struct LiveInstance {
  hostsim::Instance instance;
  ClassTarget* target;
};
std::vector<LiveInstance> gInstances;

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

struct LiveControl {
  hostsim::Control control;
  ControlTarget* target;
  unsigned handlers = 0;  // bit per Event: the user wrote a handler
  int mouseDownAnswer = 0;
  int menuActionAnswer = 0;
};
std::vector<LiveControl> gLiveControls;

template <class T>
const T& Pick(const std::vector<T>& v) {
  return v[gIn->ConsumeIntegralInRange<std::size_t>(0, v.size() - 1)];
}

double AnyDouble() {
  static const double kSpecial[] = {0.0,
                                    -0.0,
                                    1.0,
                                    std::numeric_limits<double>::quiet_NaN(),
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::max(),
                                    std::numeric_limits<double>::lowest(),
                                    std::numeric_limits<double>::denorm_min(),
                                    9223372036854775808.0,
                                    -9223372036854775808.0};
  if (gIn->ConsumeBool()) return gIn->PickValueInArray(kSpecial);
  const auto bits = gIn->ConsumeIntegral<std::uint64_t>();
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// Any of the host's Integers (64-bit or 32-bit), the ends of both ranges
// among the special ones.
nstext::HostInteger AnyInteger() {
  using Limits = std::numeric_limits<nstext::HostInteger>;
  static const nstext::HostInteger kSpecial[] = {
      0, 1, -1, INT32_MAX, INT32_MIN, Limits::max(), Limits::min()};
  return gIn->ConsumeBool() ? gIn->PickValueInArray(kSpecial)
                            : gIn->ConsumeIntegral<nstext::HostInteger>();
}

std::int32_t AnyInt32() {
  static const std::int32_t kSpecial[] = {0, 1, -1, 32767, -32768, INT32_MAX, INT32_MIN};
  return gIn->ConsumeBool() ? gIn->PickValueInArray(kSpecial)
                            : gIn->ConsumeIntegral<std::int32_t>();
}

// The host versions around every gate, nudged below or above, or any double.
double AnyVersion() {
  static const double kGates[] = {0.0,     std::numeric_limits<double>::quiet_NaN(),
                                  2009.05, 2010.04,
                                  2012.0,  2013.0,
                                  2013.03, 2013.04,
                                  2018.02, 2020.0,
                                  2020.02, 2021.03,
                                  3000.0};
  switch (gIn->ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return gIn->PickValueInArray(kGates);
    case 1: return std::nextafter(gIn->PickValueInArray(kGates), -INFINITY);
    case 2: return std::nextafter(gIn->PickValueInArray(kGates), INFINITY);
    default: return AnyDouble();
  }
}

// What the callbacks read, and what the host offers (the form of
// RuntimeGraphicsDrawString).
void SetVersion(double version) {
  nstext::gHostVersion = version;
  nstext::gPluginInterfaceVersion = nstext::InterfaceVersionFor(version);
  gHost->options().version = version;
}

// A bit mask over `bits` bits: none, all, one, or any.
std::uint32_t AnyMask(unsigned bits) {
  const std::uint32_t all = bits >= 32 ? ~0u : (1u << bits) - 1;
  switch (gIn->ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return 0;
    case 1: return all;
    case 2: return 1u << gIn->ConsumeIntegralInRange<unsigned>(0, bits - 1);
    default: return gIn->ConsumeIntegral<std::uint32_t>() & all;
  }
}

// Everything one call hands over, and what the harness releases after it.
struct Call {
  std::vector<Value> args;
  std::vector<REALstring> strings;  // fresh arguments, released after the call
  std::vector<REALobject> objects;
  std::uint64_t cells[6] = {};                           // byref variables
  std::vector<std::pair<std::size_t, Kind>> valueCells;  // cells that may hold a value

  ~Call() {
    hostsim::Values& values = gHost->values();
    for (auto [i, kind] : valueCells) {
      void* v = reinterpret_cast<void*>(static_cast<std::uintptr_t>(cells[i]));
      if (!v) continue;
      if (kind == Kind::kString)
        values.release(static_cast<REALstring>(v));
      else
        values.release(static_cast<REALobject>(v));
    }
    for (REALstring s : strings) values.release(s);
    for (REALobject o : objects) values.release(o);
  }
};

// Every value the harness made during this input; all must be released
// when the input ends.
std::vector<REALstring> gMadeStrings;
std::vector<REALobject> gMadeObjects;

REALstring FreshString() {
  REALstring s = gHost->values().makeString(gIn->ConsumeRandomLengthString(24));
  gMadeStrings.push_back(s);
  return s;
}

REALobject FreshObject(const std::string& className) {
  REALobject o = gHost->values().makeObject(className);
  gMadeObjects.push_back(o);
  return o;
}

// nil, a fresh object of the declared class, a live class instance, or a
// live control.
const void* AnyObject(const std::string& className, Call& call) {
  switch (gIn->ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return nullptr;
    case 1: {
      REALobject o = FreshObject(Lower(className) == "graphics" ? "Graphics" : className);
      call.objects.push_back(o);
      return o;
    }
    case 2: return gInstances.empty() ? nullptr : Pick(gInstances).instance.pointer();
    default: return gLiveControls.empty() ? nullptr : Pick(gLiveControls).control.handle();
  }
}

Value AnyValue(const Param& p, Call& call) {
  switch (p.kind) {
    case Kind::kInteger: return p.wide ? Value::Int64(AnyInteger()) : Value::Integer(AnyInteger());
    case Kind::kBoolean: return Value::Boolean(gIn->ConsumeBool());
    case Kind::kDouble: return Value::Double(AnyDouble());
    case Kind::kString: {
      if (gIn->ConsumeBool()) return Value::Integer(0);
      REALstring s = FreshString();
      call.strings.push_back(s);
      return Value::Address(s);
    }
    case Kind::kObject: return Value::Address(AnyObject(p.className, call));
  }
  return Value::Integer(0);
}

// A byref parameter: the address of a variable holding any value of its
// type; a string or object in it is fresh and belongs to the variable.
Value ByrefValue(const Param& p, Call& call) {
  const std::size_t i = call.args.size();
  std::uint64_t& cell = call.cells[i];
  switch (p.kind) {
    case Kind::kInteger: cell = static_cast<std::uint64_t>(AnyInteger()); break;
    case Kind::kBoolean: cell = gIn->ConsumeBool() ? 1 : 0; break;
    case Kind::kDouble: {
      const double d = AnyDouble();
      std::memcpy(&cell, &d, sizeof d);
      break;
    }
    case Kind::kString:
    case Kind::kObject: {
      const void* v = nullptr;
      if (gIn->ConsumeBool())
        v = p.kind == Kind::kString ? static_cast<const void*>(FreshString())
                                    : static_cast<const void*>(FreshObject(p.className));
      cell = reinterpret_cast<std::uintptr_t>(v);
      call.valueCells.push_back({i, p.kind});
      break;
    }
  }
  return Value::Address(&cell);
}

Passing ResultPassing(const Member& m) {
  if (!m.hasResult) return Passing::kNone;
  if (m.result.kind == Kind::kDouble) return Passing::kDouble;
  if (m.result.kind == Kind::kBoolean) return Passing::kBoolean;
  return Passing::kInteger;
}

// Calls a member with the instance (when it takes one) and arbitrary
// arguments of its declared types, releases the string or object it answers
// and delivers the exception it raised.
void CallMember(const Member& m, const void* instance) {
  if (m.params.size() + (m.takesInstance ? 1 : 0) > std::size(Call{}.cells))
    Finding("%s takes more than six arguments", m.label.c_str());
  Call call;
  if (m.takesInstance) call.args.push_back(Value::Address(instance));
  for (const Param& p : m.params)
    call.args.push_back(p.byref ? ByrefValue(p, call) : AnyValue(p, call));
  const Value answer =
      gHost->run([&] { return hostsim::Invoke(m.function, ResultPassing(m), call.args); });
  if (m.hasResult && answer.passing == Passing::kInteger && answer.integer != 0) {
    void* v = reinterpret_cast<void*>(static_cast<std::uintptr_t>(answer.integer));
    hostsim::Values& values = gHost->values();
    if (m.result.kind == Kind::kString) {
      if (!values.string(static_cast<REALstring>(v)))
        Finding("%s answered %p, no live string", m.label.c_str(), v);
      values.release(static_cast<REALstring>(v));
    } else if (m.result.kind == Kind::kObject) {
      if (!values.object(static_cast<REALobject>(v)))
        Finding("%s answered %p, no live object", m.label.c_str(), v);
      values.release(static_cast<REALobject>(v));
    }
  }
  gHost->values().clearPendingException();
}

// --- class instances
// ---------------------------------------------------------------

// Where the simulated host put the data of a class whose record says nothing.
std::uint64_t DataOffset(const ClassDefinition* c) {
  return c->forSystemUse != 0 ? c->forSystemUse : hostsim::kObjectHeader;
}

// As the host lays it out: each class's data at the offset in its record;
// the constructors run from the farthest superclass.
void NewClassInstance(ClassTarget& t) {
  gInstances.push_back({gHost->classes().create(nstext::Text(t.record->name)), &t});
  gHost->values().clearPendingException();
}

void DestroyClassInstance(std::size_t index) {
  LiveInstance i = gInstances[index];
  gInstances.erase(gInstances.begin() + static_cast<std::ptrdiff_t>(index));
  i.instance.destroy();
  gHost->values().clearPendingException();
}

// The host reads or writes a direct-access field itself (objects: nil only).
void TouchField(unsigned char* data, const Field& f) {
  unsigned char bytes[8] = {};
  if (gIn->ConsumeBool()) {
    if (!f.object) {
      const nstext::HostInteger v = AnyInteger();
      std::memcpy(bytes, &v, sizeof v);
    }
    std::memcpy(data + f.offset, bytes, f.size);
  } else {
    std::memcpy(bytes, data + f.offset, f.size);
  }
}

// --- controls
// ----------------------------------------------------------------------

LiveControl* FindControl(REALcontrolInstance instance) {
  for (LiveControl& c : gLiveControls)
    if (c.control.handle() == instance) return &c;
  return nullptr;
}

// One call of a user's handler, as the handler received it.
struct HandlerCall {
  Event event;
  REALcontrolInstance instance;
  nstext::HostInteger a = 0, b = 0, c = 0;  // x, y, modifiers
  double factor = 0.0;
  REALobject item = nullptr;
};
std::vector<HandlerCall> gHandlerCalls;

LiveControl& HandlerTarget(REALcontrolInstance instance, const char* what) {
  LiveControl* c = FindControl(instance);
  if (!c || !gHost->controls().instance(instance))
    Finding("%s: %p is no live control instance", what, static_cast<void*>(instance));
  return *c;
}

// The user's handlers, with exactly the types the library calls them with.
int MouseDownHandler(REALcontrolInstance instance, nstext::HostInteger x, nstext::HostInteger y,
                     nstext::HostInteger modifiers) {
  LiveControl& c = HandlerTarget(instance, "MouseDown handler");
  gHandlerCalls.push_back({kMouseDown, instance, x, y, modifiers});
  return c.mouseDownAnswer;
}

void MouseDragHandler(REALcontrolInstance instance, nstext::HostInteger x, nstext::HostInteger y) {
  HandlerTarget(instance, "MouseDrag handler");
  gHandlerCalls.push_back({kMouseDrag, instance, x, y});
}

void MouseUpHandler(REALcontrolInstance instance, nstext::HostInteger x, nstext::HostInteger y) {
  HandlerTarget(instance, "MouseUp handler");
  gHandlerCalls.push_back({kMouseUp, instance, x, y});
}

void EnableMenuItemsHandler(REALcontrolInstance instance) {
  HandlerTarget(instance, "EnableMenuItems handler");
  gHandlerCalls.push_back({kEnableMenuItems, instance});
}

int MenuActionHandler(REALcontrolInstance instance, REALobject item) {
  LiveControl& c = HandlerTarget(instance, "MenuAction handler");
  HandlerCall call{kMenuAction, instance};
  call.item = item;
  gHandlerCalls.push_back(call);
  return c.menuActionAnswer;
}

void ScaleFactorHandler(REALcontrolInstance instance, double factor) {
  HandlerTarget(instance, "ScaleFactorChanged handler");
  HandlerCall call{kScaleFactorChanged, instance};
  call.factor = factor;
  gHandlerCalls.push_back(call);
}

// clang-format off
void* const kHandlers[kEventCount] = {
    reinterpret_cast<void*>(&EnableMenuItemsHandler), reinterpret_cast<void*>(&MenuActionHandler),
    reinterpret_cast<void*>(&ScaleFactorHandler),     reinterpret_cast<void*>(&MouseDownHandler),
    reinterpret_cast<void*>(&MouseDragHandler),       reinterpret_cast<void*>(&MouseUpHandler),
};
// clang-format on

int ForwardedEvent(const char* declaration) {
  static const char* const kPrefixes[kEventCount] = {"EnableMenuItems",     "MenuAction(",
                                                     "ScaleFactorChanged(", "MouseDown(",
                                                     "MouseDrag(",          "MouseUp("};
  for (unsigned i = 0; i < kEventCount; ++i)
    if (declaration && std::strncmp(declaration, kPrefixes[i], std::strlen(kPrefixes[i])) == 0)
      return static_cast<int>(i);
  return -1;
}

// Which of the user's handlers the control has, and what they answer.
void SetHandlers(LiveControl& c) {
  c.handlers = gIn->ConsumeIntegral<std::uint8_t>() & ((1u << kEventCount) - 1);
  c.mouseDownAnswer = gIn->ConsumeIntegral<int>();
  c.menuActionAnswer = gIn->ConsumeIntegral<int>();
  const ControlDefinition* record = c.target->record;
  for (std::uint64_t i = 0; record->events && i < record->eventCount; ++i) {
    const char* declaration = record->events[i].declaration;
    const int event = ForwardedEvent(declaration);
    if (event >= 0) c.control.on(declaration, Bit(c.handlers, event) ? kHandlers[event] : nullptr);
  }
}

void SetBounds(LiveControl& c) {
  c.control.setBounds(gIn->ConsumeIntegral<std::int16_t>(), gIn->ConsumeIntegral<std::int16_t>(),
                      gIn->ConsumeIntegral<std::int16_t>(), gIn->ConsumeIntegral<std::int16_t>());
}

void NewLiveControl(ControlTarget& t) {
  gLiveControls.push_back({gHost->controls().create(nstext::Text(t.record->name)), &t});
  gHost->values().clearPendingException();
  SetBounds(gLiveControls.back());
  SetHandlers(gLiveControls.back());
}

void FinalizeControl(std::size_t index) {
  hostsim::Control c = gLiveControls[index].control;
  gLiveControls.erase(gLiveControls.begin() + static_cast<std::ptrdiff_t>(index));
  c.finalize();
  gHost->values().clearPendingException();
}

// A mouse position relative to an edge, as the library computes it.
nstext::HostInteger Relative(std::int32_t position, std::int16_t edge) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(position) -
                                   static_cast<std::uint32_t>(std::int32_t{edge}));
}

// Whether a handler must be found: the user wrote one and GetEventInstance
// is there and answers.
bool MustFindHandler(const LiveControl* c, Event event) {
  if (!c) return false;
  if (Bit(gBehaviour.missing | gBehaviour.flickering, kGetEventInstance)) return false;
  if (Bit(gBehaviour.nullResults, kNullEventInstance)) return false;
  return Bit(c->handlers, event);
}

// What a forwarder did against what the host answered it: it calls the
// handler once, with `expected`'s arguments, exactly when the host gave it
// one, and asks for the bounds (mouse events only) only then. The mouse
// position is relative to the rectangle the host wrote, or to a zero one.
// Answers whether the handler was called.
bool CheckForwarder(const char* slot, const LiveControl* c, Event event, HandlerCall expected) {
  const Answered& a = gAnswered;
  const bool given = a.handlers > 0;
  if (a.handlers > 1) Finding("%s: the handler was looked up %u times", slot, a.handlers);
  if (!given && MustFindHandler(c, event)) Finding("%s: the handler was not found", slot);
  const bool mouse = event == kMouseDown || event == kMouseDrag || event == kMouseUp;
  if (a.boundsAsked > (given && mouse ? 1u : 0u))
    Finding("%s: %u bounds requests with%s a handler", slot, a.boundsAsked, given ? "" : "out");
  if (mouse) {
    const Rect16 r = a.boundsWritten ? a.bounds : Rect16{};
    expected.a = Relative(static_cast<std::int32_t>(expected.a), r.left);
    expected.b = Relative(static_cast<std::int32_t>(expected.b), r.top);
  }
  if (gHandlerCalls.size() != (given ? 1u : 0u))
    Finding("%s: %zu handler call(s), expected %d", slot, gHandlerCalls.size(), given ? 1 : 0);
  if (!given) return false;
  const HandlerCall& got = gHandlerCalls[0];
  if (got.event != event || got.instance != expected.instance || got.a != expected.a ||
      got.b != expected.b || got.c != expected.c || got.item != expected.item ||
      std::memcmp(&got.factor, &expected.factor, sizeof got.factor) != 0)
    Finding(
        "%s: the handler got (%lld, %lld, %lld, %p), expected (%lld, %lld, "
        "%lld, %p)",
        slot, static_cast<long long>(got.a), static_cast<long long>(got.b),
        static_cast<long long>(got.c), static_cast<void*>(got.item),
        static_cast<long long>(expected.a), static_cast<long long>(expected.b),
        static_cast<long long>(expected.c), static_cast<void*>(expected.item));
  return true;
}

bool LowByte(nstext::HostInteger v) { return (v & 0xFF) != 0; }

// One behaviour slot, called as the host calls it, on a live control or
// the null instance.
void CallSlot(hostsim::Control control) {
  static const int kSlots[] = {
      // clang-format off
      nstext::kSlotRedraw,          nstext::kSlotClick,          nstext::kSlotMouseDrag,
      nstext::kSlotMouseUp,         nstext::kSlotDrawOffscreen,  nstext::kSlotHandleGetter,
      nstext::kSlotEnableMenuItems, nstext::kSlotMenuItemAction, nstext::kSlotScaleFactorChanged,
      nstext::kSlotInitializer,     nstext::kSlotFinalizer};
  // clang-format on
  const int slot = gIn->PickValueInArray(kSlots);
  if (!control.hasSlot(slot)) return;
  gHandlerCalls.clear();
  gAnswered = {};
  const REALcontrolInstance instance = control.handle();
  const LiveControl* c = instance ? FindControl(instance) : nullptr;
  Call call;
  switch (slot) {
    case nstext::kSlotRedraw:
    case nstext::kSlotDrawOffscreen: {
      // nil or a graphics object (one that lacks line methods is a null
      // result of the input).
      REALobject g =
          gIn->ConsumeIntegralInRange<int>(0, 3) == 0 ? nullptr : FreshObject("Graphics");
      if (g) call.objects.push_back(g);
      if (slot == nstext::kSlotRedraw)
        control.redraw(g);
      else
        control.drawOffscreen(g);
      if (!gHandlerCalls.empty() || gAnswered.lookups) Finding("drawing looked up a handler");
      break;
    }
    case nstext::kSlotClick: {
      const std::int32_t x = AnyInt32(), y = AnyInt32(), modifiers = AnyInt32();
      const bool answer = control.mouseDown(x, y, modifiers);
      const bool called =
          CheckForwarder("MouseDown", c, kMouseDown, {kMouseDown, instance, x, y, modifiers});
      if (answer != (called && LowByte(c->mouseDownAnswer)))
        Finding("MouseDown answered %d", answer);
      break;
    }
    case nstext::kSlotMouseDrag:
    case nstext::kSlotMouseUp: {
      const Event event = slot == nstext::kSlotMouseDrag ? kMouseDrag : kMouseUp;
      const std::int32_t x = AnyInt32(), y = AnyInt32();
      if (event == kMouseDrag)
        control.mouseDrag(x, y);
      else
        control.mouseUp(x, y);
      CheckForwarder(event == kMouseDrag ? "MouseDrag" : "MouseUp", c, event,
                     {event, instance, x, y});
      break;
    }
    case nstext::kSlotEnableMenuItems: {
      control.enableMenuItems();
      CheckForwarder("EnableMenuItems", c, kEnableMenuItems, {kEnableMenuItems, instance});
      break;
    }
    case nstext::kSlotMenuItemAction: {
      const void* item = AnyObject("MenuItem", call);
      const bool answer = control.menuAction(static_cast<REALobject>(const_cast<void*>(item)));
      HandlerCall expected{kMenuAction, instance};
      expected.item = static_cast<REALobject>(const_cast<void*>(item));
      const bool called = CheckForwarder("MenuAction", c, kMenuAction, expected);
      if (answer != (called && LowByte(c->menuActionAnswer)))
        Finding("MenuAction answered %d", answer);
      break;
    }
    case nstext::kSlotScaleFactorChanged: {
      const double factor = AnyDouble();
      control.scaleFactorChanged(factor);
      HandlerCall expected{kScaleFactorChanged, instance};
      expected.factor = factor;
      CheckForwarder("ScaleFactorChanged", c, kScaleFactorChanged, expected);
      break;
    }
    case nstext::kSlotHandleGetter:
      if (control.handleGetter() != 0) Finding("a handle getter answered nonzero");
      break;
    default: {  // the initializer and finalizer once more, as a confused host
                // might
      Callback f = nullptr;
      std::memcpy(
          &f, reinterpret_cast<const unsigned char*>(control.record()->behaviour) + slot * sizeof f,
          sizeof f);
      gHost->run([&] { hostsim::Invoke(f, Passing::kNone, {Value::Address(instance)}); });
      break;
    }
  }
  gHost->values().clearPendingException();
  gHandlerCalls.clear();
}

// --- one input
// -----------------------------------------------------------------------

void ChooseBehaviour() {
  gBehaviour.missing = AnyMask(kEntryCount);
  gBehaviour.flickering = gIn->ConsumeBool() ? 0 : AnyMask(kEntryCount);
  gBehaviour.nullResults = AnyMask(kNullResultCount);
  gBehaviour.failingSetters = AnyMask(kPropertyCount);
  gBehaviour.unknownClasses = AnyMask(kClassCount);
  Apply();
  gHost->options().runtime = gIn->ConsumeBool();
  gHost->values().shareStrings(gIn->ConsumeBool());
  gHost->options().booleanNoise = gIn->ConsumeBool() ? 0 : gIn->ConsumeIntegral<std::uint32_t>();
}

// The words the host owns in the registered records, written anew.
void ChooseRecordWords() {
  for (ClassTarget& t : gClasses) {
    switch (gIn->ConsumeIntegralInRange<int>(0, 2)) {
      case 0: t.record->forSystemUse = t.registeredOffset; break;
      case 1: t.record->forSystemUse = 0; break;
      default: t.record->forSystemUse = gIn->ConsumeIntegralInRange<nstext::HostWord>(1, 1024);
    }
  }
  for (ControlTarget& t : gControlTargets)
    t.record->forSystemUse = gIn->ConsumeBool() ? 0 : gIn->ConsumeIntegral<nstext::HostWord>();
}

enum Op {
  kOpNewInstance,
  kOpCallMember,
  kOpCallMemberWithoutInstance,
  kOpDestroyInstance,
  kOpInstanceField,
  kOpCallFree,
  kOpNewControl,
  kOpCallSlot,
  kOpCallSlotWithoutInstance,
  kOpFinalizeControl,
  kOpControlField,
  kOpControlBounds,
  kOpControlHandlers,
  kOpToggleEntry,
  kOpToggleFlickering,
  kOpToggleNullResult,
  kOpToggleSetter,
  kOpToggleClass,
  kOpRuntime,
  kOpDebug,
  kOpVersion,
  kOpLast = kOpVersion
};

void Step() {
  switch (gIn->ConsumeIntegralInRange<int>(0, kOpLast)) {
    case kOpNewInstance:
      if (!gClasses.empty() && gInstances.size() < 16)
        NewClassInstance(
            gClasses[gIn->ConsumeIntegralInRange<std::size_t>(0, gClasses.size() - 1)]);
      break;
    case kOpCallMember: {
      if (gInstances.empty()) break;
      const LiveInstance& i = Pick(gInstances);
      if (!i.target->members.empty()) CallMember(Pick(i.target->members), i.instance.pointer());
      break;
    }
    case kOpCallMemberWithoutInstance: {
      if (gClasses.empty()) break;
      const ClassTarget& t =
          gClasses[gIn->ConsumeIntegralInRange<std::size_t>(0, gClasses.size() - 1)];
      if (!t.members.empty()) CallMember(Pick(t.members), nullptr);
      break;
    }
    case kOpDestroyInstance:
      if (!gInstances.empty())
        DestroyClassInstance(gIn->ConsumeIntegralInRange<std::size_t>(0, gInstances.size() - 1));
      break;
    case kOpInstanceField: {
      if (gInstances.empty()) break;
      const LiveInstance& i = Pick(gInstances);
      if (i.target->fields.empty()) break;
      const Field f = Pick(i.target->fields);
      TouchField(static_cast<unsigned char*>(i.instance.pointer()) + DataOffset(f.owner), f);
      break;
    }
    case kOpCallFree:
      if (!gFree.empty()) CallMember(Pick(gFree), nullptr);
      break;
    case kOpNewControl:
      if (!gControlTargets.empty() && gLiveControls.size() < 16)
        NewLiveControl(gControlTargets[gIn->ConsumeIntegralInRange<std::size_t>(
            0, gControlTargets.size() - 1)]);
      break;
    case kOpCallSlot:
      if (!gLiveControls.empty()) CallSlot(Pick(gLiveControls).control);
      break;
    case kOpCallSlotWithoutInstance:
      if (!gControlTargets.empty())
        CallSlot(gHost->controls().nullInstance(nstext::Text(Pick(gControlTargets).record->name)));
      break;
    case kOpFinalizeControl:
      if (!gLiveControls.empty())
        FinalizeControl(gIn->ConsumeIntegralInRange<std::size_t>(0, gLiveControls.size() - 1));
      break;
    case kOpControlField: {
      if (gLiveControls.empty()) break;
      LiveControl c = Pick(gLiveControls);
      if (c.target->fields.empty()) break;
      TouchField(c.control.data().data(), Pick(c.target->fields));
      break;
    }
    case kOpControlBounds:
      if (!gLiveControls.empty())
        SetBounds(
            gLiveControls[gIn->ConsumeIntegralInRange<std::size_t>(0, gLiveControls.size() - 1)]);
      break;
    case kOpControlHandlers:
      if (!gLiveControls.empty())
        SetHandlers(
            gLiveControls[gIn->ConsumeIntegralInRange<std::size_t>(0, gLiveControls.size() - 1)]);
      break;
    case kOpToggleEntry:
      gBehaviour.missing ^= 1u << gIn->ConsumeIntegralInRange<unsigned>(0, kEntryCount - 1);
      Apply();
      break;
    case kOpToggleFlickering:
      gBehaviour.flickering ^= 1u << gIn->ConsumeIntegralInRange<unsigned>(0, kEntryCount - 1);
      Apply();
      break;
    case kOpToggleNullResult:
      gBehaviour.nullResults ^= 1u
                                << gIn->ConsumeIntegralInRange<unsigned>(0, kNullResultCount - 1);
      Apply();
      break;
    case kOpToggleSetter:
      gBehaviour.failingSetters ^= 1u
                                   << gIn->ConsumeIntegralInRange<unsigned>(0, kPropertyCount - 1);
      Apply();
      break;
    case kOpToggleClass:
      gBehaviour.unknownClasses ^= 1u << gIn->ConsumeIntegralInRange<unsigned>(0, kClassCount - 1);
      Apply();
      break;
    case kOpRuntime: gHost->options().runtime = gIn->ConsumeBool(); break;
    case kOpDebug: nstext::SetDebugging(gIn->ConsumeBool()); break;
    case kOpVersion: SetVersion(AnyVersion()); break;
  }
}

// Destroys what the input left alive, then checks that every value is
// released: those the library made and those the harness handed it.
void EndOfInput() {
  while (!gInstances.empty()) DestroyClassInstance(gInstances.size() - 1);
  while (!gLiveControls.empty()) FinalizeControl(gLiveControls.size() - 1);
  hostsim::Values& values = gHost->values();
  values.clearPendingException();
  for (const std::string& leak : values.leaks()) Finding("not released: %s", leak.c_str());
  for (REALstring s : gMadeStrings)
    if (values.string(s)) Finding("a string the host handed over was not released");
  for (REALobject o : gMadeObjects)
    if (values.object(o)) Finding("an object the host handed over was not released");
  gMadeStrings.clear();
  gMadeObjects.clear();
  gHost->forgetDead();
  fuzzsupport::FreePluginAllocations();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  hostsim::Options options;
  if (const char* v = std::getenv("NSTEXT_HOSTILE_VERSION")) options.version = std::atof(v);
  const char* runtime = std::getenv("NSTEXT_HOSTILE_RUNTIME");
  options.runtime = runtime && std::strcmp(runtime, "1") == 0;
  options.capture = false;  // the fuzz seam checks every line and drops it
  options.strict = true;
  options.profile = &testsupport::kNSTextProfile;  // and to NSText's own rules
  options.trampolines = true;
  options.journal = false;
  options.eventRecordsAlways = true;
  gHost = new Host(options);
  // The host lives as long as the process; its private folder goes with it.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(gHost->folder(), ignored);
  });
  gHostBounds = reinterpret_cast<BoundsEntry>(gHost->entry("GetControlBounds"));
  gHostEventInstance = reinterpret_cast<EventEntryPoint>(gHost->entry("GetEventInstance"));
  gHost->provide("GetControlBounds", reinterpret_cast<void*>(&CountedBounds));
  gHost->provide("GetEventInstance", reinterpret_cast<void*>(&CountedEventInstance));
  gHost->setCoin([] { return gIn && gIn->ConsumeBool(); });
  nstext::SetDebugging(1);
  gHost->start(&REALPluginMain);
  // The extension modules live as long as the process, as in a real host.
  fuzzsupport::KeepPluginAllocations();
  for (const std::string& leak : gHost->values().leaks())
    Finding("start-up did not release %s", leak.c_str());
  BuildTargets();
  std::size_t members = 0;
  for (const ClassTarget& t : gClasses) members += t.members.size();
  std::fprintf(stderr,
               "hostile host %.2f (%s): %zu classes with %zu instance members, "
               "%zu shared, "
               "module and extension members, %zu controls\n",
               options.version, options.runtime ? "built application" : "IDE", gClasses.size(),
               members, gFree.size(), gControlTargets.size());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  gIn = &in;
  SetVersion(AnyVersion());
  nstext::SetDebugging(in.ConsumeBool());
  ChooseBehaviour();
  ChooseRecordWords();
  for (int steps = 0; steps < 128 && in.remaining_bytes() > 0; ++steps) Step();
  EndOfInput();
  gIn = nullptr;
  return 0;
}
