// Calling the plugin's callbacks as the host does: by the C types its
// declarations give on this target's data model (nstext::HostType), with a
// result read at its declared width.
//
// On the 32-bit targets a 64-bit result comes back in two registers (EDX:EAX
// on x86, r0:r1 on ARM). A callback that answers only 32 bits leaves the
// upper one as it was, so the host fills it with kUpperHalfPattern just
// before such a call: a 32-bit answer to a 64-bit declaration then shows
// the pattern instead of passing for a right answer by chance. (On ARM r1 is
// also the second argument, so only calls with the instance alone get it.)
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "interface/declared_types.h"
#include "interface/records.h"

namespace hostsim {

inline constexpr std::uint32_t kUpperHalfPattern = 0xA5A5A5A5u;

namespace calls {

#if defined(__i386__) || defined(__arm__)
inline constexpr bool kHasUpperHalfThunk = true;
#else
inline constexpr bool kHasUpperHalfThunk = false;
#endif

// True where a result of type R is read from two registers and the host
// fills the upper one first.
template <class R>
constexpr bool PatternsUpperHalf() {
  if constexpr (std::is_integral_v<R>)
    return kHasUpperHalfThunk && sizeof(R) == 8;
  else
    return false;
}

// The callee that the upper-half thunk jumps to, set under the lock below.
std::recursive_mutex& ThunkLock();
void SetThunkTarget(nstext::Callback target);
nstext::Callback UpperHalfThunk();

}  // namespace calls

// Calls `function` as R(A...). A 64-bit integer result on a 32-bit target
// goes through the thunk that fills the upper result register with
// kUpperHalfPattern first (on ARM only when the instance is the one
// argument).
template <class R, class... A>
R CallAs(nstext::Callback function, A... args) {
  if constexpr (calls::PatternsUpperHalf<R>()) {
#if defined(__arm__)
    if constexpr (sizeof...(A) != 1) return reinterpret_cast<R (*)(A...)>(function)(args...);
#endif
    std::lock_guard<std::recursive_mutex> lock(calls::ThunkLock());
    calls::SetThunkTarget(function);
    return reinterpret_cast<R (*)(A...)>(calls::UpperHalfThunk())(args...);
  } else {
    return reinterpret_cast<R (*)(A...)>(function)(args...);
  }
}

// How a value crosses into a callback or comes back: nothing, as the host's
// Integer (pointers, references, byref addresses, arrays), as an integer of
// a declared width, as a Boolean (the low byte of an integer register) or in
// a floating-point register as a Double or a Single.
enum class Passing {
  kNone,
  kInteger,
  kInt8,
  kInt16,
  kInt32,
  kInt64,
  kUInt8,
  kUInt16,
  kUInt32,
  kUInt64,
  kBoolean,
  kDouble,
  kSingle,
};

// The passing of a declared type (the interface's table: any other name is
// a class, an object reference); byref values and arrays travel as
// addresses.
Passing PassingOf(nstext::HostType type);
Passing PassingOf(const std::string& type, bool byrefOrArray = false);

// What a value of a declared type is, for whoever makes one for a call:
// a number (integers of every width, Color, Currency, Ptr), a Boolean, a
// floating-point number, a host string or a host object (every class, and
// the arrays). Byref values are addresses of a variable of their type.
enum class ValueKind { kNumber, kBoolean, kReal, kString, kObject };
ValueKind KindOf(const std::string& type, bool array = false);

// A value of a number, Boolean or real passing that is not neutral (7, true,
// 12.5), so that a callee that used or kept it would show it.
struct Value;
Value SampleOf(Passing passing);

// A value for a dynamic call, or its result: integers of every width
// (sign- or zero-extended as declared), Booleans (0 or 1) and addresses in
// `integer`, Doubles and Singles in `real`.
struct Value {
  Passing passing = Passing::kNone;
  std::int64_t integer = 0;
  double real = 0.0;

  static Value Integer(nstext::HostInteger v) { return {Passing::kInteger, v, 0.0}; }
  static Value Int64(std::int64_t v) { return {Passing::kInt64, v, 0.0}; }
  static Value Address(const void* p) {
    return {Passing::kInteger, reinterpret_cast<nstext::HostInteger>(p), 0.0};
  }
  static Value Boolean(bool v) { return {Passing::kBoolean, v ? 1 : 0, 0.0}; }
  static Value Double(double v) { return {Passing::kDouble, 0, v}; }
};

// Calls `function` with `arguments` in order, each passed as its Passing
// says, and reads the result as `result` says (kNone: no result). At most
// six arguments. Single arguments are not supported (std::invalid_argument).
// Does not capture the debug channel; see Instance::invoke.
Value Invoke(nstext::Callback function, Passing result, const std::vector<Value>& arguments);

}  // namespace hostsim
