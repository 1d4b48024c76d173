/*
 * Lists the entries of a zip package, picks out those that are plugin editions, and unpacks single
 * entries with its own DEFLATE decoder. ReadPackage finds the end record, then walks the central
 * directory. EntryTo takes one entry found that way, locates its data through the local header and
 * passes the bytes to a sink while adding up their CRC-32 and size. InflateTo decodes block by
 * block: a BitReader supplies bits, and one Output, shared by all blocks, keeps the window that
 * back-references copy from. A sink may receive bytes before an error shows, so its caller must
 * discard them when the result is false.
 */
#include "tools/inspector/package.h"

#include <array>
#include <cstring>

#include "tools/inspector/edition_folders.h"

namespace inspector {

namespace {

// Signatures as little-endian numbers: 0x04034b50 is the bytes 'P', 'K', 3, 4 in the file.
constexpr std::uint32_t kEndOfDirectory = 0x06054b50, kDirectoryEntry = 0x02014b50,
                        kLocalHeader = 0x04034b50;
constexpr std::size_t kMostEntries = 65535;

// --- inflating (RFC 1951) ---------------------------------------------------------

class BitReader {
 public:
  explicit BitReader(const std::string& data) : data_(data) {}
  // The next `n` bits, least significant first; sets bad() past the end.
  std::uint32_t bits(int n) {
    // Bytes are loaded only while bits are lacking, so after a successful read fewer than 8 remain
    // buffered. bits(0) loads nothing and gives 0, which the tables' zero extra bits rely on.
    while (count_ < n) {
      if (at_ >= data_.size()) {
        // Stays set, so a caller may make several reads and test bad() once before using the
        // values.
        bad_ = true;
        return 0;
      }
      buffer_ |= static_cast<std::uint32_t>(static_cast<unsigned char>(data_[at_++])) << count_;
      count_ += 8;
    }
    const std::uint32_t v = buffer_ & ((1u << n) - 1);
    buffer_ >>= n;
    count_ -= n;
    return v;
  }
  // Drops the rest of the current byte. No whole byte is lost, because at most 7 bits are left
  // over and at_ already points to the next byte.
  void toByte() { buffer_ = 0, count_ = 0; }
  std::size_t at() const { return at_; }
  // Moves whole bytes without touching the bit buffer, so toByte() must come first.
  void skip(std::size_t n) { at_ += n; }
  bool bad() const { return bad_; }
  const std::string& data() const { return data_; }

 private:
  const std::string& data_;
  std::size_t at_ = 0;
  std::uint32_t buffer_ = 0;
  int count_ = 0;
  bool bad_ = false;
};

// A canonical Huffman code: how many codes of each length, and the symbols
// in code order.
struct Code {
  std::array<std::uint16_t, 16> count{};
  std::array<std::uint16_t, 320> symbol{};
};

// False when the lengths over-subscribe the code.
bool Build(Code& code, const std::uint8_t* lengths, int n) {
  // Needed because DynamicBlock builds the same Code twice.
  code.count.fill(0);
  for (int i = 0; i < n; ++i) ++code.count[lengths[i]];
  // Length 0 marks a symbol that is not used, so it must take no code space.
  code.count[0] = 0;
  // Codes still free at each length: doubled per extra bit, less those used. Lengths 1, 2, 2 give
  // 1, then 0, a full code; three codes of length 1 give 2 - 3 = -1 and are refused. An incomplete
  // code passes, and Decode returns -1 for its unassigned patterns.
  int left = 1;
  for (int len = 1; len < 16; ++len) {
    left = (left << 1) - code.count[len];
    if (left < 0) return false;
  }
  // Where each length's symbols start in `symbol`. Lengths 2, 1, 3, 3 for symbols 0 to 3 give
  // offsets 0, 1, 2 for lengths 1, 2, 3, and the order 1, 0, 2, 3.
  std::array<std::uint16_t, 16> offset{};
  for (int len = 1; len < 15; ++len) offset[len + 1] = offset[len] + code.count[len];
  for (int i = 0; i < n; ++i)
    if (lengths[i]) code.symbol[offset[lengths[i]]++] = static_cast<std::uint16_t>(i);
  return true;
}

// Reads a code bit by bit, highest bit first. `first` is the lowest code of the current length and
// `index` the place of its symbol. With lengths 2, 1, 3, 3 and bits 1, 0: the 1 is not below first
// + count = 1, so index becomes 1 and first 2; then value 2 matches and gives symbol[1] = 0.
// Returns -1 when the input ends or no code matches within 15 bits.
int Decode(BitReader& in, const Code& code) {
  int value = 0, first = 0, index = 0;
  for (int len = 1; len < 16; ++len) {
    value |= static_cast<int>(in.bits(1));
    if (in.bad()) return -1;
    const int count = code.count[len];
    if (value - count < first) return code.symbol[index + (value - first)];
    index += count;
    first = (first + count) << 1;
    value <<= 1;
  }
  return -1;
}

// Indexed by length symbol less 257: symbol 265 is index 8, base 11 with one extra bit, so length
// 11 or 12.
constexpr std::uint16_t kLengthBase[29] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                           15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                           67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance symbol 4 is base 5 with one extra bit, so 5 or 6. The farthest is 24577 + 8191 = 32768,
// which is the window Output::flush must keep.
constexpr std::uint16_t kDistanceBase[30] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// What inflating has made: the last 32 KiB and more that back-references
// may reach, the rest handed to the sink a megabyte at a time, so that an
// entry is never held whole.
class Output {
 public:
  explicit Output(const InflateSink& sink) : sink_(sink) {}
  // Counts everything produced, including what was already flushed, so it serves for both the size
  // limit and the reach of back-references.
  std::uint64_t size() const { return total_; }
  void put(char c) {
    recent_ += c;
    ++total_;
  }
  void append(const std::string& bytes, std::size_t from, std::size_t n) {
    recent_.append(bytes, from, n);
    total_ += n;
  }
  // Needs a distance from 1 to the bytes still held. Codes checks it against size(), and flush
  // keeps the last 32768 bytes.
  char back(std::size_t distance) const { return recent_[recent_.size() - distance]; }
  // Hands on what no back-reference can reach any more (everything when
  // `all`); false when the sink wants no more.
  bool flush(bool all = false) {
    constexpr std::size_t kWindow = 32768, kChunk = 1u << 20;
    // Waiting for a whole chunk beyond the window keeps the erase at the front rare: at 1081344
    // bytes, 1048576 go out and 32768 stay.
    if (!all && recent_.size() < kChunk + kWindow) return true;
    const std::size_t n = all ? recent_.size() : recent_.size() - kWindow;
    // With nothing to hand on, the sink is not called, so an empty deflated entry never reaches
    // it.
    if (n && !sink_(recent_.data(), n)) return false;
    recent_.erase(0, n);
    return true;
  }

 private:
  const InflateSink& sink_;
  std::string recent_;
  std::uint64_t total_ = 0;
};

// Decodes one block's symbols up to its end code: below 256 a literal byte, 256 the end, above
// that a length followed by a distance. False means bad data, output beyond `most`, or a sink that
// stopped.
bool Codes(BitReader& in, Output& out, const Code& lengths, const Code& distances,
           std::uint64_t most) {
  while (true) {
    int symbol = Decode(in, lengths);
    if (symbol < 0) return false;
    if (symbol < 256) {
      if (out.size() >= most) return false;
      out.put(static_cast<char>(symbol));
      if (!out.flush()) return false;
      continue;
    }
    if (symbol == 256) return true;
    symbol -= 257;
    // The fixed code also assigns symbols 286 and 287, which have no row in the length tables.
    if (symbol >= 29) return false;
    const std::size_t length = kLengthBase[symbol] + in.bits(kLengthExtra[symbol]);
    const int d = Decode(in, distances);
    if (d < 0 || d >= 30) return false;
    const std::size_t distance = kDistanceBase[d] + in.bits(kDistanceExtra[d]);
    // Tested before copying: a read past the end gave 0 for the extra bits, and a distance beyond
    // the output so far would index before the start of the buffer.
    if (in.bad() || distance > out.size() || out.size() + length > most) return false;
    // One byte at a time, because the source may overlap what is being written: distance 1 and
    // length 5 after "a" add five more "a".
    for (std::size_t i = 0; i < length; ++i) out.put(out.back(distance));
    if (!out.flush()) return false;
  }
}

// The block type whose codes are preset, so they are built once and shared by later calls. The 30
// distance codes of 5 bits leave two patterns unassigned, which Decode refuses.
bool FixedBlock(BitReader& in, Output& out, std::uint64_t most) {
  static const auto codes = [] {
    std::pair<Code, Code> c;
    std::uint8_t lengths[288];
    for (int i = 0; i < 288; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    Build(c.first, lengths, 288);
    std::uint8_t distances[30];
    std::memset(distances, 5, sizeof distances);
    Build(c.second, distances, 30);
    return c;
  }();
  return Codes(in, out, codes.first, codes.second, most);
}

// Reads a block that carries its own codes, in three stages: a small code for code lengths, the
// lengths written with it, then the data itself.
bool DynamicBlock(BitReader& in, Output& out, std::uint64_t most) {
  // The order in which the 3-bit lengths arrive. Those past `ncode` are not sent and stay 0,
  // meaning unused.
  static constexpr std::uint8_t kOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                              11, 4,  12, 3, 13, 2, 14, 1, 15};
  const int nlen = static_cast<int>(in.bits(5)) + 257, ndist = static_cast<int>(in.bits(5)) + 1;
  const int ncode = static_cast<int>(in.bits(4)) + 4;
  // Five bits can give up to 288 and 32; the limits keep nlen + ndist at 316 or less, within
  // `all`.
  if (in.bad() || nlen > 286 || ndist > 30) return false;
  std::uint8_t lengths[320] = {};
  for (int i = 0; i < ncode; ++i) lengths[kOrder[i]] = static_cast<std::uint8_t>(in.bits(3));
  Code lencode, distcode;
  if (in.bad() || !Build(lencode, lengths, 19)) return false;
  std::uint8_t all[320] = {};
  // Literal and distance lengths form one sequence, and a repeat may run from the first into the
  // second, so they are split at nlen only afterwards.
  for (int i = 0; i < nlen + ndist;) {
    const int symbol = Decode(in, lencode);
    if (symbol < 0) return false;
    if (symbol < 16) {
      all[i++] = static_cast<std::uint8_t>(symbol);
      continue;
    }
    // Symbol 16 repeats the previous length 3 to 6 times; 17 gives 3 to 10 zeros and 18 gives 11
    // to 138.
    int repeat = 0;
    std::uint8_t value = 0;
    if (symbol == 16) {
      // There is no previous length to repeat yet.
      if (i == 0) return false;
      value = all[i - 1], repeat = 3 + static_cast<int>(in.bits(2));
    } else if (symbol == 17) {
      repeat = 3 + static_cast<int>(in.bits(3));
    } else {
      repeat = 11 + static_cast<int>(in.bits(7));
    }
    if (in.bad() || i + repeat > nlen + ndist) return false;
    while (repeat--) all[i++] = value;
  }
  if (all[256] == 0) return false;  // no end-of-block code
  // lencode can be reused here, since the lengths it decoded are all in `all` by now.
  if (!Build(lencode, all, nlen) || !Build(distcode, all + nlen, ndist)) return false;
  return Codes(in, out, lencode, distcode, most);
}

// Copies an uncompressed block: from the next byte boundary, a 2-byte length, its complement, then
// the bytes. Length 5 must come with 0xFFFA.
bool StoredBlock(BitReader& in, Output& out, std::uint64_t most) {
  in.toByte();
  const std::string& data = in.data();
  if (in.at() + 4 > data.size()) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(data.data() + in.at());
  const std::size_t length = Little(p, 2), check = Little(p + 2, 2);
  if ((length ^ 0xFFFF) != check || in.at() + 4 + length > data.size() ||
      out.size() + length > most)
    return false;
  out.append(data, in.at() + 4, length);
  in.skip(4 + length);
  return out.flush();
}

// Returns the name unchanged, or "" when it may not be used as a single path component. Backslash
// and colon are refused because Windows gives them meaning in paths. ReadPackage has already cut
// the path at each '/'.
std::string Safe(const std::string& name) {
  for (unsigned char c : name)
    if (c < 0x20 || c == '\\' || c == ':') return "";
  if (name.empty() || name == "." || name == "..") return "";
  return name;
}

}  // namespace

bool InflateTo(const std::string& data, std::uint64_t mostBytes, const InflateSink& sink) {
  BitReader in(data);
  Output out(sink);
  bool last = false;
  // Output lives across the blocks, so a back-reference may reach into an earlier one. Type 3 is
  // refused.
  while (!last) {
    last = in.bits(1);
    const std::uint32_t type = in.bits(2);
    if (in.bad()) return false;
    bool good = type == 0   ? StoredBlock(in, out, mostBytes)
                : type == 1 ? FixedBlock(in, out, mostBytes)
                : type == 2 ? DynamicBlock(in, out, mostBytes)
                            : false;
    if (!good || in.bad()) return false;
  }
  // Hands on the window held back until now. A false from the sink here also makes the result
  // false.
  return out.flush(true);
}

// Gathers the pieces in a string and drops them all if decoding fails partway.
std::optional<std::string> Inflate(const std::string& data, std::uint64_t mostBytes) {
  std::string out;
  if (!InflateTo(data, mostBytes, [&](const char* bytes, std::size_t n) {
        out.append(bytes, n);
        return true;
      }))
    return std::nullopt;
  return out;
}

std::uint32_t Crc32(const std::string& bytes) { return Crc32Update(0, bytes.data(), bytes.size()); }

// Continues a CRC from an earlier result, starting from 0. The inversions at both ends cancel
// between calls, so feeding "ab" then "c" equals feeding "abc", and n = 0 returns `crc` unchanged.
std::uint32_t Crc32Update(std::uint32_t crc, const char* bytes, std::size_t n) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc ^= 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i)
    crc = table[(crc ^ static_cast<unsigned char>(bytes[i])) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// `problem` is written only on failure, so pass it in empty. A package returned with a problem may
// already hold the entries read before it.
Package ReadPackage(const ReadAt& read, std::uint64_t size, std::string& problem) {
  Package package;
  // The end-of-directory record, within the last 64 KB and its own 22 bytes.
  const std::uint64_t span = size < 65557 ? size : 65557;
  std::string tail(static_cast<std::size_t>(span), '\0');
  if (span < 22 || !read(size - span, tail.data(), tail.size()))
    return problem = "not a zip package", package;
  // Searched backwards from the last place where 22 bytes still fit, so the record nearest the end
  // of the file wins.
  std::uint64_t end = std::string::npos;
  for (std::uint64_t i = span - 22 + 1; i-- > 0;)
    if (Little(reinterpret_cast<const unsigned char*>(tail.data() + i), 4) == kEndOfDirectory) {
      end = i;
      break;
    }
  if (end == std::string::npos)
    return problem = "not a zip package (no central directory)", package;
  const auto* e = reinterpret_cast<const unsigned char*>(tail.data() + end);
  const std::uint64_t count = Little(e + 10, 2), directorySize = Little(e + 12, 4),
                      directory = Little(e + 16, 4);
  // All ones in these fields mean that the real value is in a ZIP64 record.
  if (count == 0xFFFF || directory == 0xFFFFFFFF)
    return problem = "a ZIP64 package, which this inspector does not read", package;
  // Both values come from 32-bit fields, so the 64-bit sum cannot wrap. The test also bounds the
  // allocation below by the file's size.
  if (directory + directorySize > size)
    return problem = "a truncated zip package (its directory ends past the file)", package;
  std::string bytes(static_cast<std::size_t>(directorySize), '\0');
  if (!read(directory, bytes.data(), bytes.size()))
    return problem = "a zip package whose directory cannot be read", package;
  std::size_t at = 0;
  for (std::uint64_t i = 0; i < count && i < kMostEntries; ++i) {
    // The extra field and comment of the entry before may have moved `at` past the end; this
    // catches it before the 46 fixed bytes are read.
    if (at + 46 > bytes.size()) return problem = "a zip package with a broken directory", package;
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    if (Little(d, 4) != kDirectoryEntry)
      return problem = "a zip package with a broken directory", package;
    PackageEntry entry;
    entry.method = static_cast<std::uint16_t>(Little(d + 10, 2));
    entry.crc = static_cast<std::uint32_t>(Little(d + 16, 4));
    entry.compressedSize = Little(d + 20, 4);
    entry.size = Little(d + 24, 4);
    // Only the name is checked against the directory's end, since the extra field and comment are
    // skipped unread.
    const std::size_t nameLength = Little(d + 28, 2), extra = Little(d + 30, 2),
                      comment = Little(d + 32, 2);
    entry.localHeader = Little(d + 42, 4);
    if (at + 46 + nameLength > bytes.size())
      return problem = "a zip package with a broken directory", package;
    entry.name = bytes.substr(at + 46, nameLength);
    at += 46 + nameLength + extra + comment;
    // <Plugin>/Build Resources/<folder>/<file>
    const std::string marker = "/Build Resources/";
    const std::size_t m = entry.name.find(marker);
    // The marker must start at the first '/', so just one folder precedes it: "NSText/Build
    // Resources/Windows/a.dll" counts, "x/NSText/Build Resources/Windows/a.dll" does not.
    if (m != std::string::npos && entry.name.find('/') == m) {
      const std::string rest = entry.name.substr(m + marker.size());
      const std::size_t slash = rest.find('/');
      // Exactly one '/' may follow, so files in deeper folders are entries but not editions.
      if (slash != std::string::npos && rest.find('/', slash + 1) == std::string::npos) {
        // A folder's own entry, ending in '/', has an empty file name and drops out here. The
        // index stored is entries.size() because the entry itself is added just after.
        const std::string folder = Safe(rest.substr(0, slash)), file = Safe(rest.substr(slash + 1));
        if (!folder.empty() && !file.empty())
          package.editions.push_back({folder, file, package.entries.size()});
      }
    }
    package.entries.push_back(entry);
  }
  return package;
}

bool EntryTo(const ReadAt& read, std::uint64_t size, const PackageEntry& entry,
             std::uint64_t mostBytes, const InflateSink& sink, std::string& problem) {
  unsigned char local[30];
  if (entry.localHeader + 30 > size || !read(entry.localHeader, local, 30) ||
      Little(local, 4) != kLocalHeader)
    return problem = "its entry " + entry.name + " has no local header", false;
  // Uses the local header's own name and extra lengths, which can differ from those in the
  // directory.
  const std::uint64_t data = entry.localHeader + 30 + Little(local + 26, 2) + Little(local + 28, 2);
  // Refused before anything of it is read, let alone inflated.
  if (entry.size > mostBytes || entry.compressedSize > mostBytes)
    return problem = "its entry " + entry.name + " is " + std::to_string(entry.size) +
                     " bytes, larger than any plugin could be (at most " +
                     std::to_string(mostBytes) + ")",
           false;
  if (data + entry.compressedSize > size)
    return problem = "its entry " + entry.name + " ends past the file", false;
  if (entry.method != 0 && entry.method != 8)
    return problem = "its entry " + entry.name + " is compressed by method " +
                     std::to_string(entry.method) + ", which this inspector does not read",
           false;
  // The compressed bytes are held whole, at most mostBytes of them; only the inflated side goes
  // out in pieces.
  std::string raw(static_cast<std::size_t>(entry.compressedSize), '\0');
  if (!read(data, raw.data(), raw.size()))
    return problem = "its entry " + entry.name + " cannot be read", false;
  std::uint32_t crc = 0;
  std::uint64_t total = 0;
  // Tells a sink that stopped from bad data, as InflateTo returns false for both. `problem` is
  // left alone when the sink stopped.
  bool refused = false;
  const InflateSink counted = [&](const char* bytes, std::size_t n) {
    crc = Crc32Update(crc, bytes, n);
    total += n;
    if (!sink(bytes, n)) return refused = true, false;
    return true;
  };
  // A stored entry goes to the sink in one piece, even when empty. For a deflated one, entry.size
  // is the output limit, so data that inflates to more than declared fails early.
  if (entry.method == 0) {
    if (!counted(raw.data(), raw.size()) && refused) return false;
  } else if (!InflateTo(raw, entry.size, counted)) {
    if (refused) return false;
    return problem = "its entry " + entry.name + " is not valid DEFLATE data", false;
  }
  // Known only at the end, after the sink has had every byte. The size test also catches deflated
  // data that ends short and a stored entry whose two sizes differ.
  if (total != entry.size || crc != entry.crc)
    return problem = "its entry " + entry.name + " does not match its checksum", false;
  return true;
}

// An entry that is really empty also gives "", so `problem` must be looked at to tell it from a
// failure.
std::string EntryBytes(const ReadAt& read, std::uint64_t size, const PackageEntry& entry,
                       std::uint64_t mostBytes, std::string& problem) {
  std::string bytes;
  if (!EntryTo(
          read, size, entry, mostBytes,
          [&](const char* b, std::size_t n) {
            bytes.append(b, n);
            return true;
          },
          problem))
    return "";
  return bytes;
}

// Both the system and the machine must match a row; the first match wins.
std::string EditionFolder(bool windows, const std::string& machine) {
  for (const EditionFolderRow& f : kEditionFolders)
    if (f.windows == windows && machine == f.machine) return f.folder;
  return "";
}

}  // namespace inspector
