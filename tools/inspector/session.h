// One run of the inspector: the parent's side (checking the file, choosing
// a package's edition, running the children, putting their findings
// together) and the child's (loading the plugin into the simulated host and
// sending what it learns on the report channel).
#pragma once

#include <string>
#include <vector>

#include "tools/inspector/options.h"

namespace inspector {

// Exit statuses.
inline constexpr int kOk = 0, kBadInput = 2, kPluginFailed = 3;

// Does what the settings ask for and returns the exit status. `self` is
// the inspector's own path (for the inspectors of other architectures),
// `words` the command line after the program name (handed to them).
int RunInspector(const Settings& settings, const std::string& self,
                 const std::vector<std::string>& words);

// The child's work (RunChild's ChildWork): the arguments RunChild passes,
// named (--mode=report, --path=..., ...), never by position.
int ChildMain(const std::vector<std::string>& args);

// The child's arguments for a run, and the settings read back from them
// (a round trip: ChildSettings(ChildArguments(x)) gives x's fields back).
struct ChildRequest {
  std::string mode;       // "report", "declarations", "help", "probe", "traced"
  std::string path;       // the file to load
  std::string shownPath;  // the path to name in messages
  double version = 0;
  bool runtime = false, debug = false;
  Format format = Format::kText;
  std::string drawDir, outDir, helpText, probeFile, logFile;
  std::size_t from = 0;  // probe: the first item
};
std::vector<std::string> ChildArguments(const ChildRequest& request);
ChildRequest ChildSettings(const std::vector<std::string>& args);

}  // namespace inspector
