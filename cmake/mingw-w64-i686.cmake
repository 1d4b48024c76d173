# Windows 32-bit x86 tests and tools (MinGW-w64, POSIX threads), run under
# 32-bit Wine.
set(MINGW_ARCH i686)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
