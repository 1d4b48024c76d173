// Google Benchmark: the plugin's cost to its host, against the minimal host.
// Start-up loads the shipped binary afresh for every iteration; callbacks
// and helpers run over the linked sources.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/minimal_host.h"
#include "bench/operations.h"

namespace {

using PluginMain = void (*)(void* (*)(const char*));

std::string gCopy;

void Startup(benchmark::State& state, double version, bool debug) {
  if (debug)
    setenv("QZVDEBUG", "1", 1);
  else
    unsetenv("QZVDEBUG");
  for (auto _ : state) {
    state.PauseTiming();
    void* library = dlopen(gCopy.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      state.SkipWithError("cannot load the plugin");
      return;
    }
    auto main = reinterpret_cast<PluginMain>(dlsym(library, "REALPluginMain"));
    minihost::Reset({version, false, nullptr});
    state.ResumeTiming();
    main(&minihost::Resolve);
    state.PauseTiming();
    benchmark::DoNotOptimize(minihost::Registrations());
    dlclose(library);
    // The next iteration must meet a pristine library, not this one's state.
    if (void* still = dlopen(gCopy.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
      dlclose(still);
      state.SkipWithError("the plugin stayed loaded after dlclose");
      return;
    }
    state.ResumeTiming();
  }
  unsetenv("QZVDEBUG");
}

void Run(benchmark::State& state, const bench::Operation* op) {
  op->setup();
  for (auto _ : state) op->run();
}

}  // namespace

int main(int argc, char** argv) {
  // Trace lines of the "switch on" cases go nowhere.
  int null = open("/dev/null", O_WRONLY);
  int saved = dup(2);
  dup2(null, 2);
  gCopy = (std::filesystem::temp_directory_path() /
           ("nstext-bench-" + std::to_string(getpid()) + ".so"))
              .string();
  std::filesystem::copy_file(NSTEXT_PLUGIN_PATH, gCopy,
                             std::filesystem::copy_options::overwrite_existing);
  for (const auto& c : bench::StartupCases())
    benchmark::RegisterBenchmark(c.name.c_str(), Startup, c.version, c.debug);
  for (const auto& op : bench::Operations())
    benchmark::RegisterBenchmark(op.name.c_str(), Run, &op);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(gCopy);
  dup2(saved, 2);
  return 0;
}
