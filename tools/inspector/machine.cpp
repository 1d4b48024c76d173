/*
 * Recognises the processor a library is built for from the first bytes of the file, and finds a
 * way to run an inspector for another one. The byte-level reader serves both a buffer already in
 * memory and a file, and an empty string stands for "not known" throughout. ForeignInspector uses
 * the same reader to pick a fitting inspector from its candidates, then puts the emulator in front
 * of it when one is needed. It starts nothing itself; the caller gets a command line, or an empty
 * one when a piece is absent.
 */
#include "tools/inspector/machine.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace inspector {

namespace {

// Reads up to four bytes, lowest first, whatever the byte order of this machine: 3E 00 gives 0x3E,
// which is 62. The caller must have checked that the bytes are there.
std::uint32_t Little(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

const char* ElfMachine(std::uint32_t machine) {
  switch (machine) {
    case 3: return "x86";       // EM_386
    case 62: return "x86-64";   // EM_X86_64
    case 40: return "ARM";      // EM_ARM
    case 183: return "AArch64"; // EM_AARCH64
    default: return "";
  }
}

const char* PeMachine(std::uint32_t machine) {
  switch (machine) {
    case 0x014C: return "x86";
    case 0x8664: return "x86-64";
    case 0x01C4: return "ARM";  // ARMv7 Thumb-2
    case 0xAA64: return "AArch64";
    default: return "";
  }
}

}  // namespace

const char* ThisMachine() {
#if defined(__x86_64__)
  return "x86-64";
#elif defined(__i386__)
  return "x86";
#elif defined(__aarch64__)
  return "AArch64";
#elif defined(__arm__)
  return "ARM";
#else
  return "";
#endif
}

// The size checks come before the reads, as `head` may hold less than a header.
std::string MachineOf(const unsigned char* head, std::size_t size) {
  // The ELF machine field is the two bytes at 18 and 19, hence at least 20 bytes.
  if (size >= 20 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') {
    if (head[5] != 1) return "";  // little-endian only
    return ElfMachine(Little(head + 18, 2));
  }
  // The offset of the PE header is the four bytes at 0x3C, which end at 64.
  if (size >= 64 && head[0] == 'M' && head[1] == 'Z') {
    const std::uint32_t pe = Little(head + 0x3C, 4);
    // Six bytes are read at that offset, four of signature and two of machine. As `size` is at
    // least 64 here the subtraction cannot wrap, whereas adding 6 to a huge `pe` could. With 1024
    // bytes the last offset accepted is 1018.
    if (pe > size - 6) return "";
    const unsigned char* signature = head + pe;
    if (signature[0] != 'P' || signature[1] != 'E' || signature[2] || signature[3]) return "";
    return PeMachine(Little(signature + 4, 2));
  }
  return "";
}

std::string MachineOfFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[64] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  // Only the bytes really read count. A file that cannot be opened gives 0, which MachineOf
  // answers with "".
  return MachineOf(head, static_cast<std::size_t>(in.gcount()));
}

std::string MachineMismatch(const unsigned char* head, std::size_t size) {
  const std::string machine = MachineOf(head, size);
  // An unknown machine is no mismatch: the message appears only when the header names another one.
  if (machine.empty() || machine == ThisMachine()) return "";
  return "a library for " + machine + "; this inspector is built for " + ThisMachine() +
         " and loads " + ThisMachine() + " plugins only";
}

#if defined(_WIN32)

std::vector<std::string> ForeignInspector(const std::string&, const std::string&,
                                          const std::vector<std::string>&) {
  return {};
}

#else

namespace {


// Empty parts are dropped, so "a::b" gives a and b. At the last part `end` is the size of the list
// and `start` moves one past it, which ends the loop.
std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (start <= list.size()) {
    std::string::size_type end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) parts.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// `name` as found on the PATH, or "".
std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  for (const std::string& dir : Split(path ? path : ""))
    if (access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

struct Emulation {
  const char* emulator;  // the user-mode emulator, or null where it runs natively
  const char* root;      // where Debian's cross libraries for it live
};

Emulation EmulationFor(const std::string& machine) {
  const std::string self = ThisMachine();
  // Must come before the plain x86 case below, which would put an emulator in front of a program
  // that runs natively here.
  if (machine == "x86" && self == "x86-64") return {nullptr, nullptr};
  if (machine == "ARM") return {"qemu-arm", "/usr/arm-linux-gnueabihf"};
  if (machine == "AArch64") return {"qemu-aarch64", "/usr/aarch64-linux-gnu"};
  if (machine == "x86") return {"qemu-i386", "/usr/i686-linux-gnu"};
  // Whatever is left is taken as x86-64, so callers pass only names that MachineOf returns.
  return {"qemu-x86_64", "/usr/x86_64-linux-gnu"};
}

}  // namespace

std::vector<std::string> ForeignInspector(const std::string& machine, const std::string& self,
                                          const std::vector<std::string>& arguments) {
  std::vector<std::string> candidates;
  // A variable that is set but empty still replaces the default list, leaving no candidates.
  if (const char* listed = std::getenv("NSTEXT_INSPECTORS")) {
    candidates = Split(listed);
  } else {
    // With `self` as /b/linux/inspector the ARM candidate is /b/linux/../linux-arm/inspector;
    // without a slash the current folder stands in.
    const std::string::size_type slash = self.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : self.substr(0, slash);
    for (const char* sibling : {"linux", "linux-x86", "linux-arm", "linux-arm64"})
      candidates.push_back(folder + "/../" + sibling + "/inspector");
  }
  std::string inspector;
  // The header of each candidate is read, as its folder name proves nothing. The first match wins,
  // so the order of the list matters.
  for (const std::string& candidate : candidates)
    if (access(candidate.c_str(), X_OK) == 0 && MachineOfFile(candidate) == machine) {
      inspector = candidate;
      break;
    }
  if (inspector.empty()) return {};

  std::vector<std::string> command;
  const Emulation emulation = EmulationFor(machine);
  if (emulation.emulator) {
    const std::string emulator = OnPath(emulation.emulator);
    if (emulator.empty()) return {};
    command.push_back(emulator);
    // The emulator is still used without the root folder; it then looks for libraries in its own
    // default place.
    if (access(emulation.root, R_OK) == 0) {
      command.push_back("-L");
      command.push_back(emulation.root);
    }
  }
  command.push_back(inspector);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

#endif

}  // namespace inspector
