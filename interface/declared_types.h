// The types a declaration names, as they cross the interface: which C type
// the host passes or expects for each, on this target's data model, and a
// reader of declaration texts that works at compile time and at run time.
//
// A declaration is `name[(parameter, ...)][ as Type[()]]`, each parameter
// `[ByRef |ByVal |Extends |Assigns ]name[()] as Type[ = default]`, keywords
// and type names in any case (an extension method's first parameter extends
// a class, and a setter's last takes the value assigned). A type that is not one of the host's own
// below is a class name: an object reference.
#pragma once
// Also guarded by name: the plugin test kit installs a copy of this header
// in a namespace of its own (kit/CMakeLists.txt), with a guard of its own.
#ifndef NSTEXT_INTERFACE_DECLARED_TYPES_H
#define NSTEXT_INTERFACE_DECLARED_TYPES_H

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "types.h"  // beside it, here and where the kit installs it

namespace nstext {

enum class HostType : std::uint8_t {
  kInteger,   // the host's Integer: HostInteger, as wide as a pointer
  kUInteger,  // its unsigned twin: HostWord
  kInt8,
  kInt16,
  kInt32,
  kInt64,
  kUInt8,
  kUInt16,
  kUInt32,
  kUInt64,
  kCurrency,  // a 64-bit integer count of 1/10000
  kBoolean,
  kSingle,
  kDouble,
  kColor,   // 32-bit 0x00RRGGBB (alpha in the top byte)
  kString,  // a host string reference
  kPtr,     // a plain address
  kObject,  // any class: a host object reference
};

// The C type of each declared type on this data model.
template <HostType>
struct HostCType;
// clang-format off
template <> struct HostCType<HostType::kInteger>  { using type = HostInteger; };
template <> struct HostCType<HostType::kUInteger> { using type = HostWord; };
template <> struct HostCType<HostType::kInt8>     { using type = std::int8_t; };
template <> struct HostCType<HostType::kInt16>    { using type = std::int16_t; };
template <> struct HostCType<HostType::kInt32>    { using type = std::int32_t; };
template <> struct HostCType<HostType::kInt64>    { using type = std::int64_t; };
template <> struct HostCType<HostType::kUInt8>    { using type = std::uint8_t; };
template <> struct HostCType<HostType::kUInt16>   { using type = std::uint16_t; };
template <> struct HostCType<HostType::kUInt32>   { using type = std::uint32_t; };
template <> struct HostCType<HostType::kUInt64>   { using type = std::uint64_t; };
template <> struct HostCType<HostType::kCurrency> { using type = std::int64_t; };
template <> struct HostCType<HostType::kBoolean>  { using type = bool; };
template <> struct HostCType<HostType::kSingle>   { using type = float; };
template <> struct HostCType<HostType::kDouble>   { using type = double; };
template <> struct HostCType<HostType::kColor>    { using type = std::uint32_t; };
template <> struct HostCType<HostType::kString>   { using type = REALstring; };
template <> struct HostCType<HostType::kPtr>      { using type = void*; };
template <> struct HostCType<HostType::kObject>   { using type = REALobject; };
// clang-format on
template <HostType T>
using HostCTypeOf = typename HostCType<T>::type;

// The host's own type names (any case); every other name is a class.
struct HostTypeName {
  const char* name;
  HostType type;
};
// clang-format off
inline constexpr HostTypeName kHostTypeNames[] = {
    {"Integer", HostType::kInteger}, {"UInteger", HostType::kUInteger},
    {"Int8", HostType::kInt8},       {"Int16", HostType::kInt16},
    {"Int32", HostType::kInt32},     {"Int64", HostType::kInt64},
    {"UInt8", HostType::kUInt8},     {"Byte", HostType::kUInt8},
    {"UInt16", HostType::kUInt16},   {"UInt32", HostType::kUInt32},
    {"UInt64", HostType::kUInt64},   {"Currency", HostType::kCurrency},
    {"Boolean", HostType::kBoolean}, {"Single", HostType::kSingle},
    {"Double", HostType::kDouble},   {"Color", HostType::kColor},
    {"String", HostType::kString},   {"Ptr", HostType::kPtr},
    {"CString", HostType::kPtr},     {"WString", HostType::kPtr},
};
// clang-format on

// How a value travels in a call: its register class and its width in
// bytes. Two C types fit each other when both agree; a Boolean is a class of
// its own (the low byte of an integer register).
struct ValueShape {
  enum Class : std::uint8_t { kInteger, kBoolean, kFloat };
  Class kind;
  std::uint8_t width;
  constexpr bool operator==(const ValueShape&) const = default;
};

template <class T>
constexpr ValueShape ShapeOfC() {
  if constexpr (std::is_same_v<T, bool>)
    return {ValueShape::kBoolean, 1};
  else if constexpr (std::is_floating_point_v<T>)
    return {ValueShape::kFloat, sizeof(T)};
  else if constexpr (std::is_integral_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>)
    return {ValueShape::kInteger, sizeof(T)};
  else
    static_assert(!sizeof(T), "no host type travels as this C type");
}

constexpr ValueShape ShapeOf(HostType type) {
  switch (type) {
    // clang-format off
    case HostType::kInteger:  return ShapeOfC<HostCTypeOf<HostType::kInteger>>();
    case HostType::kUInteger: return ShapeOfC<HostCTypeOf<HostType::kUInteger>>();
    case HostType::kInt8:     return ShapeOfC<HostCTypeOf<HostType::kInt8>>();
    case HostType::kInt16:    return ShapeOfC<HostCTypeOf<HostType::kInt16>>();
    case HostType::kInt32:    return ShapeOfC<HostCTypeOf<HostType::kInt32>>();
    case HostType::kInt64:    return ShapeOfC<HostCTypeOf<HostType::kInt64>>();
    case HostType::kUInt8:    return ShapeOfC<HostCTypeOf<HostType::kUInt8>>();
    case HostType::kUInt16:   return ShapeOfC<HostCTypeOf<HostType::kUInt16>>();
    case HostType::kUInt32:   return ShapeOfC<HostCTypeOf<HostType::kUInt32>>();
    case HostType::kUInt64:   return ShapeOfC<HostCTypeOf<HostType::kUInt64>>();
    case HostType::kCurrency: return ShapeOfC<HostCTypeOf<HostType::kCurrency>>();
    case HostType::kBoolean:  return ShapeOfC<HostCTypeOf<HostType::kBoolean>>();
    case HostType::kSingle:   return ShapeOfC<HostCTypeOf<HostType::kSingle>>();
    case HostType::kDouble:   return ShapeOfC<HostCTypeOf<HostType::kDouble>>();
    case HostType::kColor:    return ShapeOfC<HostCTypeOf<HostType::kColor>>();
    case HostType::kString:   return ShapeOfC<HostCTypeOf<HostType::kString>>();
    case HostType::kPtr:      return ShapeOfC<HostCTypeOf<HostType::kPtr>>();
    case HostType::kObject:   return ShapeOfC<HostCTypeOf<HostType::kObject>>();
      // clang-format on
  }
  return ShapeOfC<REALobject>();
}

// --- reading declarations ------------------------------------------------------

// A part of a text, [begin, end).
struct TextSpan {
  const char* begin = nullptr;
  const char* end = nullptr;
  constexpr std::size_t size() const { return static_cast<std::size_t>(end - begin); }
  constexpr bool empty() const { return begin == end; }
};

namespace declared {

constexpr char Lower(char c) { return AsciiLower(c); }
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

constexpr TextSpan Span(const char* text) {
  const char* end = text;
  while (*end) ++end;
  return {text, end};
}

constexpr TextSpan Trim(TextSpan s) {
  while (!s.empty() && IsBlank(*s.begin)) ++s.begin;
  while (!s.empty() && IsBlank(s.end[-1])) --s.end;
  return s;
}

// `s` equals `word`, ignoring ASCII case.
constexpr bool EqualsWord(TextSpan s, const char* word) {
  const char* p = s.begin;
  for (; *word; ++word, ++p)
    if (p == s.end || Lower(*p) != Lower(*word)) return false;
  return p == s.end;
}

// `s` begins with `word` (any case) followed by a blank.
constexpr bool StartsWithWord(TextSpan s, const char* word) {
  const char* p = s.begin;
  for (; *word; ++word, ++p)
    if (p == s.end || Lower(*p) != Lower(*word)) return false;
  return p != s.end && IsBlank(*p);
}

// The first " as " (any case, blanks or tabs around it) outside parentheses
// and quotes, or null.
constexpr const char* FindAs(TextSpan s) {
  int depth = 0;
  bool quoted = false;
  for (const char* p = s.begin; p + 4 <= s.end; ++p) {
    if (*p == '"') quoted = !quoted;
    if (quoted) continue;
    if (*p == '(') ++depth;
    if (*p == ')') --depth;
    if (depth == 0 && IsBlank(p[0]) && Lower(p[1]) == 'a' && Lower(p[2]) == 's' && p + 3 < s.end &&
        IsBlank(p[3]))
      return p;
  }
  return nullptr;
}

// Drops a trailing "()": true when there was one.
constexpr bool DropArrayMark(TextSpan& s) {
  if (s.size() >= 2 && s.end[-2] == '(' && s.end[-1] == ')') {
    s.end -= 2;
    s = Trim(s);
    return true;
  }
  return false;
}

constexpr bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '.';
}

constexpr bool IsName(TextSpan s) {
  if (s.empty()) return false;
  for (const char* p = s.begin; p != s.end; ++p)
    if (!IsNameChar(*p)) return false;
  return true;
}

}  // namespace declared

// The declared type of a type name: one of the host's own, or kObject for a
// class name.
constexpr HostType HostTypeNamed(TextSpan name) {
  for (const HostTypeName& known : kHostTypeNames)
    if (declared::EqualsWord(name, known.name)) return known.type;
  return HostType::kObject;
}
constexpr HostType HostTypeNamed(const char* name) { return HostTypeNamed(declared::Span(name)); }

// One value of a declaration: a parameter or the result.
struct DeclaredValue {
  TextSpan name;  // empty for the result
  TextSpan typeName;
  HostType type = HostType::kObject;
  bool byref = false;    // travels as the address of the caller's variable
  bool extends = false;  // "Extends": the instance of the class a method extends
  bool assigns = false;  // "Assigns": the value assigned to an extension's setter
  bool array = false;    // "values() as String", "as String()": an array object
  bool hasDefault = false;

  // How it travels: byref values and arrays as an address.
  constexpr ValueShape shape() const { return byref || array ? ShapeOfC<void*>() : ShapeOf(type); }
};

inline constexpr std::size_t kMaxDeclaredParameters = 16;

struct Declaration {
  bool readable = false;  // false: the text is not a declaration
  TextSpan name;
  std::size_t parameterCount = 0;
  DeclaredValue parameters[kMaxDeclaredParameters] = {};
  bool hasResult = false;
  DeclaredValue result;
};

namespace declared {

// A type with an optional array mark, as after "as".
constexpr bool ReadType(TextSpan s, DeclaredValue& v) {
  s = Trim(s);
  v.array = DropArrayMark(s) || v.array;
  if (!IsName(s)) return false;
  v.typeName = s;
  v.type = HostTypeNamed(s);
  return true;
}

// "[ByRef |ByVal |Extends |Assigns ]name[()] as Type[ = default]".
constexpr bool ReadParameter(TextSpan s, DeclaredValue& v) {
  s = Trim(s);
  if (StartsWithWord(s, "byref")) {
    v.byref = true;
    s = Trim({s.begin + 5, s.end});
  } else if (StartsWithWord(s, "byval")) {
    s = Trim({s.begin + 5, s.end});
  } else if (StartsWithWord(s, "extends")) {
    v.extends = true;
    s = Trim({s.begin + 7, s.end});
  } else if (StartsWithWord(s, "assigns")) {
    v.assigns = true;
    s = Trim({s.begin + 7, s.end});
  }
  const char* as = FindAs(s);
  if (!as) return false;
  TextSpan name = Trim({s.begin, as});
  v.array = DropArrayMark(name);
  if (!IsName(name)) return false;
  v.name = name;
  TextSpan type = {as + 4, s.end};
  for (const char* p = type.begin; p != type.end; ++p)
    if (*p == '=') {
      v.hasDefault = true;
      type.end = p;
      break;
    }
  return ReadType(type, v);
}

}  // namespace declared

// Reads a declaration; `readable` is false for text that is not one (an
// unbalanced or empty parameter list, a missing name or type, more than
// kMaxDeclaredParameters parameters).
constexpr Declaration ReadDeclaration(const char* text) {
  using namespace declared;
  Declaration d;
  if (!text) return d;
  TextSpan s = Trim(Span(text));
  const char* paren = nullptr;
  for (const char* p = s.begin; p != s.end && !paren; ++p)
    if (*p == '(') paren = p;
  const char* as = FindAs(s);
  TextSpan resultType;
  bool typed = false;
  if (paren && (!as || paren < as)) {
    d.name = Trim({s.begin, paren});
    int depth = 0;
    bool quoted = false;
    const char* start = paren + 1;
    const char* p = paren;
    for (; p != s.end; ++p) {
      if (*p == '"') quoted = !quoted;
      if (quoted) continue;
      if (*p == '(') ++depth;
      if (*p == ')' && --depth == 0) break;
      if (*p == ',' && depth == 1) {
        if (d.parameterCount == kMaxDeclaredParameters ||
            !ReadParameter({start, p}, d.parameters[d.parameterCount++]))
          return Declaration{};
        start = p + 1;
      }
    }
    if (p == s.end) return Declaration{};
    TextSpan last = Trim({start, p});
    if (!last.empty()) {
      if (d.parameterCount == kMaxDeclaredParameters ||
          !ReadParameter(last, d.parameters[d.parameterCount++]))
        return Declaration{};
    } else if (d.parameterCount > 0) {
      return Declaration{};
    }
    TextSpan after = Trim({p + 1, s.end});
    if (!after.empty()) {
      if (!StartsWithWord(after, "as")) return Declaration{};
      resultType = {after.begin + 2, after.end};
      typed = true;
    }
  } else if (as) {
    d.name = Trim({s.begin, as});
    resultType = {as + 4, s.end};
    typed = true;
  } else {
    d.name = s;
  }
  if (!IsName(d.name)) return Declaration{};
  if (typed) {
    if (!ReadType(resultType, d.result)) return Declaration{};
    d.hasResult = true;
  }
  d.readable = true;
  return d;
}

// The value of a property's type text ("Boolean", "Dictionary"); `readable`
// tells whether it is a type name.
struct DeclaredType {
  bool readable = false;
  DeclaredValue value;
};
constexpr DeclaredType ReadPropertyType(const char* text) {
  DeclaredType t;
  if (text) t.readable = declared::ReadType(declared::Span(text), t.value);
  return t;
}

}  // namespace nstext

#endif  // NSTEXT_INTERFACE_DECLARED_TYPES_H
