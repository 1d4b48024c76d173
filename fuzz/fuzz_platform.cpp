// The platform seam for fuzzing: lines are checked and dropped (a line must
// fit the line buffer and end where its length says), and every block and
// text the plugin allocates is kept in a list and freed after each input,
// so that the modules the plugin keeps for good do not count as leaks.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/log.h"
#include "core/platform.h"
#include "fuzz/fuzz_support.h"

namespace {
std::vector<void*>& Owned() {
  static std::vector<void*> owned;
  return owned;
}
void Forget(void* p) {
  auto& owned = Owned();
  for (auto& q : owned)
    if (q == p) {
      q = owned.back();
      owned.pop_back();
      return;
    }
  std::abort();  // freeing what was never allocated here
}
}  // namespace

namespace fuzzsupport {
void FreePluginAllocations() {
  for (void* p : Owned()) std::free(p);
  Owned().clear();
}
void KeepPluginAllocations() { Owned().clear(); }
}  // namespace fuzzsupport

namespace nstext::platform {

void WriteLine(char* line, std::size_t length) {
  if (length >= static_cast<std::size_t>(nstext::kLineCapacity) || line[length] != '\0' ||
      std::strlen(line) != length)
    std::abort();
}

bool ReadEnvironment(const char*, char*, std::size_t) { return false; }

void* AllocZeroed(std::size_t size) {
  void* p = std::calloc(1, size);
  if (p) Owned().push_back(p);
  return p;
}

void FreeBlock(void* block) {
  if (!block) return;
  Forget(block);
  std::free(block);
}

char* AllocateText(std::size_t size) {
  char* text = static_cast<char*>(std::malloc(size));
  if (text) Owned().push_back(text);
  return text;
}

void FreeText(void* text) {
  if (!text) return;
  Forget(text);
  std::free(text);
}

}  // namespace nstext::platform
