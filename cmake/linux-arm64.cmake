# Linux arm64: AArch64; runs under qemu-aarch64.
set(NSTEXT_TRIPLE aarch64-linux-gnu)
set(NSTEXT_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
