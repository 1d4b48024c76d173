// Packages: the zip's directory, its entries stored or deflated, and the
// editions under "Build Resources".
#include "tools/inspector/package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace inspector {
namespace {

// Raw DEFLATE data of a text with dynamic Huffman codes (made by zlib at
// level 9): "The quick brown fox jumps over the lazy dog. " twenty times,
// then the bytes 0 to 255.
const unsigned char kDynamicDeflate[] = {
    0x0b, 0xc9, 0x48, 0x55, 0x28, 0x2c, 0xcd, 0x4c, 0xce, 0x56, 0x48, 0x2a, 0xca, 0x2f, 0xcf, 0x53,
    0x48, 0xcb, 0xaf, 0x50, 0xc8, 0x2a, 0xcd, 0x2d, 0x28, 0x56, 0xc8, 0x2f, 0x4b, 0x2d, 0x52, 0x28,
    0x01, 0x4a, 0xe7, 0x24, 0x56, 0x55, 0x2a, 0xa4, 0xe4, 0xa7, 0xeb, 0x29, 0x84, 0x8c, 0x2a, 0x1e,
    0x55, 0x3c, 0xaa, 0x98, 0xda, 0x8a, 0x19, 0x18, 0x99, 0x98, 0x59, 0x58, 0xd9, 0xd8, 0x39, 0x38,
    0xb9, 0xb8, 0x79, 0x78, 0xf9, 0xf8, 0x05, 0x04, 0x85, 0x84, 0x45, 0x44, 0xc5, 0xc4, 0x25, 0x24,
    0xa5, 0xa4, 0x65, 0x64, 0xe5, 0xe4, 0x15, 0x14, 0x95, 0x94, 0x55, 0x54, 0xd5, 0xd4, 0x35, 0x34,
    0xb5, 0xb4, 0x75, 0x74, 0xf5, 0xf4, 0x0d, 0x0c, 0x8d, 0x8c, 0x4d, 0x4c, 0xcd, 0xcc, 0x2d, 0x2c,
    0xad, 0xac, 0x6d, 0x6c, 0xed, 0xec, 0x1d, 0x1c, 0x9d, 0x9c, 0x5d, 0x5c, 0xdd, 0xdc, 0x3d, 0x3c,
    0xbd, 0xbc, 0x7d, 0x7c, 0xfd, 0xfc, 0x03, 0x02, 0x83, 0x82, 0x43, 0x42, 0xc3, 0xc2, 0x23, 0x22,
    0xa3, 0xa2, 0x63, 0x62, 0xe3, 0xe2, 0x13, 0x12, 0x93, 0x92, 0x53, 0x52, 0xd3, 0xd2, 0x33, 0x32,
    0xb3, 0xb2, 0x73, 0x72, 0xf3, 0xf2, 0x0b, 0x0a, 0x8b, 0x8a, 0x4b, 0x4a, 0xcb, 0xca, 0x2b, 0x2a,
    0xab, 0xaa, 0x6b, 0x6a, 0xeb, 0xea, 0x1b, 0x1a, 0x9b, 0x9a, 0x5b, 0x5a, 0xdb, 0xda, 0x3b, 0x3a,
    0xbb, 0xba, 0x7b, 0x7a, 0xfb, 0xfa, 0x27, 0x4c, 0x9c, 0x34, 0x79, 0xca, 0xd4, 0x69, 0xd3, 0x67,
    0xcc, 0x9c, 0x35, 0x7b, 0xce, 0xdc, 0x79, 0xf3, 0x17, 0x2c, 0x5c, 0xb4, 0x78, 0xc9, 0xd2, 0x65,
    0xcb, 0x57, 0xac, 0x5c, 0xb5, 0x7a, 0xcd, 0xda, 0x75, 0xeb, 0x37, 0x6c, 0xdc, 0xb4, 0x79, 0xcb,
    0xd6, 0x6d, 0xdb, 0x77, 0xec, 0xdc, 0xb5, 0x7b, 0xcf, 0xde, 0x7d, 0xfb, 0x0f, 0x1c, 0x3c, 0x74,
    0xf8, 0xc8, 0xd1, 0x63, 0xc7, 0x4f, 0x9c, 0x3c, 0x75, 0xfa, 0xcc, 0xd9, 0x73, 0xe7, 0x2f, 0x5c,
    0xbc, 0x74, 0xf9, 0xca, 0xd5, 0x6b, 0xd7, 0x6f, 0xdc, 0xbc, 0x75, 0xfb, 0xce, 0xdd, 0x7b, 0xf7,
    0x1f, 0x3c, 0x7c, 0xf4, 0xf8, 0xc9, 0xd3, 0x67, 0xcf, 0x5f, 0xbc, 0x7c, 0xf5, 0xfa, 0xcd, 0xdb,
    0x77, 0xef, 0x3f, 0x7c, 0xfc, 0xf4, 0xf9, 0xcb, 0xd7, 0x6f, 0xdf, 0x7f, 0xfc, 0xfc, 0xf5, 0xfb,
    0xcf, 0xdf, 0x7f, 0xff, 0x01};

// Must match the table above byte for byte. It is 20 times 45 characters plus 256 bytes, 1,156 in
// all, and the size limits of 100 and 1000 in the tests below are chosen to be less than that.
std::string DynamicText() {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "The quick brown fox jumps over the lazy dog. ";
  for (int i = 0; i < 256; ++i) text += static_cast<char>(i);
  return text;
}

// Raw DEFLATE data, one fixed-Huffman block: a zero byte, then `copies`
// copies of the 258 bytes before (length 258, distance 1): 1 + 258 *
// copies zero bytes from a few bytes each.
std::string Zeros(std::size_t copies) {
  std::string out;
  int bit = 0;
  // DEFLATE packs bits into each byte from the lowest up. Plain fields go in lowest bit first but
  // Huffman codes highest bit first, which is what `huffman` selects.
  auto put = [&](unsigned value, int n, bool huffman) {
    for (int i = 0; i < n; ++i) {
      const unsigned b = huffman ? (value >> (n - 1 - i)) & 1 : (value >> i) & 1;
      // A fresh zero byte is begun every eighth bit, so the unused bits of the last byte stay
      // zero.
      if (bit % 8 == 0) out += '\0';
      out.back() = static_cast<char>(out.back() | (b << (bit % 8)));
      ++bit;
    }
  };
  put(1, 1, false);    // the last block
  put(1, 2, false);    // fixed codes
  put(0x30, 8, true);  // the literal 0
  for (std::size_t i = 0; i < copies; ++i) {
    // The fixed codes for symbols 280 to 287 begin at 0xC0, so 285 is 0xC0 + 5. It has no extra
    // bits, and neither has distance code 0, so a copy costs 8 + 5 = 13 bits.
    put(0xC5, 8, true);  // length symbol 285: 258
    put(0, 5, true);     // distance code 0: 1
  }
  // End of block is symbol 256, whose fixed code is seven zero bits.
  put(0, 7, true);  // end of block
  return out;
}

TEST(Inflate, ToASinkInPiecesNeverWhole) {
  const std::size_t copies = 32 * 1024;  // 8 MiB and a byte from 53 KB
  const std::string data = Zeros(copies);
  std::uint64_t total = 0, largest = 0, pieces = 0;
  bool allZero = true;
  // The bound is far above the output, so only the data's own end stops this run. The sink keeps
  // totals and not the bytes, and its true asks for more.
  ASSERT_TRUE(InflateTo(data, 1ull << 30, [&](const char* bytes, std::size_t n) {
    total += n, largest = std::max<std::uint64_t>(largest, n), ++pieces;
    for (std::size_t i = 0; i < n; ++i) allZero = allZero && bytes[i] == 0;
    return true;
  }));
  // 1 + 258 * 32768 is 8,454,145 bytes, the literal and all its copies.
  EXPECT_EQ(total, 1 + 258 * copies);
  EXPECT_TRUE(allZero);
  EXPECT_GT(pieces, 4u);
  // A piece may exceed a megabyte by the 32768-byte window that later copies refer to and by one
  // longest match of 258.
  EXPECT_LE(largest, (1u << 20) + 32768 + 258);  // a megabyte or so at a time
  // A sink that wants no more stops it.
  int calls = 0;
  // The sink counts the call and then answers false. InflateTo must report failure and not call it
  // again, hence exactly one call.
  EXPECT_FALSE(
      InflateTo(data, 1ull << 30, [&](const char*, std::size_t) { return ++calls, false; }));
  EXPECT_EQ(calls, 1);
  // And no more than the bound is ever made.
  EXPECT_FALSE(InflateTo(data, 1000, [&](const char*, std::size_t) { return true; }));
}

TEST(Inflate, EveryBlockType) {
  // A stored block: the header byte 0x01 marks the last block of type 0, then come the length 5
  // and its complement 0xFFFA, both low byte first. The size is given explicitly because the
  // length holds a zero byte, which would otherwise end the string.
  const std::string stored(
      "\x01\x05\x00\xfa\xff"
      "hello",
      10);
  EXPECT_EQ(Inflate(stored, 100), "hello");
  const std::string fixed("\xcb\x48\xcd\xc9\xc9\x57\xc8\x40\x27\x01", 10);
  EXPECT_EQ(Inflate(fixed, 100), "hello hello hello hello");
  const std::string dynamic(reinterpret_cast<const char*>(kDynamicDeflate), sizeof kDynamicDeflate);
  EXPECT_EQ(Inflate(dynamic, 1 << 20), DynamicText());
}

TEST(Inflate, RefusesWhatIsMalformedOrTooLarge) {
  const std::string dynamic(reinterpret_cast<const char*>(kDynamicDeflate), sizeof kDynamicDeflate);
  EXPECT_FALSE(Inflate(dynamic, 100));                     // beyond the limit
  EXPECT_FALSE(Inflate(dynamic.substr(0, 100), 1 << 20));  // cut short
  // The same stored block with its complement zeroed; the five data bytes are all there, so only
  // the mismatch can cause the refusal.
  EXPECT_FALSE(Inflate(std::string("\x01\x05\x00\x00\x00"
                                   "hello",
                                   10),
                       100));                          // length and check disagree
  // 0x07 has the last-block bit and both type bits set, and type 3 is reserved.
  EXPECT_FALSE(Inflate(std::string("\x07", 1), 100));  // block type 3
}

TEST(Crc32, TheStandardCheckValue) { EXPECT_EQ(Crc32("123456789"), 0xCBF43926u); }

// A zip of the given entries: (name, method, data as stored, uncompressed bytes).
struct Entry {
  // `data` goes into the zip as it is, while `plain` only supplies the checksum and the
  // uncompressed size. For method 0 both must be equal, and for method 8 `data` must inflate to
  // `plain`, or the reader will rightly refuse the entry.
  std::string name;
  int method;
  std::string data, plain;
};

// Writes the low `width` bytes of the value, lowest first, the order of all numbers in a zip.
void Put(std::string& out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Zip(const std::vector<Entry>& entries) {
  std::string zip, directory;
  for (const Entry& e : entries) {
    // Taken before the entry's header is written, because the directory record must point to the
    // start of that header.
    const std::size_t local = zip.size();
    Put(zip, 0x04034b50, 4), Put(zip, 20, 2), Put(zip, 0, 2), Put(zip, e.method, 2), Put(zip, 0, 4);
    Put(zip, Crc32(e.plain), 4), Put(zip, e.data.size(), 4), Put(zip, e.plain.size(), 4);
    Put(zip, e.name.size(), 2), Put(zip, 0, 2);
    zip += e.name + e.data;
    // The directory repeats method, checksum and sizes from the local header, so the two must be
    // changed together.
    Put(directory, 0x02014b50, 4), Put(directory, 20, 2), Put(directory, 20, 2),
        Put(directory, 0, 2);
    Put(directory, e.method, 2), Put(directory, 0, 4), Put(directory, Crc32(e.plain), 4);
    Put(directory, e.data.size(), 4), Put(directory, e.plain.size(), 4),
        Put(directory, e.name.size(), 2);
    // Extra field length, comment length, disk number and both attribute fields, all empty. The
    // entry's offset has to follow directly after them.
    Put(directory, 0, 2), Put(directory, 0, 2), Put(directory, 0, 2), Put(directory, 0, 2),
        Put(directory, 0, 4);
    Put(directory, local, 4);
    directory += e.name;
  }
  // The directory starts where the last entry ends; its offset goes into the end record, by which
  // a reader finds it.
  const std::size_t at = zip.size();
  zip += directory;
  Put(zip, 0x06054b50, 4), Put(zip, 0, 2), Put(zip, 0, 2), Put(zip, entries.size(), 2),
      Put(zip, entries.size(), 2);
  Put(zip, directory.size(), 4), Put(zip, at, 4), Put(zip, 0, 2);
  return zip;
}

// The returned reader holds a reference, so `bytes` must outlive it, and later changes to the
// string are seen by it. A range that goes past the end is refused whole, with nothing copied.
ReadAt Reader(const std::string& bytes) {
  return [&bytes](std::uint64_t offset, void* out, std::size_t n) {
    if (offset + n > bytes.size()) return false;
    std::memcpy(out, bytes.data() + offset, n);
    return true;
  };
}

TEST(Packages, EditionsAndTheirBytes) {
  const std::string dynamic(reinterpret_cast<const char*>(kDynamicDeflate), sizeof kDynamicDeflate);
  // Two proper editions, one deflated and one stored, then three entries that are none: a folder
  // named "..", a file one level too deep, and a file outside "Build Resources". All five still
  // count as entries.
  const std::string zip = Zip({{"P/Build Resources/Linux x86-64/p.so", 8, dynamic, DynamicText()},
                               {"P/Build Resources/Windows/p.dll", 0, "MZ pretend", "MZ pretend"},
                               {"P/Build Resources/../evil.so", 0, "x", "x"},
                               {"P/Build Resources/Linux ARM/sub/p.so", 0, "x", "x"},
                               {"P/IDE Resources/Help/index.html", 0, "<p>", "<p>"}});
  std::string problem;
  const Package package = ReadPackage(Reader(zip), zip.size(), problem);
  ASSERT_EQ(problem, "");
  ASSERT_EQ(package.entries.size(), 5u);
  ASSERT_EQ(package.editions.size(), 2u);  // no name leaves its folder, no deeper file counts
  EXPECT_EQ(package.editions[0].folder, "Linux x86-64");
  EXPECT_EQ(package.editions[0].file, "p.so");
  EXPECT_EQ(package.editions[1].folder, "Windows");
  EXPECT_EQ(EntryBytes(Reader(zip), zip.size(), package.entries[0], 1 << 20, problem),
            DynamicText());
  EXPECT_EQ(problem, "");
  EXPECT_EQ(EntryBytes(Reader(zip), zip.size(), package.entries[1], 1 << 20, problem),
            "MZ pretend");
  // The entry inflates to 1,156 bytes, more than the 1000 allowed here. Only the problem text is
  // of interest, so the result is dropped.
  EntryBytes(Reader(zip), zip.size(), package.entries[0], 1000, problem);
  EXPECT_NE(problem.find("larger than any plugin could be (at most 1000)"), std::string::npos)
      << problem;
}

TEST(Packages, ADamagedOneSaysHow) {
  std::string zip = Zip({{"P/Build Resources/Windows/p.dll", 0, "MZ pretend", "MZ pretend"}});
  std::string problem;
  const Package package = ReadPackage(Reader(zip), zip.size(), problem);
  ASSERT_EQ(problem, "");
  // Changed after the directory was read, and without changing any size, so the checksum is the
  // one thing left that can tell.
  zip[zip.find("MZ pretend")] = 'X';
  EntryBytes(Reader(zip), zip.size(), package.entries[0], 1 << 20, problem);
  EXPECT_NE(problem.find("does not match its checksum"), std::string::npos) << problem;
  // The end record is 22 bytes long without a comment, so cutting 30 removes it completely, along
  // with the tail of the directory.
  const std::string cut = zip.substr(0, zip.size() - 30);
  ReadPackage(Reader(cut), cut.size(), problem);
  EXPECT_NE(problem.find("not a zip package"), std::string::npos) << problem;
}

}  // namespace
}  // namespace inspector
