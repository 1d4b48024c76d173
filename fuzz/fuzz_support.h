// Shared pieces of the fuzz targets.
#pragma once

namespace fuzzsupport {

// Frees every block and text the plugin allocated during this input.
void FreePluginAllocations();

}  // namespace fuzzsupport
