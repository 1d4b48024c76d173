// What a file given as a plugin is, read from its headers before anything
// loads it: a regular file, opened without blocking; an ELF or PE library
// (or a zip package) whose headers and loadable segments lie inside the
// file; the architecture it is built for; the libraries it links.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace inspector {

// The little-endian number in the `bytes` bytes at `p` (at most 8).
std::uint64_t Little(const unsigned char* p, int bytes);

// Reads `size` bytes at `offset` into `out`; false when the file ends first.
using ReadAt = std::function<bool(std::uint64_t offset, void* out, std::size_t size)>;

struct BinaryFacts {
  enum Kind { kOther, kElf, kPe, kZip } kind = kOther;
  std::string machine;              // "x86-64", "x86", "ARM", "AArch64"; "" unknown
  std::uint32_t machineCode = 0;    // the header's machine field
  std::uint64_t size = 0;           // of the file
  std::vector<std::string> needed;  // ELF: the libraries it links (DT_NEEDED)
  // What the file says of its own version, in the file's order: an ELF
  // version note (NT_VERSION, owner other than "GNU") as {"version note
  // OWNER", text}; a PE version resource's strings as {key, value}
  // (FileVersion, ProductVersion, ProductName, FileDescription,
  // LegalCopyright, ...). Empty when it says nothing.
  std::vector<std::pair<std::string, std::string>> versionInfo;
};

// The version a file states: its version note's text, else its version
// resource's ProductVersion, else its FileVersion; "" when none.
std::string StatedVersion(const BinaryFacts& facts);

// The facts of a file's bytes, or in `problem` why it cannot be a plugin
// library: truncated headers or segments, an unknown or big-endian
// machine, no shared library. `problem` is one phrase without the path
// ("a truncated library: ..."); empty when the file may be loaded.
// `self` is the system this inspector runs on ("ELF" or "PE"), which
// decides the message for a library of the other system.
struct BinaryCheck {
  BinaryFacts facts;
  std::string problem;
};
BinaryCheck CheckBinary(const ReadAt& read, std::uint64_t size);

// A file opened for reading: only a regular file, opened without blocking
// (a FIFO or a device is refused unopened where the system says so, and
// never waited on). `read` keeps the file open while it lives; `problem`
// says why there is none ("no such file", "not a regular file", ...).
struct OpenFile {
  ReadAt read;
  std::uint64_t size = 0;
  std::string problem;
};
OpenFile OpenForReading(const std::string& path);

// The first `most` bytes of the file at `path`; empty when it cannot be read.
std::string ReadWhole(const std::string& path, std::uint64_t most = 64u << 20);

// CheckBinary for the file at `path`, opened by OpenForReading.
BinaryCheck CheckFile(const std::string& path);

// The architecture this inspector is built for ("x86-64", "x86", "ARM",
// "AArch64"): the only one whose plugins it can load.
const char* ThisMachine();

// The architecture of an ELF e_machine or a PE Machine value, or "".
const char* ElfMachineName(std::uint32_t machine);
const char* PeMachineName(std::uint32_t machine);

// The message for a library for another architecture than this one's, or
// "" when it is for this one.
std::string MachineMismatch(const std::string& machine);

// The first of `needed` that is a GUI toolkit (GTK, GDK, Qt widgets, X11,
// wxWidgets), or "".
std::string GuiToolkit(const std::vector<std::string>& needed);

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
