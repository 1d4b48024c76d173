#include "hostsim/readable.h"

#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hostsim {

#if defined(_WIN32)

// Every region the bytes lie in is committed, readable and no guard page,
// as the process's own address space answers (also under Wine).
bool Readable(const void* address, std::size_t size) {
  if (!address) return false;
  constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  const auto* from = static_cast<const char*>(address);
  const char* const end = from + size;
  if (end < from) return false;
  for (const char* at = from; at < end;) {
    MEMORY_BASIC_INFORMATION region;
    if (VirtualQuery(at, &region, sizeof region) != sizeof region) return false;
    if (region.State != MEM_COMMIT || !(region.Protect & kReadable) || (region.Protect & PAGE_GUARD)) return false;
    at = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
  }
  return true;
}

#else

// The kernel answers EFAULT to a write() from an address it cannot read, so
// one byte of each page passes through a pipe of the host's own (a page is
// readable whole or not at all).
bool Readable(const void* address, std::size_t size) {
  if (!address) return false;
  static int ends[2] = {-1, -1};
  if (ends[0] < 0 && pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  constexpr std::uintptr_t kPage = 4096;
  const auto first = reinterpret_cast<std::uintptr_t>(address);
  if (size == 0) size = 1;
  const std::uintptr_t last = first + size - 1;
  if (last < first) return false;
  for (std::uintptr_t page = first & ~(kPage - 1); page <= last; page += kPage) {
    const std::uintptr_t at = page < first ? first : page;
    ssize_t wrote;
    do wrote = write(ends[1], reinterpret_cast<const void*>(at), 1);
    while (wrote < 0 && errno == EINTR);
    if (wrote != 1) return false;
    char byte;
    while (read(ends[0], &byte, 1) < 0 && errno == EINTR) {
    }
    if (page + kPage < page) break;  // the top of the address space
  }
  return true;
}

#endif

bool ReadableText(const char* text, std::size_t most) {
  if (!text) return false;
  constexpr std::size_t kPage = 4096;
  std::size_t seen = 0;
  while (seen < most) {
    const char* at = text + seen;
    std::size_t room = kPage - reinterpret_cast<std::uintptr_t>(at) % kPage;
    if (!Readable(at, 1)) return false;
    if (std::memchr(at, 0, room)) return true;
    seen += room;
  }
  return false;
}

}  // namespace hostsim
