// The plugin's help for the IDE's Help menu: index.html and one page per
// class and control, an extensions page and a diagnostics page, all in one
// folder (the IDE reads no subfolders). The pages are titled by the plugin
// and hold what its records say: the declarations it registers, which host
// versions gain each extension and the lines it writes at start-up; what
// each member answers or raises and the placeholder pictures only when the
// members were probed (probe.h). Their wording is the inspector's own
// neutral texts, or the plugin's own help text over them (texts.h).
#pragma once

#include <string>

#include "tools/inspector/probe.h"
#include "tools/inspector/texts.h"

namespace inspector {

struct HelpRequest {
  std::string pluginPath;
  double version = 0;
  bool runtime = false;
  bool debug = false;     // the start-up is traced (QZVDEBUG=1)
  std::string directory;  // where the pages go
  Texts texts;            // built in, with the plugin's help text over them
  Probe probe;            // empty when the members were not called
};

// Runs in the inspector's child process. Loads the plugin as the host of
// `version` sees it, once more for each host version compared and, where
// the texts name a trace environment, once traced; writes the pages and
// sends each file written ("page", path). Throws std::exception for a
// plugin that cannot be loaded or a page that cannot be written.
void WriteHelp(const HelpRequest& request);

}  // namespace inspector
