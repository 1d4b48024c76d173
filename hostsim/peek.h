// Reading a plugin's memory without trusting it: a record's pointers and the
// texts a plugin hands over may point anywhere, and reading them must never
// fault the reader (the host's journal, the inspector's records).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace hostsim {

// Copies `size` bytes at `address` of this process into `out`; false (and
// nothing faults) where any of them cannot be read.
bool Peek(const void* address, void* out, std::size_t size);

template <class T>
bool PeekAt(const T* address, T& out) {
  return address && Peek(address, &out, sizeof out);
}

// The zero-terminated text at `address`, at most `most` bytes of it; empty
// optional for a null pointer; `readable` false where its bytes cannot be
// read (the text then holds what could be).
struct PeekedText {
  std::optional<std::string> text;
  bool readable = true;
};
PeekedText PeekText(const char* address, std::size_t most = 1u << 16);

// How many times this process has asked the system whether memory can be
// read (a round trip through the pipe, a VirtualQuery), for tests of how
// often a reader does.
std::size_t PeekRoundTrips();

}  // namespace hostsim
