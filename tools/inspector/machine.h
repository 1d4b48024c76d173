// The architecture a plugin binary is built for, read from its ELF or PE
// header before anything loads it.
#pragma once

#include <string>
#include <vector>

namespace inspector {

// The architecture this inspector is built for ("x86-64", "x86", "ARM",
// "AArch64"): the only one whose plugins it can load.
const char* ThisMachine();

// The architecture named by the machine field of the ELF or PE header at the
// start of `head` (`size` bytes), or "" when the header is too short or not
// one of these. The Windows x86 is "x86" like the Linux one.
std::string MachineOf(const unsigned char* head, std::size_t size);

// The same for the file at `path`; "" also when it cannot be read.
std::string MachineOfFile(const std::string& path);

// A message naming both architectures when the binary is for another one,
// or "" when it is for this one or its header does not say.
std::string MachineMismatch(const unsigned char* head, std::size_t size);

// The command line that runs the inspector built for `machine` on the
// arguments `arguments` (the plugin's path among them): that inspector, under
// the user-mode emulator its architecture needs on this machine (none for x86
// on x86-64), with the emulator's library root where the cross libraries
// live. The inspectors looked at are those listed in NSTEXT_INSPECTORS
// (separated by ':') when it is set, or else the build tree's siblings of
// this one (../linux, ../linux-x86, ../linux-arm, ../linux-arm64 beside the
// folder `self` is in). Empty when no inspector for `machine` is found or its
// emulator is not on the PATH. Linux only; elsewhere always empty.
std::vector<std::string> ForeignInspector(const std::string& machine, const std::string& self,
                                          const std::vector<std::string>& arguments);

}  // namespace inspector
