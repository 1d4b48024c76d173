// The kit's side of its public types: the simulated host behind a Host, and
// the steps an isolated test reports (isolation.cpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "hostsim/classes.h"
#include "hostsim/controls.h"
#include "hostsim/host.h"
#include "hostsim/values.h"
#include "xojo_plugin_testkit/testkit.h"

namespace xojo_plugin_testkit {

struct Host::State {
  State(const hostsim::Options& options, std::uint64_t number)
      : host(options), generation(number) {}
  hostsim::Host host;
  // Which host this is, counting from the first: what outlives its host
  // (an Object, an Instance) knows it is dead by it, also when a later host
  // lives at the same address.
  std::uint64_t generation;
  // The thread that made the host: the one thread it calls the plugin on.
  std::thread::id thread = std::this_thread::get_id();
  std::string pluginName;  // the loaded file's name, for the steps
  // References to the plugin's results that the host keeps for the test
  // (Object copies), by handle: they are no leak.
  std::map<const void*, int> heldForTest;
  // HostOptions::logFile: the file, and (Linux) the standard error it
  // stands in for, given back when the host ends; (Windows) the lines' file.
  std::string logFile;
  int savedStderr = -1;
  std::FILE* logStream = nullptr;
  std::size_t logLinesCleared = 0;  // Linux: the file's lines before the last clearLog
};

// The live host's state; Error when there is none, with `generation` when
// it is another host, and when this thread is not the host's.
Host::State* LiveState(std::uint64_t generation = 0);
// The same for a host's own state: Error on a thread not the host's.
Host::State* Mine(const std::unique_ptr<Host::State>& state);
// Whether the host of this generation is the live one.
bool IsLive(std::uint64_t generation);

struct Object::Reference {
  Host::State* state;
  std::uint64_t generation;
  nstext::REALobject handle;
  bool owned;  // holds one reference, released with the last copy
  ~Reference();
};

namespace internal {

struct Target {
  enum Kind { kInstance, kControl, kModule, kShared, kGlobals } kind;
  Host::State* state;
  std::uint64_t generation;
  std::string name;
  std::optional<hostsim::Instance> instance;
  std::optional<hostsim::Control> control;
  nstext::ClassDefinition* klass = nullptr;
  nstext::ControlDefinition* controlRecord = nullptr;
  nstext::ModuleDefinition* module = nullptr;
};

}  // namespace internal

struct Access {
  static Object Adopt(Host::State& state, nstext::REALobject handle, bool owned);
  template <class M>
  static M Make(std::shared_ptr<internal::Target> target) {
    M m;
    m.target_ = std::move(target);
    return m;
  }
  static internal::Target& TargetOf(const Members& m);
  static nstext::REALobject HandleOf(const Object& o) { return o.ref_ ? o.ref_->handle : nullptr; }
  static const Object::Reference* ReferenceOf(const Object& o) { return o.ref_.get(); }
};

// --- steps ----------------------------------------------------------------------
// A call into the plugin, named for a report: "start-up of X", "a member call:
// C.m", "a drawing: C redraw". Steps nest; an isolated test's child writes
// each one to its result file as it begins and ends.
class Step {
 public:
  explicit Step(const std::string& what);
  ~Step();
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;
};

// In an isolated test's child: the file the plugin's lines go to, which
// the parent reads should the child crash.
void NoteLinesFile(const std::string& path);

}  // namespace xojo_plugin_testkit
