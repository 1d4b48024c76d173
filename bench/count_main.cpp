// One measured call per process, for valgrind's callgrind: instruction
// collection is switched on around exactly that call. Heap allocations made
// during the call are counted by interposing the allocator.
//
// usage: count OPERATION      (a name from the operation or start-up list)
//        count --list
#include <fcntl.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/minimal_host.h"
#include "bench/operations.h"

extern "C" void REALPluginMain(void* (*resolver)(const char*));

// glibc's own allocator entry points. The wrappers below forward to them, because calling malloc
// from inside malloc would recurse without end.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

namespace {
// Volatile, so that the stores around the measured call are kept even where the compiler sees no
// reader between them.
volatile bool gCounting = false;
int gAllocations = 0;
}  // namespace

// Counts a request while the measured call runs, unless gHostDepth shows that the host's own
// bookkeeping made it. operator new ends up here too, so strings and containers are included.
extern "C" void* malloc(size_t n) {
  if (gCounting && minihost::gHostDepth == 0) ++gAllocations;
  return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size) {
  if (gCounting && minihost::gHostDepth == 0) ++gAllocations;
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n) {
  if (gCounting && minihost::gHostDepth == 0) ++gAllocations;
  return __libc_realloc(p, n);
}

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    std::printf("baseline\n");
    for (const auto& c : bench::StartupCases()) std::printf("%s\n", c.name.c_str());
    for (const auto& op : bench::Operations()) std::printf("%s\n", op.name.c_str());
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: count OPERATION | --list\n");
    return 2;
  }
  std::string name = argv[1];
  int null = open("/dev/null", O_WRONLY);
  dup2(null, 2);  // trace lines go nowhere

  if (name == "baseline") {
    // The volatile pointer forces a real indirect call, so the baseline is the cost of the toggles
    // plus an empty call, to set against the other results.
    static void (*volatile nothing)() = [] {};
    CALLGRIND_TOGGLE_COLLECT;
    nothing();
    CALLGRIND_TOGGLE_COLLECT;
    std::printf("allocations 0\nmost lookups of one entry point 0\n");
    return 0;
  }
  for (const auto& c : bench::StartupCases()) {
    if (c.name != name) continue;
    if (c.debug) setenv("QZVDEBUG", "1", 1);
    minihost::Reset({c.version, false, nullptr});
    // Counting encloses the toggles, which keeps its two stores out of the collected instructions.
    // The macro flips the current state, so the process must start with collection off
    // (--collect-atstart=no).
    gCounting = true;
    CALLGRIND_TOGGLE_COLLECT;
    REALPluginMain(&minihost::Resolve);
    CALLGRIND_TOGGLE_COLLECT;
    gCounting = false;
    std::printf("allocations %d\nregistrations %d\nmost lookups of one entry point %d\n",
                gAllocations, minihost::Registrations(), minihost::MaxLookupsOfFoundEntryPoint());
    return 0;
  }
  const bench::Operation* op = bench::FindOperation(name);
  if (!op) {
    std::fprintf(stderr, "count: unknown operation %s\n", name.c_str());
    return 2;
  }
  // Setup makes a first call before counting begins. Lookups are counted from the Reset inside
  // setup, so the figure printed below covers setup and the measured call together.
  op->setup();
  gCounting = true;
  CALLGRIND_TOGGLE_COLLECT;
  op->run();
  CALLGRIND_TOGGLE_COLLECT;
  gCounting = false;
  std::printf("allocations %d\nmost lookups of one entry point %d\n", gAllocations,
              minihost::MaxLookupsOfFoundEntryPoint());
  return 0;
}
