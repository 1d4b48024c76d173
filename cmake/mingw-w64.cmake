# Windows x86-64 tests and tools (MinGW-w64, POSIX threads), run under Wine.
set(MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
