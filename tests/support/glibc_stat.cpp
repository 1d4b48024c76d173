// stat, fstat, lstat and fstatat (and their 64-bit-offset forms) for the
// test programs that Zig builds for a glibc older than 2.33, which exports
// none of them: they call the __xstat family with the structure version of
// the architecture, as glibc's own static part did for those systems. Zig
// 0.11 links versions of its own instead, which return -1 without setting
// errno (a missing file then reads as an unknown error, and
// std::filesystem::copy_file to a new file fails with "Operation not
// supported"); being defined here, theirs are never linked.
//
// No system header declares these here: on 32-bit targets the headers
// rename stat to stat64, and both names must be defined.

namespace {
#if defined(__x86_64__)
constexpr int kStatVersion = 1;
#elif defined(__i386__) || defined(__arm__)
constexpr int kStatVersion = 3;
#elif defined(__aarch64__)
constexpr int kStatVersion = 0;
#else
#error "no stat structure version known for this architecture"
#endif
}  // namespace

struct stat;
struct stat64;

extern "C" {
int __xstat(int, const char*, struct stat*);
int __lxstat(int, const char*, struct stat*);
int __fxstat(int, int, struct stat*);
int __fxstatat(int, int, const char*, struct stat*, int);
int __xstat64(int, const char*, struct stat64*);
int __lxstat64(int, const char*, struct stat64*);
int __fxstat64(int, int, struct stat64*);
int __fxstatat64(int, int, const char*, struct stat64*, int);

int stat(const char* path, struct stat* buf) { return __xstat(kStatVersion, path, buf); }
int lstat(const char* path, struct stat* buf) { return __lxstat(kStatVersion, path, buf); }
int fstat(int fd, struct stat* buf) { return __fxstat(kStatVersion, fd, buf); }
int fstatat(int dir, const char* path, struct stat* buf, int flags) {
  return __fxstatat(kStatVersion, dir, path, buf, flags);
}
int stat64(const char* path, struct stat64* buf) { return __xstat64(kStatVersion, path, buf); }
int lstat64(const char* path, struct stat64* buf) { return __lxstat64(kStatVersion, path, buf); }
int fstat64(int fd, struct stat64* buf) { return __fxstat64(kStatVersion, fd, buf); }
int fstatat64(int dir, const char* path, struct stat64* buf, int flags) {
  return __fxstatat64(kStatVersion, dir, path, buf, flags);
}
}
