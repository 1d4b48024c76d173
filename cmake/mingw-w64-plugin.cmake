# The shipped DLL: MinGW-w64 with Win32 threads, whose C++ runtime needs no
# winpthread library (about 120 KB less in the statically linked DLL).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-win32)
