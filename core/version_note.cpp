// Linked into the shipped Linux editions only: the plugin's version as an ELF
// note (owner "NSText", type 1, the version text), which stays in the
// stripped binary, where a reader of the file (the inspector) finds it
// without loading it. NSTEXT_VERSION comes from VERSION, through CMake.
#include <cstdint>

namespace {

constexpr char kVersion[] = NSTEXT_VERSION;

struct VersionNote {
  std::uint32_t nameSize = sizeof "NSText";
  std::uint32_t descriptionSize = sizeof kVersion;
  std::uint32_t type = 1;
  char name[8] = "NSText";  // padded to 4 bytes
  char description[(sizeof kVersion + 3) / 4 * 4] = {};
};

constexpr VersionNote MakeNote() {
  VersionNote note;
  for (std::uint32_t i = 0; i < sizeof kVersion; ++i) note.description[i] = kVersion[i];
  return note;
}

[[gnu::used, gnu::retain, gnu::section(".note.nstext.version"),
  gnu::aligned(4)]] const VersionNote kVersionNote = MakeNote();

}  // namespace
