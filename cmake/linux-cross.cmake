# Cross-build for another Linux architecture with Debian's cross compilers.
# Included by linux-x86.cmake, linux-arm.cmake and linux-arm64.cmake, which
# set NSTEXT_TRIPLE and NSTEXT_PROCESSOR. Programs of an architecture the
# machine cannot run go through QEMU user mode over the cross sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${NSTEXT_PROCESSOR})
set(CMAKE_C_COMPILER ${NSTEXT_TRIPLE}-gcc-12)
set(CMAKE_CXX_COMPILER ${NSTEXT_TRIPLE}-g++-12)
set(CMAKE_FIND_ROOT_PATH /usr/${NSTEXT_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
if(NSTEXT_PROCESSOR STREQUAL "arm")
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/${NSTEXT_TRIPLE})
elseif(NSTEXT_PROCESSOR STREQUAL "aarch64")
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${NSTEXT_TRIPLE})
endif()
