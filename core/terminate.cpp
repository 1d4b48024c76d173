// Linked into the shipped plugin only, not into the programs that link its
// sources. No exception leaves the library (hostvalues/guard.h), so
// std::terminate is never reached; a plain handler keeps the C++ runtime's
// verbose one, and with it the name demangler (about 45 KB), out of the
// statically linked runtime.
#include <cstdlib>

namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
