// inspector: loads a plugin binary into the simulated host and shows what it
// declares, as the IDE of the chosen host version would see it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "hostsim/host.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: inspector [--host-version V] [--runtime] [--debug] PLUGIN\n"
               "  --host-version V  host version to report (default 2021.03)\n"
               "  --runtime         run as a built application instead of the IDE\n"
               "  --debug           start as if QZVDEBUG=1\n");
  return 2;
}

const char* KindName(hostsim::Registration::Kind kind) {
  switch (kind) {
    case hostsim::Registration::kClass: return "class";
    case hostsim::Registration::kClassExtension: return "class extension";
    case hostsim::Registration::kControl: return "control";
    case hostsim::Registration::kModule: return "module";
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  hostsim::Options options;
  bool debug = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--host-version" && i + 1 < argc) {
      char* end = nullptr;
      options.version = std::strtod(argv[++i], &end);
      if (!end || *end) return Usage();
    } else if (arg == "--runtime") {
      options.runtime = true;
    } else if (arg == "--debug") {
      debug = true;
    } else if (!arg.empty() && arg[0] != '-' && !path) {
      path = argv[i];
    } else {
      return Usage();
    }
  }
  if (!path) return Usage();
  if (debug) {
#if defined(_WIN32)
    _putenv_s("QZVDEBUG", "1");
#else
    setenv("QZVDEBUG", "1", 1);
#endif
  }
  try {
    hostsim::Host host(options);
    host.load(path);
    std::printf("host version %.2f (%s)\n", options.version,
                options.runtime ? "built application" : "IDE");
    std::printf("plugin-interface version %d\n", host.reportedInterfaceVersion());
    std::printf("debug lines written during start-up: %zu\n", host.log().size());
    for (const auto& line : host.log()) std::printf("  | %s\n", line.c_str());
    std::printf("registered, in order: %zu\n", host.registrations().size());
    for (const auto& r : host.registrations())
      std::printf("  %-16s %s\n", KindName(r.kind), r.name.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "inspector: %s\n", e.what());
    return 2;
  }
  return 0;
}
