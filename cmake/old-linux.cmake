# The black-box suite of a Linux edition on an older system: built by Zig
# (clang with its own libc++ linked in) against the glibc floor of the
# editions, so that it needs no newer C library and no C++ runtime of the
# system, and run inside a Debian root of that system (scripts/roots.sh;
# QEMU user mode inside the root for the ARM editions).
#
# Needs NSTEXT_OLD_ARCH, the Debian architecture of the edition (amd64,
# i386, armhf or arm64; the preset sets it). Makes the root when the cache
# has none; stops with the script's message when Zig or the root cannot be
# had.
set(NSTEXT_OLD_SUITE bullseye)
set(NSTEXT_OLD_GLIBC 2.31)
# Debian architecture, Zig's target, CMake's processor.
set(NSTEXT_OLD_ARCHES
  "amd64 x86_64-linux-gnu x86_64"
  "i386 x86-linux-gnu i686"
  "armhf arm-linux-gnueabihf arm"
  "arm64 aarch64-linux-gnu aarch64")
# The glibc floor of the edition under test, as editions.txt gives it.
# try_compile projects read this file again; they are handed the
# architecture and the floor.
if(NOT NSTEXT_GLIBC_FLOOR)
  get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
  file(RELATIVE_PATH binary ${source_dir} ${NSTEXT_PLUGIN_UNDER_TEST})
  set(editions ${source_dir}/scripts/editions.sh)
  execute_process(COMMAND ${editions} find binary ${binary} OUTPUT_VARIABLE edition
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${editions} floor ${edition} glibc OUTPUT_VARIABLE NSTEXT_GLIBC_FLOOR
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NSTEXT_OLD_ARCH NSTEXT_GLIBC_FLOOR)

foreach(row ${NSTEXT_OLD_ARCHES})
  string(REPLACE " " ";" row "${row}")
  list(GET row 0 arch)
  if(arch STREQUAL "${NSTEXT_OLD_ARCH}")
    list(GET row 1 NSTEXT_ZIG_TARGET)
    list(GET row 2 CMAKE_SYSTEM_PROCESSOR)
  endif()
endforeach()
if(NOT NSTEXT_ZIG_TARGET)
  message(FATAL_ERROR "NSTEXT_OLD_ARCH is '${NSTEXT_OLD_ARCH}'; expected amd64, i386, armhf or arm64")
endif()

set(CMAKE_SYSTEM_NAME Linux)
set(zig_run ${CMAKE_CURRENT_LIST_DIR}/../scripts/zig-run.sh)
cmake_path(NORMAL_PATH zig_run)
set(CMAKE_C_COMPILER ${zig_run} cc)
set(CMAKE_CXX_COMPILER ${zig_run} c++)
set(CMAKE_C_COMPILER_TARGET ${NSTEXT_ZIG_TARGET}.${NSTEXT_GLIBC_FLOOR})
set(CMAKE_CXX_COMPILER_TARGET ${NSTEXT_ZIG_TARGET}.${NSTEXT_GLIBC_FLOOR})
# Archives with a symbol index for any architecture.
find_program(CMAKE_AR llvm-ar-14 REQUIRED)
find_program(CMAKE_RANLIB llvm-ranlib-14 REQUIRED)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT CMAKE_IN_TRY_COMPILE)
  # Zig first, so that a failed download stops here and not in the compiler check.
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/zig.sh
    OUTPUT_QUIET RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "Zig could not be installed: scripts/zig.sh failed (above)")
  endif()
  execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/roots.sh make ${NSTEXT_OLD_SUITE} ${NSTEXT_OLD_ARCH}
    OUTPUT_VARIABLE NSTEXT_OLD_ROOT OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "no ${NSTEXT_OLD_SUITE} root for ${NSTEXT_OLD_ARCH}: scripts/roots.sh make ${NSTEXT_OLD_SUITE} ${NSTEXT_OLD_ARCH} failed (above)")
  endif()
  # Every test program runs inside the root, with the source tree (and so
  # the shipped binaries under build/) at the same path; a root whose
  # programs cannot run (no QEMU) stops here.
  get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${source_dir}/scripts/roots.sh run ${NSTEXT_OLD_ROOT} --bind ${source_dir} --)
  execute_process(COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} /bin/true RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the ${NSTEXT_OLD_SUITE} root for ${NSTEXT_OLD_ARCH} runs no program: scripts/roots.sh run ${NSTEXT_OLD_ROOT} -- /bin/true failed (above)")
  endif()
endif()
