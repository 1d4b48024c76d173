// Class facet of the simulated host: instances of the registered classes,
// members called by their declaration, properties (callbacks and direct
// access), shared properties, and what a test needs to walk every member of
// every class without knowing the declarations in advance.
//
//   auto counter = host.classes().create("Counter");
//   counter.set<nstext::HostInteger>("Step", 1);
//   counter.call<void>("Constructor");
//   bool b = host.classes().create("Finder")
//                .call<bool>("validateAction(operation as Integer) as Boolean",
//                nstext::HostInteger{3});
//
// Every call into the plugin runs inside Host::run, so its debug lines land
// in host.log(). Arguments travel as the C++ types given: pass
// nstext::HostInteger for Integer (an integer of another width does not
// compile), double for Double, bool for Boolean, host strings and objects
// as REALstring / REALobject, and the address of a variable for a byref
// parameter. A call whose arguments do not fit the declaration (count,
// floating-point against integer, byref without an address) throws
// std::invalid_argument before anything reaches the plugin.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "hostsim/calls.h"
#include "hostsim/host.h"
#include "interface/records.h"

namespace hostsim {

// Bytes before the instance data of a class without superclass, where the
// host records leave it to the host: 48, on every target (a 32-bit host's
// header may be smaller; the plugin assumes none there, see the Handle).
inline constexpr nstext::HostWord kObjectHeader = 48;

// An integer argument of a call by declaration is the host's Integer, or a
// 64-bit integer for an Int64 parameter: any other width would reach the
// callee in the wrong register or stack slot.
template <class A>
inline constexpr bool kIntegerWidthFits =
    !std::is_integral_v<A> || std::is_same_v<A, bool> || sizeof(A) == sizeof(nstext::HostInteger) ||
    sizeof(A) == 8;

// How an argument of C type A travels, as checkArguments compares it.
template <class A>
inline constexpr Passing kArgumentPassing =
    std::is_floating_point_v<A>                                           ? Passing::kDouble
    : std::is_integral_v<A> && !std::is_same_v<A, bool> && sizeof(A) == 8 ? Passing::kInt64
                                                                          : Passing::kInteger;

using nstext::MethodEntry;
using nstext::PropertyEntry;

// --- declarations --------------------------------------------------------------

struct Parameter {
  std::string name;
  std::string type;
  bool byref = false;
  bool array = false;       // "values() as string"
  bool hasDefault = false;  // "replacementString as string = \"\""
};

// A member declaration as the host reads it:
//   name[(parameter, ...)][ as Type[()]]
// with each parameter "[byref ]name[()] as Type[ = default]".
struct Declaration {
  std::string name;
  std::vector<Parameter> parameters;
  std::string resultType;    // empty: no result
  bool resultArray = false;  // "as string()"
};

// Throws std::invalid_argument for text that is not such a declaration.
Declaration ParseDeclaration(const std::string& text);

// The passing of a declared parameter, and of a declaration's result
// (kNone without one).
Passing PassingOf(const Parameter& parameter);
Passing ResultPassingOf(const Declaration& declaration);

// --- instances -------------------------------------------------------------------

class Classes;

// A handle to one instance the host created. Copies refer to the same
// instance. Using a destroyed instance throws std::logic_error.
class Instance {
 public:
  // What the plugin receives as the instance.
  void* pointer() const;
  ClassDefinition& record() const;
  // The instance data: `pointer()` plus the offset the class had when the
  // instance was created.
  unsigned char* data() const;
  bool alive() const;

  // Calls the member with exactly this declaration, found in the class or its
  // registered superclasses (the nearest first).
  template <class R = void, class... A>
  R call(const std::string& declaration, A... args);

  // Reads or assigns a property: a PropertyEntry of that name, or a
  // property-like pair (a method with a setter) whose declaration names it.
  // `parameters` are the pair's declared parameters; the setter receives
  // them before the value. Direct-access properties are read and written in
  // the instance data by the host itself, with no callback.
  template <class T, class... A>
  T get(const std::string& name, A... parameters);
  template <class T, class... A>
  void set(const std::string& name, T value, A... parameters);

  // Calls a callback of this class with the instance and then `arguments`.
  Value invoke(nstext::Callback function, Passing result, const std::vector<Value>& arguments);

  // Calls the destructor callbacks (the class's own first, then those of its
  // registered superclasses), and releases the strings of its direct-access
  // String properties; the instance is dead afterwards.
  void destroy();

  // Attaches the user's handler of the event with exactly this declaration,
  // of the class or a registered superclass; throws std::invalid_argument
  // when there is none.
  void on(const std::string& declaration, void* handler);

 private:
  friend class Classes;
  struct Object;
  Instance(Host& host, Object* object) : host_(&host), object_(object) {}
  Object& live() const;
  // The property or pair behind `name`; exactly one of the two is set.
  struct Accessor {
    const PropertyEntry* property = nullptr;
    const MethodEntry* pair = nullptr;
  };
  Accessor accessor(const std::string& name) const;
  void checkArguments(const std::string& declaration, const std::vector<Passing>& given,
                      const std::vector<bool>& addresses) const;

  Host* host_;
  Object* object_;
};

class Classes {
 public:
  explicit Classes(Host& host);
  ~Classes();
  Classes(const Classes&) = delete;
  Classes& operator=(const Classes&) = delete;

  // The registered class records, in registration order.
  std::vector<ClassDefinition*> all() const;
  // The registered record of that name; throws std::out_of_range if none.
  ClassDefinition& record(const std::string& className) const;
  // The registered superclass of a record, or null (none, or defined by a
  // library that is not loaded).
  ClassDefinition* superclass(const ClassDefinition& record) const;

  // A new instance: kObjectHeader bytes of host header (or as many as the record's
  // forSystemUse says) and the instance data, all zero, long enough also
  // for the data of each registered superclass at its record's offset. The record
  // constructors run from the farthest registered superclass to the class.
  Instance create(const std::string& className);
  // The same, then the Constructor overload with this declaration.
  template <class... A>
  Instance create(const std::string& className, const std::string& constructor, A... args) {
    Instance instance = create(className);
    instance.call<void>(constructor, args...);
    return instance;
  }

  // Shared properties: the getter receives nothing, the setter the value.
  const PropertyEntry& sharedProperty(const std::string& className, const std::string& name) const;
  template <class T>
  T getShared(const std::string& className, const std::string& name) {
    nstext::Callback getter = sharedProperty(className, name).getter;
    return host_.run([&] { return CallAs<T>(getter); });
  }
  template <class T>
  void setShared(const std::string& className, const std::string& name, T value) {
    const PropertyEntry& p = sharedProperty(className, name);
    if (!p.setter) throw std::logic_error(className + "." + name + " is read-only");
    host_.run([&] { CallAs<void>(p.setter, value); });
  }

  // The member with exactly this declaration in the record or its registered
  // superclasses; throws std::out_of_range if none.
  const MethodEntry& method(const ClassDefinition& record, const std::string& declaration) const;

  // The class of a live instance by the pointer the plugin holds, or null.
  const ClassDefinition* classOf(const void* instance) const;
  // The user's handler of the event with this declaration for that
  // instance, or null.
  void* handler(const void* instance, const std::string& declaration) const;

  // Forgets destroyed instances (see Host::forgetDead).
  void forgetDestroyed();

 private:
  friend class Instance;
  Host& host_;
  std::vector<std::unique_ptr<Instance::Object>> objects_;
};

// --- templates ---------------------------------------------------------------------

template <class R, class... A>
R Instance::call(const std::string& declaration, A... args) {
  static_assert((kIntegerWidthFits<A> && ...),
                "pass Integer arguments as nstext::HostInteger, Int64 ones as std::int64_t");
  live();
  const MethodEntry& m = host_->classes().method(record(), declaration);
  checkArguments(declaration, {kArgumentPassing<A>...}, {std::is_pointer_v<A>...});
  void* instance = pointer();
  return host_->run([&] { return CallAs<R>(m.function, instance, args...); });
}

template <class T, class... A>
T Instance::get(const std::string& name, A... parameters) {
  static_assert((kIntegerWidthFits<A> && ...),
                "pass Integer arguments as nstext::HostInteger, Int64 ones as std::int64_t");
  Accessor a = accessor(name);
  void* instance = pointer();
  if (a.property && nstext::isDirectAccess(a.property->getter)) {
    static_assert(sizeof(T) <= 8 && std::is_trivially_copyable_v<T>);
    T value{};
    std::memcpy(&value, data() + a.property->param, sizeof value);
    return value;
  }
  nstext::Callback getter = a.property ? a.property->getter : a.pair->function;
  return host_->run([&] { return CallAs<T>(getter, instance, parameters...); });
}

template <class T, class... A>
void Instance::set(const std::string& name, T value, A... parameters) {
  static_assert((kIntegerWidthFits<A> && ...),
                "pass Integer arguments as nstext::HostInteger, Int64 ones as std::int64_t");
  Accessor a = accessor(name);
  void* instance = pointer();
  nstext::Callback setter = a.property ? a.property->setter : a.pair->setterFunction;
  if (!setter) throw std::logic_error(name + " is read-only");
  if (nstext::isDirectAccess(setter)) {
    static_assert(sizeof(T) <= 8 && std::is_trivially_copyable_v<T>);
    std::memcpy(data() + a.property->param, &value, sizeof value);
    return;
  }
  host_->run([&] { CallAs<void>(setter, instance, parameters..., value); });
}

}  // namespace hostsim
