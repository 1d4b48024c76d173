#include "hostsim/calls.h"

#include <stdexcept>

namespace hostsim {

// --- the upper-half thunk --------------------------------------------------------
// Entered as the callee itself, with the caller's arguments in place: loads
// the real callee from gThunkTarget, puts the pattern into the register that
// holds the upper half of a 64-bit result, and jumps, so the callee returns
// straight to the caller.

#if defined(_WIN32)
#define HOSTSIM_LOCAL
#else
#define HOSTSIM_LOCAL __attribute__((visibility("hidden")))
#endif
extern "C" {
HOSTSIM_LOCAL void* gThunkTarget __asm__("hostsim_thunk_target") = nullptr;
void UpperHalfThunkEntry() __asm__("hostsim_upper_half_thunk");
}

#if defined(__i386__) && defined(_WIN32)
__asm__(
    ".text\n"
    ".globl hostsim_upper_half_thunk\n"
    "hostsim_upper_half_thunk:\n"
    "  movl hostsim_thunk_target, %eax\n"
    "  movl $0xA5A5A5A5, %edx\n"
    "  jmp *%eax\n");
#elif defined(__i386__)
// Position-independent: the target through the GOT register idiom.
__asm__(
    ".text\n"
    ".globl hostsim_upper_half_thunk\n"
    ".hidden hostsim_upper_half_thunk\n"
    ".type hostsim_upper_half_thunk, @function\n"
    "hostsim_upper_half_thunk:\n"
    "  call 1f\n"
    "1:\n"
    "  popl %eax\n"
    "  addl $_GLOBAL_OFFSET_TABLE_+(.-1b), %eax\n"
    "  movl hostsim_thunk_target@GOTOFF(%eax), %eax\n"
    "  movl $0xA5A5A5A5, %edx\n"
    "  jmp *%eax\n"
    ".size hostsim_upper_half_thunk, .-hostsim_upper_half_thunk\n");
#elif defined(__arm__)
// r1, the upper half of r0:r1, is also the second argument register: the
// caller passes the instance alone.
__asm__(
    ".text\n"
    ".arm\n"
    ".align 2\n"
    ".globl hostsim_upper_half_thunk\n"
    ".hidden hostsim_upper_half_thunk\n"
    ".type hostsim_upper_half_thunk, %function\n"
    "hostsim_upper_half_thunk:\n"
    "  ldr ip, 2f\n"
    "1:\n"
    "  add ip, pc, ip\n"
    "  ldr ip, [ip]\n"
    "  ldr r1, 3f\n"
    "  bx ip\n"
    "2: .word hostsim_thunk_target - (1b + 8)\n"
    "3: .word 0xA5A5A5A5\n"
    ".size hostsim_upper_half_thunk, .-hostsim_upper_half_thunk\n");
#endif

static_assert(kUpperHalfPattern == 0xA5A5A5A5u, "the thunks load this pattern");

namespace calls {

std::recursive_mutex& ThunkLock() {
  static std::recursive_mutex lock;
  return lock;
}

void SetThunkTarget(nstext::Callback target) { gThunkTarget = reinterpret_cast<void*>(target); }

nstext::Callback UpperHalfThunk() {
  if constexpr (kHasUpperHalfThunk) return reinterpret_cast<nstext::Callback>(&UpperHalfThunkEntry);
  return nullptr;
}

}  // namespace calls

// --- declared types ------------------------------------------------------------------

Passing PassingOf(nstext::HostType type) {
  using nstext::HostType;
  switch (type) {
    // clang-format off
    case HostType::kInt8:     return Passing::kInt8;
    case HostType::kInt16:    return Passing::kInt16;
    case HostType::kInt32:    return Passing::kInt32;
    case HostType::kInt64:    return Passing::kInt64;
    case HostType::kCurrency: return Passing::kInt64;
    case HostType::kUInt8:    return Passing::kUInt8;
    case HostType::kUInt16:   return Passing::kUInt16;
    case HostType::kUInt32:   return Passing::kUInt32;
    case HostType::kColor:    return Passing::kUInt32;
    case HostType::kUInt64:   return Passing::kUInt64;
    case HostType::kBoolean:  return Passing::kBoolean;
    case HostType::kDouble:   return Passing::kDouble;
    case HostType::kSingle:   return Passing::kSingle;
    // clang-format on
    case HostType::kInteger:
    case HostType::kUInteger:
    case HostType::kString:
    case HostType::kPtr:
    case HostType::kObject: break;
  }
  return Passing::kInteger;
}

Passing PassingOf(const std::string& type, bool byrefOrArray) {
  if (byrefOrArray) return Passing::kInteger;
  return PassingOf(nstext::HostTypeNamed(type.c_str()));
}

ValueKind KindOf(const std::string& type, bool array) {
  if (array) return ValueKind::kObject;
  using nstext::HostType;
  switch (nstext::HostTypeNamed(type.c_str())) {
    case HostType::kBoolean: return ValueKind::kBoolean;
    case HostType::kSingle:
    case HostType::kDouble: return ValueKind::kReal;
    case HostType::kString: return ValueKind::kString;
    case HostType::kObject: return ValueKind::kObject;
    default: return ValueKind::kNumber;
  }
}

Value SampleOf(Passing passing) {
  switch (passing) {
    case Passing::kBoolean: return Value::Boolean(true);
    case Passing::kDouble: return Value::Double(12.5);
    case Passing::kSingle: return {Passing::kSingle, 0, 12.5};
    case Passing::kNone: return {};
    default: return {passing, 7, 0.0};
  }
}

// --- dynamic calls -------------------------------------------------------------------

namespace {

// Each step takes the next argument in the register class its Passing
// names (the host's Integer, a 64-bit integer where that differs, or a
// double) and appends it to the parameter pack; once the pack holds every
// argument, the callback is called through a pointer of exactly that type.
// The calling conventions of every target assign registers and stack slots
// by these types alone (a narrower integer or a Boolean travels as a word
// whose low bits the callee reads). Integer results of every width are read
// as 64 bits and narrowed afterwards, so R is void, int64_t, double or float.
constexpr std::size_t kMaxArguments = 6;  // the instance and five parameters

template <class R, class... P>
R Dispatch(nstext::Callback function, const std::vector<Value>& arguments, P... taken) {
  constexpr std::size_t k = sizeof...(P);
  if (arguments.size() == k) return CallAs<R>(function, taken...);
  if constexpr (k < kMaxArguments) {
    const Value& next = arguments[k];
    switch (next.passing) {
      case Passing::kDouble: return Dispatch<R>(function, arguments, taken..., next.real);
      case Passing::kSingle: throw std::invalid_argument("Single arguments are not supported");
      case Passing::kInt64:
      case Passing::kUInt64:
        if constexpr (!nstext::kDataModel64)
          return Dispatch<R>(function, arguments, taken..., next.integer);
        [[fallthrough]];
      default:
        return Dispatch<R>(function, arguments, taken...,
                           static_cast<nstext::HostInteger>(next.integer));
    }
  } else {
    throw std::invalid_argument("more than six arguments");
  }
}

// The low bits of a 64-bit read that a result of this passing occupies.
std::int64_t Narrowed(std::int64_t raw, Passing passing) {
  switch (passing) {
    case Passing::kInteger: return static_cast<nstext::HostInteger>(raw);
    // clang-format off
    case Passing::kInt8:    return static_cast<std::int8_t>(raw);
    case Passing::kInt16:   return static_cast<std::int16_t>(raw);
    case Passing::kInt32:   return static_cast<std::int32_t>(raw);
    case Passing::kUInt8:   return static_cast<std::uint8_t>(raw);
    case Passing::kUInt16:  return static_cast<std::uint16_t>(raw);
    case Passing::kUInt32:  return static_cast<std::uint32_t>(raw);
    case Passing::kBoolean: return (raw & 0xFF) != 0;
    default:                return raw;
      // clang-format on
  }
}

}  // namespace

Value Invoke(nstext::Callback function, Passing result, const std::vector<Value>& arguments) {
  if (!function) throw std::invalid_argument("no callback to call");
  if (arguments.size() > kMaxArguments) throw std::invalid_argument("more than six arguments");
  switch (result) {
    case Passing::kNone: Dispatch<void>(function, arguments); return {};
    case Passing::kDouble: return Value::Double(Dispatch<double>(function, arguments));
    case Passing::kSingle: return {Passing::kSingle, 0, Dispatch<float>(function, arguments)};
    default: return {result, Narrowed(Dispatch<std::int64_t>(function, arguments), result), 0.0};
  }
}

}  // namespace hostsim
