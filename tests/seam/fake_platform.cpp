/*
 * Sends written lines to the current simulated host and backs both allocators with the C heap.
 * They share one failure countdown and one live count, which a refused request leaves unchanged.
 */
#include "tests/seam/fake_platform.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/platform.h"
#include "hostsim/host.h"

namespace {
int sFailAt = 0;
int sLive = 0;

bool ShouldFail() {
  if (sFailAt == 0) return false;
  // Armed with 2, the first request leaves 1 and succeeds; the second reaches 0 and fails, which
  // also disarms the countdown.
  return --sFailAt == 0;
}
}  // namespace

namespace fake_platform {
void FailAllocation(int n) { sFailAt = n; }
int Allocations() { return sLive; }
void Reset() {
  sFailAt = 0;
  sLive = 0;
}
}  // namespace fake_platform

namespace nstext::platform {

void WriteLine(char* line, std::size_t length) {
  hostsim::Host::current().appendLine(std::string(line, length));
}

bool ReadEnvironment(const char* name, char* buffer, std::size_t size) {
  const char* value = std::getenv(name);
  // A value as long as the buffer is refused too, since strcpy also writes the terminating null.
  if (!value || std::strlen(value) >= size) return false;
  std::strcpy(buffer, value);
  return true;
}

void* AllocZeroed(std::size_t size) {
  if (ShouldFail()) return nullptr;
  ++sLive;
  return std::calloc(1, size);
}

void FreeBlock(void* block) {
  if (!block) return;
  --sLive;
  std::free(block);
}

char* AllocateText(std::size_t size) {
  if (ShouldFail()) return nullptr;
  ++sLive;
  return static_cast<char*>(std::malloc(size));
}

void FreeText(void* text) {
  if (!text) return;
  --sLive;
  std::free(text);
}

}  // namespace nstext::platform
