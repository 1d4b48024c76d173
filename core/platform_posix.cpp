/*
 * Implements the seam with plain C library calls: lines go to standard error, and blocks and texts
 * both come from the malloc family.
 */
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "core/platform.h"

namespace nstext::platform {

void WriteLine(char* line, std::size_t length) {
  line[length] = '\n';
  ssize_t ignored = write(STDERR_FILENO, line, length + 1);
  (void)ignored;
  line[length] = '\0';
}

bool ReadEnvironment(const char* name, char* buffer, std::size_t size) {
  const char* value = std::getenv(name);
  if (!value) return false;
  std::size_t n = std::strlen(value);
  // n leaves out the terminating zero, so a 7-character value needs a size of 8; with 7 it is
  // refused and the buffer stays untouched.
  if (n >= size) return false;
  std::memcpy(buffer, value, n + 1);
  return true;
}

void* AllocZeroed(std::size_t size) { return std::calloc(1, size); }
void FreeBlock(void* block) { std::free(block); }

char* AllocateText(std::size_t size) { return static_cast<char*>(std::malloc(size)); }
void FreeText(void* text) { std::free(text); }

}  // namespace nstext::platform
