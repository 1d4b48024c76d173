// The kit's host, values and members over the simulated host.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "interface/entry_points.h"
#include "interface/host_versions.h"
#include "interface/other_records.h"
#include "kit/src/internal.h"

namespace xojo_plugin_testkit {

namespace {

// Set as the last step of Host's constructor and cleared in its destructor; the Host's state_ owns
// the object. Null means no host is live, and the liveness checks below rest on that.
Host::State* gState = nullptr;
Host* gHost = nullptr;     // the live Host, whose state gState is
// Raised before each State is made, so the first host is generation 1 and 0 is never a host's
// number. LiveState relies on this to take 0 as "whichever host is live", and a value kept from an
// earlier host cannot match a later one.
std::uint64_t gHosts = 0;  // hosts made so far

// Joins names for error messages: "a" and "b" give "a, b", and an empty list gives "(none)" so the
// sentence around it still reads. The separator depends on the text so far being empty, so a
// leading empty item gets none after it.
std::string Join(const std::vector<std::string>& items, const char* separator = ", ") {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
  return text.empty() ? "(none)" : text;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::vector<std::string> QuotedAll(const std::vector<std::string>& items) {
  std::vector<std::string> quoted;
  for (const std::string& item : items) quoted.push_back(Quoted(item));
  return quoted;
}

// A declaration as compared: lower case, one blank where there were any,
// none beside brackets, commas and '='.
std::string Normal(const std::string& text) {
  std::string out;
  // A blank is remembered instead of written, because whether it survives depends on the next
  // character. "Add( a  As Integer )" becomes "add(a as integer)": the run before "As" shrinks to
  // one blank, those beside the brackets go, and trailing ones are never written.
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      blank = true;
      continue;
    }
    const bool tight = c == '(' || c == ')' || c == ',' || c == '=';
    const bool afterTight = !out.empty() && (out.back() == '(' || out.back() == ')' ||
                                             out.back() == ',' || out.back() == '=');
    if (blank && !out.empty() && !tight && !afterTight) out += ' ';
    blank = false;
    out += nstext::AsciiLower(c);
  }
  return out;
}

// The type as messages show it: the name as it was declared, with "()" after it for an array.
std::string TypeText(const nstext::DeclaredValue& v) {
  return std::string(v.typeName.begin, v.typeName.size()) + (v.array ? "()" : "");
}

std::string Text(nstext::TextSpan span) { return std::string(span.begin, span.size()); }

bool SameType(const nstext::DeclaredValue& a, const nstext::DeclaredValue& b) {
  // The parsed type decides for everything but objects, so two spellings that parse to one host
  // type are the same. Objects share the single type kObject, so there the class names are
  // compared too, without regard to case or blanks.
  if (a.array != b.array || a.type != b.type) return false;
  return a.type != nstext::HostType::kObject ||
         Normal(Text(a.typeName)) == Normal(Text(b.typeName));
}

}  // namespace

// Answers false where LiveState throws, and does not look at the thread. It suits places where an
// ended host is an ordinary case, such as the destructor of a Reference or alive().
bool IsLive(std::uint64_t generation) { return gState && gState->generation == generation; }

namespace {
void CheckThread(const Host::State& state) {
  if (std::this_thread::get_id() != state.thread)
    throw Error(
        "this Host was made on another thread: a host calls its plugin on one thread, so a Host "
        "and "
        "everything made of it are used on the thread that made it (an entry point the plugin "
        "calls "
        "on a thread of its own may still read and make values: Host::current())");
}
}  // namespace

// Gives the live state to something made by the host of this generation, or throws if that host
// has ended. Generation 0 accepts whichever host is live.
Host::State* LiveState(std::uint64_t generation) {
  if (!gState || (generation && generation != gState->generation))
    throw Error("the host this belongs to has ended (one Host is live at a time)");
  // Must follow the test above, since it dereferences gState.
  CheckThread(*gState);
  return gState;
}

// The way most Host methods reach their state, so that the thread is checked on each use.
// readString, readObject, newString and newObject go to state_ directly, which leaves them usable
// from an entry point called on a plugin's own thread.
Host::State* Mine(const std::unique_ptr<Host::State>& state) {
  CheckThread(*state);
  return state.get();
}

// --- objects --------------------------------------------------------------------

Object::Reference::~Reference() {
  // The liveness test has to come before anything touches `state`: a Reference can outlive its
  // Host, and the pointer then leads nowhere. A borrowed handle ends here as well, as there is no
  // reference to give back.
  if (!owned || !IsLive(generation)) return;
  auto it = state->heldForTest.find(handle);
  // The entry counts the owned References to one handle, and goes when the last of them does. It
  // may be absent although this one is owned, because makeObject and makeArray erase it for
  // objects of the test's own.
  if (it != state->heldForTest.end() && --it->second == 0) state->heldForTest.erase(it);
  // The plugin may have released the object down to nothing meanwhile, so the handle is looked up
  // before the reference is given back.
  if (state->host.values().object(handle)) state->host.values().release(handle);
}

// Wraps a handle without taking a new reference. With `owned` the Object takes over a reference
// that already exists and releases it when the last copy goes; without it the handle is merely
// borrowed and may die under the Object. A null handle gives a nil Object with no Reference at
// all.
Object Access::Adopt(Host::State& state, nstext::REALobject handle, bool owned) {
  Object o;
  if (!handle) return o;
  o.ref_ = std::make_shared<Object::Reference>(&state, state.generation, handle,
                                               owned);  // in place: a copy would release
  // Counted so that leaks() can tell what the test still holds from what the plugin forgot.
  if (owned) ++state.heldForTest[handle];
  return o;
}

void* Object::handle() const { return ref_ ? static_cast<void*>(ref_->handle) : nullptr; }

namespace {
// Looks the handle up afresh on each question, since the plugin may destroy the object between two
// of them. Nil, an ended host and a dead object are told apart in that order, each test being
// needed for the next. The result points into the host's own values, so use it before anything can
// release the object.
const hostsim::ObjectValue& LiveObject(const Object& o) {
  if (o.isNil()) throw Error("a nil Object has no class");
  Host::State* state =
      LiveState(static_cast<const Object::Reference*>(Access::ReferenceOf(o))->generation);
  const hostsim::ObjectValue* value =
      state->host.values().object(static_cast<nstext::REALobject>(o.handle()));
  if (!value) throw Error("the object is no longer alive");
  return *value;
}
}  // namespace

bool Object::alive() const {
  // The order matters: a nil Object has no ref_ to read, and gState may be used once IsLive has
  // found it set. Unlike the questions below, this one answers false for a dead object and does
  // not throw.
  return !isNil() && IsLive(ref_->generation) &&
         gState->host.values().object(static_cast<nstext::REALobject>(handle()));
}
std::string Object::className() const { return LiveObject(*this).className; }
bool Object::isArray() const { return LiveObject(*this).isArray; }
std::int32_t Object::elementType() const { return LiveObject(*this).elementType; }
std::int64_t Object::upperBound() const { return LiveObject(*this).upperBound; }
int Object::references() const { return LiveObject(*this).refs; }
std::vector<Value> Object::elements() const {
  // Comes first because it refuses a nil Object, whose Reference the next line would otherwise
  // dereference.
  const hostsim::ObjectValue& array = LiveObject(*this);
  Host::State* state = LiveState(Access::ReferenceOf(*this)->generation);
  std::vector<Value> out;
  out.reserve(array.elements.size());
  for (const hostsim::Element& e : array.elements) {
    if (auto s = std::get_if<nstext::REALstring>(&e)) {
      // Both a null handle and a string that is no longer alive are read as a nil String, so one
      // bad element does not stop the rest from being read.
      const hostsim::StringValue* text = *s ? state->host.values().string(*s) : nullptr;
      out.emplace_back(text ? String(text->bytes, text->encoding) : String::Nil());
    } else if (auto o = std::get_if<nstext::REALobject>(&e)) {
      // Borrowed: the element belongs to the array, and the Object made here does not keep it
      // alive once the array lets go.
      out.emplace_back(Access::Adopt(*state, *o, false));
    } else if (auto i = std::get_if<std::int64_t>(&e)) {
      out.emplace_back(*i);
    } else if (auto u = std::get_if<std::uint64_t>(&e)) {
      out.emplace_back(*u);
    } else if (auto d = std::get_if<double>(&e)) {
      out.emplace_back(*d);
    } else if (auto b = std::get_if<bool>(&e)) {
      out.emplace_back(*b);
    }
  }
  return out;
}

// --- values ---------------------------------------------------------------------

std::string Value::describe() const {
  std::ostringstream out;
  // Each alternative of the storage has a branch of its own except the address, which falls to the
  // last one. A new kind of value needs its own branch here, or it would be described as an
  // address.
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          out << "nothing";
        else if constexpr (std::is_same_v<T, std::int64_t>)
          out << "integer " << v;
        else if constexpr (std::is_same_v<T, std::uint64_t>)
          out << "unsigned integer " << v;
        else if constexpr (std::is_same_v<T, bool>)
          out << "Boolean " << (v ? "true" : "false");
        else if constexpr (std::is_same_v<T, double>)
          out << "Double " << v;
        else if constexpr (std::is_same_v<T, float>)
          out << "Single " << v;
        else if constexpr (std::is_same_v<T, Color>)
          out << "Color " << v;
        else if constexpr (std::is_same_v<T, String>)
          out << "String " << v;
        else if constexpr (std::is_same_v<T, Object>)
          out << v;
        else
          out << "address " << v;
      },
      storage_);
  return out.str();
}

// Does not return: it throws, naming both the kind asked for and the value that was there.
void internal::WrongKind(const Value& v, const char* wanted) {
  throw Error("wanted " + std::string(wanted) + ", but the value is " + v.describe());
}

std::vector<std::string> Drawing::texts() const {
  // Keeps the order of drawing, and leaves out strokes of other kinds.
  std::vector<std::string> t;
  for (const Stroke& s : strokes)
    if (s.kind == Stroke::kText) t.push_back(s.text);
  return t;
}

std::ostream& operator<<(std::ostream& out, const String& s) {
  if (s.isNil()) return out << "nil";
  out << Quoted(s.bytes());
  // The encoding is shown in hexadecimal and only when it is not UTF-8, so that two strings with
  // equal bytes can still be told apart in a failed comparison. The stream is set back to decimal
  // afterwards.
  if (s.encoding() != nstext::kEncodingUTF8)
    out << " (encoding " << std::hex << s.encoding() << std::dec << ")";
  return out;
}
std::ostream& operator<<(std::ostream& out, const Raised& r) {
  return out << r.className << "(" << Quoted(r.message) << ", " << r.errorNumber << ")";
}
std::ostream& operator<<(std::ostream& out, const Registration& r) {
  return out << r.kind << " " << r.name;
}
std::ostream& operator<<(std::ostream& out, const Missing& m) {
  out << m.kind << " " << m.name << " (asked " << m.count << " time(s)";
  if (!m.why.empty()) out << "; " << m.why;
  return out << ")";
}
std::ostream& operator<<(std::ostream& out, const HostCall& c) {
  return out << c.name << "(" << c.arguments << ")";
}
std::ostream& operator<<(std::ostream& out, const Value& v) { return out << v.describe(); }
std::ostream& operator<<(std::ostream& out, const Color& c) {
  char text[16];
  // The mask keeps to six hex digits whatever the top byte holds, so the text is eight characters
  // long and fits the buffer: 0x00FF8000 prints as &cFF8000.
  std::snprintf(text, sizeof text, "&c%06X", static_cast<unsigned>(c.rgb & 0xFFFFFF));
  return out << text;
}
std::ostream& operator<<(std::ostream& out, const Object& o) {
  // Nil and dead are settled before className() is asked, since it throws for both and printing a
  // value should not.
  if (o.isNil()) return out << "nil Object";
  if (!o.alive()) return out << "dead Object";
  return out << "Object of " << o.className();
}
std::ostream& operator<<(std::ostream& out, const Bounds& b) {
  return out << "(top " << b.top << ", left " << b.left << ", bottom " << b.bottom << ", right "
             << b.right << ")";
}

// --- the host -------------------------------------------------------------------

namespace {
hostsim::Options SimulatedOptions(const HostOptions& options) {
  hostsim::Options o;
  // Without a version from the test the host is the newest one known to the kit.
  o.version = options.version.value_or(nstext::host_version::kNewest);
  o.runtime = options.build == Build::kApplication;
  o.strict = options.strict;
  o.trampolines = true;  // an entry point taken away is gone also for a plugin that resolved it
  o.assignControlOffsets = true;  // as a real host does
  o.booleanNoise = 0;
  // A log file takes the plugin's standard error as it is written; Windows
  // captures the debug channel in any case.
  o.capture = options.logFile.empty();
  return o;
}

// Sends the debug channel to the log file for the host's life.
void OpenLogFile(Host::State& state, const std::string& path) {
  state.logFile = path;
#if defined(_WIN32)
  state.logStream = std::fopen(path.c_str(), "wb");
  if (!state.logStream) throw Error("cannot write the log file " + path);
  // The listener keeps a reference to the state, which owns the host that calls it. Each line is
  // flushed at once, so the file is complete up to the last line if the process dies.
  state.host.onLine([&state](const std::string& line) {
    std::fprintf(state.logStream, "%s\n", line.c_str());
    std::fflush(state.logStream);
  });
#else
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) throw Error("cannot write the log file " + path + ": " + std::strerror(errno));
  // What was buffered before the switch belongs to the old standard error and has to leave before
  // the descriptor is replaced.
  std::fflush(stderr);
  // Keeps the real standard error under another number, from where CloseLogFile puts it back. This
  // copy and `fd` are closed on exec, but the duplicate that dup2 makes is not, so a program
  // started by the plugin also writes to the log.
  state.savedStderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  ::dup2(fd, STDERR_FILENO);
  ::close(fd);
#endif
}

void CloseLogFile(Host::State& state) {
  if (state.logStream) std::fclose(state.logStream);
  state.logStream = nullptr;
#if !defined(_WIN32)
  // A negative savedStderr means standard error was not redirected, and there is nothing to put
  // back.
  if (state.savedStderr >= 0) {
    // Flushed while the descriptor still leads to the log file; otherwise the plugin's last
    // buffered lines would come out on the real standard error.
    std::fflush(stderr);
    ::dup2(state.savedStderr, STDERR_FILENO);
    ::close(state.savedStderr);
    // Marks the redirection as undone, so that a second call does not close the number again.
    state.savedStderr = -1;
  }
#endif
}
}  // namespace

Host::Host(HostOptions options) {
  if (gState) throw Error("only one Host may be live at a time");
  // The state is built while gState is still null. If it or the log file throws, no host counts as
  // live and the test can make another.
  state_ = std::make_unique<State>(SimulatedOptions(options), ++gHosts);
  if (!options.logFile.empty()) {
    OpenLogFile(*state_, options.logFile);
    state_->host.options().realStderr = state_->savedStderr;  // where a strict host says why
  }
  // In an isolated test's child, the parent reads the plugin's last lines
  // from here should the child crash.
  NoteLinesFile(options.logFile.empty() ? state_->host.captureFile() : options.logFile);
  // Published last, once nothing above can fail any more and leave the globals pointing at a state
  // that is being destroyed.
  gState = state_.get();
  gHost = this;
}

Host::~Host() {
  state_->heldForTest.clear();
  CloseLogFile(*state_);
  // Cleared before state_ itself is destroyed, which happens after this body. An Object or member
  // handle that outlives the Host then finds no live state and leaves the freed one alone.
  gState = nullptr;
  gHost = nullptr;
}

Host* Host::current() { return gHost; }

// Three answers: a null handle is a nil String, a handle the host does not know is nullopt, and a
// live string is copied out with its encoding. The reference count is left as it was.
std::optional<String> Host::readString(StringHandle s) {
  if (!s) return String::Nil();
  const hostsim::StringValue* value =
      state_->host.values().string(reinterpret_cast<nstext::REALstring>(s));
  if (!value) return std::nullopt;
  return String(value->bytes, value->encoding);
}

// Tells nil, unknown and live apart as readString does. The Object is borrowed, so the caller's
// reference stays the caller's and nothing is released when the Object goes.
std::optional<Object> Host::readObject(ObjectHandle o) {
  if (!o) return Object{};
  const auto handle = reinterpret_cast<nstext::REALobject>(o);
  if (!state_->host.values().object(handle)) return std::nullopt;
  return Access::Adopt(*state_, handle, false);
}

StringHandle Host::newString(const String& s) {
  // The reverse of readString, which reads a null handle as nil.
  if (s.isNil()) return nullptr;
  return reinterpret_cast<StringHandle>(
      state_->host.values().newString(s.bytes(), s.encoding(), true));
}

ObjectHandle Host::newObject(const std::string& className) {
  return reinterpret_cast<ObjectHandle>(state_->host.values().newObject(className, true));
}

double Host::NewestVersion() { return nstext::host_version::kNewest; }
double Host::version() const { return Mine(state_)->host.options().version; }
Build Host::build() const {
  return Mine(state_)->host.options().runtime ? Build::kApplication : Build::kIDE;
}

// The table of entry points is expanded into one test per row, so the names come in table order
// and those taken away are left out. A name may have several rows; only the last name added is
// compared, so such rows must be neighbours: rows A, A, B give A, B.
std::vector<std::string> Host::entryPoints() const {
  std::vector<std::string> names;
#define NSTEXT_KIT_ENTRY_NAME(id, name, group, since, result, parameters, arguments, use, model, \
                              absent, fallback)                                                  \
  if (Mine(state_)->host.has(name) && (names.empty() || names.back() != name))                   \
    names.push_back(name);
  NSTEXT_HOST_ENTRY_POINTS(NSTEXT_KIT_ENTRY_NAME)
#undef NSTEXT_KIT_ENTRY_NAME
  return names;
}
bool Host::hasEntryPoint(const std::string& name) const { return Mine(state_)->host.has(name); }
void Host::removeEntryPoint(const std::string& name) { Mine(state_)->host.remove(name); }
void Host::removeAllEntryPoints() { Mine(state_)->host.removeAll(); }
void Host::restoreEntryPoint(const std::string& name) {
  Mine(state_)->host.restore(name);
  // Asked after the attempt: a name that is still absent is one the host does not offer, which is
  // more likely a misspelling in the test than something to pass over.
  if (!Mine(state_)->host.has(name))
    throw Error("the host has no entry point " + Quoted(name) + " of its own");
}
void Host::addEntryPoint(const std::string& name, void* function) {
  if (!function)
    throw Error("addEntryPoint(" + Quoted(name) +
                ") needs a function (removeEntryPoint takes one away)");
  Mine(state_)->host.provide(name, function);
}

void Host::load(const std::string& path) {
  if (!Mine(state_)->pluginName.empty())
    throw Error("this host has loaded a plugin already: " + Mine(state_)->pluginName);
  // The name also marks the host as used. It is set before the file is opened, so after a failed
  // load the test needs a new Host to try again.
  Mine(state_)->pluginName = std::filesystem::path(path).filename().string();
  try {
    Mine(state_)->host.open(path);
  } catch (const std::exception& e) {
    throw Error(std::string("cannot load the plugin: ") + e.what());
  }
  // The entry symbol is looked up before the start-up step begins, so a library that is no plugin
  // is reported as such and not as a failed start-up.
  auto main = reinterpret_cast<hostsim::PluginMain>(Mine(state_)->host.symbol("REALPluginMain"));
  if (!main) throw Error(path + ": has no REALPluginMain");
  Step step("start-up of " + Mine(state_)->pluginName);
  Mine(state_)->host.start(main);
}

int Host::pluginInterfaceVersion() const { return Mine(state_)->host.reportedInterfaceVersion(); }

std::vector<Registration> Host::registrations() const {
  // Indexed by the kind of the simulated host's registration below, so the order must follow that
  // enumeration.
  static const char* const kKinds[] = {"class", "class extension", "control", "module"};
  std::vector<Registration> all;
  const auto& mine = Mine(state_)->host.registrations();
  const auto& others = Mine(state_)->host.otherRegistrations();
  std::size_t other = 0;
  // Merges two lists into the order in which the plugin registered. `before` is the number of
  // entries of `mine` that precede the other one, and `others` must be sorted by it. With A and B
  // in `mine`, X before 1 and Y before 2, the result is A, X, B, Y. The loop runs one past the end
  // of `mine` so that Y is not lost.
  for (std::size_t i = 0; i <= mine.size(); ++i) {
    for (; other < others.size() && others[other].before <= i; ++other)
      all.push_back({others[other].kind, others[other].name, others[other].record});
    if (i < mine.size()) all.push_back({kKinds[mine[i].kind], mine[i].name, mine[i].record});
  }
  return all;
}

// Both the kind and the name must match exactly, case included; the kinds are the words
// registrations() gives.
bool Host::registered(const std::string& kind, const std::string& name) const {
  for (const Registration& r : registrations())
    if (r.kind == kind && r.name == name) return true;
  return false;
}

std::vector<Missing> Host::missing() const {
  std::vector<Missing> all;
  for (const hostsim::Missing& m : Mine(state_)->host.missing())
    all.push_back({m.kind, m.name, m.count, m.why});
  return all;
}

void Host::onMissing(std::function<void(const Missing&)> listener) {
  Mine(state_)->host.onMissing([listener = std::move(listener)](const hostsim::Missing& m) {
    // An empty function is accepted, so passing one switches the listener off without a call to
    // nothing.
    if (listener) listener({m.kind, m.name, m.count, m.why});
  });
}

namespace {
std::vector<std::string> RegisteredNames(const hostsim::Host& host,
                                         hostsim::Registration::Kind kind) {
  return QuotedAll(host.registeredNames(kind));
}
}  // namespace

namespace {
// Returns the plugin's own record, not a copy. When there is none, the message lists the classes
// that were registered, which shows a misspelled name at once.
nstext::ClassDefinition& ClassNamed(const hostsim::Host& host, const std::string& className) {
  nstext::ClassDefinition* record = host.findClass(className);
  if (!record)
    throw Error("the plugin registered no class " + Quoted(className) +
                "; its classes: " + Join(RegisteredNames(host, hostsim::Registration::kClass)));
  return *record;
}
}  // namespace

Instance Host::create(const std::string& className) {
  // Looked up before anything is made, so an unknown class is reported with the list of known ones
  // and no constructor runs.
  nstext::ClassDefinition* record = &ClassNamed(Mine(state_)->host, className);
  auto target = std::make_shared<internal::Target>(internal::Target{
      internal::Target::kInstance, Mine(state_), Mine(state_)->generation, className});
  target->klass = record;
  {
    // The step covers the constructor alone: it ends with this block, before the Instance is
    // handed to the test.
    Step step("the constructor of " + className);
    target->instance.emplace(Mine(state_)->host.classes().create(className));
  }
  return Access::Make<Instance>(std::move(target));
}

// Needs the class record but no instance, so no constructor runs. The kind kShared makes the
// member search look at the shared arrays of the same record.
Module Host::shared(const std::string& className) {
  nstext::ClassDefinition* record = &ClassNamed(Mine(state_)->host, className);
  auto target = std::make_shared<internal::Target>(internal::Target{
      internal::Target::kShared, Mine(state_), Mine(state_)->generation, className});
  target->klass = record;
  return Access::Make<Module>(std::move(target));
}

Module Host::module(const std::string& moduleName) {
  nstext::ModuleDefinition* record = Mine(state_)->host.findModule(moduleName);
  if (!record)
    throw Error("the plugin registered no module " + Quoted(moduleName) + "; its modules: " +
                Join(RegisteredNames(Mine(state_)->host, hostsim::Registration::kModule)));
  auto target = std::make_shared<internal::Target>(internal::Target{
      internal::Target::kModule, Mine(state_), Mine(state_)->generation, moduleName});
  target->module = record;
  return Access::Make<Module>(std::move(target));
}

Control Host::createControl(const std::string& controlName, bool open) {
  nstext::ControlDefinition* record = Mine(state_)->host.findControl(controlName);
  // Gathered before the record is known to be missing, because the mobile controls are added to
  // the same list in the search below. A desktop control of the name wins over a mobile one, and
  // of several mobile ones the first is taken.
  std::vector<std::string> names =
      RegisteredNames(Mine(state_)->host, hostsim::Registration::kControl);
  for (const hostsim::OtherRegistration& r : Mine(state_)->host.otherRegistrations())
    if (r.kind == "mobile control") {
      names.push_back(Quoted(r.name));
      // A mobile control's record has a desktop control's fields.
      if (!record && r.name == controlName)
        record = static_cast<nstext::ControlDefinition*>(r.record);
    }
  if (!record)
    throw Error("the plugin registered no control " + Quoted(controlName) +
                "; its controls: " + Join(names));
  auto target = std::make_shared<internal::Target>(internal::Target{
      internal::Target::kControl, Mine(state_), Mine(state_)->generation, controlName});
  target->controlRecord = record;
  target->control.emplace(Mine(state_)->host.controls().allocate(controlName));
  // Without `open` the control is only allocated, so a test can set bounds or event handlers first
  // and then run the initializer itself with Control::open().
  if (open) {
    Step step("the initializer of " + controlName);
    target->control->initialize();
  }
  return Access::Make<Control>(std::move(target));
}

Module Host::globals() {
  // No record is kept: the global methods are read from the host's registrations at each search.
  auto target = std::make_shared<internal::Target>(internal::Target{
      internal::Target::kGlobals, Mine(state_), Mine(state_)->generation, "globals"});
  return Access::Make<Module>(std::move(target));
}

Object Host::makeArray(const std::vector<Value>& elements) {
  hostsim::Values& values = Mine(state_)->host.values();
  // The elements are built with an explicit alternative, as the variant could otherwise choose
  // another arithmetic type by conversion. A float is held as a double, since the host's elements
  // have no Single.
  std::vector<hostsim::Element> held;
  std::vector<nstext::REALstring> made;
  int strings = 0, objects = 0;
  for (const Value& v : elements) {
    const auto& x = v.storage();
    if (auto i = std::get_if<std::int64_t>(&x))
      held.emplace_back(std::in_place_type<std::int64_t>, *i);
    else if (auto u = std::get_if<std::uint64_t>(&x))
      held.emplace_back(std::in_place_type<std::uint64_t>, *u);
    else if (auto d = std::get_if<double>(&x))
      held.emplace_back(std::in_place_type<double>, *d);
    else if (auto f = std::get_if<float>(&x))
      held.emplace_back(std::in_place_type<double>, *f);
    else if (auto b = std::get_if<bool>(&x))
      held.emplace_back(std::in_place_type<bool>, *b);
    else if (auto t = std::get_if<String>(&x)) {
      // A nil String goes into the array as a null handle and is not noted in `made`, so nothing
      // is released for it later. It still counts as a string for the array's type.
      nstext::REALstring s = t->isNil() ? nullptr : values.makeString(t->bytes(), t->encoding());
      if (s) made.push_back(s);
      held.emplace_back(std::in_place_type<nstext::REALstring>, s);
      ++strings;
    } else if (auto o = std::get_if<Object>(&x)) {
      held.emplace_back(std::in_place_type<nstext::REALobject>,
                        static_cast<nstext::REALobject>(o->handle()));
      ++objects;
    } else {
      throw Error("an array element cannot be " + v.describe());
    }
  }
  // The array has a definite type only when its elements are all strings or all objects. Two
  // strings give kArrayOfStrings; a string and an integer give 1 of 2 and so kArrayOfUnknown, as
  // do numbers alone and an empty list.
  const std::int32_t type =
      strings && strings == static_cast<int>(elements.size())   ? nstext::kArrayOfStrings
      : objects && objects == static_cast<int>(elements.size()) ? nstext::kArrayOfObjects
                                                                : hostsim::kArrayOfUnknown;
  nstext::REALobject array = values.makeArray(type, std::move(held));
  for (nstext::REALstring s : made) values.release(s);  // the array holds them now
  Object result = Access::Adopt(*Mine(state_), array, true);
  // Adopt has just counted the array as held. Without the entry it does not enter the account of
  // the plugin's references, and the Reference still releases it at the end.
  Mine(state_)->heldForTest.erase(array);  // made by the host
  return result;
}

int Host::liveStrings() const { return Mine(state_)->host.values().liveStrings(); }

int Host::runBackgroundTasks() {
  Step step("the background tasks of " + Mine(state_)->pluginName);
  return Mine(state_)->host.runBackgroundTasks();
}

Object Host::makeObject(const std::string& className) {
  nstext::REALobject o = Mine(state_)->host.values().makeObject(className);
  // The test's own object: the kit holds the one reference the host made.
  Object held = Access::Adopt(*Mine(state_), o, true);
  Mine(state_)->heldForTest.erase(o);  // made by the host, never a leak of the plugin's
  return held;
}

void Host::knowClass(const std::string& className) {
  Mine(state_)->host.values().knowClass(className);
}

namespace {
Raised Public(const hostsim::Raised& r) { return {r.className, r.message, r.errorNumber}; }
}  // namespace

std::optional<Raised> Host::pendingException() const {
  // Only looks: the exception stays pending until deliverException() or the host itself clears it.
  auto r = Mine(state_)->host.values().pendingException();
  if (!r) return std::nullopt;
  return Public(*r);
}

std::optional<Raised> Host::deliverException() {
  // Copied before it is cleared. A second call answers nothing unless the plugin has raised again
  // in between.
  auto r = pendingException();
  Mine(state_)->host.values().clearPendingException();
  return r;
}

std::vector<std::string> Host::log() const {
#if !defined(_WIN32)
  if (!Mine(state_)->logFile.empty()) {
    // The file keeps every line; a plugin that writes without end is read
    // as far as its first 64 MiB.
    std::fflush(stderr);
    std::ifstream in(Mine(state_)->logFile, std::ios::binary);
    std::vector<std::string> lines;
    // `read` counts bytes with their line ends and is tested before each line, so the line that
    // crosses the limit is still taken whole. `seen` counts lines from the start of the file.
    std::size_t read = 0, seen = 0;
    for (std::string line; read < (64u << 20) && std::getline(in, line); read += line.size() + 1) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The file is not shortened by clearLog(), so cleared lines are skipped by number. After
      // clearing at three lines, a file of five gives the fourth and fifth.
      if (seen++ >= Mine(state_)->logLinesCleared) lines.push_back(line);
    }
    return lines;
  }
#endif
  return Mine(state_)->host.log();
}
void Host::clearLog() {
#if !defined(_WIN32)
  // Adds the lines visible now to those skipped already: three cleared before and two new ones
  // make five. log() itself leaves out the earlier ones, so none is counted twice.
  if (!Mine(state_)->logFile.empty()) Mine(state_)->logLinesCleared += log().size();
#endif
  Mine(state_)->host.clearLog();
}

std::vector<HostCall> Host::journal() const {
  std::vector<HostCall> calls;
  for (const hostsim::Call& c : Mine(state_)->host.calls()) calls.push_back({c.name, c.args});
  return calls;
}
void Host::clearJournal() { Mine(state_)->host.clearCalls(); }

std::vector<std::string> Host::leaks() const {
  // The references the test still holds are passed along so that they are not taken for the
  // plugin's leaks.
  return Mine(state_)->host.values().leaks(Mine(state_)->heldForTest);
}
std::vector<std::string> Host::misuse() const { return Mine(state_)->host.values().errors(); }

// --- members ---------------------------------------------------------------------

internal::Target& Access::TargetOf(const Members& m) {
  if (!m.target_)
    throw Error("this instance was never made (use Host::create, createControl, module or shared)");
  // Called for its checks, not its result: the target is shared and may outlive the host, and its
  // state pointer may be followed only while that host is live. Most member operations start here
  // and so get these checks and the one for the thread.
  LiveState(m.target_->generation);
  return *m.target_;
}

namespace {

using internal::Target;
using nstext::MethodEntry;
using nstext::PropertyEntry;

// The result of FindProperty. At most one of the two is set: `property` for an entry of the
// property array, `method` for a getter and setter pair declared among the methods. With neither
// set the name was not found.
struct Found {
  const MethodEntry* method = nullptr;
  const PropertyEntry* property = nullptr;
};

// Each array of methods and of properties of the target, nearest first.
template <class F>
void EachMemberArray(const Target& t, F&& visit) {
  switch (t.kind) {
    case Target::kInstance:
      // Goes from the class itself up through its superclasses, so a visitor that keeps its first
      // match finds an override before the member it overrides. The visitor has no way to stop the
      // walk and must ignore later arrays itself. It must also accept a null array.
      for (const nstext::ClassDefinition* c = t.klass; c;
           c = t.state->host.classes().superclass(*c))
        visit(c->methods, c->methodCount, c->properties, c->propertyCount);
      break;
    case Target::kShared:
      for (const nstext::ClassDefinition* c = t.klass; c;
           c = t.state->host.classes().superclass(*c))
        visit(c->sharedMethods, c->sharedMethodCount, c->sharedProperties, c->sharedPropertyCount);
      break;
    case Target::kControl:
      visit(t.controlRecord->methods, t.controlRecord->methodCount, t.controlRecord->properties,
            t.controlRecord->propertyCount);
      break;
    case Target::kModule:
      visit(t.module->methods, t.module->methodCount, t.module->properties,
            t.module->propertyCount);
      break;
    case Target::kGlobals:
      // Global methods are registered one by one, so each record is passed as an array of one
      // method with no properties.
      for (const hostsim::OtherRegistration& r : t.state->host.otherRegistrations())
        if (r.kind == "global method" && r.record)
          visit(static_cast<const MethodEntry*>(r.record), nstext::HostWord{1},
                static_cast<const PropertyEntry*>(nullptr), nstext::HostWord{0});
      break;
  }
}

std::string Describe(const Target& t) {
  switch (t.kind) {
    case Target::kInstance: return "class " + t.name;
    case Target::kShared: return "the shared members of " + t.name;
    case Target::kControl: return "control " + t.name;
    case Target::kModule: return "module " + t.name;
    case Target::kGlobals: return "the global methods";
  }
  return t.name;
}

// The names for messages and for declarations(), nearest class first. A member that a class
// overrides appears again for the superclass. A property without a type is shown with "?".
std::vector<std::string> Declarations(const Target& t) {
  std::vector<std::string> all;
  EachMemberArray(t, [&](const MethodEntry* m, nstext::HostWord mc, const PropertyEntry* p,
                         nstext::HostWord pc) {
    for (nstext::HostWord i = 0; m && i < mc; ++i)
      if (m[i].declaration) all.push_back(m[i].declaration);
    for (nstext::HostWord i = 0; p && i < pc; ++i)
      if (p[i].name) all.push_back(std::string(p[i].name) + " as " + (p[i].type ? p[i].type : "?"));
  });
  return all;
}

const MethodEntry* FindMethod(const Target& t, const std::string& declaration) {
  // The exact spelling is preferred over one that matches only after Normal(), wherever in the
  // chain it stands: an exact match in a superclass beats a loose one in the class itself. Within
  // each of the two the nearest match is kept.
  const MethodEntry* exact = nullptr;
  const MethodEntry* loose = nullptr;
  const std::string normal = Normal(declaration);
  EachMemberArray(
      t, [&](const MethodEntry* m, nstext::HostWord mc, const PropertyEntry*, nstext::HostWord) {
        for (nstext::HostWord i = 0; m && i < mc; ++i) {
          if (!m[i].declaration) continue;
          if (!exact && declaration == m[i].declaration) exact = &m[i];
          if (!loose && normal == Normal(m[i].declaration)) loose = &m[i];
        }
      });
  return exact ? exact : loose;
}

// The property or property-like pair of this name (any case).
Found FindProperty(const Target& t, const std::string& name) {
  Found found;
  const std::string wanted = Normal(name);
  EachMemberArray(t, [&](const MethodEntry* m, nstext::HostWord mc, const PropertyEntry* p,
                         nstext::HostWord pc) {
    // A nearer class has matched already, and the walk cannot be stopped.
    if (found.method || found.property) return;
    for (nstext::HostWord i = 0; p && i < pc && !found.property; ++i)
      if (p[i].name && Normal(p[i].name) == wanted) found.property = &p[i];
    for (nstext::HostWord i = 0; m && i < mc && !found.property && !found.method; ++i) {
      // A setter is what makes a method a pair. An ordinary method of the same name is passed over
      // here, so it is not mistaken for a property. Within one class a property entry is found
      // before a pair.
      if (!m[i].declaration || !m[i].setterFunction) continue;
      nstext::Declaration d = nstext::ReadDeclaration(m[i].declaration);
      if (d.readable && Normal(Text(d.name)) == wanted) found.method = &m[i];
    }
  });
  return found;
}

// Checks that the instance still exists before its address goes to plugin code. Shared members,
// modules and global methods have no instance and give null; Receiver() does not ask for those.
void* InstancePointer(const Target& t) {
  if (t.kind == Target::kInstance) {
    if (!t.instance->alive()) throw Error("the instance of " + t.name + " was destroyed");
    return t.instance->pointer();
  }
  if (t.kind == Target::kControl) return t.control->handle();
  return nullptr;
}

hostsim::Passing PassingFor(const nstext::DeclaredValue& v) {
  // What is passed for a ByRef or an array is an address, whatever the type behind it. "ByRef d As
  // Double" therefore travels as an integer, while "d As Double" is passed the way a Double is.
  return v.byref || v.array ? hostsim::Passing::kInteger : hostsim::PassingOf(v.type);
}

// Decides which range ToHost checks, how get() widens a narrow field, and whether FromHost answers
// a signed or an unsigned integer.
bool IsSigned(nstext::HostType t) {
  switch (t) {
    case nstext::HostType::kInteger:
    case nstext::HostType::kInt8:
    case nstext::HostType::kInt16:
    case nstext::HostType::kInt32:
    case nstext::HostType::kInt64:
    case nstext::HostType::kCurrency: return true;
    default: return false;
  }
}

// The host strings made for one call's arguments, released when it is over
// (a callee that keeps one takes a reference of its own).
struct CallStrings {
  Host::State& state;
  std::vector<nstext::REALstring> made;
  ~CallStrings() {
    // Looks each string up first, as the callee may have released it already. This runs after the
    // call's result has been read, so a callee may answer one of its own arguments.
    for (nstext::REALstring s : made)
      if (state.host.values().string(s)) state.host.values().release(s);
  }
};

// Turns a test's value into what the host passes for the declared type, and throws when the kinds
// differ; an integer is not turned into a Double, for one. Strings made on the way go to `strings`
// for release after the call. With a null `strings` the new string is left to whoever receives the
// handle.
hostsim::Value ToHost(Host::State& state, const nstext::DeclaredValue& p, const Value& v,
                      const std::string& where, CallStrings* strings) {
  const std::string declared = TypeText(p);
  auto wrong = [&]() -> Error {
    return Error(where + " is declared as " + (p.byref ? "ByRef " : "") + declared +
                 ", but the value given is " + v.describe());
  };
  const auto& s = v.storage();
  if (p.byref) {
    // The kit makes no variable for a ByRef parameter: the test supplies the address of its own,
    // which the plugin may then write through.
    if (auto a = std::get_if<void*>(&s)) return hostsim::Value::Address(*a);
    throw wrong();
  }
  if (p.array || p.type == nstext::HostType::kObject) {
    if (auto o = std::get_if<Object>(&s)) return hostsim::Value::Address(o->handle());
    throw wrong();
  }
  switch (p.type) {
    case nstext::HostType::kBoolean:
      if (auto b = std::get_if<bool>(&s)) return hostsim::Value::Boolean(*b);
      throw wrong();
    case nstext::HostType::kDouble:
      if (auto d = std::get_if<double>(&s)) return hostsim::Value::Double(*d);
      // The one widening between kinds: a float loses nothing as a double.
      if (auto f = std::get_if<float>(&s)) return hostsim::Value::Double(*f);
      throw wrong();
    case nstext::HostType::kSingle:
      throw Error(where + " is declared as Single, which the kit cannot pass yet");
    case nstext::HostType::kColor:
      if (auto c = std::get_if<Color>(&s)) return {hostsim::Passing::kUInt32, c->rgb, 0.0};
      throw wrong();
    case nstext::HostType::kString: {
      auto text = std::get_if<String>(&s);
      if (!text) throw wrong();
      if (text->isNil()) return hostsim::Value::Address(nullptr);
      nstext::REALstring made = state.host.values().makeString(text->bytes(), text->encoding());
      if (strings) strings->made.push_back(made);
      return hostsim::Value::Address(made);
    }
    case nstext::HostType::kPtr:
      if (auto a = std::get_if<void*>(&s)) return hostsim::Value::Address(*a);
      // Lets a test write a nil Object for a null address. A live object is refused here, since a
      // Ptr is not declared to hold one.
      if (auto o = std::get_if<Object>(&s); o && o->isNil())
        return hostsim::Value::Address(nullptr);
      throw wrong();
    default: {
      // The integers: the value must fit the declared width.
      const unsigned width = nstext::ShapeOf(p.type).width;
      const bool isSigned = IsSigned(p.type);
      std::int64_t n = 0;
      bool fits = false;
      // For a signed width of 1 the range is -128 to 127, for an unsigned width of 2 it is 0 to
      // 65535. Width 8 is tested first because a shift by 64 bits is undefined.
      if (auto i = std::get_if<std::int64_t>(&s)) {
        n = *i;
        if (isSigned)
          fits = width >= 8 || (n >= -(std::int64_t{1} << (width * 8 - 1)) &&
                                n < (std::int64_t{1} << (width * 8 - 1)));
        else
          fits = n >= 0 && (width >= 8 || n < (std::int64_t{1} << (width * 8)));
      } else if (auto u = std::get_if<std::uint64_t>(&s)) {
        // The cast keeps the 64 bits, so the largest unsigned value is carried as -1 and FromHost
        // turns it back. The range is tested on the original, so a signed type still refuses 2^63
        // and above.
        n = static_cast<std::int64_t>(*u);
        if (isSigned)
          fits = *u < (std::uint64_t{1} << (width * 8 - 1));
        else
          fits = width >= 8 || *u < (std::uint64_t{1} << (width * 8));
      } else {
        throw wrong();
      }
      if (!fits)
        throw Error(where + " is declared as " + declared + ", which cannot hold " + v.describe());
      return {PassingFor(p), n, 0.0};
    }
  }
}

// Reads a result or a field as a Value of the declared type. `handedOver` says whether a reference
// came with it: true for what a call answers, where the kit must release it, false for a field
// that keeps its own.
Value FromHost(Host::State& state, const nstext::DeclaredValue& r, const hostsim::Value& v,
               bool handedOver) {
  if (r.array || r.type == nstext::HostType::kObject)
    return Value(Access::Adopt(state, reinterpret_cast<nstext::REALobject>(v.integer), handedOver));
  switch (r.type) {
    // Only the low byte of a Boolean result is defined, so the rest is masked off: 0x100 counts as
    // false.
    case nstext::HostType::kBoolean: return Value((v.integer & 0xFF) != 0);
    case nstext::HostType::kDouble: return Value(v.real);
    case nstext::HostType::kSingle: return Value(static_cast<float>(v.real));
    case nstext::HostType::kColor: return Value(Color{static_cast<std::uint32_t>(v.integer)});
    case nstext::HostType::kPtr:
      return Value(reinterpret_cast<void*>(static_cast<std::intptr_t>(v.integer)));
    case nstext::HostType::kString: {
      auto handle = reinterpret_cast<nstext::REALstring>(static_cast<std::intptr_t>(v.integer));
      if (!handle) return Value(String::Nil());
      const hostsim::StringValue* s = state.host.values().string(handle);
      if (!s) throw Error("the plugin answered a string that is not alive");
      // Copied before the release on the next line, which may be the last one and end the string
      // that `s` points to.
      String text(s->bytes, s->encoding);
      if (handedOver) state.host.values().release(handle);  // the host is done with the result
      return Value(text);
    }
    default:
      if (IsSigned(r.type)) return Value(v.integer);
      return Value(static_cast<std::uint64_t>(v.integer));
  }
}

nstext::Declaration ReadPluginDeclaration(const char* text) {
  nstext::Declaration d = nstext::ReadDeclaration(text);
  if (!d.readable) throw Error("the plugin's declaration " + Quoted(text) + " cannot be read");
  return d;
}

std::vector<hostsim::Value> Receiver(const Target& t) {
  // An empty list, not a null address, for targets without an instance: their functions have no
  // such parameter, and a null would push the real arguments one place along.
  if (t.kind == Target::kInstance || t.kind == Target::kControl)
    return {hostsim::Value::Address(InstancePointer(t))};
  return {};
}

hostsim::Value Run(Target& t, const std::string& step, nstext::Callback f, hostsim::Passing result,
                   const std::vector<hostsim::Value>& arguments) {
  // The instance has its place in the list already, so an instance method can have five
  // parameters, a module method six.
  if (arguments.size() > 6)
    throw Error(step + ": the kit passes at most six arguments, the instance included");
  Step s(step);
  return t.state->host.run([&] { return hostsim::Invoke(f, result, arguments); });
}

// A property's declared type, from an entry or a pair.
nstext::DeclaredValue PropertyType(const Found& f, const std::string& name) {
  if (f.property) {
    nstext::DeclaredType t = nstext::ReadPropertyType(f.property->type);
    if (!t.readable) throw Error("the plugin's property " + name + " has no readable type");
    return t.value;
  }
  // For a pair, the type is the result type in the getter's declaration, and the setter's value is
  // converted to the same one.
  nstext::Declaration d = ReadPluginDeclaration(f.method->declaration);
  if (!d.hasResult)
    throw Error("the plugin's pair " + Quoted(f.method->declaration) + " declares no type");
  return d.result;
}

// The property behind "name" or "name as Type" (whose type must be the
// declared one).
Found PropertyOf(Target& t, const std::string& text, nstext::DeclaredValue& type,
                 std::string& name) {
  nstext::Declaration given = nstext::ReadDeclaration(text.c_str());
  // Text that does not parse as a declaration is taken whole as the name, so both "Count" and
  // "Count as Integer" can be given. `name` and `type` are results for the caller.
  name = given.readable ? Text(given.name) : text;
  Found f = FindProperty(t, name);
  if (!f.property && !f.method)
    throw Error(Describe(t) + " has no property " + Quoted(name) +
                "; it has: " + Join(QuotedAll(Declarations(t))));
  type = PropertyType(f, name);
  // Checked only when the test names a type. A mismatch is refused here, before the value is read
  // or written in the wrong form.
  if (given.readable && given.hasResult && !SameType(given.result, type))
    throw Error(Describe(t) + ": " + name + " is declared as " + TypeText(type) +
                " in the plugin, not as " + TypeText(given.result));
  // An accessor is called with no more than the receiver, the param and the value, so a pair with
  // parameters cannot go this way.
  if (f.method && nstext::ReadDeclaration(f.method->declaration).parameterCount != 0)
    throw Error(Describe(t) + ": " + Quoted(f.method->declaration) +
                " takes parameters; call it by declaration");
  return f;
}

// What an accessor receives before the value, as the host calls it: an
// instance property's getter the instance and the entry's param, its setter
// the same and then the value; a pair's the instance alone; a shared or
// module property's nothing.
std::vector<hostsim::Value> Accessing(const Target& t, const Found& f) {
  std::vector<hostsim::Value> in = Receiver(t);
  if (!in.empty() && f.property) in.push_back(hostsim::Value::Integer(f.property->param));
  return in;
}

unsigned char* DirectData(Target& t) {
  // The start of the data block; the property entry's param is the offset that get() and set() add
  // to it.
  if (t.kind == Target::kInstance) return t.instance->data();
  if (t.kind == Target::kControl) return t.control->data().data();
  throw Error(Describe(t) + ": a direct-access property needs an instance");
}

}  // namespace

namespace {
// Calls `f` as the host calls a member of the declaration `text`: `in` (the
// receiver, if any), the arguments by its parameters, then `assigned` (a
// setter's value) when given.
Value CallDeclared(Target& t, const std::string& step, nstext::Callback f, const std::string& text,
                   std::vector<hostsim::Value> in, const std::vector<Value>& arguments,
                   const std::optional<Value>& assigned = std::nullopt) {
  nstext::Declaration d = ReadPluginDeclaration(text.c_str());
  // Tested before the loop, which reads one argument for each declared parameter.
  if (arguments.size() != d.parameterCount)
    throw Error(Quoted(text) + " takes " + std::to_string(d.parameterCount) +
                " argument(s), given " + std::to_string(arguments.size()));
  if (assigned && !d.hasResult) throw Error(Quoted(text) + " declares no type to assign");
  // Stands before the conversions so that the strings made for earlier arguments are released also
  // when a later argument is refused.
  CallStrings strings{*t.state, {}};
  for (std::size_t i = 0; i < d.parameterCount; ++i)
    in.push_back(ToHost(*t.state, d.parameters[i], arguments[i],
                        Quoted(text) + ": parameter " + Text(d.parameters[i].name), &strings));
  if (assigned)
    in.push_back(ToHost(*t.state, d.result, *assigned, Quoted(text) + ": the value", &strings));
  // With an assigned value the declared result type is that of the value, not of an answer, so the
  // function is called as one that returns nothing. Otherwise "Add(a As Integer, b As Integer) As
  // Integer" on an instance is called with the instance, a and b, and answers an integer.
  const bool answers = d.hasResult && !assigned;
  hostsim::Value r = Run(t, step, f, answers ? PassingFor(d.result) : hostsim::Passing::kNone, in);
  return answers ? FromHost(*t.state, d.result, r, true) : Value{};
}
}  // namespace

Value Members::call(const std::string& declaration, const std::vector<Value>& arguments) const {
  Target& t = Access::TargetOf(*this);
  const MethodEntry* m = FindMethod(t, declaration);
  if (!m) {
    // A property is read and assigned, not called: say so, and how.
    const nstext::Declaration given = nstext::ReadDeclaration(declaration.c_str());
    // Only a declaration without parameters can have meant a property. The message then shows how
    // to read it, and how to assign it if it has a setter.
    if (given.readable && given.parameterCount == 0) {
      const Found f = FindProperty(t, Text(given.name));
      if (f.property || f.method) {
        const std::string text = Quoted(declaration);
        const bool writable =
            f.property ? f.property->setter != nullptr : f.method->setterFunction != nullptr;
        throw Error(
            Describe(t) + ": " + text + " is a property, not a method: read it with get<" + text +
            ">()" +
            (writable ? " and assign it with set<" + text + ">(value)" : " (it is read-only)"));
      }
    }
    throw Error(Describe(t) + " has no member " + Quoted(declaration) +
                "; it has: " + Join(QuotedAll(Declarations(t))));
  }
  // The plugin's own declaration is passed on, not the caller's text, so arguments are converted
  // by the types the plugin declared even when the match was a loose one.
  return CallDeclared(t, "a member call: " + t.name + "." + m->declaration, m->function,
                      m->declaration, Receiver(t), arguments);
}

Value Host::callFunction(const void* function, const std::string& declaration,
                         const std::optional<Value>& self, const std::vector<Value>& arguments,
                         const std::optional<Value>& assigned) {
  if (!function) throw Error("no function to call for " + Quoted(declaration));
  // A target with no record behind it: CallDeclared uses its state alone. It must not be given to
  // the member search, which would follow the null module. Nor is a receiver derived from it, so
  // `self` is put first by hand.
  Target t{Target::kModule, Mine(state_), Mine(state_)->generation, declaration};
  std::vector<hostsim::Value> in;
  if (self) {
    if (auto a = std::get_if<void*>(&self->storage()))
      in.push_back(hostsim::Value::Address(*a));
    else if (auto o = std::get_if<Object>(&self->storage()))
      in.push_back(hostsim::Value::Address(o->handle()));
    else
      throw Error("the instance for " + Quoted(declaration) + " is " + self->describe() +
                  ", not an address or Object");
  }
  return CallDeclared(t, "a member call: " + declaration,
                      reinterpret_cast<nstext::Callback>(const_cast<void*>(function)), declaration,
                      std::move(in), arguments, assigned);
}

Value Members::get(const std::string& text) const {
  Target& t = Access::TargetOf(*this);
  nstext::DeclaredValue type;
  std::string name;
  Found f = PropertyOf(t, text, type, name);
  // A direct-access entry has no function to call: its getter is a marker, and the value lies in
  // the instance data at the offset in param. Pairs are real functions and go to the call below.
  if (f.property && nstext::isDirectAccess(f.property->getter)) {
    hostsim::Value v{PassingFor(type), 0, 0.0};
    // The field is read with memcpy throughout, as an offset in a plugin's data need not be
    // aligned for its type.
    unsigned char* field = DirectData(t) + f.property->param;
    const nstext::ValueShape shape = type.shape();
    if (shape.kind == nstext::ValueShape::kFloat) {
      if (shape.width == 8)
        std::memcpy(&v.real, field, 8);
      else {
        float x;
        std::memcpy(&x, field, 4);
        v.real = x;
      }
    } else if (IsSigned(type.type) && !type.array && type.type != nstext::HostType::kObject) {
      // Signed fields are read through a type of their own width so that the sign is extended. The
      // byte 0xFF in an Int8 gives -1, where the unsigned branch below would give 255.
      switch (shape.width) {
        case 1: {
          std::int8_t x;
          std::memcpy(&x, field, 1);
          v.integer = x;
          break;
        }
        case 2: {
          std::int16_t x;
          std::memcpy(&x, field, 2);
          v.integer = x;
          break;
        }
        case 4: {
          std::int32_t x;
          std::memcpy(&x, field, 4);
          v.integer = x;
          break;
        }
        default: std::memcpy(&v.integer, field, 8);
      }
    } else {
      // Starts at zero because only the field's own width is copied; the upper bytes must not be
      // left to chance.
      std::uint64_t x = 0;
      std::memcpy(&x, field, shape.width);  // little-endian targets
      v.integer = static_cast<std::int64_t>(x);
    }
    // Not handed over: the field keeps its reference, and releasing it here would take the string
    // or object away from the plugin.
    return FromHost(*t.state, type, v, false);
  }
  nstext::Callback getter = f.property ? f.property->getter : f.method->function;
  if (!getter) throw Error(Describe(t) + ": " + name + " cannot be read");
  hostsim::Value r =
      Run(t, "a property read: " + t.name + "." + name, getter, PassingFor(type), Accessing(t, f));
  // Here the getter has answered a reference of its own, which the kit takes over.
  return FromHost(*t.state, type, r, true);
}

void Members::set(const std::string& text, const Value& value) const {
  Target& t = Access::TargetOf(*this);
  nstext::DeclaredValue type;
  std::string name;
  Found f = PropertyOf(t, text, type, name);
  nstext::Callback setter = f.property ? f.property->setter : f.method->setterFunction;
  if (!setter) throw Error(Describe(t) + ": " + name + " is read-only");
  const std::string where = t.name + "." + name;
  if (nstext::isDirectAccess(setter)) {
    // Converted before the field is touched, so a value of the wrong kind throws and leaves the
    // old content in place.
    hostsim::Value v = ToHost(*t.state, type, value, where, nullptr);  // a string stays the host's
    unsigned char* field = DirectData(t) + f.property->param;
    if (type.type == nstext::HostType::kString && !type.array) {
      // The field holds the host's reference to the string it replaces.
      nstext::REALstring old = nullptr;
      std::memcpy(&old, field, sizeof old);
      // The reference goes only if the string is still alive. The new string has been made by now,
      // so the old one is not released before its replacement exists.
      if (old && t.state->host.values().string(old)) t.state->host.values().release(old);
    }
    const nstext::ValueShape shape = type.shape();
    if (shape.kind == nstext::ValueShape::kFloat) {
      if (shape.width == 8)
        std::memcpy(field, &v.real, 8);
      else {
        float x = static_cast<float>(v.real);
        std::memcpy(field, &x, 4);
      }
    } else {
      // Copies the low bytes of the value, as many as the field is wide: 300 in a field of two
      // bytes is written as 2C 01.
      std::memcpy(field, &v.integer, shape.width);  // little-endian targets
    }
    return;
  }
  // For a real setter the string belongs to the call and is released after it; a setter that wants
  // to keep it takes its own reference.
  CallStrings strings{*t.state, {}};
  std::vector<hostsim::Value> in = Accessing(t, f);
  in.push_back(ToHost(*t.state, type, value, where, &strings));
  Run(t, "a property assignment: " + where, setter, hostsim::Passing::kNone, in);
}

std::vector<std::string> Members::declarations() const {
  return Declarations(Access::TargetOf(*this));
}

// --- instances --------------------------------------------------------------------

void* Instance::pointer() const { return Access::TargetOf(*this).instance->pointer(); }
unsigned char* Instance::data() const { return Access::TargetOf(*this).instance->data(); }

void Instance::on(const std::string& declaration, void* handler) const {
  Target& t = Access::TargetOf(*this);
  // The simulated instance reports an unknown event as invalid_argument. It is turned into an
  // Error that lists the events of the class and of its superclasses.
  try {
    t.instance->on(declaration, handler);
  } catch (const std::invalid_argument&) {
    std::vector<std::string> events;
    for (const nstext::ClassDefinition* c = t.klass; c; c = t.state->host.classes().superclass(*c))
      for (nstext::HostWord i = 0; c->events && i < c->eventCount; ++i)
        if (c->events[i].declaration) events.push_back(Quoted(c->events[i].declaration));
    throw Error("class " + t.name + " has no event " + Quoted(declaration) +
                "; its events: " + Join(events));
  }
}
bool Instance::alive() const {
  // Does not go through TargetOf, which throws: an Instance never made, or one whose host has
  // ended, is simply not alive.
  return target_ && IsLive(target_->generation) && target_->instance->alive();
}
std::string Instance::className() const { return Access::TargetOf(*this).name; }
void Instance::destroy() const {
  Target& t = Access::TargetOf(*this);
  // Refused up front, so the plugin's destructor does not run twice on one instance.
  if (!t.instance->alive()) throw Error("the instance of " + t.name + " was destroyed already");
  Step step("the destructor of " + t.name);
  t.instance->destroy();
}

// --- controls ---------------------------------------------------------------------

namespace {
// The control is set by createControl alone, so this is for Control handles; for another kind of
// target there would be nothing to dereference.
hostsim::Control& ControlOf(const Members& m) { return *Access::TargetOf(m).control; }

Stroke Public(const hostsim::Stroke& s) {
  Stroke p;
  // A cast by number: the two enumerations have to keep their kinds in the same order.
  p.kind = static_cast<Stroke::Kind>(s.kind);
  p.doubles = s.doubles;
  p.x1 = s.x1, p.y1 = s.y1, p.x2 = s.x2, p.y2 = s.y2;
  p.width = s.width, p.height = s.height, p.arcWidth = s.arcWidth, p.arcHeight = s.arcHeight;
  p.text = s.text;
  p.color = Color{s.pen.colour};
  p.penWidth = s.pen.width, p.penHeight = s.pen.height;
  p.transparency = s.pen.transparency;
  p.font = s.pen.font;
  p.fontSize = s.pen.size;
  p.bold = s.pen.bold, p.italic = s.pen.italic, p.underline = s.pen.underline;
  return p;
}

template <class F>
auto Slot(const Control& c, const char* slot, F&& body) {
  // Runs one slot of the control under a step named after it, and passes on what the slot answers.
  // controlName() goes through TargetOf, so an ended host is reported before the step begins.
  Step step("a slot of " + c.controlName() + ": " + slot);
  return body(ControlOf(c));
}
}  // namespace

ControlHandle Control::handle() const {
  return reinterpret_cast<ControlHandle>(ControlOf(*this).handle());
}
std::string Control::controlName() const { return Access::TargetOf(*this).name; }
void Control::setBounds(Bounds b) const {
  ControlOf(*this).setBounds(b.top, b.left, b.bottom, b.right);
}
Bounds Control::bounds() const {
  nstext::Rect16 r = ControlOf(*this).bounds();
  return {r.top, r.left, r.bottom, r.right};
}
std::span<unsigned char> Control::data() const { return ControlOf(*this).data(); }
bool Control::visible() const { return ControlOf(*this).visible(); }
bool Control::enabled() const { return ControlOf(*this).enabled(); }
bool Control::focused() const { return ControlOf(*this).focused(); }
int Control::invalidations() const { return ControlOf(*this).invalidations(); }

void Control::on(const std::string& declaration, void* handler) const {
  Target& t = Access::TargetOf(*this);
  // Asked before the handler is set, so an unknown event gives an Error with the control's own
  // events. No superclasses are searched, unlike for an instance.
  if (!t.state->host.controls().event(t.name, declaration)) {
    std::vector<std::string> events;
    for (nstext::HostWord i = 0; t.controlRecord->events && i < t.controlRecord->eventCount; ++i)
      if (t.controlRecord->events[i].declaration)
        events.push_back(Quoted(t.controlRecord->events[i].declaration));
    throw Error("control " + t.name + " has no event " + Quoted(declaration) +
                "; its events: " + Join(events));
  }
  t.control->on(declaration, handler);
}

bool Control::hasSlot(int slot) const { return ControlOf(*this).hasSlot(slot); }
void Control::open() const {
  Slot(*this, "the initializer", [](hostsim::Control& c) { c.initialize(); });
}
void Control::close() const {
  Slot(*this, "the finalizer", [](hostsim::Control& c) { c.finalize(); });
}
bool Control::mouseDown(std::int32_t x, std::int32_t y, std::int32_t modifiers) const {
  return Slot(*this, "mouse down",
              [&](hostsim::Control& c) { return c.mouseDown(x, y, modifiers); });
}
void Control::mouseDrag(std::int32_t x, std::int32_t y) const {
  Slot(*this, "mouse drag", [&](hostsim::Control& c) { c.mouseDrag(x, y); });
}
void Control::mouseUp(std::int32_t x, std::int32_t y) const {
  Slot(*this, "mouse up", [&](hostsim::Control& c) { c.mouseUp(x, y); });
}
void Control::enableMenuItems() const {
  Slot(*this, "enable menu items", [](hostsim::Control& c) { c.enableMenuItems(); });
}
bool Control::menuAction(const Object& item) const {
  // The item is passed as a bare handle, so the test has to keep the Object alive during the call.
  return Slot(*this, "menu action",
              [&](hostsim::Control& c) { return c.menuAction(Access::HandleOf(item)); });
}
void Control::scaleFactorChanged(double factor) const {
  Slot(*this, "scale factor changed", [&](hostsim::Control& c) { c.scaleFactorChanged(factor); });
}
Integer Control::handleGetter() const {
  return Slot(*this, "the handle getter", [](hostsim::Control& c) { return c.handleGetter(); });
}

namespace {
// The order is that of the step names in DrawWith, which are indexed by it.
enum class Drawn { kRedraw, kOffscreen, kWithRects };

Drawing DrawWith(const Control& control, Drawn slot, std::int64_t width, std::int64_t height) {
  Target& t = Access::TargetOf(control);
  hostsim::Host& host = t.state->host;
  // A fresh graphics object for each drawing, so the strokes found on it afterwards come from this
  // one call.
  nstext::REALobject graphics = host.controls().makeGraphics(width, height);
  {
    static const char* const kNames[] = {" redraw", " offscreen", " redraw with rectangles"};
    Step step("a drawing: " + t.name + kNames[static_cast<int>(slot)]);
    if (slot == Drawn::kOffscreen) {
      t.control->drawOffscreen(graphics);
    } else if (slot == Drawn::kRedraw) {
      t.control->redraw(graphics);
    } else {
      // One rectangle, the whole bounds, stands for the part to redraw. It is a local, so its
      // address holds only for the duration of the call.
      const nstext::Rect16 whole = t.control->bounds();
      t.control->redrawWithRects(graphics, &whole, 1);
    }
  }
  Drawing drawing;
  for (const hostsim::Stroke& s : host.controls().strokes(graphics))
    drawing.strokes.push_back(Public(s));
  // Released after the strokes have been copied, since they are looked up by this object.
  host.values().release(graphics);
  return drawing;
}
}  // namespace

Drawing Control::draw(std::int64_t width, std::int64_t height) const {
  return DrawWith(*this, Drawn::kRedraw, width, height);
}
Drawing Control::drawOffscreen(std::int64_t width, std::int64_t height) const {
  return DrawWith(*this, Drawn::kOffscreen, width, height);
}
Drawing Control::drawWithRects(std::int64_t width, std::int64_t height) const {
  return DrawWith(*this, Drawn::kWithRects, width, height);
}

namespace {

// How a database slot is called after the plugin's own value: each
// parameter and the result as a letter: s a String, i a C int, n the host's
// Integer, o an Object (an array, a Database), p an address, l a C long,
// b a Boolean, c a cursor (a RowSet object), v nothing.
struct SlotShape {
  // `parameters` has one letter for each argument the test gives, so its length is also their
  // number. The plugin's own value, which goes first, is not in it.
  const char* name;
  const char* parameters;
  char result;
};
// The order is part of the meaning: the position of a name here is the position of its function in
// the plugin's record, so a new slot goes where the record has it. As an example of a shape,
// SelectSQL takes a String and an Object and answers a cursor.
constexpr SlotShape kEngineShapes[] = {
    // clang-format off
    {"closeDatabase", "", 'v'},          {"getTableSchemaCursor", "", 'c'}, {"getFieldSchemaCursor", "s", 'c'},
    {"directSQLSelect", "s", 'c'},       {"directSQLExecute", "s", 'v'},    {"createTable", "sppi", 'v'},
    {"addTableRecord", "sp", 'v'},       {"SelectSQL", "so", 'c'},          {"updateFields", "p", 'v'},
    {"addTableColumn", "sp", 'v'},       {"getDatabaseIndexes", "s", 'c'},  {"getLastErrorCode", "", 'l'},
    {"getLastErrorString", "", 's'},     {"commit", "", 'v'},               {"rollback", "", 'v'},
    {"BeginTransaction", "", 'v'},       {"getSupportedTypes", "ppp", 'v'}, {"dropTable", "s", 'v'},
    {"dropColumn", "ss", 'v'},           {"alterTableName", "ss", 'v'},     {"alterColumnName", "sss", 'v'},
    {"alterColumnType", "ssss", 'v'},    {"alterColumnConstraint", "sssss", 'v'},
    {"PrepareStatement", "s", 'o'},      {"ExecuteSQL", "so", 'v'},         {"AddRowWithReturnValue", "sps", 'n'}};
// clang-format on
constexpr SlotShape kCursorShapes[] = {
    // clang-format off
    {"closeCursor", "", 'v'},       {"cursorColumnCount", "", 'i'}, {"cursorColumnName", "i", 's'},
    {"cursorRowCount", "", 'i'},    {"cursorColumnValue", "ippp", 'v'}, {"cursorReleaseValue", "", 'v'},
    {"cursorNextRow", "", 'b'},     {"cursorDelete", "", 'v'},      {"cursorDeleteAll", "", 'v'},
    {"cursorFieldKey", "ipppp", 'b'}, {"cursorUpdate", "p", 'v'},   {"cursorEdit", "", 'v'},
    {"cursorPrevRow", "", 'v'},     {"cursorFirstRow", "", 'v'},    {"cursorLastRow", "", 'v'},
    {"cursorColumnType", "i", 'i'}, {"CursorIsBOF", "", 'b'},       {"CursorIsEOF", "", 'b'}};
// clang-format on
static_assert(std::size(kEngineShapes) == nstext::kDatabaseEngineSlots);
// These catch a missing or extra row, but not two rows that have changed places.
static_assert(std::size(kCursorShapes) == nstext::kDatabaseCursorSlots);

hostsim::Passing PassingOfLetter(char c) {
  switch (c) {
    case 'v': return hostsim::Passing::kNone;
    case 'i': return hostsim::Passing::kInt32;
    // The size of a C long differs by platform: eight bytes on 64-bit macOS and Linux, four on
    // Windows.
    case 'l': return sizeof(long) == 8 ? hostsim::Passing::kInt64 : hostsim::Passing::kInt32;
    case 'b': return hostsim::Passing::kBoolean;
    // The remaining letters, s, o, p, n and c, are handles, addresses or the host's Integer, which
    // share the integer passing.
    default: return hostsim::Passing::kInteger;
  }
}

// Calls one function of a plugin's database or cursor record. It finds the record behind the
// object, takes the function by its place in `shapes`, and passes the plugin's own value followed
// by the arguments. `firstSlot` is the offset of the record's first function.
template <std::size_t N>
Value CallSlot(Host::State& state, const Object& object, const char* className,
               const std::string& slot, const SlotShape (&shapes)[N], std::size_t firstSlot,
               const std::vector<Value>& arguments) {
  if (object.isNil()) throw Error(std::string("a nil ") + className + " has no functions");
  const hostsim::ObjectValue* value =
      state.host.values().object(static_cast<nstext::REALobject>(object.handle()));
  // The class name is what shows which record the definition is. Without this test a RowSet given
  // as a Database would be read with the wrong layout.
  if (!value || value->className != className || !value->definition)
    throw Error("the object is not a live " + std::string(className) + " around a plugin's " +
                (N == std::size(kEngineShapes) ? "database" : "cursor"));
  std::size_t index = N;
  for (std::size_t i = 0; i < N; ++i)
    if (slot == shapes[i].name) index = i;
  if (index == N) {
    std::vector<std::string> names;
    for (const SlotShape& shape : shapes) names.push_back(Quoted(shape.name));
    throw Error(std::string(className) + " has no function " + Quoted(slot) +
                "; its functions: " + Join(names));
  }
  nstext::Callback function = nullptr;
  // Copies the pointer out of the record by its offset. directSQLSelect has index 3, so with
  // pointers of eight bytes it lies 24 bytes after closeDatabase. This holds because the functions
  // stand side by side in the record.
  std::memcpy(
      &function,
      static_cast<const unsigned char*>(value->definition) + firstSlot + index * sizeof function,
      sizeof function);
  if (!function) throw Error("the plugin's record leaves the function " + Quoted(slot) + " empty");
  const std::string shape = shapes[index].parameters;
  if (arguments.size() != shape.size())
    throw Error(Quoted(slot) + " takes " + std::to_string(shape.size()) + " argument(s), given " +
                std::to_string(arguments.size()));
  // Declared ahead of the arguments, so the strings are released after the result has been read,
  // and also when a later argument is refused.
  CallStrings strings{state, {}};
  std::vector<hostsim::Value> in{hostsim::Value::Address(value->pluginValue)};
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const auto& x = arguments[i].storage();
    const std::string where = Quoted(slot) + ": argument " + std::to_string(i + 1);
    if (shape[i] == 's') {
      auto text = std::get_if<String>(&x);
      if (!text) throw Error(where + " is a String, not " + arguments[i].describe());
      nstext::REALstring made =
          text->isNil() ? nullptr : state.host.values().makeString(text->bytes(), text->encoding());
      // A nil String is passed as a null handle and has nothing to release.
      if (made) strings.made.push_back(made);
      in.push_back(hostsim::Value::Address(made));
    } else if (shape[i] == 'o') {
      auto o = std::get_if<Object>(&x);
      if (!o) throw Error(where + " is an Object, not " + arguments[i].describe());
      in.push_back(hostsim::Value::Address(o->handle()));
    } else if (shape[i] == 'p') {
      auto a = std::get_if<void*>(&x);
      if (!a) throw Error(where + " is an address, not " + arguments[i].describe());
      in.push_back(hostsim::Value::Address(*a));
    } else {
      // Only a signed integer is accepted here. The letter then decides how wide it is passed.
      auto n = std::get_if<std::int64_t>(&x);
      if (!n) throw Error(where + " is an integer, not " + arguments[i].describe());
      in.push_back({PassingOfLetter(shape[i]), *n, 0.0});
    }
  }
  const char result = shapes[index].result;
  Step step(std::string("a ") + className + " function: " + slot);
  hostsim::Value r =
      state.host.run([&] { return hostsim::Invoke(function, PassingOfLetter(result), in); });
  switch (result) {
    case 'v': return Value();
    case 'b': return Value((r.integer & 0xFF) != 0);
    case 'c':
    case 'o':
      // The answer comes with a reference, which the Object takes over and releases with its last
      // copy. Until then it counts as held by the test.
      return Value(Access::Adopt(state, reinterpret_cast<nstext::REALobject>(r.integer), true));
    case 's': {
      auto handle = reinterpret_cast<nstext::REALstring>(static_cast<std::intptr_t>(r.integer));
      const hostsim::StringValue* text = handle ? state.host.values().string(handle) : nullptr;
      if (handle && !text) throw Error(Quoted(slot) + " answered a string that is not alive");
      Value v = text ? Value(String(text->bytes, text->encoding)) : Value(String::Nil());
      // The bytes are in `v` by now, so the reference that came with the answer can go.
      if (text) state.host.values().release(handle);
      return v;
    }
    default: return Value(r.integer);
  }
}

}  // namespace

Value Host::callDatabase(const Object& database, const std::string& slot,
                         const std::vector<Value>& arguments) {
  // closeDatabase is the first function of the engine record, which is also the first row of
  // kEngineShapes.
  return CallSlot(*Mine(state_), database, "Database", slot, kEngineShapes,
                  offsetof(nstext::DatabaseEngineDefinition, closeDatabase), arguments);
}

Value Host::callCursor(const Object& rowSet, const std::string& slot,
                       const std::vector<Value>& arguments) {
  // As for a database, but with the cursor's record and its functions from closeCursor on; the
  // object has to be a RowSet made around a plugin's cursor.
  return CallSlot(*Mine(state_), rowSet, "RowSet", slot, kCursorShapes,
                  offsetof(nstext::DatabaseCursorDefinition, closeCursor), arguments);
}

}  // namespace xojo_plugin_testkit
