// What a file is, read from its headers before anything loads it.
#include "tools/inspector/binary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tools/inspector/package.h"

namespace inspector {
namespace {

// Writes the lowest `width` bytes of `value`, least significant first, and grows the string with
// zeros when the field lies past its end. Put(b, 16, 3, 2) stores 03 00 at offsets 16 and 17. The
// string is never shortened.
void Put(std::string& bytes, std::size_t at, std::uint64_t value, int width) {
  if (bytes.size() < at + width) bytes.resize(at + width, '\0');
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 64-bit little-endian shared library: its header, one PT_LOAD segment
// of `loadSize` bytes from offset 0, padded to `fileSize` bytes.
std::string Elf64(std::uint16_t machine, std::uint64_t loadSize, std::size_t fileSize,
                  std::uint16_t type = 3) {
  // 64 bytes of ELF header and 56 of one program header, which therefore starts at offset 64, as
  // e_phoff says below.
  std::string b(64 + 56, '\0');
  // Magic, then 2 for 64-bit, 1 for little-endian and 1 for the ELF version. The literal is split
  // because E and F are hex digits and would otherwise be read as part of the \x7f escape.
  std::memcpy(b.data(),
              "\x7f"
              "ELF\x02\x01\x01",
              7);
  // The default type 3 is a shared object; one case below passes 2, an executable, to have it
  // refused.
  Put(b, 16, type, 2);
  Put(b, 18, machine, 2);
  Put(b, 32, 64, 8);  // e_phoff
  Put(b, 54, 56, 2);  // e_phentsize
  Put(b, 56, 1, 2);   // e_phnum
  Put(b, 64, 1, 4);   // PT_LOAD
  Put(b, 64 + 8, 0, 8);
  // Only a claim in the header: the file gets `fileSize` bytes regardless. A loadSize above
  // fileSize is how the tests make a truncated library.
  Put(b, 64 + 32, loadSize, 8);  // p_filesz
  b.resize(fileSize, '\0');
  return b;
}

// A PE DLL with one section of `rawSize` bytes at `raw`, padded to `fileSize`.
std::string Pe(std::uint16_t machine, std::uint32_t raw, std::uint32_t rawSize,
               std::size_t fileSize) {
  // The PE signature sits at 0x80; 24 bytes cover it and the COFF header, and 40 the section
  // header. With no optional header the section table begins at 0x98.
  std::string b(0x80 + 24 + 40, '\0');
  b[0] = 'M', b[1] = 'Z';
  Put(b, 0x3C, 0x80, 4);
  std::memcpy(&b[0x80], "PE\0\0", 4);
  Put(b, 0x84, machine, 2);
  Put(b, 0x86, 1, 2);       // one section
  Put(b, 0x94, 0, 2);       // no optional header
  Put(b, 0x96, 0x2000, 2);  // a DLL
  // Size and position of the section's raw data. Their sum is what the file must reach: 0x200 +
  // 0x100 = 0x300 fits into a file of 0x400 bytes.
  Put(b, 0x98 + 16, rawSize, 4);
  Put(b, 0x98 + 20, raw, 4);
  b.resize(fileSize, '\0');
  return b;
}

// Runs CheckBinary over a string in memory, so a test needs no file on disk.
BinaryCheck Check(const std::string& bytes) {
  ReadAt read = [&](std::uint64_t offset, void* out, std::size_t n) {
    // A read that would pass the end fails as a whole instead of delivering fewer bytes, so a
    // shortened string acts like a file that ends there.
    if (offset + n > bytes.size()) return false;
    std::memcpy(out, bytes.data() + offset, n);
    return true;
  };
  return CheckBinary(read, bytes.size());
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(Machines, ByTheirHeaderFields) {
  // The last code is one the function does not know. It must answer with an empty string and not
  // null, which EXPECT_STREQ tells apart.
  const std::pair<std::uint32_t, const char*> elf[] = {
      {3, "x86"}, {62, "x86-64"}, {40, "ARM"}, {183, "AArch64"}, {8, ""}};
  for (const auto& [code, name] : elf) EXPECT_STREQ(ElfMachineName(code), name) << code;
  const std::pair<std::uint32_t, const char*> pe[] = {
      {0x14C, "x86"}, {0x8664, "x86-64"}, {0x1C4, "ARM"}, {0xAA64, "AArch64"}, {0x200, ""}};
  for (const auto& [code, name] : pe) EXPECT_STREQ(PeMachineName(code), name) << code;
  EXPECT_EQ(MachineMismatch(ThisMachine()), "");
  // Picks a machine that differs from the one the test was built for: x86 on ARM, ARM everywhere
  // else.
  EXPECT_TRUE(Has(MachineMismatch(std::string(ThisMachine()) == "ARM" ? "x86" : "ARM"),
                  "; this inspector is built for "));
}

#if !defined(_WIN32)
TEST(ElfFiles, WholeAndLoadableOrSaidWhyNot) {
  EXPECT_EQ(Check(Elf64(62, 200, 4096)).problem, "");
  EXPECT_EQ(Check(Elf64(62, 200, 4096)).facts.machine, "x86-64");
  // The cuts fall in different structures. 100 bytes hold the 64-byte header but not the program
  // header, which ends at 64 + 56 = 120; 40 bytes do not even hold the header.
  const std::pair<std::string, const char*> cases[] = {
      {Elf64(62, 9000, 4096),
       "a truncated library: its loadable segments end at byte 9000, but the file has 4096 bytes"},
      {Elf64(62, 200, 4096).substr(0, 100),
       "a truncated library: its program headers end at byte 120"},
      {Elf64(62, 200, 4096).substr(0, 40), "a truncated library"},
      {Elf64(9999, 200, 4096),
       "an ELF library for machine 9999, which this inspector does not know"},
      {Elf64(62, 200, 4096, 2), "not a shared library (ELF type 2)"},
      {std::string("\x7f"
                   "ELF\x02\x02\x01",
                   7) +
           std::string(200, '\0'),
       "big-endian"},
      {Pe(0x8664, 0x200, 0x100, 0x400), "a Windows library; use the Windows build"},
      {"just text, no header", "not a loadable library (no ELF header)"},
  };
  // The problem only has to contain the expected part. An empty expectation would match any text,
  // so a loadable file cannot go into this table; those are compared exactly above.
  for (const auto& [bytes, problem] : cases)
    EXPECT_TRUE(Has(Check(bytes).problem, problem)) << Check(bytes).problem;
}
#else
TEST(PeFiles, WholeAndLoadableOrSaidWhyNot) {
  EXPECT_EQ(Check(Pe(0x8664, 0x200, 0x100, 0x400)).problem, "");
  EXPECT_EQ(Check(Pe(0x14C, 0x200, 0x100, 0x400)).facts.machine, "x86");
  // The first section would end at 0x200 + 0x900 = 0xB00, byte 2816, in a file of 0x400 = 1024.
  // The cut at 0x90 falls inside the COFF header, which runs from 0x84 to 0x98.
  const std::pair<std::string, const char*> cases[] = {
      {Pe(0x8664, 0x200, 0x900, 0x400),
       "a truncated library: its sections end at byte 2816, but the file has 1024 bytes"},
      {Pe(0x8664, 0x200, 0x100, 0x400).substr(0, 0x90), "a truncated library"},
      {Pe(0x1234, 0x200, 0x100, 0x400),
       "a PE library for machine 0x1234, which this inspector does not know"},
      {Elf64(62, 200, 4096), "a Linux library; use the Linux build"},
      {"just text, no header", "not a loadable library (no PE header)"},
  };
  for (const auto& [bytes, problem] : cases)
    EXPECT_TRUE(Has(Check(bytes).problem, problem)) << Check(bytes).problem;
}
#endif

// A node of a version resource: header, UTF-16 key, value, children, each
// aligned to 4 bytes.
std::string VersionNode(const std::string& key, const std::string& value, bool text,
                        const std::vector<std::string>& children) {
  // Room for three 16-bit fields (length, value length, type), filled in at the end when the sizes
  // are known.
  std::string b(6, '\0');
  // A zero after each character makes UTF-16 of ASCII text only. Header, key and terminator are
  // then padded together: for "Translation" 6 + 22 + 2 = 30 bytes become 32.
  for (char c : key) b += c, b += '\0';
  b += std::string(2, '\0');
  while (b.size() % 4) b += '\0';
  std::string v;
  if (text) {
    for (char c : value) v += c, v += '\0';
    v += std::string(2, '\0');
  } else {
    v = value;
  }
  b += v;
  while (b.size() % 4) b += '\0';
  for (const std::string& child : children) {
    b += child;
    while (b.size() % 4) b += '\0';
  }
  // The length covers the children and the padding between them. The field has 16 bits, so a node
  // must stay below 64 KiB.
  Put(b, 0, b.size(), 2);
  // Text is counted in UTF-16 units with its terminator, binary data in bytes: "2.3" takes 8 bytes
  // and counts as 4, while the root's binary value counts as 52.
  Put(b, 2, text ? v.size() / 2 : v.size(), 2);
  Put(b, 4, text ? 1 : 0, 2);
  return b;
}

// A PE32+ DLL whose one section holds a resource directory with a version
// resource of the given strings.
std::string PeWithVersion(const std::vector<std::pair<std::string, std::string>>& strings) {
  std::vector<std::string> nodes;
  for (const auto& [key, value] : strings) nodes.push_back(VersionNode(key, value, true, {}));
  // The root's value has the 52 bytes of a VS_FIXEDFILEINFO but only filler in it, so the versions
  // can come from the strings alone. The Translation bytes are the little-endian form of the
  // table's key 040904B0.
  const std::string block = VersionNode(
      "VS_VERSION_INFO", std::string(52, '\x01'), false,
      {VersionNode("StringFileInfo", "", true, {VersionNode("040904B0", "", true, nodes)}),
       VersionNode("VarFileInfo", "", true,
                   {VersionNode("Translation", "\x09\x04\xB0\x04", false, {})})});
  // Three directories of 24 bytes each (a 16-byte header and one entry) at 0, 0x18 and 0x30, then
  // the 16-byte data entry at 0x48. The version block follows at 0x58.
  std::string rsrc(0x58, '\0');
  // Offset 14 counts the entries with a numeric id, 16 holds the id and 20 the target. The high
  // bit in 0x80000018 marks another directory, at 0x18; the language level below lacks it and so
  // points to the data entry.
  Put(rsrc, 14, 1, 2), Put(rsrc, 16, 16, 4), Put(rsrc, 20, 0x80000018u, 4);  // RT_VERSION
  Put(rsrc, 0x18 + 14, 1, 2), Put(rsrc, 0x18 + 16, 1, 4), Put(rsrc, 0x18 + 20, 0x80000030u, 4);
  Put(rsrc, 0x30 + 14, 1, 2), Put(rsrc, 0x30 + 16, 0x409, 4), Put(rsrc, 0x30 + 20, 0x48, 4);
  // The data entry gives an address in the loaded image, not an offset in the section, hence the
  // 0x1000 that the section header states too.
  Put(rsrc, 0x48, 0x1000 + 0x58, 4), Put(rsrc, 0x4C, block.size(), 4);
  rsrc += block;
  // 240 is the size of a PE32+ optional header: 112 bytes, then 16 data directories of 8. The
  // section table comes right after it.
  const std::uint32_t optional = 240, table = 0x80 + 24 + optional, raw = 0x400;
  std::string b(table + 40, '\0');
  b[0] = 'M', b[1] = 'Z';
  Put(b, 0x3C, 0x80, 4);
  std::memcpy(&b[0x80], "PE\0\0", 4);
  Put(b, 0x84, 0x8664, 2), Put(b, 0x86, 1, 2), Put(b, 0x94, optional, 2), Put(b, 0x96, 0x2000, 2);
  Put(b, 0x98, 0x20B, 2);  // PE32+
  // Data directory number 2, at 2 * 8 = 16 bytes past the first.
  Put(b, 0x98 + 112 + 16, 0x1000, 4),
      Put(b, 0x98 + 112 + 20, rsrc.size(), 4);  // the resource directory
  // Image address 0x1000 corresponds to file offset 0x400, so a reader finds the version block, at
  // address 0x1058, at offset 0x458.
  Put(b, table + 8, rsrc.size(), 4), Put(b, table + 12, 0x1000, 4);
  Put(b, table + 16, rsrc.size(), 4), Put(b, table + 20, raw, 4);
  b.resize(raw, '\0');
  return b + rsrc;
}

// An ELF library with a note segment of the given notes (owner, type, text).
std::string ElfWithNotes(const std::vector<std::tuple<std::string, int, std::string>>& notes) {
  std::string n;
  for (const auto& [owner, type, text] : notes) {
    std::string h(12, '\0');
    // Both sizes include the terminating zero but not the padding: "NSText" is stated as 7 and
    // takes 8 bytes.
    Put(h, 0, owner.size() + 1, 4), Put(h, 4, text.size() + 1, 4), Put(h, 8, type, 4);
    std::string name = owner + '\0', desc = text + '\0';
    while (name.size() % 4) name += '\0';
    while (desc.size() % 4) desc += '\0';
    n += h + name + desc;
  }
  // The extra 56 bytes make room for a second program header, so the notes start at 176. The load
  // size of 0 is replaced below.
  std::string b = Elf64(62, 0, 64 + 2 * 56);
  Put(b, 56, 2, 2);  // two program headers
  const std::size_t at = b.size();
  Put(b, 64 + 56, 4, 4);       // PT_NOTE
  Put(b, 64 + 56 + 8, at, 8);  // p_offset
  Put(b, 64 + 56 + 32, n.size(), 8);
  Put(b, 64 + 32, at + n.size(), 8);  // the load segment covers the file
  return b + n;
}

// What a file says of its version: a version note of an owner other than
// GNU's with a printable text, or a DLL's version resource strings.
TEST(Files, TheirOwnVersion) {
  // Only the second note qualifies: the others fail by their owner, their type or an unprintable
  // text. "\x01" stands apart from "bad" because b, a and d are hex digits.
  const BinaryCheck elf = Check(ElfWithNotes({{"GNU", 1, "ignored"},
                                              {"NSText", 1, "1.0.0"},
                                              {"Other", 3, "not a version"},
                                              {"Odd", 1,
                                               "\x01"
                                               "bad"}}));
  ASSERT_EQ(elf.facts.versionInfo.size(), 1u);
  EXPECT_EQ(elf.facts.versionInfo[0],
            (std::pair<std::string, std::string>{"version note NSText", "1.0.0"}));
  EXPECT_EQ(StatedVersion(elf.facts), "1.0.0");

  // These tests look at the facts and not at the problem. One of the two formats is foreign on
  // either platform, and its version must be read all the same.
  const BinaryCheck pe = Check(PeWithVersion(
      {{"FileVersion", "2.3.4"}, {"ProductName", "Thing"}, {"ProductVersion", "2.3"}}));
  ASSERT_EQ(pe.facts.versionInfo.size(), 3u);
  EXPECT_EQ(pe.facts.versionInfo[1], (std::pair<std::string, std::string>{"ProductName", "Thing"}));
  // ProductVersion wins although FileVersion comes first in the resource; FileVersion serves when
  // it is the only one.
  EXPECT_EQ(StatedVersion(pe.facts), "2.3");
  EXPECT_EQ(StatedVersion(Check(PeWithVersion({{"FileVersion", "2.3.4"}})).facts), "2.3.4");
  // Without a resource, or cut short: nothing, and no read past the file.
  EXPECT_TRUE(Check(Pe(0x8664, 0x200, 0x100, 0x300)).facts.versionInfo.empty());
  std::string cut = PeWithVersion({{"FileVersion", "2.3.4"}});
  // The headers stay whole and still state the full size, but the last 40 bytes of the resource
  // are gone. The result is empty, not a partial list.
  cut.resize(cut.size() - 40);
  EXPECT_TRUE(Check(cut).facts.versionInfo.empty());
}

TEST(Files, AZipIsAPackage) {
  EXPECT_EQ(Check(std::string("PK\x03\x04", 4) + std::string(40, '\0')).facts.kind,
            BinaryFacts::kZip);
}

TEST(Files, OnlyRegularFilesAreOpened) {
  EXPECT_EQ(CheckFile("/no/such/plugin.so").problem, "no such file");
#if !defined(_WIN32)
  // A device and a directory both exist, so the answer has to differ from that for a missing file.
  EXPECT_EQ(CheckFile("/dev/null").problem, "not a regular file");
  EXPECT_EQ(CheckFile("/tmp").problem, "not a regular file");
#endif
}

TEST(Toolkits, ToldByTheLibrariesLinked) {
  // The answer is the library's name as it was listed. libX11 beside GTK is not chosen, and GLib
  // alone does not count as a toolkit.
  EXPECT_EQ(GuiToolkit({"libc.so.6", "libgtk-3.so.0", "libX11.so.6"}), "libgtk-3.so.0");
  EXPECT_EQ(GuiToolkit({"libQt5Widgets.so.5"}), "libQt5Widgets.so.5");
  EXPECT_EQ(GuiToolkit({"libc.so.6", "libstdc++.so.6", "libglib-2.0.so.0"}), "");
}

TEST(Editions, TheHostsFolderNames) {
  // Folder names are compared to the letter, uneven spelling included: "Linux X86" but "Linux
  // x86-64", and "arm64" for AArch64. Windows on ARM has no folder and gives an empty name.
  const std::tuple<bool, const char*, const char*> cases[] = {// clang-format off
      {false, "x86-64", "Linux x86-64"}, {false, "x86", "Linux X86"},  {false, "ARM", "Linux ARM"},
      {false, "AArch64", "Linux arm64"}, {true, "x86", "Windows"},      {true, "x86-64", "Windows x86-64"},
                                                              // clang-format on
                                                              {true, "AArch64", "Windows arm64"},
                                                              {true, "ARM", ""}};
  for (const auto& [windows, machine, folder] : cases)
    EXPECT_EQ(EditionFolder(windows, machine), folder) << machine;
}

}  // namespace
}  // namespace inspector
