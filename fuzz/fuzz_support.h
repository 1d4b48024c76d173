// Shared pieces of the fuzz targets.
#pragma once

namespace fuzzsupport {

// Frees every block and text the plugin allocated during this input.
void FreePluginAllocations();

// Keeps every block and text allocated so far for the life of the process
// (what a start-up that runs once registered); FreePluginAllocations no
// longer frees them.
void KeepPluginAllocations();

}  // namespace fuzzsupport
