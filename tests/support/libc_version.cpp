// Prints the version of the C library this process runs on, and fails
// unless it is EXPECTED: run the way a suite is run, it shows which system
// the suite meets.
//   libc_version EXPECTED
#include <gnu/libc-version.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const char* version = gnu_get_libc_version();
  std::printf("C library %s\n", version);
  if (argc != 2) {
    std::fprintf(stderr, "usage: libc_version EXPECTED\n");
    return 2;
  }
  if (std::strcmp(version, argv[1]) != 0) {
    std::fprintf(stderr, "expected the C library %s\n", argv[1]);
    return 1;
  }
  return 0;
}
