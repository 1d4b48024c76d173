#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "core/platform.h"

namespace nstext::platform {

void WriteLine(char* line, std::size_t) { OutputDebugStringA(line); }

bool ReadEnvironment(const char* name, char* buffer, std::size_t size) {
  SetLastError(ERROR_SUCCESS);
  DWORD n = GetEnvironmentVariableA(name, buffer, static_cast<DWORD>(size));
  if (n == 0) {
    // Absent, or present and empty: both leave an empty text.
    if (size > 0) buffer[0] = '\0';
    return GetLastError() != ERROR_ENVVAR_NOT_FOUND;
  }
  return n < size;
}

void* AllocZeroed(std::size_t size) { return GlobalAlloc(GPTR, size); }
void FreeBlock(void* block) {
  if (block) GlobalFree(block);
}

char* AllocateText(std::size_t size) { return static_cast<char*>(std::malloc(size)); }
void FreeText(void* text) { std::free(text); }

}  // namespace nstext::platform
