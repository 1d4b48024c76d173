// What the runner's parts share and no caller sees.
#pragma once

namespace runner::internal {

// The write ends of the janitors' pipes, each with its janitor's process
// id: a child closes them all (so that only its owner's death closes a
// pipe), and the ending of descendants spares the janitors.
void RememberGuard(int pipe, long janitor);
long ForgetGuard(int pipe);  // the janitor's process id
bool IsJanitor(long pid);
void CloseGuards();

}  // namespace runner::internal
