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
  return hostsim::PeekTextWith(address, most, [this](const char* at) {
    return readable(reinterpret_cast<std::uintptr_t>(at));
  });
}

}  // namespace inspector
