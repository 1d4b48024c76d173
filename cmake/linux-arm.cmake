# Linux ARM: ARMv7, hard-float (Debian's armhf default); runs under qemu-arm.
set(NSTEXT_TRIPLE arm-linux-gnueabihf)
set(NSTEXT_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
