// Trampolines for a host whose entry points come and go while the plugin
// runs (Options::trampolines).
//
// A plugin's wrappers keep every address they resolve for the life of the
// process, so a host cannot take an entry point away by no longer resolving
// it. With trampolines, the resolver answers null for an entry point that
// is missing at the moment it is asked (the wrapper's own "not found" path)
// and otherwise the entry point's trampoline: a fixed function with the
// entry point's own signature that, at every call, forwards to whatever
// Host::entry gives for the name then, or, while the entry point is
// missing (removed, or flickering away), answers what a wrapper gives for a
// missing entry point: null, a false Boolean, nothing (GetControlBounds
// leaves the rectangle as it was). Entry points can so vanish and reappear
// between any two calls.
#pragma once

#include <string>

namespace hostsim {

// The trampoline of the entry point, or null for a name that has none.
// RuntimeGraphicsDrawString has two, one per form; `version` (the host's)
// chooses the one it offers, which forwards to kDrawStringIntegerForm or
// kDrawStringDoubleForm.
void* TrampolineFor(const std::string& name, double version);

}  // namespace hostsim
