// Reading a plugin's memory without trusting it: a record's pointers and the
// texts a plugin hands over may point anywhere, and reading them must never
// fault the reader (the host's journal, the inspector's records).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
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

// PeekText's walk with a check of the caller's own of whether the page that
// holds an address can be read (a reader that remembers its pages): a page
// at a time, for once one of its bytes can be read, the whole page can, and
// the text is read up to its terminator and no further.
template <class Readable>
PeekedText PeekTextWith(const char* address, std::size_t most, Readable&& readable) {
  PeekedText peeked;
  if (!address) return peeked;
  constexpr std::size_t kPage = 4096;
  std::string text;
  while (text.size() < most) {
    const char* at = address + text.size();
    std::size_t room = kPage - reinterpret_cast<std::uintptr_t>(at) % kPage;
    if (room > most - text.size()) room = most - text.size();
    if (!readable(at)) {
      peeked.readable = false;
      break;
    }
    const std::size_t n = strnlen(at, room);
    text.append(at, n);
    if (n < room) break;  // the terminator
  }
  peeked.text = text;
  return peeked;
}

// How many times this process has asked the system whether memory can be
// read (a round trip through the pipe, a VirtualQuery), for tests of how
// often a reader does.
std::size_t PeekRoundTrips();

}  // namespace hostsim
