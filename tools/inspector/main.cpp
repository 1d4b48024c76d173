// xojo-plugin-inspector: loads a plugin binary (or a .xojo_plugin package)
// into the simulated host and shows what it declares, as the IDE (or a
// built application) of a chosen host version would see it; writes help
// pages for it.
//
// Exit status: 0 done; 2 bad usage or a file that cannot be loaded as a
// plugin; 3 the plugin crashed or hung.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/runner.h"
#include "tools/inspector/child.h"
#include "tools/inspector/options.h"
#include "tools/inspector/session.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

int main(int argc, char** argv) {
  runner::ServeAsJanitor(argc, argv);  // Windows: this program is also its folders' janitor
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);  // reports end lines with "\n" on both systems
#endif
  if (argc >= 2 && std::strcmp(argv[1], "--child") == 0)
    return inspector::ChildMain(std::vector<std::string>(argv + 2, argv + argc));
  const std::vector<std::string> words(argv + 1, argv + argc);
  const inspector::Parsed parsed = inspector::ParseArguments(words);
  if (!parsed.problem.empty()) {
    std::fprintf(stderr, "%s: %s\n%s", inspector::kToolName, parsed.problem.c_str(),
                 inspector::UsageText().c_str());
    return inspector::kBadInput;
  }
  std::string self = argv[0];
#if !defined(_WIN32)
  char link[4096] = {};
  if (readlink("/proc/self/exe", link, sizeof link - 1) > 0) self = link;
#endif
  // SIGINT, SIGTERM and SIGHUP end the plugin's process group and the
  // temporary folder first, then the inspector with the signal's status.
  runner::CatchStopSignals();
  const int status = inspector::RunInspector(parsed.settings, self, words);
  runner::ExitIfStopped();
  return status;
}
