// Member entries built from a callback and its declaration, each checked by
// the compiler: a callback whose parameters or result do not travel the way
// its declaration says on this target's data model (ValueShape) does not
// build. The one road from a typed callback into a member table.
//
//   NSTEXT_TABLE MethodEntry sMethods[] = {
//       NSTEXT_METHOD(ConstructorFrame,    "Constructor(left as double, top as double)", kFlags),
//       NSTEXT_PAIR(ReturnZero, DoNothing, "selectedRange as NSRangeQZV",                kFlags),
//   };
//   NSTEXT_TABLE PropertyEntry sProperties[] = {
//       NSTEXT_PROPERTY("Bold", "Boolean", kFlags, GetBold, SetBold),
//       NSTEXT_DIRECT_PROPERTY("Handle", "Integer", kFlags, 0),
//   };
//
// The host calls a method with the instance first, then the declared
// parameters; a property-like pair's getter likewise, its setter with the
// new value after them; a property's getter with the instance, its setter
// with the instance and the value; shared members without the instance. A
// callback may take fewer parameters than the host passes (the stubs read
// none), never more, and each one it takes must fit its declared type. A
// declared result must come back at its width: an Int64 from a callback that
// answers the 32-bit host Integer leaves half of it undefined.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>

#include "interface/declared_types.h"
#include "interface/records.h"

namespace nstext {

// How the host calls a member's callback, or how the plugin calls a user's
// event handler (kHandler: every declared parameter is passed).
enum class MemberRole : std::uint8_t {
  kMethod,
  kSharedMethod,
  kPairGetter,
  kPairSetter,
  kPropertyGetter,
  kPropertySetter,
  kSharedGetter,
  kSharedSetter,
  kHandler,
};

// Why a callback does not fit; kNone when it does.
enum class Misfit : std::uint8_t {
  kNone,
  kUnreadable,         // the declaration or type text cannot be read
  kTooManyParameters,  // more than the host passes (or, for a handler, not as many)
  kInstance,           // the instance parameter is not a pointer
  kParameter,          // a parameter travels differently from its declared type
  kResult,             // the result travels differently from the declared type
  kNoResult,           // nothing comes back where the declaration has a result
};

namespace members {

// What the host passes and expects, as shapes.
struct Expected {
  bool readable = false;
  bool instance = false;  // the first value is the instance
  std::size_t count = 0;
  std::array<ValueShape, kMaxDeclaredParameters + 2> values{};
  bool hasResult = false;
  ValueShape result{};
};

constexpr void Add(Expected& e, ValueShape shape) { e.values[e.count++] = shape; }

constexpr Expected ExpectedFor(MemberRole role, const char* text) {
  Expected e;
  const bool property = role == MemberRole::kPropertyGetter ||
                        role == MemberRole::kPropertySetter || role == MemberRole::kSharedGetter ||
                        role == MemberRole::kSharedSetter;
  Declaration d;
  if (property) {
    DeclaredType t = ReadPropertyType(text);
    if (!t.readable) return e;
    d.readable = true;
    d.hasResult = true;
    d.result = t.value;
  } else {
    d = ReadDeclaration(text);
    if (!d.readable) return e;
  }
  const bool pairHalf = role == MemberRole::kPairGetter || role == MemberRole::kPairSetter;
  if (pairHalf && !d.hasResult) return e;  // a pair declares the type it reads and assigns
  e.readable = true;
  e.instance = role != MemberRole::kSharedMethod && role != MemberRole::kSharedGetter &&
               role != MemberRole::kSharedSetter;
  if (e.instance) Add(e, ShapeOfC<void*>());
  for (std::size_t i = 0; i < d.parameterCount; ++i) Add(e, d.parameters[i].shape());
  const bool setter = role == MemberRole::kPairSetter || role == MemberRole::kPropertySetter ||
                      role == MemberRole::kSharedSetter;
  if (setter) {
    Add(e, d.result.shape());
  } else if (d.hasResult) {
    e.hasResult = true;
    e.result = d.result.shape();
  }
  return e;
}

template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R(A...)> {
  using Result = R;
  static constexpr std::size_t kArity = sizeof...(A);
  static constexpr std::array<ValueShape, sizeof...(A)> kShapes{ShapeOfC<A>()...};
  static constexpr std::array<bool, sizeof...(A)> kPointers{std::is_pointer_v<A>...};
};
template <class R, class... A>
struct Signature<R(A...) noexcept> : Signature<R(A...)> {};

template <class F>
constexpr Misfit MisfitOf(MemberRole role, const char* text) {
  using S = Signature<F>;
  const Expected e = ExpectedFor(role, text);
  if (!e.readable) return Misfit::kUnreadable;
  if (S::kArity > e.count || (role == MemberRole::kHandler && S::kArity != e.count))
    return Misfit::kTooManyParameters;
  // A Boolean the plugin reads (a callback's parameter, a handler's answer)
  // may be read as an integer whose low byte counts; one the plugin writes
  // must be a bool.
  const auto lowByte = [](ValueShape declared, ValueShape read) {
    return declared.kind == ValueShape::kBoolean && read.kind == ValueShape::kInteger;
  };
  for (std::size_t i = 0; i < S::kArity; ++i) {
    if (e.instance && i == 0) {
      if (!S::kPointers[0]) return Misfit::kInstance;
    } else if (!(S::kShapes[i] == e.values[i]) &&
               (role == MemberRole::kHandler || !lowByte(e.values[i], S::kShapes[i]))) {
      return Misfit::kParameter;
    }
  }
  using R = typename S::Result;
  if constexpr (std::is_void_v<R>) {
    if (e.hasResult) return Misfit::kNoResult;
  } else {
    if (e.hasResult && !(ShapeOfC<R>() == e.result) &&
        !(role == MemberRole::kHandler && lowByte(e.result, ShapeOfC<R>())))
      return Misfit::kResult;
  }
  return Misfit::kNone;
}

// Never defined: a call of one at compile time is the error that names the
// misfit.
void DeclarationCannotBeRead();
void CallbackTakesMoreParametersThanTheHostPasses();
void InstanceParameterIsNotAPointer();
void ParameterDoesNotTravelAsItsDeclaredType();
void ResultDoesNotTravelAsItsDeclaredType();
void CallbackAnswersNothingWhereTheDeclarationHasAResult();

consteval void Require(Misfit misfit) {
  switch (misfit) {
    case Misfit::kNone: return;
    case Misfit::kUnreadable: DeclarationCannotBeRead(); return;
    case Misfit::kTooManyParameters: CallbackTakesMoreParametersThanTheHostPasses(); return;
    case Misfit::kInstance: InstanceParameterIsNotAPointer(); return;
    case Misfit::kParameter: ParameterDoesNotTravelAsItsDeclaredType(); return;
    case Misfit::kResult: ResultDoesNotTravelAsItsDeclaredType(); return;
    case Misfit::kNoResult: CallbackAnswersNothingWhereTheDeclarationHasAResult(); return;
  }
}

// A declaration text checked, when it is built, against the callbacks of
// the entry it goes into (a setter type of void means none).
template <MemberRole kRole, class F, MemberRole kSetterRole = kRole, class S = void>
struct Checked {
  const char* text;
  consteval Checked(const char* declaration) : text(declaration) {
    Require(MisfitOf<F>(kRole, declaration));
    if constexpr (!std::is_void_v<S>) Require(MisfitOf<S>(kSetterRole, declaration));
  }
};

// A type text that a direct-access property names.
struct CheckedType {
  const char* text;
  consteval CheckedType(const char* type) : text(type) {
    if (!ReadPropertyType(type).readable) DeclarationCannotBeRead();
  }
};

}  // namespace members

// The declaration text, checked at compile time against the callbacks (a
// setter type of void: none); a constant, so that a table of entries is
// laid out by the compiler, not built at load time.
template <MemberRole kRole, class F, MemberRole kSetterRole = kRole, class S = void>
consteval const char* Declared(const char* text) {
  return members::Checked<kRole, F, kSetterRole, S>(text).text;
}

// The rows of a member table, each naming its callback once: macros, since
// only an entry written out in the table's own braces, with the function's
// name in it, is laid out by every compiler at compile time (see
// NSTEXT_CALLBACK and NSTEXT_TABLE).
//
// A method: `FUNCTION` receives the instance, then the declared parameters.
// clang-format off
#define NSTEXT_METHOD(FUNCTION, DECLARATION, FLAGS)                                            \
  {.function = NSTEXT_CALLBACK(FUNCTION),                                                      \
   .declaration = ::nstext::Declared<::nstext::MemberRole::kMethod, decltype(FUNCTION)>(DECLARATION), \
   .flags = (FLAGS)}
// clang-format on

// A property-like pair, "name[(parameters)] as Type": reading calls `GETTER`
// (instance, parameters), assigning calls `SETTER` (instance, parameters,
// value).
// clang-format off
#define NSTEXT_PAIR(GETTER, SETTER, DECLARATION, FLAGS)                                        \
  {.function = NSTEXT_CALLBACK(GETTER), .setterFunction = NSTEXT_CALLBACK(SETTER),            \
   .declaration = ::nstext::Declared<::nstext::MemberRole::kPairGetter, decltype(GETTER),      \
                                     ::nstext::MemberRole::kPairSetter, decltype(SETTER)>(DECLARATION), \
   .flags = (FLAGS)}
// clang-format on

// A property of type `TYPE` with a setter, listed by the IDE under `GROUP`
// (nullptr: none): the getter receives the instance, the setter the instance
// and the value.
// clang-format off
#define NSTEXT_PROPERTY_IN(GROUP, NAME, TYPE, FLAGS, GETTER, SETTER)                           \
  {.group = (GROUP), .name = (NAME),                                                           \
   .type = ::nstext::Declared<::nstext::MemberRole::kPropertyGetter, decltype(GETTER),         \
                              ::nstext::MemberRole::kPropertySetter, decltype(SETTER)>(TYPE),  \
   .flags = (FLAGS), .getter = NSTEXT_CALLBACK(GETTER), .setter = NSTEXT_CALLBACK(SETTER)}
// clang-format on
#define NSTEXT_PROPERTY(NAME, TYPE, FLAGS, GETTER, SETTER) \
  NSTEXT_PROPERTY_IN(nullptr, NAME, TYPE, FLAGS, GETTER, SETTER)

// A read-only property.
// clang-format off
#define NSTEXT_READONLY_PROPERTY(NAME, TYPE, FLAGS, GETTER)                                    \
  {.name = (NAME),                                                                             \
   .type = ::nstext::Declared<::nstext::MemberRole::kPropertyGetter, decltype(GETTER)>(TYPE),  \
   .flags = (FLAGS), .getter = NSTEXT_CALLBACK(GETTER)}
// clang-format on

// A property the host reads and writes itself in the instance data, at byte
// `OFFSET`, with no callback; and one it only reads.
// clang-format off
#define NSTEXT_DIRECT_PROPERTY_IN(GROUP, NAME, TYPE, FLAGS, OFFSET)                            \
  {.group = (GROUP), .name = (NAME), .type = ::nstext::DirectType(TYPE), .flags = (FLAGS),     \
   .getter = NSTEXT_DIRECT_ACCESS, .setter = NSTEXT_DIRECT_ACCESS, .param = (OFFSET)}
// clang-format on
#define NSTEXT_DIRECT_PROPERTY(NAME, TYPE, FLAGS, OFFSET) \
  NSTEXT_DIRECT_PROPERTY_IN(nullptr, NAME, TYPE, FLAGS, OFFSET)
// clang-format off
#define NSTEXT_DIRECT_READONLY_PROPERTY_IN(GROUP, NAME, TYPE, FLAGS, OFFSET)                   \
  {.group = (GROUP), .name = (NAME), .type = ::nstext::DirectType(TYPE), .flags = (FLAGS),     \
   .getter = NSTEXT_DIRECT_ACCESS, .param = (OFFSET)}
// clang-format on

// A shared property with these attributes (an array): the getter takes
// nothing, the setter the value only.
// clang-format off
#define NSTEXT_SHARED_PROPERTY(NAME, TYPE, FLAGS, GETTER, SETTER, ATTRIBUTES)                  \
  {.name = (NAME),                                                                             \
   .type = ::nstext::Declared<::nstext::MemberRole::kSharedGetter, decltype(GETTER),           \
                              ::nstext::MemberRole::kSharedSetter, decltype(SETTER)>(TYPE),    \
   .flags = (FLAGS), .getter = NSTEXT_CALLBACK(GETTER), .setter = NSTEXT_CALLBACK(SETTER),    \
   .attributeCount = std::size(ATTRIBUTES), .attributes = (ATTRIBUTES)}
// clang-format on

// A class's constructor or destructor: the host passes the instance only.
#define NSTEXT_INSTANCE_CALLBACK(FUNCTION) \
  reinterpret_cast<::nstext::InstanceCallbackOf<decltype(FUNCTION)>>(FUNCTION)

// The type text of a direct-access property, checked at compile time.
consteval const char* DirectType(const char* type) { return members::CheckedType(type).text; }

namespace detail {
template <class F>
struct InstanceCallbackType;
template <class R, class... A>
requires(sizeof...(A) <= 1 &&
         (std::is_pointer_v<A> && ...)) struct InstanceCallbackType<R(A...) noexcept> {
  using type = Callback;
};
}  // namespace detail
// Callback, for a function that takes at most the instance and cannot throw.
template <class F>
using InstanceCallbackOf = typename detail::InstanceCallbackType<std::remove_pointer_t<F>>::type;

// True when the plugin may call a user's handler of the event with this
// declaration through a pointer of type F (every declared parameter, the
// instance first).
template <class F>
constexpr bool HandlerFits(const char* declaration) {
  return members::MisfitOf<std::remove_pointer_t<F>>(MemberRole::kHandler, declaration) ==
         Misfit::kNone;
}

}  // namespace nstext
