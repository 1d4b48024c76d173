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

#if defined(_LIBCPP_VERSION)
// The C++ runtime of this edition (libc++abi, linked in statically) keeps the
// state of its exceptions in a fiber-local slot whose cleanup callback lives
// in this DLL; it makes the slot the first time an exception is thrown and
// never frees it. Unloaded after that, the DLL would leave the callback
// pointing into freed memory, to be called when the thread that threw ends
// (or the process exits), and the process would crash there. So the library
// pins itself when it is loaded: FreeLibrary then leaves it in place, as a
// host that never unloads its plugins does anyway. Never fails the load (a
// failed pin only leaves the risk).
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    HMODULE self;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(&DllMain), &self);
  }
  return TRUE;
}
#endif
