# Linux X86: 32-bit x86; runs natively over Debian's i386 C library.
set(NSTEXT_TRIPLE i686-linux-gnu)
set(NSTEXT_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
