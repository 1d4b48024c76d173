// What a child wrote, taken the same way on every system.
#include <algorithm>

#include "runner/internal.h"

namespace runner::internal {

void Take(const Launch& launch, const Hooks& hooks, Result& result, Deadline& deadline,
          const char* bytes, std::size_t n, bool channel) {
  if (channel) {
    if (hooks.channel) hooks.channel(bytes, n, deadline);
    return;
  }
  if (hooks.output) hooks.output(bytes, n);
  const std::size_t room =
      launch.mostOutputBytes - std::min(launch.mostOutputBytes, result.output.size());
  result.output.append(bytes, std::min(n, room));
  if (n > room) result.outputDropped += n - room;
}

}  // namespace runner::internal
