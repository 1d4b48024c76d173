// A double of the platform seam: lines go to the live simulated host, and
// allocations can be made to fail.
#pragma once

namespace fake_platform {

// The n-th allocation from now on (1 = the next) fails; 0 = none fails.
void FailAllocation(int n);
int Allocations();  // blocks and texts allocated and not yet freed
void Reset();

}  // namespace fake_platform
