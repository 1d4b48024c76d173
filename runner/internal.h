// What the runner's parts share and no caller sees.
#pragma once

#include <cstddef>

#include "runner/runner.h"

namespace runner::internal {

// What a child wrote, as both systems' readers take it: the channel's bytes
// to its hook; the output to its hook and into the result, kept up to
// launch.mostOutputBytes and the rest counted as dropped.
void Take(const Launch& launch, const Hooks& hooks, Result& result, Deadline& deadline,
          const char* bytes, std::size_t n, bool channel);

// The write ends of the janitors' pipes, each with its janitor's process
// id: a child closes them all (so that only its owner's death closes a
// pipe), and the ending of descendants spares the janitors.
void RememberGuard(int pipe, long janitor);
long ForgetGuard(int pipe);  // the janitor's process id
bool IsJanitor(long pid);
void CloseGuards();

}  // namespace runner::internal
