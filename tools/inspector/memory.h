// Reading the plugin's memory without trusting it: a record's pointers may
// point anywhere, and reading them must never fault the reader. The same
// fault-free peek as the simulated host's own journal reads texts with,
// and a reader over it that asks the system once per page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>

#include "hostsim/peek.h"

namespace inspector {

using hostsim::Peek;
using hostsim::PeekAt;
using hostsim::PeekedText;
using hostsim::PeekRoundTrips;
using hostsim::PeekText;

// Reads the plugin's memory in blocks: each page is asked of the system
// once (whether it can be read), then copied as it is, so that an array of
// records or a run of texts costs a few asks, not two system calls per
// item. The plugin does not run while one Memory reads (the records are
// read between its calls), so a page found readable stays so.
class Memory {
 public:
  // Copies `size` bytes at `address` into `out`; false (nothing faults)
  // where any of them cannot be read.
  bool read(const void* address, void* out, std::size_t size);
  template <class T>
  bool readAt(const T* address, T& out) {
    return address && read(address, &out, sizeof out);
  }
  // The zero-terminated text at `address`, as PeekText reads it.
  PeekedText text(const char* address, std::size_t most = 1u << 16);

 private:
  static constexpr std::uintptr_t kPage = 4096;  // no system protects less
  // Whether the page holding `at` can be read, asking the system about `at`
  // itself (a byte the caller reads anyway: never one beside what it asked
  // for, which a sanitizer would take for an overflow).
  bool readable(std::uintptr_t at);
  std::set<std::uintptr_t> readable_, unreadable_;
};

}  // namespace inspector
