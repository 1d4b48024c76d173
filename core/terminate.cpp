// Linked into the shipped plugin only, not into the programs that link its
// sources. No exception leaves the library (hostvalues/guard.h), so
// std::terminate is never reached; a plain handler keeps the C++ runtime's
// verbose one, and with it the name demangler (about 45 KB with libstdc++,
// 78 KB with libc++abi), out of the statically linked runtime.
#include <cstdlib>

#if defined(_LIBCPP_VERSION)

// libc++abi (the Windows arm64 edition, built by Zig) keeps its handlers in
// these three variables, defined beside its demangling terminate handler.
// Defined here, they keep that part of the runtime out: the handlers abort,
// and there is no new-handler, so a failed allocation throws std::bad_alloc.
// Should the runtime ever need the set_* functions defined beside them, the
// link fails on the duplicate definitions instead of growing silently.
namespace {
[[noreturn]] void Abort() { std::abort(); }
}  // namespace

extern "C" {
void (*__cxa_terminate_handler)() = Abort;
void (*__cxa_unexpected_handler)() = Abort;
void (*__cxa_new_handler)() = nullptr;
}

#else

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

#endif
