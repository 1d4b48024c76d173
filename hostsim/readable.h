// Reading what a plugin hands the host without trusting it: a record's
// pointers may point anywhere, and the host must check them before it
// follows one, never fault on them.
#pragma once

#include <cstddef>

namespace hostsim {

// Whether `size` bytes at `address` can be read in this process; false for
// null. Never faults.
bool Readable(const void* address, std::size_t size);

// Whether the zero-terminated text at `text` can be read to its terminator
// within `most` bytes; false for null.
bool ReadableText(const char* text, std::size_t most = 1u << 16);

}  // namespace hostsim
