// The architecture a plugin binary is built for, read from its ELF or PE
// header before anything loads it.
#pragma once

#include <string>

namespace inspector {

// The architecture this inspector is built for ("x86-64", "x86", "ARM",
// "AArch64"): the only one whose plugins it can load.
const char* ThisMachine();

// The architecture named by the machine field of the ELF or PE header at the
// start of `head` (`size` bytes), or "" when the header is too short or not
// one of these. The Windows x86 is "x86" like the Linux one.
std::string MachineOf(const unsigned char* head, std::size_t size);

// A message naming both architectures when the binary is for another one,
// or "" when it is for this one or its header does not say.
std::string MachineMismatch(const unsigned char* head, std::size_t size);

}  // namespace inspector
