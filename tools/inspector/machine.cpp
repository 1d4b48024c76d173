#include "tools/inspector/machine.h"

#include <cstdint>

namespace inspector {

namespace {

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

std::string MachineOf(const unsigned char* head, std::size_t size) {
  if (size >= 20 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') {
    if (head[5] != 1) return "";  // little-endian only
    return ElfMachine(Little(head + 18, 2));
  }
  if (size >= 64 && head[0] == 'M' && head[1] == 'Z') {
    const std::uint32_t pe = Little(head + 0x3C, 4);
    if (pe > size - 6) return "";
    const unsigned char* signature = head + pe;
    if (signature[0] != 'P' || signature[1] != 'E' || signature[2] || signature[3]) return "";
    return PeMachine(Little(signature + 4, 2));
  }
  return "";
}

std::string MachineMismatch(const unsigned char* head, std::size_t size) {
  const std::string machine = MachineOf(head, size);
  if (machine.empty() || machine == ThisMachine()) return "";
  return "a library for " + machine + "; this inspector is built for " + ThisMachine() +
         " and loads " + ThisMachine() + " plugins only";
}

}  // namespace inspector
