/*
 * Decides from raw header bytes whether a file may be loaded as a plugin, and gathers facts about
 * it on the way. OpenForReading turns a path into a read-at-offset callback, CheckFile hands that
 * to CheckBinary, and the first bytes pick the ELF or the PE parser. Both parsers fill the facts
 * as they go and stop at the first obstacle, so a result with a problem may still carry kind and
 * machine. ForeignInspector relies on this when it looks for an inspector built for another
 * machine and assembles the command line for it. Opening and foreign inspectors differ by
 * platform; the parsing is the same code on all of them.
 */
#include "tools/inspector/binary.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tools/inspector/files.h"
#include "tools/inspector/options.h"

namespace inspector {

// Starts at the last byte and shifts towards the first, so the result depends on neither the byte
// order nor the alignment rules of the machine it runs on: the bytes 34 12 (hex) give 0x12, then
// 0x12 << 8 | 0x34 = 0x1234.
std::uint64_t Little(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

namespace {

// Prints without padding, so 0x01C4 reads "0x1C4". The longest result, 16 digits with the prefix
// and the terminator, takes 19 of the 24 bytes.
std::string Hex(std::uint64_t v) {
  char buffer[24];
  std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(v));
  return buffer;
}

struct MachineName {
  std::uint32_t code;
  const char* name;
};
// The names must stay spelled as in ThisMachine and EmulationFor, because MachineMismatch and
// ForeignInspector compare machines by these texts. The PE table uses the same names for its own
// codes.
constexpr MachineName kElfMachines[] = {
    {3, "x86"}, {62, "x86-64"}, {40, "ARM"}, {183, "AArch64"}};  // EM_386 ... EM_AARCH64
constexpr MachineName kPeMachines[] = {
    {0x014C, "x86"}, {0x8664, "x86-64"}, {0x01C4, "ARM"}, {0xAA64, "AArch64"}};

// A code outside the table gives an empty text rather than null, so callers can put the result
// into a std::string and test it with empty().
const char* NameOf(const MachineName* table, std::size_t n, std::uint32_t code) {
  for (std::size_t i = 0; i < n; ++i)
    if (table[i].code == code) return table[i].name;
  return "";
}

// `what` has to fit before "end at byte": "ELF header would" with 64 and 10 gives "its ELF header
// would end at byte 64, but the file has 10 bytes".
std::string Truncated(const char* what, std::uint64_t end, std::uint64_t size) {
  return std::string("a truncated library: its ") + what + " end at byte " + std::to_string(end) +
         ", but the file has " + std::to_string(size) + " bytes";
}

constexpr std::uint32_t kPtLoad = 1, kPtDynamic = 2, kPtNote = 4;
constexpr std::uint32_t kNtVersion = 1;
constexpr std::uint64_t kDtNeeded = 1, kDtStrtab = 5;
// The limit also keeps the table arithmetic small: an entry size is a 2-byte field, so 4096
// entries span less than 2^28 bytes.
constexpr std::size_t kMostHeaders = 4096;  // more program headers or sections are not trusted

// Holds the fields of a program header used here, widened to 64 bits for both ELF classes.
// `filesz` is the size in the file, not the size in memory.
struct Segment {
  std::uint64_t offset, vaddr, filesz;
};

// The libraries an ELF file links: its dynamic section's DT_NEEDED texts.
std::vector<std::string> Needed(const ReadAt& read, bool is64, const std::vector<Segment>& loads,
                                const Segment& dynamic) {
  std::vector<std::string> needed;
  // An entry is a tag followed by a value of the same width: 8 + 8 bytes in a 64-bit file, 4 + 4
  // in a 32-bit one. That is why the value is read at d + entry / 2.
  const std::size_t entry = is64 ? 16 : 8;
  // Names are kept as string table offsets until the loop is over, since the table's address may
  // come after the entries that refer to it.
  std::vector<std::uint64_t> names;
  std::uint64_t strtab = 0;
  // Looks at no more than 64 KiB, which is 4096 entries of 16 bytes, whatever size the segment
  // claims. A failed read ends the loop but keeps what was found so far.
  for (std::uint64_t at = 0; at + entry <= dynamic.filesz && at < 64 * 1024; at += entry) {
    unsigned char d[16];
    if (!read(dynamic.offset + at, d, entry)) break;
    const std::uint64_t tag = Little(d, is64 ? 8 : 4), value = Little(d + entry / 2, is64 ? 8 : 4);
    if (tag == 0) break;
    if (tag == kDtNeeded) names.push_back(value);
    if (tag == kDtStrtab) strtab = value;
  }
  // The string table's address, as a file offset through the segment holding it.
  std::uint64_t strtabOffset = 0;
  bool found = false;
  for (const Segment& s : loads)
    if (strtab >= s.vaddr && strtab < s.vaddr + s.filesz)
      strtabOffset = strtab - s.vaddr + s.offset, found = true;
  // Without a loadable segment around the string table there is no way to locate the texts, so the
  // list stays empty even if names were counted.
  if (!found) return needed;
  for (std::uint64_t name : names) {
    std::string text;
    char c = 0;
    // Reads a byte at a time up to the terminator, because the length is not stored. A failed read
    // or 256 characters also end the name, and what was read until then is still added.
    for (std::uint64_t i = 0; i < 256 && read(strtabOffset + name + i, &c, 1) && c; ++i) text += c;
    needed.push_back(text);
  }
  return needed;
}

// The version notes in a note segment: NT_VERSION notes of an owner other
// than GNU's, whose text is printable.
void VersionNotes(const ReadAt& read, const Segment& notes, BinaryFacts& facts) {
  std::uint64_t at = 0;
  const std::uint64_t end = std::min<std::uint64_t>(notes.filesz, 64 * 1024);
  // A note starts with three 4-byte numbers: owner size, text size and type. The loop needs all 12
  // bytes inside the segment before it reads them.
  while (at + 12 <= end) {
    unsigned char h[12];
    if (!read(notes.offset + at, h, 12)) return;
    const std::uint64_t nameSize = Little(h, 4), textSize = Little(h + 4, 4),
                        type = Little(h + 8, 4);
    // Owner and text are each padded to a multiple of 4. For a note at 0 with an owner of 5 bytes
    // and a text of 6, the text starts at 12 + 8 = 20 and the next note at 20 + 8 = 28.
    const std::uint64_t nameAt = at + 12, textAt = nameAt + (nameSize + 3) / 4 * 4;
    const std::uint64_t next = textAt + (textSize + 3) / 4 * 4;
    // Checked before the strings are allocated, so sizes from the file never ask for more than 256
    // bytes each. Notes collected earlier stay in the facts.
    if (nameSize > 256 || textSize > 256 || next > end) return;
    std::string name(nameSize, '\0'), text(textSize, '\0');
    if (!read(notes.offset + nameAt, name.data(), nameSize) ||
        !read(notes.offset + textAt, text.data(), textSize))
      return;
    while (!name.empty() && name.back() == '\0') name.pop_back();
    while (!text.empty() && text.back() == '\0') text.pop_back();
    // Judged after the trailing zero bytes are gone, since the stored size may include the
    // terminator. A zero byte in the middle still disqualifies the text.
    const bool printable = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
      return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F;
    });
    if (type == kNtVersion && name != "GNU" && !name.empty() && printable)
      facts.versionInfo.push_back({"version note " + name, text});
    at = next;
  }
}

// Goes from the identification bytes to the machine, the file type, the program headers and last
// the optional facts. Machine facts are set before the type is judged, so an ordinary executable
// is refused but still reports its machine.
BinaryCheck CheckElf(const ReadAt& read, std::uint64_t size) {
  BinaryCheck check;
  check.facts.kind = BinaryFacts::kElf;
  check.facts.size = size;
  unsigned char h[64] = {};
  // The class byte comes first because the header's own length depends on it: 64 bytes for class
  // 2, otherwise 52. A file too short to have that byte is measured against 52.
  const bool is64 = size >= 5 && read(4, h + 4, 1) && h[4] == 2;
  const std::size_t headerSize = is64 ? 64 : 52;
  // The comma expression used in these returns stores the problem and then yields `check`, so the
  // facts gathered so far go back with it.
  if (size < headerSize || !read(0, h, headerSize))
    return check.problem = Truncated("ELF header would", headerSize, size), check;
  if (h[4] != 1 && h[4] != 2)
    return check.problem = "not a loadable library (ELF class " + std::to_string(h[4]) + ")", check;
  if (h[5] != 1)
    return check.problem =
               "a big-endian ELF library; this inspector loads little-endian plugins only",
           check;
  check.facts.machineCode = static_cast<std::uint32_t>(Little(h + 18, 2));
  check.facts.machine = ElfMachineName(check.facts.machineCode);
  if (check.facts.machine.empty())
    return check.problem = "an ELF library for machine " + std::to_string(check.facts.machineCode) +
                           ", which this inspector does not know; it loads " + ThisMachine() +
                           " plugins only",
           check;
  // Type 3 is a shared object; position-independent executables carry the same type and pass this
  // test too.
  if (Little(h + 16, 2) != 3)
    return check.problem =
               "not a shared library (ELF type " + std::to_string(Little(h + 16, 2)) + ")",
           check;
  // The two classes place these fields differently because addresses and offsets are 8 bytes wide
  // in one and 4 in the other.
  const std::uint64_t phoff = Little(h + (is64 ? 32 : 28), is64 ? 8 : 4);
  const std::uint64_t phentsize = Little(h + (is64 ? 54 : 42), 2);
  const std::uint64_t phnum = Little(h + (is64 ? 56 : 44), 2);
  // The size of the known part of an entry. The file may declare larger entries: the loop steps by
  // phentsize but reads only this much, which fits the 56-byte buffer.
  const std::uint64_t wanted = is64 ? 56 : 32;
  if (phnum == 0 || phnum > kMostHeaders || phentsize < wanted)
    return check.problem = "not a loadable library (no program headers)", check;
  const std::uint64_t tableEnd = phoff + phnum * phentsize;
  // phoff is tested by itself because a huge 64-bit value could wrap around in the sum and leave
  // tableEnd small.
  if (phoff > size || tableEnd > size)
    return check.problem = Truncated("program headers", tableEnd, size), check;
  std::vector<Segment> loads;
  Segment dynamic{0, 0, 0};
  bool hasDynamic = false;
  std::vector<Segment> noteSegments;
  std::uint64_t loadEnd = 0;
  for (std::uint64_t i = 0; i < phnum; ++i) {
    unsigned char p[56];
    if (!read(phoff + i * phentsize, p, wanted))
      return check.problem = Truncated("program headers", tableEnd, size), check;
    const std::uint32_t type = static_cast<std::uint32_t>(Little(p, 4));
    Segment s;
    if (is64) {
      s.offset = Little(p + 8, 8), s.vaddr = Little(p + 16, 8), s.filesz = Little(p + 32, 8);
    } else {
      s.offset = Little(p + 4, 4), s.vaddr = Little(p + 8, 4), s.filesz = Little(p + 16, 4);
    }
    if (type == kPtLoad) {
      const std::uint64_t end = s.offset + s.filesz;
      // An end below its own start means that the sum wrapped; it counts as the largest possible
      // end, so the size check after the loop refuses the file.
      if (end < s.offset || end > loadEnd) loadEnd = end < s.offset ? ~0ull : end;
      loads.push_back(s);
    }
    if (type == kPtDynamic) dynamic = s, hasDynamic = true;
    if (type == kPtNote) noteSegments.push_back(s);
  }
  if (loads.empty()) return check.problem = "not a loadable library (no loadable segment)", check;
  // Only loadable segments must lie inside the file. A dynamic or note segment that cannot be read
  // merely leaves facts out and is no reason to refuse.
  if (loadEnd > size) return check.problem = Truncated("loadable segments", loadEnd, size), check;
  // Waits until the loop is over, as the dynamic section's string table is located through the
  // complete list of loadable segments.
  if (hasDynamic) check.facts.needed = Needed(read, is64, loads, dynamic);
  for (const Segment& notes : noteSegments) VersionNotes(read, notes, check.facts);
  return check;
}

// Links a section's place in the loaded image (rva, virtualSize) with its place in the file (raw,
// rawSize), which FileOffset needs to translate addresses.
struct PeSection {
  std::uint64_t rva, virtualSize, raw, rawSize;
};

// The file offset of `length` bytes at an address of the image, or ~0.
std::uint64_t FileOffset(const std::vector<PeSection>& sections, std::uint64_t rva,
                         std::uint64_t length) {
  for (const PeSection& s : sections) {
    const std::uint64_t span = std::max(s.virtualSize, s.rawSize);
    // The bytes must also fit in rawSize, since the rest of a section exists only in memory. With
    // rva 0x1000 and raw 0x400, address 0x1010 becomes offset 0x410.
    if (rva >= s.rva && rva + length <= s.rva + span && rva - s.rva + length <= s.rawSize)
      return s.raw + rva - s.rva;
  }
  return ~0ull;
}

// A UTF-16 text of the version resource, at `at` of `block`, as ASCII
// (other characters as '?'); stops at its terminator. `end` gets the
// offset after the terminator.
std::string Utf16At(const std::vector<unsigned char>& block, std::size_t at, std::size_t limit,
                    std::size_t& end) {
  std::string text;
  end = at;
  // Takes whole 2-byte units only, so a single byte left before the limit is not read. Without a
  // terminator `end` is simply where reading stopped.
  while (end + 2 <= limit) {
    const unsigned c = block[end] | block[end + 1] << 8;
    end += 2;
    if (c == 0) break;
    text += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  return text;
}

// Walks one node of VS_VERSIONINFO (wLength, wValueLength, wType, szKey,
// padding, value, padding, children) and collects the String nodes'
// key and value texts.
void VersionNode(const std::vector<unsigned char>& b, std::size_t at, std::size_t limit, int depth,
                 BinaryFacts& facts) {
  // The 6 bytes are the three length and type fields read next; `limit` is the parent's end, so a
  // child cannot reach outside its parent.
  if (depth > 4 || at + 6 > limit) return;
  const std::size_t length = b[at] | b[at + 1] << 8, valueLength = b[at + 2] | b[at + 3] << 8;
  const bool text = (b[at + 4] | b[at + 5] << 8) == 1;
  const std::size_t end = std::min(limit, at + length);
  if (length < 6 || end <= at) return;
  std::size_t afterKey = 0;
  const std::string key = Utf16At(b, at + 6, end, afterKey);
  // Values and children start at multiples of 4 from the start of the block. The root's key of 15
  // characters and its terminator end at 6 + 32 = 38, so its value starts at 40.
  std::size_t value = (afterKey + 3) / 4 * 4;
  if (depth == 3) {  // a String: its value is a text of valueLength characters
    std::size_t ignored = 0;
    std::string v = Utf16At(b, value, std::min(end, value + 2 * valueLength), ignored);
    if (!key.empty()) facts.versionInfo.push_back({key, v});
    return;
  }
  // valueLength counts characters in a text node and bytes in a binary one. A root with a 52-byte
  // binary value at 40 has its first child at 92.
  std::size_t child = (value + (text ? 2 * valueLength : valueLength) + 3) / 4 * 4;
  // Only the StringFileInfo branch holds texts.
  if (depth == 1 && key != "StringFileInfo") return;
  while (child + 6 <= end) {
    const std::size_t childLength = b[child] | b[child + 1] << 8;
    // A length below the fixed fields would hardly move `child`, or with 0 not move it at all, and
    // the loop would not end.
    if (childLength < 6) break;
    VersionNode(b, child, end, depth + 1, facts);
    child = (child + childLength + 3) / 4 * 4;
  }
}

// The version resource's texts: the resource directory's RT_VERSION (16)
// entry, its first name and first language.
void VersionResource(const ReadAt& read, const std::vector<PeSection>& sections,
                     std::uint64_t resourceRva, BinaryFacts& facts) {
  const std::uint64_t base = FileOffset(sections, resourceRva, 16);
  if (base == ~0ull) return;
  // An entry of the directory at `dir` (offset in the resource section):
  // the one with `id`, or the first when id is 0; its offset field.
  auto entry = [&](std::uint64_t dir, std::uint32_t id, std::uint32_t& target) {
    // The 16-byte directory header ends with two counts, named entries and entries with ids. The
    // 8-byte entries follow with the named ones first, so an id is compared only from index
    // `named` on.
    unsigned char h[16];
    if (!read(base + dir, h, 16)) return false;
    const std::uint64_t named = Little(h + 12, 2), ids = Little(h + 14, 2);
    for (std::uint64_t i = 0; i < named + ids && i < 256; ++i) {
      unsigned char e[8];
      if (!read(base + dir + 16 + i * 8, e, 8)) return false;
      if (id == 0 || (i >= named && Little(e, 4) == id)) {
        target = static_cast<std::uint32_t>(Little(e + 4, 4));
        return true;
      }
    }
    return false;
  };
  std::uint32_t names = 0, languages = 0, leaf = 0;
  // Type, name and language are three nested directories. The high bit of a target marks another
  // directory, so it must be set on the first two levels and clear on the last, and is masked off
  // to get the offset.
  if (!entry(0, 16, names) || !(names & 0x80000000u)) return;
  if (!entry(names & 0x7FFFFFFFu, 0, languages) || !(languages & 0x80000000u)) return;
  if (!entry(languages & 0x7FFFFFFFu, 0, leaf) || (leaf & 0x80000000u)) return;
  unsigned char d[8];
  if (!read(base + leaf, d, 8)) return;
  // The leaf stores an address of the image, unlike the directory offsets, which count from
  // `base`; hence the second translation through the sections.
  const std::uint64_t dataRva = Little(d, 4), dataSize = Little(d + 4, 4);
  if (dataSize < 6 || dataSize > 64 * 1024) return;
  const std::uint64_t at = FileOffset(sections, dataRva, dataSize);
  if (at == ~0ull) return;
  std::vector<unsigned char> block(dataSize);
  if (!read(at, block.data(), dataSize)) return;
  VersionNode(block, 0, block.size(), 0, facts);
}

// Follows the same course as CheckElf: the machine is recorded before the DLL flag is judged, and
// the version resource is read last, where a failure only leaves versionInfo empty.
BinaryCheck CheckPe(const ReadAt& read, std::uint64_t size) {
  BinaryCheck check;
  check.facts.kind = BinaryFacts::kPe;
  check.facts.size = size;
  unsigned char dos[64];
  if (size < 64 || !read(0, dos, 64))
    return check.problem = Truncated("DOS header would", 64, size), check;
  const std::uint64_t pe = Little(dos + 0x3C, 4);
  unsigned char nt[24];
  // The 24 bytes are the 4-byte signature and the 20-byte file header. `pe` comes from a 4-byte
  // field, so the 64-bit sum cannot wrap.
  if (pe + 24 > size || !read(pe, nt, 24))
    return check.problem = Truncated("PE header would", pe + 24, size), check;
  if (std::memcmp(nt, "PE\0\0", 4) != 0)
    return check.problem = "not a loadable library (no PE header)", check;
  check.facts.machineCode = static_cast<std::uint32_t>(Little(nt + 4, 2));
  check.facts.machine = PeMachineName(check.facts.machineCode);
  if (check.facts.machine.empty())
    return check.problem = "a PE library for machine " + Hex(check.facts.machineCode) +
                           ", which this inspector does not know; it loads " + ThisMachine() +
                           " plugins only",
           check;
  const std::uint64_t sections = Little(nt + 6, 2), optional = Little(nt + 20, 2);
  if (!(Little(nt + 22, 2) & 0x2000)) return check.problem = "not a DLL (an executable)", check;
  if (sections > kMostHeaders)
    return check.problem = "not a loadable library (" + std::to_string(sections) + " sections)",
           check;
  // The section table follows the optional header, whose size the file states, so it is found
  // without knowing which kind of optional header it is.
  const std::uint64_t table = pe + 24 + optional, tableEnd = table + sections * 40;
  if (tableEnd > size) return check.problem = Truncated("section headers", tableEnd, size), check;
  std::uint64_t rawEnd = 0;
  std::vector<PeSection> layout;
  for (std::uint64_t i = 0; i < sections; ++i) {
    unsigned char s[40];
    if (!read(table + i * 40, s, 40))
      return check.problem = Truncated("section headers", tableEnd, size), check;
    const std::uint64_t rawSize = Little(s + 16, 4), raw = Little(s + 20, 4);
    // Sections without bytes in the file, such as zero-initialized data, are left out; their file
    // position says nothing about where the file must end.
    if (rawSize && raw + rawSize > rawEnd) rawEnd = raw + rawSize;
    layout.push_back({Little(s + 12, 4), Little(s + 8, 4), raw, rawSize});
  }
  if (rawEnd > size) return check.problem = Truncated("sections", rawEnd, size), check;
  // The resource directory: data directory 2 of the optional header (PE32
  // has its directories at 96, PE32+ at 112).
  unsigned char magic[2];
  if (optional >= 2 && read(pe + 24, magic, 2)) {
    const std::uint64_t directories = Little(magic, 2) == 0x20B ? 112 : 96;
    unsigned char dir[8];
    // Directories take 8 bytes each, so number 2 lies 16 bytes in and ends at 24. The stated
    // header size must cover it, or the read would land in the section table. Address 0 means that
    // there is no resource directory.
    if (optional >= directories + 24 && read(pe + 24 + directories + 16, dir, 8) && Little(dir, 4))
      VersionResource(read, layout, Little(dir, 4), check.facts);
  }
  return check;
}

}  // namespace

// The outer loop runs over the wanted keys, so preference beats the order in the file. Keys are
// compared as prefixes because a note's key goes on with its owner, as in "version note ACME".
std::string StatedVersion(const BinaryFacts& facts) {
  for (const char* wanted : {"version note", "ProductVersion", "FileVersion"})
    for (const auto& [key, value] : facts.versionInfo)
      if (key.compare(0, std::strlen(wanted), wanted) == 0) return value;
  return "";
}

const char* ElfMachineName(std::uint32_t machine) {
  return NameOf(kElfMachines, std::size(kElfMachines), machine);
}
const char* PeMachineName(std::uint32_t machine) {
  return NameOf(kPeMachines, std::size(kPeMachines), machine);
}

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

// An empty machine means that the format gave none, as with a zip package, and is not reported as
// a mismatch.
std::string MachineMismatch(const std::string& machine) {
  if (machine.empty() || machine == ThisMachine()) return "";
  return "a library for " + machine + "; this inspector is built for " + ThisMachine() +
         " and loads " + ThisMachine() + " plugins only";
}

BinaryCheck CheckBinary(const ReadAt& read, std::uint64_t size) {
  unsigned char magic[4] = {};
  // Shorter files leave `magic` at zero and cannot match a four-byte signature; a file of 2 or 3
  // bytes can still be recognized as "MZ" and then be reported as truncated.
  const bool four = size >= 4 && read(0, magic, 4);
  if (four && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F') {
    BinaryCheck check = CheckElf(read, size);
#if defined(_WIN32)
    check.problem = "a Linux library; use the Linux build of the inspector";
#endif
    return check;
  }
  if (size >= 2 && (four || read(0, magic, 2)) && magic[0] == 'M' && magic[1] == 'Z') {
    // The parser runs even where the result cannot be loaded: its facts are kept, while the
    // message about the other system replaces whatever problem it found.
    BinaryCheck check = CheckPe(read, size);
#if !defined(_WIN32)
    check.problem = "a Windows library; use the Windows build of the inspector under Wine";
#endif
    return check;
  }
  BinaryCheck check;
  check.facts.size = size;
  if (four && magic[0] == 'P' && magic[1] == 'K' && magic[2] == 3 && magic[3] == 4) {
    // A zip package is only recognized here; its contents are not examined and no problem is set.
    check.facts.kind = BinaryFacts::kZip;
    return check;
  }
#if defined(_WIN32)
  check.problem = "not a loadable library (no PE header)";
#else
  check.problem = "not a loadable library (no ELF header)";
#endif
  return check;
}

#if defined(_WIN32)

OpenFile OpenForReading(const std::string& path) {
  OpenFile file;
  std::string native = path;
  if (!native.empty() && native[0] == '/') native = "Z:" + native;  // a Unix path under Wine
  std::error_code error;
  const auto status = std::filesystem::status(native, error);
  if (error || !std::filesystem::exists(status)) return file.problem = "no such file", file;
  if (!std::filesystem::is_regular_file(status)) return file.problem = "not a regular file", file;
  HANDLE handle = CreateFileA(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return file.problem = "cannot be opened (error " + std::to_string(GetLastError()) + ")", file;
  LARGE_INTEGER size{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    return file.problem = "not a regular file", file;
  }
  // std::function requires a copyable callable, so the handle is shared: copies of `read` use the
  // same one, and the last to go closes it.
  std::shared_ptr<void> owner(handle, [](void* h) { CloseHandle(h); });
  file.size = static_cast<std::uint64_t>(size.QuadPart);
  file.read = [owner](std::uint64_t offset, void* out, std::size_t n) {
    // The offset travels with each request, split into two 32-bit halves, so reads may come in any
    // order.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    return ReadFile(owner.get(), out, static_cast<DWORD>(n), &got, &at) && got == n;
  };
  return file;
}

#else

OpenFile OpenForReading(const std::string& path) {
  OpenFile file;
  std::string problem;
  const PathKind kind = KindOf(path, &problem);
  if (kind == PathKind::kMissing) return file.problem = "no such file", file;
  // Missing is tested first to give it its own message; other trouble in examining the path is
  // reported with the text from KindOf.
  if (!problem.empty()) return file.problem = "cannot be read: " + problem, file;
  if (kind != PathKind::kRegular) return file.problem = "not a regular file", file;
  struct stat st {};
  // Never blocks, even if the path has become a FIFO since.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return file.problem = std::string("cannot be opened: ") + std::strerror(errno), file;
  // Asks the opened descriptor, not the path, because the path may have come to name something
  // else between KindOf and open.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return file.problem = "not a regular file", file;
  }
  std::shared_ptr<int> owner(new int(fd), [](int* f) {
    ::close(*f);
    delete f;
  });
  file.size = static_cast<std::uint64_t>(st.st_size);
  file.read = [owner](std::uint64_t offset, void* out, std::size_t n) {
    std::size_t got = 0;
    // pread may deliver less than asked, so the loop continues from what it got. An interrupted
    // call is repeated; 0, the end of the file, counts as failure because callers need all n
    // bytes.
    while (got < n) {
      const ssize_t r =
          pread(*owner, static_cast<char*>(out) + got, n - got, static_cast<off_t>(offset + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return true;
  };
  return file;
}

#endif

std::string ReadWhole(const std::string& path, std::uint64_t most) {
  OpenFile file = OpenForReading(path);
  if (!file.problem.empty()) return "";
  std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(file.size, most)), '\0');
  // A failed read gives an empty text, not the part that arrived. An empty file gives the same
  // result, so callers cannot tell the two apart.
  if (!bytes.empty() && !file.read(0, bytes.data(), bytes.size())) return "";
  return bytes;
}

BinaryCheck CheckFile(const std::string& path) {
  OpenFile file = OpenForReading(path);
  if (!file.problem.empty()) {
    BinaryCheck check;
    check.problem = file.problem;
    return check;
  }
  return CheckBinary(file.read, file.size);
}

std::string GuiToolkit(const std::vector<std::string>& needed) {
  // These are prefixes, so version suffixes do not matter: "libgtk-" matches "libgtk-3.so.0". The
  // dot in "libX11." keeps out "libX11-xcb.so.1".
  static const char* const kToolkits[] = {"libgtk-",       "libgtk3",       "libgdk-",
                                          "libQt5Widgets", "libQt6Widgets", "libQt5Gui",
                                          "libQt6Gui",     "libX11.",       "libwx_gtk"};
  for (const std::string& library : needed)
    for (const char* prefix : kToolkits)
      if (library.compare(0, std::strlen(prefix), prefix) == 0) return library;
  return "";
}

#if defined(_WIN32)

std::vector<std::string> ForeignInspector(const std::string&, const std::string&,
                                          const std::vector<std::string>&) {
  return {};
}

#else

namespace {

// Empty parts are dropped, so "a::b" gives a and b, and an empty list gives nothing. The last part
// moves `start` past size(), which ends the loop.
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

// The x86 on x86-64 case must come first, or the later x86 line would choose an emulator for it.
// Whatever is not matched is treated as x86-64.
Emulation EmulationFor(const std::string& machine) {
  const std::string self = ThisMachine();
  if (machine == "x86" && self == "x86-64") return {nullptr, nullptr};
  if (machine == "ARM") return {"qemu-arm", "/usr/arm-linux-gnueabihf"};
  if (machine == "AArch64") return {"qemu-aarch64", "/usr/aarch64-linux-gnu"};
  if (machine == "x86") return {"qemu-i386", "/usr/i686-linux-gnu"};
  return {"qemu-x86_64", "/usr/x86_64-linux-gnu"};
}

}  // namespace

std::vector<std::string> ForeignInspector(const std::string& machine, const std::string& self,
                                          const std::vector<std::string>& arguments) {
  std::vector<std::string> candidates;
  // A variable that is set but empty still counts as set: it yields no candidates, and the build
  // tree is not searched.
  if (const char* listed = std::getenv("NSTEXT_INSPECTORS")) {
    candidates = Split(listed);
  } else {
    const std::string::size_type slash = self.rfind('/');
    // A `self` without a slash stands for the current folder. From "build/linux/tool" the
    // candidates are "build/linux/../linux-arm/" and the like, each followed by the tool's name.
    const std::string folder = slash == std::string::npos ? "." : self.substr(0, slash);
    for (const char* sibling : {"linux", "linux-x86", "linux-arm", "linux-arm64"})
      candidates.push_back(folder + "/../" + sibling + "/" + kToolName);
  }
  std::string inspector;
  for (const std::string& candidate : candidates) {
    if (access(candidate.c_str(), X_OK) != 0) continue;
    // An executable of that machine: the same header reading as for plugins.
    BinaryCheck check = CheckFile(candidate);
    // `problem` is deliberately not consulted: a candidate is a program, which CheckElf may refuse
    // as no shared library, yet its kind and machine are already filled in.
    if (check.facts.kind == BinaryFacts::kElf && check.facts.machine == machine) {
      inspector = candidate;
      break;
    }
  }
  if (inspector.empty()) return {};

  std::vector<std::string> command;
  const Emulation emulation = EmulationFor(machine);
  if (emulation.emulator) {
    const std::string emulator = OnPath(emulation.emulator);
    if (emulator.empty()) return {};
    command.push_back(emulator);
    // The library root is optional: where it is not readable, the emulator runs without -L and
    // looks for libraries in its default places.
    if (access(emulation.root, R_OK) == 0) {
      command.push_back("-L");
      command.push_back(emulation.root);
    }
  }
  // The order matters: the emulator's own options stand before the program it runs, and everything
  // after the inspector is passed on to the inspector.
  command.push_back(inspector);
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

#endif

}  // namespace inspector
