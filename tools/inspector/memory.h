// Reading the plugin's memory without trusting it: a record's pointers may
// point anywhere, and reading them must never fault the reader. The same
// fault-free peek as the simulated host's own journal reads texts with.
#pragma once

#include "hostsim/peek.h"

namespace inspector {

using hostsim::Peek;
using hostsim::PeekAt;
using hostsim::PeekedText;
using hostsim::PeekText;

}  // namespace inspector
