#include "tools/inspector/draw.h"

namespace inspector {

std::vector<std::string> DrawPlaceholders(hostsim::Host&, const std::string&) { return {}; }

}  // namespace inspector
