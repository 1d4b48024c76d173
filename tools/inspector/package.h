// Reading a .xojo_plugin package: a zip whose entries
// "<Plugin>/Build Resources/<edition folder>/<file>" are the editions of a
// plugin, one per host build target. Entries stored or deflated; nothing is
// trusted: sizes are checked against the file and a limit, names may not
// leave the folder they are written to.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/inspector/binary.h"

namespace inspector {

struct PackageEntry {
  std::string name;          // as in the zip
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint64_t compressedSize = 0, size = 0;
  std::uint32_t crc = 0;
  std::uint64_t localHeader = 0;  // offset of its local header
};

struct Edition {
  std::string folder;  // "Linux x86-64", "Windows", ...
  std::string file;    // the library's file name: "NSText.so"
  std::size_t entry;   // index in the package's entries
};

struct Package {
  std::vector<PackageEntry> entries;
  std::vector<Edition> editions;  // in the order of the zip
};

// Reads the central directory. `problem` says why the bytes are not a zip
// (empty when they are).
Package ReadPackage(const ReadAt& read, std::uint64_t size, std::string& problem);

// Takes each piece of inflated bytes as it comes; false: no more wanted.
using InflateSink = std::function<bool(const char* bytes, std::size_t n)>;

// The largest edition a package may hold: larger than any plugin could be.
inline constexpr std::uint64_t kMostEditionBytes = 512ull << 20;

// An entry's bytes, inflated where deflated, handed to `sink` piece by
// piece as they are inflated (never held whole), and checked against its
// CRC-32 and size at the end. An entry whose size (or compressed size) is
// above `mostBytes` is refused before any of it is read. False with
// `problem` set when they cannot be had; false with `problem` empty when
// the sink stopped it.
bool EntryTo(const ReadAt& read, std::uint64_t size, const PackageEntry& entry,
             std::uint64_t mostBytes, const InflateSink& sink, std::string& problem);

// The same, gathered: empty with `problem` set when they cannot be had.
std::string EntryBytes(const ReadAt& read, std::uint64_t size, const PackageEntry& entry,
                       std::uint64_t mostBytes, std::string& problem);

// The raw DEFLATE data inflated, at most `mostBytes`, to a sink as it
// comes, or gathered; false or nullopt when it is malformed or larger.
bool InflateTo(const std::string& data, std::uint64_t mostBytes, const InflateSink& sink);
std::optional<std::string> Inflate(const std::string& data, std::uint64_t mostBytes);

std::uint32_t Crc32(const std::string& bytes);
std::uint32_t Crc32Update(std::uint32_t crc, const char* bytes, std::size_t n);

// The edition folder of the host's for a library of this system ("ELF" or
// "PE") and machine: "Linux x86-64", "Windows", "Windows arm64", ...; "" for
// a pair the host does not build.
std::string EditionFolder(bool windows, const std::string& machine);

}  // namespace inspector
