/*
 * Tells what a path names, creates directories and builds names for scratch files, with one body
 * for Windows and one for POSIX calls. Both forms of MakeDirectories end by asking KindOf whether
 * a directory now stands there. ScratchPath only composes a name and creates nothing.
 */
#include "tools/inspector/files.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace inspector {

#if defined(_WIN32)

PathKind KindOf(const std::string& path, std::string* problem) {
  std::string native = path;
  if (!native.empty() && native[0] == '/') native = "Z:" + native;  // a Unix path under Wine
  std::error_code error;
  const auto status = std::filesystem::status(native, error);
  // Tested before `error`, which may be set for a missing path too; the other order would report
  // it as kOther.
  if (status.type() == std::filesystem::file_type::not_found) return PathKind::kMissing;
  if (error) {
    if (problem) *problem = error.message();
    return PathKind::kOther;
  }
  if (std::filesystem::is_directory(status)) return PathKind::kDirectory;
  if (std::filesystem::is_regular_file(status)) return PathKind::kRegular;
  return PathKind::kOther;
}

bool MakeDirectories(const std::string& path, std::string& problem) {
  std::string native = path;
  if (!native.empty() && native[0] == '/') native = "Z:" + native;
  std::error_code error;
  std::filesystem::create_directories(native, error);
  if (KindOf(path) == PathKind::kDirectory) return true;
  problem = error ? error.message() : "not a directory";
  return false;
}

#else

PathKind KindOf(const std::string& path, std::string* problem) {
  // O_PATH opens nothing for reading: no FIFO or device is touched.
  const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means that a parent is no directory, as in "/etc/passwd/x", so nothing can be there
    // either.
    if (errno == ENOENT || errno == ENOTDIR) return PathKind::kMissing;
    if (problem) *problem = std::strerror(errno);
    return PathKind::kOther;
  }
  struct stat st {};
  const bool known = fstat(fd, &st) == 0;
  ::close(fd);
  if (!known) {
    if (problem) *problem = "cannot be examined";
    return PathKind::kOther;
  }
  return S_ISDIR(st.st_mode)   ? PathKind::kDirectory
         : S_ISREG(st.st_mode) ? PathKind::kRegular
                               : PathKind::kOther;
}

bool MakeDirectories(const std::string& path, std::string& problem) {
  // Starts at 1 so that a leading slash gives no empty prefix: "/a/b" makes "/a", then "/a/b".
  for (std::size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != '/') continue;
    const std::string prefix = path.substr(0, at);
    // A failure on a parent is passed over, since it may exist where mkdir is refused; if it is
    // really missing, the last mkdir fails and gives the reason.
    if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST && at == path.size()) {
      problem = std::strerror(errno);
      return false;
    }
  }
  // EEXIST also comes from a plain file of that name, so the kind is checked.
  if (KindOf(path, &problem) == PathKind::kDirectory) return true;
  if (problem.empty()) problem = "not a directory";
  return false;
}

#endif

std::string ScratchPath(const std::string& stem) {
  static std::atomic<int> counter{0};
#if defined(_WIN32)
  const unsigned long pid = GetCurrentProcessId();
#else
  const unsigned long pid = static_cast<unsigned long>(getpid());
#endif
  return (std::filesystem::temp_directory_path() /
          (stem + "-" + std::to_string(pid) + "-" + std::to_string(counter++)))
      .string();
}

}  // namespace inspector
