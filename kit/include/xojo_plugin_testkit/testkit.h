// The plugin test kit: a simulated host that loads a plugin binary in a test,
// with a small typed interface for what a plugin author checks.
//
//   xojo_plugin_testkit::Host host({.version = 2021.03});
//   host.load("MyPlugin.so");
//   auto counter = host.create("Counter");
//   counter.set<"Step as Integer">(2);
//   counter.call<"Add">();
//   EXPECT_EQ(counter.get<"Value as Integer">(), 2);
//
// One Host is live at a time. Every call into the plugin is a step (start-up,
// a member call, a property access, a slot of a control, a drawing); an
// isolated test (gtest.h) names the step in which the plugin crashed or hung.
//
// Failures of the test's own making (an unknown class or member, an argument
// of the wrong type, a nil instance) throw Error with a message saying what
// the plugin has instead. The plugin's own failures are not errors: they are
// what happened, for the test to check (pendingException, log, leaks,
// missing).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "xojo_plugin_testkit/internal/declared_types.h"
#include "xojo_plugin_testkit/internal/types.h"

namespace xojo_plugin_testkit {

// --- the declared types on this target's data model -------------------------

// The types a declaration names (kInteger, kString, kSingle, ...; a class
// name is kObject), and the C type the host passes for each
// (HostCTypeOf<HostType::kDouble> is double), which an event handler
// receives.
using internal::HostType;
template <HostType T>
using HostCTypeOf = internal::HostCTypeOf<T>;
using Integer = internal::HostInteger;  // as wide as a pointer
using UInteger = internal::HostWord;
// The host's own references, as the plugin receives and answers them: a
// string, an object (also an array), a control instance.
using StringHandle = internal::REALstring;
using ObjectHandle = internal::REALobject;
using ControlHandle = internal::REALcontrolInstance;
// What a class's event handler receives first: the instance.
using InstanceHandle = void*;

// The host's text encoding numbers (String::encoding()).
inline constexpr std::uint32_t kEncodingMacRoman = internal::kEncodingMacRoman;
inline constexpr std::uint32_t kEncodingLatin1 = internal::kEncodingLatin1;
inline constexpr std::uint32_t kEncodingWindowsLatin1 = internal::kEncodingWindowsLatin1;
inline constexpr std::uint32_t kEncodingASCII = internal::kEncodingASCII;
inline constexpr std::uint32_t kEncodingUTF8 = internal::kEncodingUTF8;
inline constexpr std::uint32_t kEncodingUTF16 = internal::kEncodingUTF16;
inline constexpr std::uint32_t kEncodingUTF32 = internal::kEncodingUTF32;
inline constexpr std::uint32_t kEncodingUnknown = internal::kEncodingUnknown;

// The element types of the host's arrays that a plugin names when it makes
// one (Object::elementType()).
inline constexpr std::int32_t kArrayOfStrings = internal::kArrayOfStrings;
inline constexpr std::int32_t kArrayOfObjects = internal::kArrayOfObjects;

// What the test asked for cannot be done: the message says why, and what the
// plugin has instead.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Color {
  std::uint32_t rgb = 0;  // 0x00RRGGBB
  bool operator==(const Color&) const = default;
};

// A host string as the test sees it: nil, or bytes in an encoding (the host's
// encoding numbers, kEncodingUTF8 and the others below).
class String {
 public:
  String() = default;  // nil
  String(const char* utf8) : nil_(utf8 == nullptr), bytes_(utf8 ? utf8 : "") {}
  String(std::string bytes, std::uint32_t encoding = kEncodingUTF8)
      : nil_(false), bytes_(std::move(bytes)), encoding_(encoding) {}
  static String Nil() { return {}; }

  bool isNil() const { return nil_; }
  const std::string& bytes() const { return bytes_; }
  std::uint32_t encoding() const { return encoding_; }
  bool operator==(const String&) const = default;

 private:
  bool nil_ = true;
  std::string bytes_;
  std::uint32_t encoding_ = kEncodingUTF8;
};

class Value;

// A host object: nil, one the host made for the test (Host::makeObject), or
// one the plugin handed over as a result. Copies refer to the same object;
// a result holds the host's reference until its last copy is gone, and that
// reference never counts as a leak.
class Object {
 public:
  Object() = default;  // nil
  bool isNil() const { return handle() == nullptr; }
  void* handle() const;
  // Whether the object is still alive (a nil object is not).
  bool alive() const;
  // Throw Error for a nil or dead object.
  std::string className() const;
  bool isArray() const;
  std::int32_t elementType() const;  // arrays: kArrayOfStrings, ...
  std::int64_t upperBound() const;   // arrays: -1 when empty
  // An array's elements, in order: integers as std::int64_t (or
  // std::uint64_t as stored), reals as double, Booleans, Strings and
  // Objects (which hold no reference of their own).
  std::vector<Value> elements() const;
  int references() const;
  bool operator==(const Object& other) const { return handle() == other.handle(); }

  struct Reference;  // the kit's side

 private:
  friend struct Access;
  std::shared_ptr<Reference> ref_;
};

// One value of a declared type, for members whose declaration a test knows
// only at run time. Integers of every width travel as std::int64_t (or
// std::uint64_t for the unsigned ones), byref arguments and Ptr values as an
// address (void*).
class Value {
 public:
  using Storage = std::variant<std::monostate, std::int64_t, std::uint64_t, bool, double, float,
                               Color, String, Object, void*>;

  Value() = default;  // nothing: the result of a member without one
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) Value(T v) {
    if constexpr (std::is_signed_v<T>)
      storage_ = static_cast<std::int64_t>(v);
    else
      storage_ = static_cast<std::uint64_t>(v);
  }
  Value(bool v) : storage_(v) {}
  Value(double v) : storage_(v) {}
  Value(float v) : storage_(v) {}
  Value(Color v) : storage_(v) {}
  Value(String v) : storage_(std::move(v)) {}
  Value(const char* v) : storage_(String(v)) {}
  Value(std::string v) : storage_(String(std::move(v))) {}
  Value(Object v) : storage_(std::move(v)) {}
  Value(void* address) : storage_(address) {}
  Value(std::nullptr_t) : storage_(Object{}) {}

  const Storage& storage() const { return storage_; }
  bool empty() const { return std::holds_alternative<std::monostate>(storage_); }
  // The value as T (for integers: any integer type it fits); throws Error
  // naming what it holds when it is not one.
  template <class T>
  T as() const;
  // "Integer 3", "String \"abc\"", "nil Object", ...
  std::string describe() const;

 private:
  Storage storage_;
};

// A raised exception as the user's code would see it.
struct Raised {
  std::string className;
  std::string message;  // as UTF-8; empty when none was set
  std::int64_t errorNumber = 0;
  bool operator==(const Raised&) const = default;
};

// One registration of the plugin, in the order it was made: kind ("class",
// "class extension", "control", "module", or a kind the simulated host takes
// but does not model, such as "interface") and name.
// `record` is the record as the plugin handed it over (a class, control or
// module definition, or a record of a kind the host does not model), for a
// test that reads the record's own fields; null when the plugin passed none.
// Two registrations are equal by kind and name.
struct Registration {
  std::string kind;
  std::string name;
  const void* record = nullptr;
  bool operator==(const Registration& other) const {
    return kind == other.kind && name == other.name;
  }
};

// Something the plugin asked for and this host lacks: an "entry point" (by
// the name the plugin asked the resolver for), a "class" (by name), a
// "graphics method" or a "graphics property", with how often. `why` says
// which lack it is: "not modelled" (a real host has it and the kit does not
// model it), "removed" (the kit models it and the test took it away) or
// "unknown" (no host of this interface has it). Equal by kind, name and
// count.
struct Missing {
  std::string kind;
  std::string name;
  int count = 0;
  std::string why;
  bool operator==(const Missing& other) const {
    return kind == other.kind && name == other.name && count == other.count;
  }
};

// One call the plugin made into the host, its arguments as text.
struct HostCall {
  std::string name;
  std::string arguments;
  bool operator==(const HostCall&) const = default;
};

// A control's bounds, in the host's 16-bit window coordinates.
struct Bounds {
  std::int16_t top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const Bounds&) const = default;
};

// One thing drawn on a graphics object, with the pen it was drawn with.
struct Stroke {
  enum Kind {
    kLine,
    kText,
    kRect,
    kFillRect,
    kOval,
    kFillOval,
    kRoundRect,
    kFillRoundRect,
    kClearRect
  };
  Kind kind = kLine;
  bool doubles = false;   // the plugin passed doubles (the Double forms)
  double x1 = 0, y1 = 0;  // a line's start, a text's position, a shape's top left
  double x2 = 0, y2 = 0;  // a line's end
  double width = 0;       // a shape's width, a text's wrap width
  double height = 0;      // a shape's height
  double arcWidth = 0, arcHeight = 0;
  std::string text;  // a text's bytes
  Color color;       // ForeColor / DrawingColor at that moment
  double penWidth = 1, penHeight = 1;
  double transparency = 0;  // 0 (opaque) to 100
  std::string font;         // TextFont / FontName
  double fontSize = 0;      // 0: the host's default
  bool bold = false, italic = false, underline = false;
};

// Everything drawn by one drawing slot, in order.
struct Drawing {
  std::vector<Stroke> strokes;
  std::vector<std::string> texts() const;
};

// --- declarations known at compile time -------------------------------------

// A declaration as a template argument: call<"Add(x as Integer) as Integer">.
template <std::size_t N>
struct Declared {
  char text[N]{};
  constexpr Declared(const char (&s)[N]) {
    for (std::size_t i = 0; i < N; ++i) text[i] = s[i];
  }
};

namespace internal {

// What the compiler needs of a declaration: its shape, without pointers into
// the text. The text is read from a copy of its own: under some compiler
// options (AddressSanitizer) the address of a template argument is no
// constant that the reader may compare with null.
struct DeclaredShape {
  struct Value {
    HostType type = HostType::kObject;
    bool array = false;
    bool byref = false;
  };
  bool readable = false;
  std::size_t parameterCount = 0;
  Value parameters[internal::kMaxDeclaredParameters] = {};
  bool hasResult = false;
  Value result;
};

template <std::size_t N>
constexpr DeclaredShape ShapeOfText(const char (&text)[N]) {
  char copy[N] = {};
  for (std::size_t i = 0; i < N; ++i) copy[i] = text[i];
  const internal::Declaration d = internal::ReadDeclaration(copy);
  DeclaredShape shape;
  shape.readable = d.readable;
  shape.parameterCount = d.parameterCount;
  for (std::size_t i = 0; i < d.parameterCount; ++i)
    shape.parameters[i] = {d.parameters[i].type, d.parameters[i].array, d.parameters[i].byref};
  shape.hasResult = d.hasResult;
  shape.result = {d.result.type, d.result.array, d.result.byref};
  return shape;
}

template <Declared D>
inline constexpr DeclaredShape kDeclaration = ShapeOfText(D.text);

// The C++ type of a declared type: the host's own C types for numbers, and
// the kit's String, Object and Color.
template <HostType T>
struct TypeOf {
  using type = HostCTypeOf<T>;
};
template <>
struct TypeOf<HostType::kString> {
  using type = String;
};
template <>
struct TypeOf<HostType::kObject> {
  using type = Object;
};
template <>
struct TypeOf<HostType::kColor> {
  using type = Color;
};

template <HostType T, bool kArray, bool kByRef>
struct ValueTypeOf {
  using plain = std::conditional_t<kArray, Object, typename TypeOf<T>::type>;
  using type = std::conditional_t<kByRef, plain*, plain>;
};

template <Declared D, std::size_t I>
using ParameterType =
    typename ValueTypeOf<kDeclaration<D>.parameters[I].type, kDeclaration<D>.parameters[I].array,
                         kDeclaration<D>.parameters[I].byref>::type;

template <Declared D>
using ResultType = std::conditional_t<
    kDeclaration<D>.hasResult,
    typename ValueTypeOf<kDeclaration<D>.result.type, kDeclaration<D>.result.array, false>::type,
    void>;

// Whether an argument of C++ type A may stand for a parameter of type W: an
// integer no wider than the declared one (never a bool), a floating-point
// number for a Double, a float for a Single, exactly bool for a Boolean, a
// text for a String, an Object (or nullptr) for a class, the address of a
// variable of the declared type for a byref parameter.
template <class W, class A>
constexpr bool Accepts() {
  using B = std::remove_cvref_t<A>;
  if constexpr (std::is_pointer_v<W> && !std::is_same_v<W, void*>)
    return std::is_same_v<B, W>;  // byref
  else if constexpr (std::is_same_v<W, bool>)
    return std::is_same_v<B, bool>;
  else if constexpr (std::is_integral_v<W>)
    return std::is_integral_v<B> && !std::is_same_v<B, bool> && sizeof(B) <= sizeof(W);
  else if constexpr (std::is_same_v<W, double>)
    return std::is_same_v<B, double> || std::is_same_v<B, float>;
  else if constexpr (std::is_same_v<W, float>)
    return std::is_same_v<B, float>;
  else if constexpr (std::is_same_v<W, String>)
    return std::is_same_v<B, String> || std::is_same_v<B, std::string> ||
           std::is_convertible_v<B, const char*>;
  else if constexpr (std::is_same_v<W, Object>)
    return std::is_same_v<B, Object> || std::is_same_v<B, std::nullptr_t>;
  else if constexpr (std::is_same_v<W, void*>)
    return std::is_pointer_v<B> || std::is_same_v<B, std::nullptr_t>;
  else
    return std::is_same_v<B, W>;
}

template <class W, class A>
Value ArgumentValue(A&& a) {
  if constexpr (std::is_pointer_v<W>)
    return Value(const_cast<void*>(static_cast<const void*>(a)));
  else if constexpr (std::is_same_v<W, String> || std::is_same_v<W, Object>)
    return Value(W(std::forward<A>(a)));
  else
    return Value(static_cast<W>(a));
}

template <Declared D, class... A, std::size_t... I>
std::vector<Value> Arguments(std::index_sequence<I...>, A&&... args) {
  static_assert((Accepts<ParameterType<D, I>, A>() && ...),
                "an argument does not have the declared type of its parameter "
                "(Integer: an integer no wider than xojo_plugin_testkit::Integer; Boolean: bool; "
                "Double: double or float; Single: float; Color: Color; String: a text; a class or "
                "an array: an "
                "Object; byref: the address of a variable of the declared type)");
  return {ArgumentValue<ParameterType<D, I>>(std::forward<A>(args))...};
}

template <class R>
R ResultOf(const Value& v) {
  if constexpr (!std::is_void_v<R>) return v.template as<R>();
}

// The C function type of a user's handler of the event declared D: the
// receiver (First), then each parameter as the host's C type.
template <HostType T, bool kArray>
using HandlerCType = std::conditional_t<kArray, internal::REALobject, HostCTypeOf<T>>;
template <Declared D, class First, std::size_t... I>
auto HandlerOf(std::index_sequence<I...>)
    -> std::conditional_t<kDeclaration<D>.hasResult,
                          HandlerCType<kDeclaration<D>.result.type, kDeclaration<D>.result.array>,
                          void> (*)(
        First,
        HandlerCType<kDeclaration<D>.parameters[I].type, kDeclaration<D>.parameters[I].array>...);
template <Declared D, class First>
using HandlerType =
    decltype(HandlerOf<D, First>(std::make_index_sequence<kDeclaration<D>.parameterCount>{}));

// The kit's side of what members belong to (an instance, a control, a
// module, a class's shared members, the global methods).
struct Target;

}  // namespace internal

// Members of something the plugin registered, called and accessed by
// declaration. The templates take the declaration at compile time and check
// the arguments' C++ types against it; the others take it at run time and
// check the values against the plugin's own declaration.
class Members {
 public:
  // Calls the member with this declaration (exactly, or but for letter case
  // and blanks). Throws Error when there is none, naming the declarations
  // there are, or when an argument does not fit its parameter.
  Value call(const std::string& declaration, const std::vector<Value>& arguments = {}) const;
  template <Declared D, class... A>
  internal::ResultType<D> call(A&&... args) const {
    static_assert(internal::kDeclaration<D>.readable,
                  "not a member declaration: name[(parameter, ...)][ as Type]");
    static_assert(sizeof...(A) == internal::kDeclaration<D>.parameterCount,
                  "the number of arguments differs from the declaration's parameters");
    return internal::ResultOf<internal::ResultType<D>>(call(
        D.text, internal::Arguments<D>(std::index_sequence_for<A...>{}, std::forward<A>(args)...)));
  }

  // Reads or assigns the property of this name (any letter case): a property
  // entry, or a method with a setter (a property-like pair) of that name.
  // Direct-access properties are read and written in the instance data.
  Value get(const std::string& name) const;
  void set(const std::string& name, const Value& value) const;
  // The same with "name as Type": the type must be the property's declared
  // type (Error otherwise); the value's C++ type is checked at compile time.
  template <Declared D>
  internal::ResultType<D> get() const {
    static_assert(kIsProperty<D>, "a property declaration is \"name as Type\"");
    return get(D.text).template as<internal::ResultType<D>>();
  }
  template <Declared D, class T>
  void set(T&& value) const {
    static_assert(kIsProperty<D>, "a property declaration is \"name as Type\"");
    static_assert(internal::Accepts<internal::ResultType<D>, T>(),
                  "the value does not have the property's declared type");
    set(D.text, internal::ArgumentValue<internal::ResultType<D>>(std::forward<T>(value)));
  }

  // Every member declaration and every property ("name as Type") there is.
  std::vector<std::string> declarations() const;

 protected:
  friend struct Access;
  template <Declared D>
  static constexpr bool kIsProperty =
      internal::kDeclaration<D>.readable && internal::kDeclaration<D>.hasResult && internal::kDeclaration<D>.parameterCount == 0;
  std::shared_ptr<internal::Target> target_;
};

// An instance of a registered class.
class Instance : public Members {
 public:
  // Attaches the user's handler of the class's event with this exact
  // declaration (of the class or a superclass); throws Error naming the
  // events there are when there is none. The handler receives the instance,
  // then the event's parameters as the host's C types, and answers the
  // declared result.
  void on(const std::string& declaration, void* handler) const;
  template <Declared D, class H>
  void on(H* handler) const {
    static_assert(std::is_function_v<H>, "an event handler is a plain function");
    static_assert(
        std::is_same_v<H*, internal::HandlerType<D, InstanceHandle>>,
        "the handler's type differs from the event's declaration: it receives the InstanceHandle, "
        "then "
        "each parameter as HostCTypeOf of its declared type, and answers the declared result");
    on(D.text, reinterpret_cast<void*>(handler));
  }
  void* pointer() const;        // what the plugin receives as the instance
  unsigned char* data() const;  // its instance data
  bool alive() const;
  std::string className() const;
  // Runs the destructors (the class's, then its superclasses'); the instance
  // is dead afterwards and any use of it throws Error.
  void destroy() const;
  friend struct Access;
};

// A registered module's methods and properties, or a class's shared ones.
class Module : public Members {
  friend struct Access;
};

// A control instance: bounds, instance data, the user's event handlers and
// the slots of its behaviour table. A slot the control leaves empty is not
// called: it answers false (or nothing).
class Control : public Members {
 public:
  ControlHandle handle() const;
  std::string controlName() const;

  void setBounds(Bounds bounds) const;
  Bounds bounds() const;
  // What the plugin set through the host (a new control is visible and
  // enabled), and how often it asked to be redrawn (REALInvalidateControl).
  bool visible() const;
  bool enabled() const;
  bool focused() const;
  int invalidations() const;
  // The instance data: as many bytes as the control's dataSize, where the
  // host laid them out (at the record's forSystemUse past the handle).
  std::span<unsigned char> data() const;

  // Attaches the user's handler of the event with this exact declaration;
  // throws Error naming the events there are when the control has no such
  // event. The handler receives the control, then the event's parameters as
  // the host's C types (HostCTypeOf), and answers the declared result.
  void on(const std::string& declaration, void* handler) const;
  template <Declared D, class H>
  void on(H* handler) const {
    static_assert(std::is_function_v<H>, "an event handler is a plain function");
    static_assert(
        std::is_same_v<H*, internal::HandlerType<D, ControlHandle>>,
        "the handler's type differs from the event's declaration: it receives the ControlHandle, "
        "then "
        "each parameter as HostCTypeOf of its declared type, and answers the declared result");
    on(D.text, reinterpret_cast<void*>(handler));
  }

  // The behaviour table's slots (index as the host numbers them: 0 the
  // initializer, 2 redraw, 3 mouse down, ...), whether filled.
  bool hasSlot(int slot) const;
  void open() const;   // the initializer, when the control was made unopened
  void close() const;  // the finalizer
  bool mouseDown(std::int32_t x, std::int32_t y, std::int32_t modifiers = 0) const;
  void mouseDrag(std::int32_t x, std::int32_t y) const;
  void mouseUp(std::int32_t x, std::int32_t y) const;
  void enableMenuItems() const;
  bool menuAction(const Object& item) const;
  void scaleFactorChanged(double factor) const;
  Integer handleGetter() const;
  // The redraw slot (or the offscreen one) on a fresh graphics object of this
  // size, and what it drew.
  Drawing draw(std::int64_t width = 0, std::int64_t height = 0) const;
  Drawing drawOffscreen(std::int64_t width = 0, std::int64_t height = 0) const;
  // The redraw slot that takes the rectangles to update (hosts from 2012r2
  // call it where a control has it), with the control's bounds as the one
  // rectangle.
  Drawing drawWithRects(std::int64_t width = 0, std::int64_t height = 0) const;

  friend struct Access;
};

// --- the host ---------------------------------------------------------------

enum class Build { kIDE, kApplication };

struct HostOptions {
  // The host version the plugin is told (REALGetRBVersion); unset: the
  // newest this kit knows (Host::NewestVersion()).
  std::optional<double> version;
  Build build = Build::kIDE;  // REALinRuntime answers false in the IDE
  // Misuse the host sees (a dead value handed back, a release too many) is
  // printed and aborts the process, instead of being listed in misuse().
  bool strict = false;
  // When set, each debug-channel line also goes to this file as the plugin
  // writes it, so that what a plugin wrote before it crashed survives it
  // (on Linux the process's standard error goes to the file while the host
  // lives); log() then reads the lines back from the file.
  std::string logFile;
};

class Host {
 public:
  explicit Host(HostOptions options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static double NewestVersion();
  double version() const;
  Build build() const;

  // --- entry points ---------------------------------------------------------
  // The entry points the host offers now, by name; each can be taken away and
  // given back at any moment, also after the plugin has resolved it.
  std::vector<std::string> entryPoints() const;
  bool hasEntryPoint(const std::string& name) const;
  void removeEntryPoint(const std::string& name);
  void removeAllEntryPoints();
  // Gives back the host's own function of that name (Error for a name the
  // host has none of).
  void restoreEntryPoint(const std::string& name);
  // Offers `function` under `name`: a replacement, or an entry point this
  // host does not model. Its type must be the entry point's signature.
  void addEntryPoint(const std::string& name, void* function);

  // --- inside an entry point the test supplies ----------------------------------
  // What a test's own entry point needs to read what the plugin hands it and
  // to make what it answers, also on a thread of the plugin's own. None of
  // these throws, so that nothing unwinds through the plugin's code.
  //   void MsgBox(kit::StringHandle s) { said = kit::Host::current()->readString(s).value(); }
  //   host.addEntryPoint("RuntimeMsgBox", reinterpret_cast<void*>(&MsgBox));
  // The live host, or null.
  static Host* current();
  // The bytes and encoding of a host string the plugin handed over; nil for
  // null, nothing for one that is not alive (the plugin's misuse, which
  // misuse() then names).
  std::optional<String> readString(StringHandle s);
  // A host object the plugin handed over, as an Object that holds no
  // reference of its own (as elements() does); nil for null, nothing for one
  // that is not alive.
  std::optional<Object> readObject(ObjectHandle o);
  // A new host string, or a new object of that class (an instance of the
  // host's, or of another plugin's class), holding one reference that goes
  // to the plugin with the answer: the plugin releases it, and until it does
  // it is the plugin's (leaks() counts it). A nil String answers null.
  StringHandle newString(const String& s);
  ObjectHandle newObject(const std::string& className);

  // --- the plugin -----------------------------------------------------------
  // Loads a pristine copy of the plugin binary and runs its start-up
  // (REALPluginMain). Throws Error when the file cannot be loaded or has no
  // REALPluginMain. One plugin per host.
  void load(const std::string& path);
  // The plugin-interface version the plugin reported, or -1.
  int pluginInterfaceVersion() const;
  std::vector<Registration> registrations() const;
  bool registered(const std::string& kind, const std::string& name) const;
  // What the plugin asked for and the host lacks, in the order first asked;
  // `listener` hears of each request as it happens.
  std::vector<Missing> missing() const;
  void onMissing(std::function<void(const Missing&)> listener);

  // --- its classes, modules and controls --------------------------------------
  // A new instance (zeroed, the constructors of the records run); Error for a
  // class the plugin did not register, naming those it did.
  Instance create(const std::string& className);
  // A class's shared properties and methods.
  Module shared(const std::string& className);
  Module module(const std::string& moduleName);
  // The global methods the plugin registered (PluginRegisterMethod), called
  // like a module's.
  Module globals();
  // A new control instance (of a desktop or a mobile control) at its default
  // size; `open`: run its initializer.
  Control createControl(const std::string& controlName, bool open = true);

  // --- databases ---------------------------------------------------------------
  // Calls a function of the engine behind a Database object the plugin
  // answered (REALdbDatabaseFromDBDatabase), or of the cursor behind a
  // RowSet (REALdbCursorFromDBCursor), by its slot name as the engine and
  // cursor records name them ("directSQLSelect", "cursorNextRow"), as a host
  // calls it: the plugin's own database or cursor first, then `arguments`
  // (Strings, integers, Objects, addresses). A cursor or Database answered
  // is an Object; a String answered is read and released. Throws Error for a
  // slot that does not exist or that the record leaves empty.
  Value callDatabase(const Object& database, const std::string& slot,
                     const std::vector<Value>& arguments = {});
  Value callCursor(const Object& rowSet, const std::string& slot,
                   const std::vector<Value>& arguments = {});

  // Runs each background task the plugin registered once, in the order
  // registered; answers how many ran.
  int runBackgroundTasks();

  // --- the records, read directly --------------------------------------------
  // Calls one function of the plugin's records (Registration::record) as the
  // host calls a member with this declaration, for a test or tool that walks
  // the records itself: `self` first when given (an instance's pointer or a
  // control's handle as an address, or an Object for a class extension),
  // then `arguments` by the declaration's parameters, then `assigned` when
  // given (a setter's value, of the declared result type; the call then
  // answers nothing). Throws Error like Members::call.
  Value callFunction(const void* function, const std::string& declaration,
                     const std::optional<Value>& self, const std::vector<Value>& arguments,
                     const std::optional<Value>& assigned = std::nullopt);

  // --- values ---------------------------------------------------------------
  // An object of that class made by the host (an "Array", a "MenuItem", an
  // instance of another plugin's class), held by the test.
  Object makeObject(const std::string& className);
  // An array made by the host with these elements, all of one kind
  // (integers, reals, Booleans, Strings or Objects), held by the test.
  Object makeArray(const std::vector<Value>& elements);
  // Lets the plugin create objects of this class too (PluginNewInstance); it
  // can by default for the host's exception classes, "MenuItem" and
  // "Graphics".
  void knowClass(const std::string& className);

  // --- what happened ----------------------------------------------------------
  // The exception the plugin raised and the host has not delivered yet.
  std::optional<Raised> pendingException() const;
  // The same, delivered: afterwards none is pending.
  std::optional<Raised> deliverException();
  // The plugin's debug-channel lines since the start or the last clearLog.
  std::vector<std::string> log() const;
  void clearLog();
  // Every call the plugin made into the host since the start or the last
  // clearJournal, in order.
  std::vector<HostCall> journal() const;
  void clearJournal();
  // The strings and objects the plugin made and still holds references to
  // (results handed back to the host and a pending exception do not count).
  std::vector<std::string> leaks() const;
  // Misuse of the interface the host saw (releases of dead values and the
  // like), in words.
  std::vector<std::string> misuse() const;
  // How many host strings are alive now, whoever made and holds them.
  int liveStrings() const;

  struct State;  // the kit's side

 private:
  friend struct Access;
  std::unique_ptr<State> state_;
};

// --- printing, for test frameworks --------------------------------------------

std::ostream& operator<<(std::ostream& out, const String& s);
std::ostream& operator<<(std::ostream& out, const Raised& r);
std::ostream& operator<<(std::ostream& out, const Registration& r);
std::ostream& operator<<(std::ostream& out, const Missing& m);
std::ostream& operator<<(std::ostream& out, const HostCall& c);
std::ostream& operator<<(std::ostream& out, const Value& v);
std::ostream& operator<<(std::ostream& out, const Color& c);
std::ostream& operator<<(std::ostream& out, const Object& o);
std::ostream& operator<<(std::ostream& out, const Bounds& b);

// --- Value::as ----------------------------------------------------------------

namespace internal {
[[noreturn]] void WrongKind(const Value& v, const char* wanted);
}

template <class T>
T Value::as() const {
  if constexpr (std::is_same_v<T, bool>) {
    if (auto p = std::get_if<bool>(&storage_)) return *p;
    internal::WrongKind(*this, "Boolean");
  } else if constexpr (std::is_integral_v<T>) {
    if (auto p = std::get_if<std::int64_t>(&storage_)) return static_cast<T>(*p);
    if (auto p = std::get_if<std::uint64_t>(&storage_)) return static_cast<T>(*p);
    internal::WrongKind(*this, "an integer");
  } else if constexpr (std::is_same_v<T, double>) {
    if (auto p = std::get_if<double>(&storage_)) return *p;
    if (auto p = std::get_if<float>(&storage_)) return *p;
    internal::WrongKind(*this, "Double");
  } else if constexpr (std::is_pointer_v<T>) {
    if (auto p = std::get_if<void*>(&storage_)) return static_cast<T>(*p);
    internal::WrongKind(*this, "an address");
  } else {
    if (auto p = std::get_if<T>(&storage_)) return *p;
    if constexpr (std::is_same_v<T, String>)
      internal::WrongKind(*this, "String");
    else if constexpr (std::is_same_v<T, Object>)
      internal::WrongKind(*this, "an Object");
    else if constexpr (std::is_same_v<T, Color>)
      internal::WrongKind(*this, "Color");
    else
      internal::WrongKind(*this, "Single");
  }
}

}  // namespace xojo_plugin_testkit
