// What a file is, read from its headers before anything loads it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/inspector/binary.h"
#include "tools/inspector/package.h"

namespace inspector {
namespace {

void Put(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
  if (bytes.size() < at + width) bytes.resize(at + width, '\0');
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 64-bit little-endian shared library: its header, one PT_LOAD segment
// of `loadSize` bytes from offset 0, padded to `fileSize` bytes.
std::string Elf64(std::uint16_t machine, std::uint64_t loadSize, std::size_t fileSize, std::uint16_t type = 3) {
  std::string b(64 + 56, '\0');
  std::memcpy(b.data(), "\x7f" "ELF\x02\x01\x01", 7);
  Put(b, 16, type, 2);
  Put(b, 18, machine, 2);
  Put(b, 32, 64, 8);   // e_phoff
  Put(b, 54, 56, 2);   // e_phentsize
  Put(b, 56, 1, 2);    // e_phnum
  Put(b, 64, 1, 4);    // PT_LOAD
  Put(b, 64 + 8, 0, 8);
  Put(b, 64 + 32, loadSize, 8);  // p_filesz
  b.resize(fileSize, '\0');
  return b;
}

// A PE DLL with one section of `rawSize` bytes at `raw`, padded to `fileSize`.
std::string Pe(std::uint16_t machine, std::uint32_t raw, std::uint32_t rawSize, std::size_t fileSize) {
  std::string b(0x80 + 24 + 40, '\0');
  b[0] = 'M', b[1] = 'Z';
  Put(b, 0x3C, 0x80, 4);
  std::memcpy(&b[0x80], "PE\0\0", 4);
  Put(b, 0x84, machine, 2);
  Put(b, 0x86, 1, 2);        // one section
  Put(b, 0x94, 0, 2);        // no optional header
  Put(b, 0x96, 0x2000, 2);   // a DLL
  Put(b, 0x98 + 16, rawSize, 4);
  Put(b, 0x98 + 20, raw, 4);
  b.resize(fileSize, '\0');
  return b;
}

BinaryCheck Check(const std::string& bytes) {
  ReadAt read = [&](std::uint64_t offset, void* out, std::size_t n) {
    if (offset + n > bytes.size()) return false;
    std::memcpy(out, bytes.data() + offset, n);
    return true;
  };
  return CheckBinary(read, bytes.size());
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Machines, ByTheirHeaderFields) {
  const std::pair<std::uint32_t, const char*> elf[] = {{3, "x86"}, {62, "x86-64"}, {40, "ARM"}, {183, "AArch64"}, {8, ""}};
  for (const auto& [code, name] : elf) EXPECT_STREQ(ElfMachineName(code), name) << code;
  const std::pair<std::uint32_t, const char*> pe[] = {
      {0x14C, "x86"}, {0x8664, "x86-64"}, {0x1C4, "ARM"}, {0xAA64, "AArch64"}, {0x200, ""}};
  for (const auto& [code, name] : pe) EXPECT_STREQ(PeMachineName(code), name) << code;
  EXPECT_EQ(MachineMismatch(ThisMachine()), "");
  EXPECT_TRUE(Has(MachineMismatch(std::string(ThisMachine()) == "ARM" ? "x86" : "ARM"), "; this inspector is built for "));
}

#if !defined(_WIN32)
TEST(ElfFiles, WholeAndLoadableOrSaidWhyNot) {
  EXPECT_EQ(Check(Elf64(62, 200, 4096)).problem, "");
  EXPECT_EQ(Check(Elf64(62, 200, 4096)).facts.machine, "x86-64");
  const std::pair<std::string, const char*> cases[] = {
      {Elf64(62, 9000, 4096), "a truncated library: its loadable segments end at byte 9000, but the file has 4096 bytes"},
      {Elf64(62, 200, 4096).substr(0, 100), "a truncated library: its program headers end at byte 120"},
      {Elf64(62, 200, 4096).substr(0, 40), "a truncated library"},
      {Elf64(9999, 200, 4096), "an ELF library for machine 9999, which this inspector does not know"},
      {Elf64(62, 200, 4096, 2), "not a shared library (ELF type 2)"},
      {std::string("\x7f" "ELF\x02\x02\x01", 7) + std::string(200, '\0'), "big-endian"},
      {Pe(0x8664, 0x200, 0x100, 0x400), "a Windows library; use the Windows build"},
      {"just text, no header", "not a loadable library (no ELF header)"},
  };
  for (const auto& [bytes, problem] : cases) EXPECT_TRUE(Has(Check(bytes).problem, problem)) << Check(bytes).problem;
}
#else
TEST(PeFiles, WholeAndLoadableOrSaidWhyNot) {
  EXPECT_EQ(Check(Pe(0x8664, 0x200, 0x100, 0x400)).problem, "");
  EXPECT_EQ(Check(Pe(0x14C, 0x200, 0x100, 0x400)).facts.machine, "x86");
  const std::pair<std::string, const char*> cases[] = {
      {Pe(0x8664, 0x200, 0x900, 0x400), "a truncated library: its sections end at byte 2816, but the file has 1024 bytes"},
      {Pe(0x8664, 0x200, 0x100, 0x400).substr(0, 0x90), "a truncated library"},
      {Pe(0x1234, 0x200, 0x100, 0x400), "a PE library for machine 0x1234, which this inspector does not know"},
      {Elf64(62, 200, 4096), "a Linux library; use the Linux build"},
      {"just text, no header", "not a loadable library (no PE header)"},
  };
  for (const auto& [bytes, problem] : cases) EXPECT_TRUE(Has(Check(bytes).problem, problem)) << Check(bytes).problem;
}
#endif

TEST(Files, AZipIsAPackage) { EXPECT_EQ(Check(std::string("PK\x03\x04", 4) + std::string(40, '\0')).facts.kind, BinaryFacts::kZip); }

TEST(Files, OnlyRegularFilesAreOpened) {
  EXPECT_EQ(CheckFile("/no/such/plugin.so").problem, "no such file");
#if !defined(_WIN32)
  EXPECT_EQ(CheckFile("/dev/null").problem, "not a regular file");
  EXPECT_EQ(CheckFile("/tmp").problem, "not a regular file");
#endif
}

TEST(Toolkits, ToldByTheLibrariesLinked) {
  EXPECT_EQ(GuiToolkit({"libc.so.6", "libgtk-3.so.0", "libX11.so.6"}), "libgtk-3.so.0");
  EXPECT_EQ(GuiToolkit({"libQt5Widgets.so.5"}), "libQt5Widgets.so.5");
  EXPECT_EQ(GuiToolkit({"libc.so.6", "libstdc++.so.6", "libglib-2.0.so.0"}), "");
}

TEST(Editions, TheHostsFolderNames) {
  const std::tuple<bool, const char*, const char*> cases[] = {
      {false, "x86-64", "Linux x86-64"}, {false, "x86", "Linux X86"},  {false, "ARM", "Linux ARM"},
      {false, "AArch64", "Linux arm64"}, {true, "x86", "Windows"},      {true, "x86-64", "Windows x86-64"},
      {true, "AArch64", "Windows arm64"}, {true, "ARM", ""}};
  for (const auto& [windows, machine, folder] : cases) EXPECT_EQ(EditionFolder(windows, machine), folder) << machine;
}

}  // namespace
}  // namespace inspector
