// Hooks for tests that link the plugin's sources into the test program.
// The shipped binary never calls them: there every cache lives as long as
// the library.
#pragma once

namespace nstext {

// Empties every entry-point cache slot, so the next call of each wrapper asks
// the resolver again. A test calls it when it attaches a simulated host, so
// no test depends on what an earlier one cached. A wrapper running on another
// thread meanwhile only looks its entry point up once more.
void ResetEntryPointCache();

}  // namespace nstext
