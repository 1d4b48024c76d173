#include "tools/inspector/memory.h"

#include <cstring>

namespace inspector {

bool Memory::readable(std::uintptr_t at) {
  const std::uintptr_t page = at - at % kPage;
  if (readable_.count(page)) return true;
  if (unreadable_.count(page)) return false;
  char byte;
  const bool ok = at != 0 && Peek(reinterpret_cast<const void*>(at), &byte, 1);
  (ok ? readable_ : unreadable_).insert(page);
  return ok;
}

bool Memory::read(const void* address, void* out, std::size_t size) {
  if (!address) return false;
  const auto from = reinterpret_cast<std::uintptr_t>(address);
  if (size == 0) return true;
  if (from + size < from) return false;
  // The first byte, then the first byte of each further page.
  for (std::uintptr_t at = from; at < from + size; at = at - at % kPage + kPage)
    if (!readable(at)) return false;
  std::memcpy(out, address, size);
  return true;
}

PeekedText Memory::text(const char* address, std::size_t most) {
  PeekedText peeked;
  if (!address) return peeked;
  std::string text;
  while (text.size() < most) {
    const char* at = address + text.size();
    const auto where = reinterpret_cast<std::uintptr_t>(at);
    std::size_t room = kPage - where % kPage;
    if (room > most - text.size()) room = most - text.size();
    if (!readable(where)) {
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

}  // namespace inspector
