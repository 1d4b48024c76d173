// The platform seam: the only things that differ between the Windows and the
// Linux edition. One source file per system implements it.
#pragma once

#include <cstddef>

#if defined(_WIN32)
#define NSTEXT_EXPORT extern "C" __declspec(dllexport)
#else
#define NSTEXT_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace nstext::platform {

// Hands one whole line to the debug channel. `line[length]` is its
// terminating zero and may be overwritten: the Linux edition turns it into
// the "\n" of a single write to standard error; Windows passes the text to
// OutputDebugStringA without terminator.
void WriteLine(char* line, std::size_t length);

// Copies the environment variable `name` into `buffer` (zero-terminated).
// False when it is absent or does not fit.
bool ReadEnvironment(const char* name, char* buffer, std::size_t size);

// Fixed, zero-filled block (GlobalAlloc(0x40) / calloc); null on failure.
void* AllocZeroed(std::size_t size);
void FreeBlock(void* block);

// Room for a text of `size` characters, terminating zero included, on the
// runtime library's heap (malloc), not filled; null on failure. Released
// with FreeText.
char* AllocateText(std::size_t size);
void FreeText(void* text);

}  // namespace nstext::platform
