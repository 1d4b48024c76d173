// The simulated host: the host side of the plugin interface, for tests,
// benchmarks and tools.
//
// One Host is live at a time. It loads a pristine copy of a plugin binary (or
// attaches to plugin sources linked into the test), hands it a resolver whose
// entry points can be removed and restored at any moment, keeps a journal of
// every host call, captures the plugin's debug lines, and keeps the records
// the plugin registered. Facets add the rest: values (strings, objects,
// exceptions, arrays), class instances, controls and graphics.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "interface/entry_points.h"
#include "interface/host_versions.h"
#include "interface/records.h"

namespace hostsim {

namespace entry = nstext::entry;

using nstext::ClassDefinition;
using nstext::ControlDefinition;
using nstext::ModuleDefinition;

using PluginMain = void (*)(void* (*resolver)(const char*));

// What one plugin's own suites hold it to beyond the host's interface: the
// classes it needs the host to know besides the host's own, and the arrays
// it may make. A host has none unless it is given one (Options::profile):
// it then behaves as a host does for any plugin.
struct Profile {
  std::string name;  // whose rules these are, in each finding
  // Classes PluginNewInstance and pluginObjectType answer besides the
  // host's own.
  std::vector<std::string> classes;
  // A strict host also refuses an array the plugin makes unless this
  // answers true for its element type and upper bound; null: any array.
  bool (*allowsArray)(std::int32_t elementType, nstext::HostInteger upperBound) = nullptr;
  std::string arrays;  // the rule in words ("only empty arrays of strings or objects")
};

struct Options {
  double version = nstext::host_version::kNewest;
  bool runtime = false;  // true: a built application; false: the IDE
  // Capture the debug channel around calls into the plugin (off: lines go
  // where the process sends its standard error; Windows always captures).
  bool capture = true;
  // The host's Boolean answers (REALinRuntime, the property setters) are C
  // ints, and only their low byte counts: false is this pattern with the low
  // byte cleared, true the same with its low byte, or 1 when that is zero.
  std::uint32_t booleanNoise = 0x5A5A5A00;
  // Strict: every misuse the host sees (a dead or unknown value handed to
  // it, a release of a dead value, an argument outside the profile's rules)
  // is printed on the process's real standard error (not the capture) and
  // aborts the process, instead of being listed in Values::errors().
  bool strict = false;
  // Linux: the descriptor that stands for the process's real standard
  // error when something else has taken descriptor 2 for the host's life
  // (the kit's log file); -1: descriptor 2 as it is outside a capture.
  int realStderr = -1;
  // The resolver hands out trampolines (hostsim/trampolines.h), which
  // forward to whatever the entry point is at the moment of each call, so
  // that an entry point a plugin has already resolved can vanish and come
  // back (see remove, restore, flicker).
  bool trampolines = false;
  // Keep the journal of host calls (off: calls() stays empty).
  bool journal = true;
  // Fill every event entry's hostSlot with the address of a host record
  // whose second word is the event's key, and take either as the key, so
  // that the plugin-interface version may change after registration (in
  // the plugin: the version-9 form reads the record, later ones pass the
  // slot itself). Off: only version-9 records get host records.
  bool eventRecordsAlways = false;
  // The host writes each control record's forSystemUse when it registers
  // the record (kControlHeader: where it lays out the instance data), as a
  // real host does. Off: forSystemUse stays as the plugin left it until a
  // test assigns one (Controls::assignForSystemUse), for suites that check
  // a plugin's own pairing of records and instances.
  bool assignControlOffsets = false;
  // A plugin's own rules (Profile), or none: the host as any plugin meets
  // it. Not owned: it outlives the host.
  const Profile* profile = nullptr;
};

// A Boolean answer of a host with this noise pattern.
int BooleanAnswer(const Options& options, bool yes);

// One call the plugin made into the host.
struct Call {
  std::string name;
  std::string args;
  bool operator==(const Call&) const = default;
};

struct Registration {
  enum Kind { kClass, kClassExtension, kControl, kModule } kind;
  void* record;
  std::string name;
  bool operator==(const Registration&) const = default;
};

// A registration of a record kind the host takes but does not model (a
// database engine or cursor, an interface, a mobile control): kept by kind,
// entry point and name. The name is read from the record's second word,
// where every definition record keeps it.
struct OtherRegistration {
  std::string kind;   // "database engine", "interface", ...
  std::string entry;  // the entry point the plugin called
  std::string name;   // empty when the record has none
  void* record;
  std::size_t before = 0;  // how many registrations() came before it
  bool operator==(const OtherRegistration&) const = default;
};

// Something the plugin asked the host for and the host lacks: an entry
// point (from the resolver), a graphics method (by declaration) or a graphics
// property (by name).
// `why` says which lack it is: "not modelled" (a real host has it, this one
// does not model it), "removed" (this host models it and it was taken
// away) or "unknown" (no host of this interface has it).
struct Missing {
  std::string kind;  // "entry point", "class", "graphics method", "graphics property"
  std::string name;
  int count = 0;  // how often it was asked for
  std::string why;
  bool operator==(const Missing& other) const {
    return kind == other.kind && name == other.name && count == other.count;
  }
};

// Why the host lacks what the plugin asked for (Missing::why).
std::string WhyMissing(const std::string& kind, const std::string& name);

// Whose code this thread runs now: the plugin's inside a call the host made
// into it (run(), and the loading of its binary) and outside the host's
// entry points it called back (through trampolines), and always on a thread
// other than the host's own; the host's elsewhere. A crash in the host's
// code is a defect of the host's, not the plugin's. Safe in a signal handler.
bool InPluginCode();
// The entry point whose call this thread is serving now, or null.
const char* EntryPointUnderWay();

// Marks the code of its lifetime as the plugin's (true) or the host's.
class CodeScope {
 public:
  explicit CodeScope(bool plugin, const char* entryPoint = nullptr);
  ~CodeScope();
  CodeScope(const CodeScope&) = delete;
  CodeScope& operator=(const CodeScope&) = delete;

 private:
  bool mine_;  // on the host's thread: only there is anything kept
  bool savedPlugin_;
  const char* savedEntry_;
};

class Values;
class Classes;
class Controls;

class Host {
 public:
  explicit Host(Options options = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static Host& current();

  // --- loading -----------------------------------------------------------
  // Copies the binary to a unique temporary name, loads the copy and calls
  // its REALPluginMain with the resolver. Throws std::runtime_error when the
  // file cannot be loaded or has no REALPluginMain.
  void load(const std::string& path);
  // Loads the copy without calling anything in it.
  void open(const std::string& path);
  // Calls a REALPluginMain linked into this process.
  void start(PluginMain main);
  // The resolver the plugin receives.
  static void* resolve(const char* name);
  // An export of the loaded binary, or null.
  void* symbol(const char* name) const;

  // --- entry points ------------------------------------------------------
  Options& options() { return options_; }
  void provide(const std::string& name, void* function);  // also the default
  // The same for an entry point of the interface's table, whose function
  // must have exactly the entry point's signature; `name` serves the forms
  // that share one name.
  template <class E>
  void provide(typename E::Signature* function, const std::string& name = E::kName) {
    provide(name, reinterpret_cast<void*>(function));
  }
  void remove(const std::string& name);
  void restore(const std::string& name);  // back to the default
  void removeAll();                       // a host with no entry point at all
  bool has(const std::string& name) const;
  int lookups(const std::string& name) const;  // resolver requests so far
  // The function configured for the entry point now, or null (removed).
  void* entry(std::string_view name) const;
  // A flickering entry point is missing or there anew at every lookup and,
  // through a trampoline, at every call: missing whenever `coin` answers
  // true. Without a coin nothing flickers.
  void flicker(const std::string& name, bool on = true);
  void clearFlickering() { flickering_.clear(); }
  void setCoin(std::function<bool()> coin) { coin_ = std::move(coin); }
  // Whether the entry point is there at this moment (tosses the coin for a
  // flickering one).
  bool presentNow(std::string_view name);
  int reportedInterfaceVersion() const { return reportedVersion_; }  // -1: none
  // What the plugin asked for and did not get, in the order first asked.
  const std::vector<Missing>& missing() const { return missing_; }
  void noteMissing(const std::string& kind, const std::string& name);
  // Called at every request of something missing, as it happens.
  void onMissing(std::function<void(const Missing&)> listener) {
    missingListener_ = std::move(listener);
  }
  void setReportedInterfaceVersion(int version) { reportedVersion_ = version; }

  // --- journal -----------------------------------------------------------
  void record(std::string name, std::string args = {});
  // The same, with the arguments described by `describe()` only while the
  // journal is kept, so that a host without one formats nothing.
  template <class Describe>
  requires std::is_invocable_r_v<std::string, Describe>
  void record(std::string_view name, Describe&& describe) {
    if (options_.journal) calls_.push_back({std::string(name), describe()});
  }
  bool journaling() const { return options_.journal; }
  const std::vector<Call>& calls() const { return calls_; }
  std::vector<std::string> callNames() const;
  void clearCalls() { calls_.clear(); }

  // --- debug channel -----------------------------------------------------
  // Runs `body` (a call into the plugin) with the debug channel captured.
  template <class F>
  decltype(auto) run(F&& body) {
    CaptureScope scope(*this);
    return body();
  }
  const std::vector<std::string>& log() const { return lines_; }
  // The file the plugin's debug lines are written into as they come (the
  // capture of standard error on Linux, a copy of each line on Windows),
  // which outlives a crash: its last lines are the plugin's last words.
  // It holds at least the lines of the last call into the plugin.
  const std::string& captureFile() const { return captureFile_; }
  // The host's private temporary folder, where its copy of the plugin and
  // the capture file lie (on Windows the copy lies beside it, deleted when
  // its last mapping goes, for a plugin may pin itself); removed when the
  // host ends.
  const std::string& folder() const { return folder_; }
  // Writes `text` on the process's real standard error, also while the
  // debug channel is captured.
  void sayOnRealStderr(const std::string& text);
  void clearLog() { lines_.clear(); }
  void appendLine(std::string line);
  // Called with every captured line as it arrives (Windows) or when the
  // call that wrote it returns (Linux).
  void onLine(std::function<void(const std::string&)> listener) {
    lineListener_ = std::move(listener);
  }

  // --- registered records, in registration order --------------------------
  const std::vector<Registration>& registrations() const { return registrations_; }
  std::vector<std::string> registeredNames(Registration::Kind kind) const;
  ClassDefinition* findClass(const std::string& name) const;
  ClassDefinition* findClassExtension(const std::string& name) const;
  ControlDefinition* findControl(const std::string& name) const;
  ModuleDefinition* findModule(const std::string& name) const;
  // Called for every registration, after the host has filled its fields.
  void onRegister(std::function<void(const Registration&)> listener);
  void addRegistration(Registration registration);
  const std::vector<OtherRegistration>& otherRegistrations() const { return others_; }
  void addOtherRegistration(OtherRegistration registration) {
    others_.push_back(std::move(registration));
  }

  // --- background tasks --------------------------------------------------
  // The tasks the plugin registered (PluginRegisterBackgroundTask), run
  // once each, in the order registered, by runBackgroundTasks.
  std::int32_t addBackgroundTask(nstext::BackgroundTask task, void* data);
  bool removeBackgroundTask(std::int32_t id);
  int runBackgroundTasks();

  // --- facets ------------------------------------------------------------
  Values& values() { return *values_; }
  Classes& classes() { return *classes_; }
  Controls& controls() { return *controls_; }

  // Forgets every released value, destroyed instance and finalized control,
  // so that a host that lives through many rounds (a fuzzer's inputs) does
  // not grow; their handles may be handed out again afterwards.
  void forgetDead();

 private:
  class CaptureScope {
   public:
    explicit CaptureScope(Host& host);
    ~CaptureScope();
    CaptureScope(const CaptureScope&) = delete;
    CaptureScope& operator=(const CaptureScope&) = delete;

   private:
    Host& host_;
    std::optional<CodeScope> code_;
  };
  void beginCapture();
  void endCapture();

  Options options_;
  std::map<std::string, void*, std::less<>> defaults_;
  std::map<std::string, void*, std::less<>> entries_;
  std::map<std::string, int> lookups_;
  std::set<std::string, std::less<>> flickering_;
  std::function<bool()> coin_;
  std::vector<Call> calls_;
  std::vector<std::string> lines_;
  std::mutex linesMutex_;  // the plugin may log from several threads at once
  std::vector<Registration> registrations_;
  std::vector<OtherRegistration> others_;
  std::vector<Missing> missing_;
  std::function<void(const Missing&)> missingListener_;
  std::vector<std::function<void(const Registration&)>> listeners_;
  std::function<void(const std::string&)> lineListener_;
  int reportedVersion_ = -1;
  struct Task {
    std::int32_t id;
    nstext::BackgroundTask task;
    void* data;
  };
  std::vector<Task> tasks_;
  std::int32_t nextTask_ = 1;
  int captureDepth_ = 0;
  int savedStderr_ = -1;
  std::string folder_;
  std::string captureFile_;
  std::uint64_t captureFrom_ = 0;  // Linux: where the current call's lines begin
  void* library_ = nullptr;
  std::string libraryCopy_;
  int copies_ = 0;
  void* copyHandle_ = nullptr;     // Windows: the copy, opened to be deleted on close
  void* captureStream_ = nullptr;  // Windows: the capture file, written line by line
  std::unique_ptr<Values> values_;
  std::unique_ptr<Classes> classes_;
  std::unique_ptr<Controls> controls_;
};

// Offers the entry points of the interface beyond the first groups
// (hostsim/interface.cpp).
void ProvideInterface(Host& host);
// The name of the class a class reference (pluginObjectType's answer)
// stands for, or "" for something that is no class.
std::string ClassNameOf(Host& host, nstext::REALclassRef ref);

// A fresh file name in the temporary directory: stem, process id, counter.
std::string UniqueTempPath(const std::string& stem, const std::string& extension = "");

// Formats journal arguments. A text of the plugin's is read without
// trusting its address: one that cannot be read is "<unreadable text at
// 0x...>", never a fault of the host's.
std::string quoted(const char* text);
std::string hex(std::uint64_t value);

}  // namespace hostsim
