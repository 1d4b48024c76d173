// Draws each registered control's IDE placeholder through the graphics
// entry points of the simulated host, and writes what was drawn as SVG (and
// PNG when rsvg-convert is on the PATH).
#pragma once

#include <string>
#include <vector>

#include "hostsim/host.h"

namespace inspector {

// Returns the files written, in control registration order.
std::vector<std::string> DrawPlaceholders(hostsim::Host& host, const std::string& directory);

}  // namespace inspector
