// The plugin's help for the IDE's Help menu: index.html and one page per
// class and control, an extensions page and a diagnostics page, all in one
// folder (the IDE reads no subfolders). Everything comes from the binary: the
// declarations it registers, what each member answers or raises when called
// through the simulated host, which host versions gain each extension, the
// placeholder pictures it draws and the lines it writes.
#pragma once

#include <string>

namespace inspector {

// Runs in the inspector's child process. Loads the plugin as the host of
// `version` sees it (and once more for each host version compared), writes
// the pages into `directory` and prints each file written, one per line.
// Returns the exit status: 0 done; throws std::exception for a plugin that
// cannot be loaded.
int WriteHelp(const std::string& pluginPath, double version, bool runtime,
              const std::string& directory);

}  // namespace inspector
