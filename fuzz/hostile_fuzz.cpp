// The library under a hostile host (fuzz/hostile_host.h): from the input, a
// host version, the IDE or a built application, the debug switch, any subset
// of missing entry points, null results, failing setters and unknown
// classes, arbitrary control bounds and user handlers; then a sequence of
// calls into what the library registered: members of the classes with
// arbitrary arguments of their declared types, shared properties, the
// methods of the extension modules, record constructors and destructors on
// instances laid out as the host lays them out, direct-access fields, and
// every behaviour slot of the controls. Nothing may crash, trip a
// sanitizer, or leave a host string or object unreleased; the forwarders
// must call the user's handler exactly when there is one, with the mouse
// position relative to the bounds the host reported, and answer its result.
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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "classes/classes.h"
#include "core/log.h"
#include "core/plugin.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/hostile_host.h"

extern "C" void REALPluginMain(nstext::Resolver resolver);

using namespace hostile;
using nstext::Callback;

namespace {

// --- declarations ------------------------------------------------------------------

enum class Type { kInteger, kBoolean, kDouble, kString, kObject };

struct Param {
  Type type = Type::kInteger;
  bool byref = false;
  std::string className;  // objects: the declared class
};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  const std::size_t begin = s.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  return s.substr(begin, s.find_last_not_of(' ') - begin + 1);
}

// A declared type; "x()" arrays and every class are objects.
Param ParamOf(std::string type, bool array) {
  type = Trim(type);
  if (type.size() > 2 && type.compare(type.size() - 2, 2, "()") == 0) {
    type.resize(type.size() - 2);
    array = true;
  }
  Param p;
  p.className = type;
  const std::string t = Lower(type);
  if (array)
    p.type = Type::kObject;
  else if (t == "double")
    p.type = Type::kDouble;
  else if (t == "boolean")
    p.type = Type::kBoolean;
  else if (t == "string")
    p.type = Type::kString;
  else if (t == "integer" || t == "int64" || t == "int32" || t == "uint32" || t == "uint64" ||
           t == "color" || t == "ptr")
    p.type = Type::kInteger;
  else if (t == "single" || t == "currency")
    Finding("the type %s has no passing this harness knows", type.c_str());
  else
    p.type = Type::kObject;
  return p;
}

struct Signature {
  std::vector<Param> params;
  bool hasResult = false;
  Param result;
};

// "[byref ]name[()] as Type[ = default]"; "extends ref" and "assigns value"
// are names like any other.
Param ParseParameter(const std::string& text, const std::string& whole) {
  std::string s = Trim(text);
  bool byref = false;
  if (Lower(s.substr(0, 6)) == "byref ") {
    byref = true;
    s = Trim(s.substr(6));
  }
  const std::size_t as = Lower(s).find(" as ");
  if (as == std::string::npos)
    Finding("cannot read the parameter \"%s\" of \"%s\"", s.c_str(), whole.c_str());
  const std::string name = Trim(s.substr(0, as));
  std::string type = s.substr(as + 4);
  const std::size_t equals = type.find('=');
  if (equals != std::string::npos) type.resize(equals);
  Param p = ParamOf(type, name.size() > 2 && name.compare(name.size() - 2, 2, "()") == 0);
  p.byref = byref;
  return p;
}

// name[(parameter, ...)][ as Type]
Signature Parse(const char* declaration) {
  const std::string s = Trim(declaration);
  Signature sig;
  const std::size_t paren = s.find('(');
  const std::size_t as = Lower(s).find(" as ");
  std::string rest;
  if (paren != std::string::npos && (as == std::string::npos || paren < as)) {
    int depth = 0;
    bool quoted = false;
    std::size_t start = paren + 1, i = paren;
    for (; i < s.size(); ++i) {
      const char c = s[i];
      if (c == '"') quoted = !quoted;
      if (quoted) continue;
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) break;
      if (c == ',' && depth == 1) {
        sig.params.push_back(ParseParameter(s.substr(start, i - start), s));
        start = i + 1;
      }
    }
    if (i == s.size()) Finding("unbalanced parentheses in \"%s\"", s.c_str());
    const std::string last = Trim(s.substr(start, i - start));
    if (!last.empty()) sig.params.push_back(ParseParameter(last, s));
    rest = Trim(s.substr(i + 1));
    if (!rest.empty()) {
      if (Lower(rest.substr(0, 3)) != "as ") Finding("cannot read \"%s\"", s.c_str());
      rest = rest.substr(3);
    }
  } else if (as != std::string::npos) {
    rest = s.substr(as + 4);
  }
  if (!Trim(rest).empty()) {
    sig.hasResult = true;
    sig.result = ParamOf(rest, false);
  }
  return sig;
}

// --- members -----------------------------------------------------------------------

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
  if (p.type == Type::kBoolean) return 1;
  if (Lower(p.className) == "color" || Lower(p.className) == "int32" ||
      Lower(p.className) == "uint32")
    return 4;
  if (p.type == Type::kDouble) return 8;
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
    Signature sig = Parse(m.declaration);
    if (self) sig.params.insert(sig.params.begin(), *self);
    if (m.function)
      out.push_back({Label(owner, m.declaration), m.function, takesInstance, sig.params,
                     sig.hasResult, sig.result});
    if (m.setterFunction && sig.hasResult) {
      Member setter{Label(owner, m.declaration) + " (assigned)", m.setterFunction, takesInstance,
                    sig.params};
      setter.params.push_back(sig.result);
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
    if (direct && p.param < 0) Finding("%s has a negative field offset", Label(owner, p.name).c_str());
    if (direct && fields)
      fields->push_back({fieldOwner, static_cast<std::uint64_t>(p.param), SizeOf(type),
                         type.type == Type::kObject});
    if (p.getter && !nstext::isDirectAccess(p.getter))
      out.push_back({Label(owner, p.name), p.getter, takesInstance, {}, true, type});
    if (p.setter && !nstext::isDirectAccess(p.setter))
      out.push_back({Label(owner, p.name) + " (assigned)", p.setter, takesInstance, {type}});
  }
}

const ClassDefinition* RegisteredClass(const char* name) {
  if (!name) return nullptr;
  for (const ClassDefinition* c : Registrations().classes)
    if (c->name && std::strcmp(c->name, name) == 0) return c;
  return nullptr;
}

void BuildTargets() {
  for (ClassDefinition* record : Registrations().classes) {
    ClassTarget t{record, {}, {}, {}};
    for (const ClassDefinition* c = record; c && t.chain.size() < 16;
         c = RegisteredClass(c->superName)) {
      t.chain.push_back(const_cast<ClassDefinition*>(c));
      AddMethods(t.members, c->name, c->methods, c->methodCount, true, nullptr);
      AddProperties(t.members, &t.fields, c, c->name, c->properties, c->propertyCount, true);
    }
    AddProperties(gFree, nullptr, nullptr, record->name, record->sharedProperties,
                  record->sharedPropertyCount, false);
    AddMethods(gFree, record->name, record->sharedMethods, record->sharedMethodCount, false,
               nullptr);
    gClasses.push_back(std::move(t));
  }
  for (ModuleDefinition* m : Registrations().modules) {
    AddMethods(gFree, m->name, m->methods, m->methodCount, false, nullptr);
    AddProperties(gFree, nullptr, nullptr, m->name, m->properties, m->propertyCount, false);
  }
  for (ClassDefinition* e : Registrations().extensions) {
    const Param self = ParamOf(e->name ? e->name : "Object", false);
    AddMethods(gFree, e->name, e->methods, e->methodCount, false, &self);
  }
  for (ControlDefinition* record : Registrations().controls) {
    ControlTarget t{record, {}};
    std::vector<Member> none;
    AddProperties(none, &t.fields, nullptr, record->name, record->properties, record->propertyCount,
                  true);
    gControlTargets.push_back(std::move(t));
  }
}

// --- calling a callback by its signature ---------------------------------------------

struct Arg {
  bool real = false;
  nstext::HostInteger integer = 0;
  double value = 0.0;
};

constexpr std::size_t kMostArguments = 6;

// Calls `function` with each argument in the register class it needs, as the
// host does for a callback it knows only by its declaration: the stubs that
// serve many members take fewer parameters than declared, so the exact type
// check of calls through function pointers is off here (and only here).
template <class R, class... P>
__attribute__((no_sanitize("function"))) R Dispatch(Callback function, const std::vector<Arg>& args,
                                                    P... taken) {
  constexpr std::size_t k = sizeof...(P);
  if (args.size() == k) return reinterpret_cast<R (*)(P...)>(function)(taken...);
  if constexpr (k < kMostArguments) {
    if (args[k].real) return Dispatch<R>(function, args, taken..., args[k].value);
    return Dispatch<R>(function, args, taken..., args[k].integer);
  } else {
    Finding("more than %zu arguments", kMostArguments);
  }
}

Arg Integer(nstext::HostInteger v) { return {false, v, 0.0}; }
Arg Pointer(const void* p) { return Integer(reinterpret_cast<nstext::HostInteger>(p)); }
Arg Real(double v) { return {true, 0, v}; }

// --- the input -----------------------------------------------------------------------

FuzzedDataProvider* gIn = nullptr;

struct Instance {
  REALobject handle;
  ClassTarget* target;
};
std::vector<Instance> gInstances;

struct LiveControlRef {
  REALcontrolInstance handle;
  ControlTarget* target;
};
std::vector<LiveControlRef> gLiveControls;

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
  static const nstext::HostInteger kSpecial[] = {0, 1, -1, INT32_MAX, INT32_MIN, Limits::max(),
                                                 Limits::min()};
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

void SetVersion(double version) {
  nstext::gHostVersion = version;
  nstext::gPluginInterfaceVersion = nstext::InterfaceVersionFor(version);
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
  std::vector<Arg> args;
  std::vector<const void*> owned;            // fresh arguments, released after the call
  std::uint64_t cells[kMostArguments] = {};  // byref variables
  std::vector<std::size_t> valueCells;       // cells that may hold a string or object

  ~Call() {
    for (std::size_t i : valueCells) {
      const void* v = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(cells[i]));
      if (v) Release(v, "a byref variable after the call");
    }
    for (const void* v : owned) Release(v, "an argument after the call");
  }
};

REALstring FreshString() { return NewString(gIn->ConsumeRandomLengthString(24)); }

// nil, a fresh object of the declared class, a live class instance, or a
// live control.
const void* AnyObject(const std::string& className, Call& call) {
  switch (gIn->ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return nullptr;
    case 1: {
      REALobject o = NewObject(className, Lower(className) == "graphics");
      call.owned.push_back(o);
      return o;
    }
    case 2: return gInstances.empty() ? nullptr : Pick(gInstances).handle;
    default: return gLiveControls.empty() ? nullptr : Pick(gLiveControls).handle;
  }
}

Arg AnyValue(const Param& p, Call& call) {
  switch (p.type) {
    case Type::kInteger: return Integer(AnyInteger());
    case Type::kBoolean: return Integer(gIn->ConsumeBool() ? 1 : 0);
    case Type::kDouble: return Real(AnyDouble());
    case Type::kString: {
      if (gIn->ConsumeBool()) return Integer(0);
      REALstring s = FreshString();
      call.owned.push_back(s);
      return Pointer(s);
    }
    case Type::kObject: return Pointer(AnyObject(p.className, call));
  }
  return Integer(0);
}

// A byref parameter: the address of a variable holding any value of its
// type; a string or object in it is fresh and belongs to the variable.
Arg ByrefValue(const Param& p, Call& call) {
  const std::size_t i = call.args.size();
  std::uint64_t& cell = call.cells[i];
  switch (p.type) {
    case Type::kInteger: cell = static_cast<std::uint64_t>(AnyInteger()); break;
    case Type::kBoolean: cell = gIn->ConsumeBool() ? 1 : 0; break;
    case Type::kDouble: {
      const double d = AnyDouble();
      std::memcpy(&cell, &d, sizeof d);
      break;
    }
    case Type::kString:
    case Type::kObject: {
      const void* v = nullptr;
      if (gIn->ConsumeBool())
        v = p.type == Type::kString ? static_cast<const void*>(FreshString())
                                    : static_cast<const void*>(NewObject(p.className));
      cell = reinterpret_cast<std::uintptr_t>(v);
      call.valueCells.push_back(i);
      break;
    }
  }
  return Pointer(&cell);
}

// Calls a member with the instance (when it takes one) and arbitrary
// arguments of its declared types, releases the string or object it answers
// and delivers the exception it raised.
void CallMember(const Member& m, REALobject instance) {
  if (m.params.size() + (m.takesInstance ? 1 : 0) > kMostArguments)
    Finding("%s takes more than %zu arguments", m.label.c_str(), kMostArguments);
  Call call;
  if (m.takesInstance) call.args.push_back(Pointer(instance));
  for (const Param& p : m.params)
    call.args.push_back(p.byref ? ByrefValue(p, call) : AnyValue(p, call));
  if (!m.hasResult) {
    Dispatch<void>(m.function, call.args);
  } else if (m.result.type == Type::kDouble) {
    Dispatch<double>(m.function, call.args);
  } else {
    const nstext::HostInteger answer = Dispatch<nstext::HostInteger>(m.function, call.args);
    if ((m.result.type == Type::kString || m.result.type == Type::kObject) && answer != 0) {
      const void* v = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(answer));
      if (!IsLiveValue(v)) Finding("%s answered %p, no live value", m.label.c_str(), v);
      Release(v, m.label.c_str());
    }
  }
  DeliverPendingException();
}

// --- class instances ---------------------------------------------------------------

std::uint64_t DataOffset(const ClassDefinition* c) {
  return c->forSystemUse != 0 ? c->forSystemUse : kObjectHeader;
}

// As the host lays it out: each class's data at the offset in its record.
void NewClassInstance(ClassTarget& t) {
  std::size_t size = kObjectHeader;
  for (const ClassDefinition* c : t.chain)
    size = std::max<std::size_t>(size, DataOffset(c) + c->dataSize);
  REALobject instance = NewInstanceBuffer(nstext::Text(t.record->name), size);
  gInstances.push_back({instance, &t});
  for (auto c = t.chain.rbegin(); c != t.chain.rend(); ++c)
    if ((*c)->constructor) {
      Dispatch<void>((*c)->constructor, {Pointer(instance)});
      DeliverPendingException();
    }
}

void DestroyClassInstance(std::size_t index) {
  Instance instance = gInstances[index];
  gInstances.erase(gInstances.begin() + static_cast<std::ptrdiff_t>(index));
  for (const ClassDefinition* c : instance.target->chain)
    if (c->destructor) {
      Dispatch<void>(c->destructor, {Pointer(instance.handle)});
      DeliverPendingException();
    }
  Release(instance.handle, "destroying an instance");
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

// --- controls ----------------------------------------------------------------------

Callback Slot(const ControlDefinition* record, int slot) {
  if (!record->behaviour) return nullptr;
  return reinterpret_cast<const Callback*>(record->behaviour)[slot];
}

void SetHandlers(ControlState& c) {
  c.handlers = gIn->ConsumeIntegral<std::uint8_t>() & ((1u << kEventCount) - 1);
  c.mouseDownAnswer = gIn->ConsumeIntegral<int>();
  c.menuActionAnswer = gIn->ConsumeIntegral<int>();
}

void SetBounds(ControlState& c) {
  c.bounds = {gIn->ConsumeIntegral<std::int16_t>(), gIn->ConsumeIntegral<std::int16_t>(),
              gIn->ConsumeIntegral<std::int16_t>(), gIn->ConsumeIntegral<std::int16_t>()};
}

void NewLiveControl(ControlTarget& t) {
  REALcontrolInstance instance = NewControl(t.record);
  ControlState& c = LiveControl(instance, "the harness");
  SetBounds(c);
  SetHandlers(c);
  gLiveControls.push_back({instance, &t});
  if (Callback init = Slot(t.record, nstext::kSlotInitializer)) {
    Dispatch<void>(init, {Pointer(instance)});
    DeliverPendingException();
  }
}

void FinalizeControl(std::size_t index) {
  LiveControlRef c = gLiveControls[index];
  gLiveControls.erase(gLiveControls.begin() + static_cast<std::ptrdiff_t>(index));
  if (Callback fin = Slot(c.target->record, nstext::kSlotFinalizer)) {
    Dispatch<void>(fin, {Pointer(c.handle)});
    DeliverPendingException();
  }
  EndControl(c.handle);
}

// A mouse position relative to an edge, as the library computes it.
nstext::HostInteger Relative(std::int32_t position, std::int16_t edge) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(position) -
                                   static_cast<std::uint32_t>(std::int32_t{edge}));
}

// Whether a handler must be found: the user wrote one and GetEventInstance
// is there and answers.
bool MustFindHandler(REALcontrolInstance instance, Event event) {
  if (!instance) return false;
  const std::uint32_t lookup = 1u << kGetEventInstance;
  if ((gBehaviour.missing | gBehaviour.flickering) & lookup) return false;
  if ((gBehaviour.nullResults >> kNullEventInstance) & 1) return false;
  return (LiveControl(instance, "the harness").handlers >> event) & 1;
}

// What a forwarder did against what the host answered it: it calls the
// handler once, with `expected`'s arguments, exactly when the host gave it
// one, and asks for the bounds (mouse events only) only then. The mouse
// position is relative to the rectangle the host wrote, or to a zero one.
// Answers whether the handler was called.
bool CheckForwarder(const char* slot, REALcontrolInstance instance, Event event,
                    HandlerCall expected) {
  const Answered& a = Answers();
  const bool given = a.handlers > 0;
  if (a.handlers > 1) Finding("%s: the handler was looked up %u times", slot, a.handlers);
  if (!given && MustFindHandler(instance, event)) Finding("%s: the handler was not found", slot);
  const bool mouse = event == kMouseDown || event == kMouseDrag || event == kMouseUp;
  if (a.boundsAsked > (given && mouse ? 1u : 0u))
    Finding("%s: %u bounds requests with%s a handler", slot, a.boundsAsked, given ? "" : "out");
  if (mouse) {
    const Rect16 r = a.boundsWritten ? a.bounds : Rect16{};
    expected.a = Relative(static_cast<std::int32_t>(expected.a), r.left);
    expected.b = Relative(static_cast<std::int32_t>(expected.b), r.top);
  }
  auto& calls = HandlerCalls();
  if (calls.size() != (given ? 1u : 0u))
    Finding("%s: %zu handler call(s), expected %d", slot, calls.size(), given ? 1 : 0);
  if (!given) return false;
  const HandlerCall& got = calls[0];
  if (got.event != event || got.instance != instance || got.a != expected.a ||
      got.b != expected.b || got.c != expected.c || got.item != expected.item ||
      std::memcmp(&got.factor, &expected.factor, sizeof got.factor) != 0)
    Finding("%s: the handler got (%lld, %lld, %lld, %p), expected (%lld, %lld, %lld, %p)", slot,
            static_cast<long long>(got.a), static_cast<long long>(got.b),
            static_cast<long long>(got.c), static_cast<void*>(got.item),
            static_cast<long long>(expected.a), static_cast<long long>(expected.b),
            static_cast<long long>(expected.c), static_cast<void*>(expected.item));
  return true;
}

bool LowByte(nstext::HostInteger v) { return (v & 0xFF) != 0; }

// One behaviour slot, called as the host calls it, on a live control or
// the null instance.
void CallSlot(const ControlTarget& t, REALcontrolInstance instance) {
  static const int kSlots[] = {
      nstext::kSlotRedraw,          nstext::kSlotClick,          nstext::kSlotMouseDrag,
      nstext::kSlotMouseUp,         nstext::kSlotDrawOffscreen,  nstext::kSlotHandleGetter,
      nstext::kSlotEnableMenuItems, nstext::kSlotMenuItemAction, nstext::kSlotScaleFactorChanged,
      nstext::kSlotInitializer,     nstext::kSlotFinalizer};
  const int slot = gIn->PickValueInArray(kSlots);
  const Callback f = Slot(t.record, slot);
  if (!f) return;
  HandlerCalls().clear();
  Answers() = {};
  const Arg self = Pointer(instance);
  const ControlState* state = instance ? &LiveControl(instance, "the harness") : nullptr;
  Call call;
  switch (slot) {
    case nstext::kSlotRedraw:
    case nstext::kSlotDrawOffscreen: {
      // nil, a graphics object, or an object that is none.
      const void* g = nullptr;
      switch (gIn->ConsumeIntegralInRange<int>(0, 3)) {
        case 0: break;
        case 3:
          g = NewObject("Picture");
          call.owned.push_back(g);
          break;
        default:
          g = NewObject("Graphics", true);
          call.owned.push_back(g);
          break;
      }
      Dispatch<void>(f, {self, Pointer(g)});
      if (!HandlerCalls().empty() || Answers().lookups) Finding("drawing looked up a handler");
      break;
    }
    case nstext::kSlotClick: {
      const std::int32_t x = AnyInt32(), y = AnyInt32(), modifiers = AnyInt32();
      const bool answer =
          LowByte(Dispatch<nstext::HostInteger>(f, {self, Integer(x), Integer(y), Integer(modifiers)}));
      const bool called = CheckForwarder("MouseDown", instance, kMouseDown,
                                         {kMouseDown, instance, x, y, modifiers});
      if (answer != (called && LowByte(state->mouseDownAnswer)))
        Finding("MouseDown answered %d", answer);
      break;
    }
    case nstext::kSlotMouseDrag:
    case nstext::kSlotMouseUp: {
      const Event event = slot == nstext::kSlotMouseDrag ? kMouseDrag : kMouseUp;
      const std::int32_t x = AnyInt32(), y = AnyInt32();
      Dispatch<void>(f, {self, Integer(x), Integer(y)});
      CheckForwarder(event == kMouseDrag ? "MouseDrag" : "MouseUp", instance, event,
                     {event, instance, x, y});
      break;
    }
    case nstext::kSlotEnableMenuItems: {
      Dispatch<void>(f, {self});
      CheckForwarder("EnableMenuItems", instance, kEnableMenuItems, {kEnableMenuItems, instance});
      break;
    }
    case nstext::kSlotMenuItemAction: {
      const void* item = AnyObject("MenuItem", call);
      const bool answer = LowByte(Dispatch<nstext::HostInteger>(f, {self, Pointer(item)}));
      HandlerCall expected{kMenuAction, instance};
      expected.item = static_cast<REALobject>(const_cast<void*>(item));
      const bool called = CheckForwarder("MenuAction", instance, kMenuAction, expected);
      if (answer != (called && LowByte(state->menuActionAnswer)))
        Finding("MenuAction answered %d", answer);
      break;
    }
    case nstext::kSlotScaleFactorChanged: {
      const double factor = AnyDouble();
      Dispatch<void>(f, {self, Real(factor)});
      HandlerCall expected{kScaleFactorChanged, instance};
      expected.factor = factor;
      CheckForwarder("ScaleFactorChanged", instance, kScaleFactorChanged, expected);
      break;
    }
    case nstext::kSlotHandleGetter:
      if (Dispatch<nstext::HostInteger>(f, {self}) != 0) Finding("a handle getter answered nonzero");
      break;
    default:  // the initializer and finalizer once more, as a confused host might
      Dispatch<void>(f, {self});
      break;
  }
  DeliverPendingException();
  HandlerCalls().clear();
}

// --- one input -----------------------------------------------------------------------

void ChooseBehaviour() {
  gBehaviour.missing = AnyMask(kEntryCount);
  gBehaviour.flickering = gIn->ConsumeBool() ? 0 : AnyMask(kEntryCount);
  gBehaviour.coin = [] { return gIn->ConsumeBool(); };
  gBehaviour.nullResults = AnyMask(kNullResultCount);
  gBehaviour.failingSetters = AnyMask(5);
  gBehaviour.knownClasses = ~AnyMask(32);
  gBehaviour.runtime = gIn->ConsumeBool();
  gBehaviour.sharesStrings = gIn->ConsumeBool();
  gBehaviour.answerNoise = gIn->ConsumeBool() ? 0 : gIn->ConsumeIntegral<std::uint32_t>();
}

// The words the host owns in the registered records, written anew.
void ChooseRecordWords() {
  for (ClassTarget& t : gClasses) {
    switch (gIn->ConsumeIntegralInRange<int>(0, 2)) {
      case 0: t.record->forSystemUse = RegisteredDataOffset(t.record); break;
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
      const Instance i = Pick(gInstances);
      if (!i.target->members.empty()) CallMember(Pick(i.target->members), i.handle);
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
      const Instance i = Pick(gInstances);
      if (i.target->fields.empty()) break;
      const Field f = Pick(i.target->fields);
      TouchField(InstanceBytes(i.handle) + DataOffset(f.owner), f);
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
      if (!gLiveControls.empty()) {
        const LiveControlRef c = Pick(gLiveControls);
        CallSlot(*c.target, c.handle);
      }
      break;
    case kOpCallSlotWithoutInstance:
      if (!gControlTargets.empty()) CallSlot(Pick(gControlTargets), nullptr);
      break;
    case kOpFinalizeControl:
      if (!gLiveControls.empty())
        FinalizeControl(gIn->ConsumeIntegralInRange<std::size_t>(0, gLiveControls.size() - 1));
      break;
    case kOpControlField: {
      if (gLiveControls.empty()) break;
      const LiveControlRef c = Pick(gLiveControls);
      if (c.target->fields.empty()) break;
      TouchField(reinterpret_cast<unsigned char*>(c.handle) + kControlHeader,
                 Pick(c.target->fields));
      break;
    }
    case kOpControlBounds:
      if (!gLiveControls.empty()) SetBounds(LiveControl(Pick(gLiveControls).handle, "the harness"));
      break;
    case kOpControlHandlers:
      if (!gLiveControls.empty())
        SetHandlers(LiveControl(Pick(gLiveControls).handle, "the harness"));
      break;
    case kOpToggleEntry:
      gBehaviour.missing ^= 1u << gIn->ConsumeIntegralInRange<unsigned>(0, kEntryCount - 1);
      break;
    case kOpToggleFlickering:
      gBehaviour.flickering ^= 1u << gIn->ConsumeIntegralInRange<unsigned>(0, kEntryCount - 1);
      break;
    case kOpToggleNullResult:
      gBehaviour.nullResults ^= 1u
                                << gIn->ConsumeIntegralInRange<unsigned>(0, kNullResultCount - 1);
      break;
    case kOpToggleSetter:
      gBehaviour.failingSetters ^= 1u << gIn->ConsumeIntegralInRange<unsigned>(0, 4);
      break;
    case kOpToggleClass:
      gBehaviour.knownClasses ^= 1u << gIn->ConsumeIntegralInRange<unsigned>(0, 31);
      break;
    case kOpRuntime: gBehaviour.runtime = gIn->ConsumeBool(); break;
    case kOpDebug: nstext::SetDebugging(gIn->ConsumeBool()); break;
    case kOpVersion: SetVersion(AnyVersion()); break;
  }
}

// Destroys what the input left alive, then checks that every value is
// released.
void EndOfInput() {
  while (!gInstances.empty()) DestroyClassInstance(gInstances.size() - 1);
  while (!gLiveControls.empty()) FinalizeControl(gLiveControls.size() - 1);
  CheckAllReleased();
  EndInput();
  fuzzsupport::FreePluginAllocations();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* v = std::getenv("NSTEXT_HOSTILE_VERSION")) gStartupVersion = std::atof(v);
  const char* runtime = std::getenv("NSTEXT_HOSTILE_RUNTIME");
  gBehaviour = Behaviour{};
  gBehaviour.runtime = runtime && std::strcmp(runtime, "1") == 0;
  nstext::SetDebugging(1);
  REALPluginMain(&Resolve);
  // The extension modules live as long as the process, as in a real host.
  fuzzsupport::KeepPluginAllocations();
  CheckAllReleased();
  EndInput();
  BuildTargets();
  std::size_t members = 0;
  for (const ClassTarget& t : gClasses) members += t.members.size();
  std::fprintf(stderr,
               "hostile host %.2f (%s): %zu classes with %zu instance members, %zu shared, "
               "module and extension members, %zu controls\n",
               gStartupVersion, gBehaviour.runtime ? "built application" : "IDE", gClasses.size(),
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
