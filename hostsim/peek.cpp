#include "hostsim/peek.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace hostsim {

namespace {
// Process-wide, not per thread: Windows arm64 under Wine gives the
// simulated host's code no thread-local storage of its own.
std::atomic<std::size_t> gRoundTrips{0};
}  // namespace

std::size_t PeekRoundTrips() { return gRoundTrips.load(); }

#if defined(_WIN32)

// Each region the bytes lie in must be committed and readable (and no guard
// page) before they are copied. The process asks its own address space, as
// every Windows and Wine answers it in the process itself; ReadProcessMemory
// goes through Wine's server, which under a user-mode emulator reads the
// emulator's memory, not the program's.
bool Peek(const void* address, void* out, std::size_t size) {
  if (!address) return false;
  constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  const auto* from = static_cast<const char*>(address);
  const char* const end = from + size;
  if (end < from) return false;
  for (const char* at = from; at < end;) {
    MEMORY_BASIC_INFORMATION region;
    ++gRoundTrips;
    if (VirtualQuery(at, &region, sizeof region) != sizeof region) return false;
    if (region.State != MEM_COMMIT || !(region.Protect & kReadable) ||
        (region.Protect & PAGE_GUARD))
      return false;
    at = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
  }
  std::memcpy(out, address, size);
  return true;
}

#else

// The kernel copies what write() is given and answers EFAULT for an address
// it cannot read, so bytes pass through a pipe of our own without the risk
// of a fault (also under a user-mode emulator, which checks guest addresses
// the same way).
bool Peek(const void* address, void* out, std::size_t size) {
  if (!address) return false;
  thread_local int pipeEnds[2] = {-1, -1};  // each thread's own
  if (pipeEnds[0] < 0 && pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  auto* into = static_cast<char*>(out);
  const auto* from = static_cast<const char*>(address);
  while (size) {
    const std::size_t chunk = size < 4096 ? size : 4096;
    ++gRoundTrips;
    const ssize_t wrote = write(pipeEnds[1], from, chunk);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote != static_cast<ssize_t>(chunk)) {
      char drain[4096];
      while (read(pipeEnds[0], drain, sizeof drain) > 0) {
      }
      return false;
    }
    std::size_t got = 0;
    while (got < chunk) {
      const ssize_t r = read(pipeEnds[0], into + got, chunk - got);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    into += chunk, from += chunk, size -= chunk;
  }
  return true;
}

#endif

PeekedText PeekText(const char* address, std::size_t most) {
  return PeekTextWith(address, most, [](const char* at) {
    char first;
    return Peek(at, &first, 1);
  });
}

}  // namespace hostsim
