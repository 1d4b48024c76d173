#include "hostsim/host.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "hostsim/classes.h"
#include "hostsim/controls.h"
#include "hostsim/peek.h"
#include "hostsim/trampolines.h"
#include "hostsim/values.h"
#include "interface/host_classes.h"
#include "interface/other_records.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace hostsim {

namespace {

// The entry points are plain functions without a context argument, so this pointer is how they
// find their host. The constructor sets it and the destructor clears it.
Host* gCurrent = nullptr;

// Whose code runs: kept for the thread that made the live host alone (no
// thread-local storage, which not every toolchain here gives a static
// program), and written by that thread only.
std::atomic<std::uintptr_t> gHostsThread{0};
bool gInPlugin = false;
const char* gEntry = nullptr;

std::uintptr_t ThisThread() {
#if defined(_WIN32)
  return static_cast<std::uintptr_t>(GetCurrentThreadId()) + 1;
#else
  return reinterpret_cast<std::uintptr_t>(reinterpret_cast<void*>(pthread_self())) | 1;
#endif
}

bool OnHostsThread() { return gHostsThread.load(std::memory_order_relaxed) == ThisThread(); }

// A record's name as the host keeps it: "" for none or one it cannot read.
std::string NameOf(const char* text) {
  if (!text) return "";
  const PeekedText peeked = PeekText(text, 4096);
  return peeked.readable ? *peeked.text : "";
}

// Whether `size` bytes at `address` can be read (false for null), one byte
// of each page: a page is readable whole or not at all.
bool Readable(const void* address, std::size_t size) {
  if (!address) return false;
  constexpr std::uintptr_t kPage = 4096;
  const auto first = reinterpret_cast<std::uintptr_t>(address);
  const std::uintptr_t last = first + (size ? size - 1 : 0);
  if (last < first) return false;
  char byte;
  for (std::uintptr_t page = first & ~(kPage - 1); page <= last; page += kPage) {
    if (!Peek(reinterpret_cast<const void*>(page < first ? first : page), &byte, 1)) return false;
    if (page + kPage < page) break;  // the top of the address space
  }
  return true;
}

// Whether the text at `text` can be read to its terminator (false for null).
bool ReadableText(const char* text) {
  if (!text) return false;
  const PeekedText peeked = PeekText(text);
  return peeked.readable && peeked.text && peeked.text->size() < (1u << 16);
}

}  // namespace

std::string UniqueTempPath(const std::string& stem, const std::string& extension) {
  // Atomic, so that threads asking at once get different names; the process id keeps processes
  // apart that share the directory. The third call in process 4120 with "hostsim-plugin" and ".so"
  // gives hostsim-plugin-4120-2.so.
  static std::atomic<int> counter{0};
#if defined(_WIN32)
  unsigned long pid = GetCurrentProcessId();
#else
  unsigned long pid = static_cast<unsigned long>(getpid());
#endif
  auto dir = std::filesystem::temp_directory_path();
  return (dir / (stem + "-" + std::to_string(pid) + "-" + std::to_string(counter++) + extension))
      .string();
}

namespace {

// --- entry points of the host core ---------------------------------------

double EntryGetRBVersion() {
  Host& host = Host::current();
  host.record(entry::REALGetRBVersion::kName);
  return host.options().version;
}

void EntryRegisterPluginVersion(std::int32_t version) {
  Host& host = Host::current();
  host.record(entry::RegisterPluginVersion::kName, [&] { return std::to_string(version); });
  host.setReportedInterfaceVersion(version);
}

int EntryInRuntime() {
  Host& host = Host::current();
  host.record(entry::REALinRuntime::kName);
  return BooleanAnswer(host.options(), host.options().runtime);
}

// --- what the plugin hands over, checked before it is followed ---------------

constexpr nstext::HostWord kMostEntries = 100000;  // a longer array is not believed

// What of a record cannot be read, in words ("" when all of it can): the
// record's own bytes as far as its version goes, and the arrays and the
// texts of their entries that the host reads. A nil array is none, whatever
// its count. (Its names are read with NameOf: one that cannot be read is
// journalled as such and taken as no name.)
class RecordCheck {
 public:
  bool ok() const { return problem_.empty(); }
  const std::string& problem() const { return problem_; }
  bool bytes(const char* what, const void* p, std::size_t size) {
    if (ok() && !Readable(p, size))
      problem_ =
          std::string(what) + " at " + hex(reinterpret_cast<std::uintptr_t>(p)) + " cannot be read";
    return ok();
  }
  void text(const std::string& what, const char* t) {
    if (ok() && t && !ReadableText(t))
      problem_ = what + " at " + hex(reinterpret_cast<std::uintptr_t>(t)) + " cannot be read";
  }
  template <class Entry>
  bool array(const char* what, const Entry* list, nstext::HostWord count) {
    if (!ok() || !list || count == 0) return false;
    if (count > kMostEntries) {
      problem_ = std::string(what) + " has the count " + std::to_string(count);
    } else if (!Readable(list, count * sizeof(Entry))) {
      problem_ = std::string(what) + " (" + std::to_string(count) + " at " +
                 hex(reinterpret_cast<std::uintptr_t>(list)) + ") cannot be read";
    }
    return ok();
  }
  void methods(const char* what, const nstext::MethodEntry* list, nstext::HostWord count) {
    if (array(what, list, count))
      for (nstext::HostWord i = 0; i < count; ++i)
        text(std::string(what) + " " + std::to_string(i) + "'s declaration", list[i].declaration);
  }
  void properties(const char* what, const nstext::PropertyEntry* list, nstext::HostWord count) {
    if (array(what, list, count))
      for (nstext::HostWord i = 0; i < count; ++i) {
        text(std::string(what) + " " + std::to_string(i) + "'s name", list[i].name);
        text(std::string(what) + " " + std::to_string(i) + "'s type", list[i].type);
      }
  }
  void events(const char* what, const nstext::EventEntry* list, nstext::HostWord count) {
    if (array(what, list, count))
      for (nstext::HostWord i = 0; i < count; ++i)
        text(std::string(what) + " " + std::to_string(i) + "'s declaration", list[i].declaration);
  }
  void constants(const char* what, const nstext::ConstantEntry* list, nstext::HostWord count) {
    if (array(what, list, count))
      for (nstext::HostWord i = 0; i < count; ++i)
        text(std::string(what) + " " + std::to_string(i) + "'s declaration", list[i].declaration);
  }

 private:
  std::string problem_;
};

// A class-like record (class, control, mobile control): the record as far
// as its version goes, then what the host reads of it.
template <class Record>
void CheckMembers(RecordCheck& check, const Record& r, bool shared) {
  check.properties("its properties", r.properties, r.propertyCount);
  check.methods("its methods", r.methods, r.methodCount);
  check.events("its events", r.events, r.eventCount);
  check.constants("its constants", r.constants, r.constantCount);
  check.array("its event instances", r.eventInstances, r.eventInstanceCount);
  check.text("its interfaces", r.interfaces);
  if (shared) {
    check.properties("its shared properties", r.sharedProperties, r.sharedPropertyCount);
    check.methods("its shared methods", r.sharedMethods, r.sharedMethodCount);
  }
}

std::string UnreadablePart(Registration::Kind kind, const void* record) {
  RecordCheck check;
  std::uint32_t version = 0;
  if (!check.bytes("the record", record, sizeof version)) return check.problem();
  std::memcpy(&version, record, sizeof version);
  if (kind == Registration::kClass || kind == Registration::kClassExtension) {
    if (!check.bytes("the record", record,
                     nstext::RecordBytes(nstext::RecordKind::kClass, version)))
      return check.problem();
    CheckMembers(check, *static_cast<const ClassDefinition*>(record), true);
  } else if (kind == Registration::kControl) {
    if (!check.bytes("the record", record,
                     nstext::RecordBytes(nstext::RecordKind::kControl, version)))
      return check.problem();
    const auto& c = *static_cast<const ControlDefinition*>(record);
    CheckMembers(check, c, version >= 11);
    if (c.behaviour)
      check.bytes("its behaviour table", c.behaviour, sizeof(nstext::ControlBehaviour));
  } else {
    if (!check.bytes("the record", record,
                     nstext::RecordBytes(nstext::RecordKind::kModule, version)))
      return check.problem();
    const auto& m = *static_cast<const ModuleDefinition*>(record);
    check.methods("its methods", m.methods, m.methodCount);
    check.properties("its properties", m.properties, m.propertyCount);
    check.constants("its constants", m.constants, m.constantCount);
    check.array("its structures", m.structures, m.structureCount);
    check.array("its enums", m.enums, m.enumCount);
  }
  return check.problem();
}

// Refuses a record the plugin handed over that cannot be read where the
// host reads it: the misuse is named, nothing of it is followed.
bool Refused(Host& host, const char* entryName, Registration::Kind kind, const void* record) {
  const std::string problem = UnreadablePart(kind, record);
  if (problem.empty()) return false;
  host.values().addError(std::string(entryName) + " of the record at " +
                         hex(reinterpret_cast<std::uintptr_t>(record)) + ": " + problem);
  return true;
}

// Where the host lays out a class's instance data: past its object header
// for a class without (known) superclass, after the superclass's data else.
nstext::HostWord instanceDataOffset(const Host& host, const ClassDefinition* record) {
  if (record->superName) {
    if (ClassDefinition* super = host.findClass(NameOf(record->superName)))
      return super->forSystemUse + super->dataSize;
  }
  return kObjectHeader;
}

void EntryRegisterClass(ClassDefinition* record) {
  Host& host = Host::current();
  const bool refused =
      record && Refused(host, entry::PluginRegisterClass::kName, Registration::kClass, record);
  host.record(entry::PluginRegisterClass::kName, [&] {
    return refused ? hex(reinterpret_cast<std::uintptr_t>(record))
                   : quoted(record ? record->name : nullptr);
  });
  if (!record)
    return host.values().addError(std::string(entry::PluginRegisterClass::kName) +
                                  " without a record");
  if (refused) return;
  record->forSystemUse = instanceDataOffset(host, record);
  host.addRegistration({Registration::kClass, record, NameOf(record->name)});
}

void EntryRegisterClassExtension(ClassDefinition* record) {
  Host& host = Host::current();
  const bool refused = record && Refused(host, entry::PluginRegisterClassExtension::kName,
                                         Registration::kClassExtension, record);
  host.record(entry::PluginRegisterClassExtension::kName, [&] {
    return refused ? hex(reinterpret_cast<std::uintptr_t>(record))
                   : quoted(record ? record->name : nullptr);
  });
  if (!record)
    return host.values().addError(std::string(entry::PluginRegisterClassExtension::kName) +
                                  " without a record");
  if (refused) return;
  host.addRegistration({Registration::kClassExtension, record, NameOf(record->name)});
}

void EntryRegisterControl(ControlDefinition* record) {
  Host& host = Host::current();
  const bool refused =
      record && Refused(host, entry::PluginRegisterControl::kName, Registration::kControl, record);
  host.record(entry::PluginRegisterControl::kName, [&] {
    return refused ? hex(reinterpret_cast<std::uintptr_t>(record))
                   : quoted(record ? record->name : nullptr);
  });
  if (!record)
    return host.values().addError(std::string(entry::PluginRegisterControl::kName) +
                                  " without a record");
  if (refused) return;
  host.addRegistration({Registration::kControl, record, NameOf(record->name)});
}

// Like the real host, keeps every module it was handed for the life of the
// process: a plugin allocates the modules it generates and never frees them.
void RetainForever(void* record) {
  // Shared by all hosts of the process and never deleted, so the records stay reachable even after
  // the host that took them is gone.
  static auto* retained = new std::vector<void*>;
  retained->push_back(record);
}

void EntryRegisterModule(ModuleDefinition* record) {
  Host& host = Host::current();
  const bool refused =
      record && Refused(host, entry::PluginRegisterModule::kName, Registration::kModule, record);
  host.record(entry::PluginRegisterModule::kName, [&] {
    return refused ? hex(reinterpret_cast<std::uintptr_t>(record))
                   : quoted(record ? record->name : nullptr);
  });
  if (!record)
    return host.values().addError(std::string(entry::PluginRegisterModule::kName) +
                                  " without a record");
  if (refused) return;
  RetainForever(record);
  host.addRegistration({Registration::kModule, record, NameOf(record->name)});
}

// Registration entry points of the record kinds the host takes without
// modelling them: kept by kind, and by the name the record carries where it
// has one (the byte offset of its name pointer; none for the database's
// engine, cursor and table, which are nameless tables of callbacks).
struct OtherKind {
  const char* entry;
  const char* kind;
  int nameOffset;  // -1: no name
};
constexpr OtherKind kOtherKinds[] = {
    {entry::PluginRegisterInterface::kName, "interface", offsetof(nstext::InterfaceEntry, name)},
    {entry::PluginRegisterMobileControl::kName, "mobile control",
     offsetof(nstext::MobileControlDefinition, name)},
    {entry::PluginRegisterMethod::kName, "global method",
     offsetof(nstext::MethodEntry, declaration)},
    {entry::PluginRegisterDBEngine::kName, "database engine", -1},
    {entry::PluginRegisterDBCursor::kName, "database cursor", -1},
    {entry::PluginRegisterDBTable::kName, "database table", -1},
    {entry::RegisterDatabaseConnection::kName, "database connection",
     offsetof(nstext::DatabaseConnectionDefinition, connectionType)},
};

template <int I>
void EntryRegisterOther(void* record) {
  Host& host = Host::current();
  const char* name = nullptr;
  const std::size_t nameEnd =
      kOtherKinds[I].nameOffset >= 0 ? kOtherKinds[I].nameOffset + sizeof name : 1;
  if (record && !Readable(record, nameEnd)) {
    host.record(kOtherKinds[I].entry,
                [&] { return hex(reinterpret_cast<std::uintptr_t>(record)); });
    return host.values().addError(std::string(kOtherKinds[I].entry) + " of the record at " +
                                  hex(reinterpret_cast<std::uintptr_t>(record)) +
                                  ", which cannot be read");
  }
  if (record && kOtherKinds[I].nameOffset >= 0)
    std::memcpy(&name, static_cast<const unsigned char*>(record) + kOtherKinds[I].nameOffset,
                sizeof name);
  if (name && !ReadableText(name)) {
    host.record(kOtherKinds[I].entry,
                [&] { return hex(reinterpret_cast<std::uintptr_t>(record)); });
    return host.values().addError(std::string(kOtherKinds[I].entry) + " of the record at " +
                                  hex(reinterpret_cast<std::uintptr_t>(record)) + ": its name at " +
                                  hex(reinterpret_cast<std::uintptr_t>(name)) + " cannot be read");
  }
  const bool mobile =
      std::strcmp(kOtherKinds[I].entry, entry::PluginRegisterMobileControl::kName) == 0;
  if (record && mobile) {
    RecordCheck check;
    const auto& m = *static_cast<const nstext::MobileControlDefinition*>(record);
    if (check.bytes("the record", record, sizeof m)) {
      CheckMembers(check, m, true);
      if (m.behaviour)
        check.bytes("its behaviour table", m.behaviour, sizeof(nstext::MobileControlBehaviour));
    }
    if (!check.ok()) {
      host.record(kOtherKinds[I].entry,
                  [&] { return hex(reinterpret_cast<std::uintptr_t>(record)); });
      return host.values().addError(std::string(kOtherKinds[I].entry) + " of the record at " +
                                    hex(reinterpret_cast<std::uintptr_t>(record)) + ": " +
                                    check.problem());
    }
  }
  host.record(kOtherKinds[I].entry, [&] { return quoted(name); });
  if (!record)
    return host.values().addError(std::string(kOtherKinds[I].entry) + " without a record");
  host.addOtherRegistration({kOtherKinds[I].kind, kOtherKinds[I].entry, NameOf(name), record,
                             host.registrations().size()});
  if (mobile)
    host.controls().registerMobile(*static_cast<nstext::MobileControlDefinition*>(record));
}

template <int... I>
void provideOthers(Host& host, std::integer_sequence<int, I...>) {
  (host.provide(kOtherKinds[I].entry, reinterpret_cast<void*>(&EntryRegisterOther<I>)), ...);
}

// A class as the host knows it: a class the plugin registered (its record)
// or one of the host's own (a token that stays the same for the name);
// null for a name the host has no class of.
std::map<std::string, std::unique_ptr<char>>& ClassTokens() {
  static auto* tokens = new std::map<std::string, std::unique_ptr<char>>;
  return *tokens;
}
nstext::REALclassRef ClassRef(Host& host, const std::string& name) {
  if (ClassDefinition* record = host.findClass(name))
    return reinterpret_cast<nstext::REALclassRef>(record);
  if (!host.values().knowsClass(name)) return nullptr;
  auto& token = ClassTokens()[name];
  if (!token) token = std::make_unique<char>();
  return reinterpret_cast<nstext::REALclassRef>(token.get());
}

// The class of that name, as a plugin's glue asks for it (pluginObjectType
// takes the class's name); an unknown name is answered nil and noted as a
// missing class.
nstext::REALclassRef EntryObjectType(const char* className) {
  Host& host = Host::current();
  host.record(entry::pluginObjectType::kName, [&] { return quoted(className); });
  if (!className) {
    host.values().addError(std::string(entry::pluginObjectType::kName) + " without a class name");
    return nullptr;
  }
  nstext::REALclassRef ref = ClassRef(host, className);
  if (!ref) host.noteMissing("class", className);
  return ref;
}

// Whether a live object is of the class or of a class below it: the
// plugin's classes by their superclass names, the host's exceptions below
// RuntimeException.
nstext::HostBoolean EntryObjectIsA(nstext::REALobject object, nstext::REALclassRef ref) {
  Host& host = Host::current();
  host.record(entry::RuntimeObjectIsa::kName, [&] {
    return hex(reinterpret_cast<std::uintptr_t>(object)) + ", " +
           hex(reinterpret_cast<std::uintptr_t>(ref));
  });
  if (!object || !ref) return BooleanAnswer(host.options(), false);
  const ObjectValue* value = host.values().object(object);
  std::string name;
  if (value) {
    name = value->className;
  } else if (const ClassDefinition* record = host.classes().classOf(object)) {
    name = record->name ? record->name : "";
  } else {
    host.values().addError(std::string(entry::RuntimeObjectIsa::kName) +
                           " of a dead or unknown object " +
                           hex(reinterpret_cast<std::uintptr_t>(object)));
    return BooleanAnswer(host.options(), false);
  }
  for (int depth = 0; !name.empty() && depth < 64; ++depth) {
    if (ClassRef(host, name) == ref) return BooleanAnswer(host.options(), true);
    const ClassDefinition* record = host.findClass(name);
    if (record) {
      name = record->superName ? record->superName : "";
    } else {
      const bool exception = name.size() > 9 && name.compare(name.size() - 9, 9, "Exception") == 0;
      name = exception && name != "RuntimeException" ? "RuntimeException" : "";
    }
  }
  return BooleanAnswer(host.options(), false);
}

#if defined(_WIN32)
// OutputDebugStringA raises DBG_PRINTEXCEPTION_C with the text when no
// debugger is attached; catching it captures the line in-process.
LONG CALLBACK DebugStringHandler(EXCEPTION_POINTERS* info) {
  const DWORD kDbgPrintException = 0x40010006;
  if (info->ExceptionRecord->ExceptionCode != kDbgPrintException) return EXCEPTION_CONTINUE_SEARCH;
  if (gCurrent && info->ExceptionRecord->NumberParameters >= 2) {
    auto text = reinterpret_cast<const char*>(info->ExceptionRecord->ExceptionInformation[1]);
    if (text) gCurrent->appendLine(text);
  }
  return EXCEPTION_CONTINUE_EXECUTION;
}
void* gHandler = nullptr;
#endif

}  // namespace

std::string ClassNameOf(Host& host, nstext::REALclassRef ref) {
  if (!ref) return "";
  for (const Registration& r : host.registrations())
    if (r.kind == Registration::kClass && r.record == static_cast<void*>(ref)) return r.name;
  for (const auto& [name, token] : ClassTokens())
    if (static_cast<void*>(token.get()) == static_cast<void*>(ref)) return name;
  return "";
}

// With noise 0x5A5A5A00, true is 0x5A5A5A01 and false 0x5A5A5A00, so a caller that tests the whole
// int takes false for true. With noise 0x12, the answers are 0x12 and 0.
int BooleanAnswer(const Options& options, bool yes) {
  const std::uint32_t high = options.booleanNoise & ~0xFFu;
  const std::uint32_t low = options.booleanNoise & 0xFFu;
  return static_cast<int>(yes ? high | (low ? low : 1u) : high);
}

std::string quoted(const char* text) {
  if (!text) return "nil";
  const PeekedText peeked = PeekText(text, 4096);
  if (!peeked.readable)
    return "<unreadable text at " + hex(reinterpret_cast<std::uintptr_t>(text)) + ">";
  return "\"" + *peeked.text + "\"";
}

std::string hex(std::uint64_t value) {
  // The longest result, "0x" with 16 digits and the terminator, takes 19 bytes.
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llX", static_cast<unsigned long long>(value));
  return buffer;
}

Host::Host(Options options) : options_(options) {
  if (gCurrent) throw std::logic_error("only one simulated host may be live at a time");
  // What the host makes lies in a folder of its own: its copy of the
  // plugin and the capture file. Removed when the host ends; one that
  // crashed leaves it to whoever outlives it (an isolated test's parent
  // removes the child's whole temporary folder).
  {
    std::error_code error;
    std::string tried;
    for (int tries = 0; tries < 100 && folder_.empty(); ++tries) {
      // A random part too: under Wine process ids repeat from run to run,
      // and a run that crashed leaves its folder.
      char random[16];
      std::snprintf(random, sizeof random, "%08x", static_cast<unsigned>(std::random_device{}()));
      tried = UniqueTempPath(std::string("hostsim-") + random);
      if (std::filesystem::create_directory(tried, error))
        folder_ = tried;
      else if (error && !std::filesystem::exists(tried))
        break;  // not merely taken (a process ids' reuse)
    }
    if (folder_.empty())
      throw std::runtime_error("cannot create the host's temporary folder " + tried +
                               (error ? ": " + error.message() : std::string(": taken")));
#if !defined(_WIN32)
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
#endif
    captureFile_ = (std::filesystem::path(folder_) / "debug-lines.log").string();
  }
  gCurrent = this;
  gHostsThread = ThisThread();
  provide<entry::REALGetRBVersion>(&EntryGetRBVersion);
  provide<entry::RegisterPluginVersion>(&EntryRegisterPluginVersion);
  provide<entry::REALinRuntime>(&EntryInRuntime);
  provide<entry::PluginRegisterClass>(&EntryRegisterClass);
  provide<entry::PluginRegisterClassExtension>(&EntryRegisterClassExtension);
  provide<entry::PluginRegisterControl>(&EntryRegisterControl);
  provide<entry::PluginRegisterModule>(&EntryRegisterModule);
  provideOthers(*this, std::make_integer_sequence<int, std::size(kOtherKinds)>{});
  provide<entry::pluginObjectType>(&EntryObjectType);
  provide<entry::RuntimeObjectIsa>(&EntryObjectIsA);
  values_ = std::make_unique<Values>(*this);
  classes_ = std::make_unique<Classes>(*this);
  controls_ = std::make_unique<Controls>(*this);
  ProvideInterface(*this);
#if defined(_WIN32)
  gHandler = AddVectoredExceptionHandler(1, DebugStringHandler);
#endif
}

Host::~Host() {
  controls_.reset();
  classes_.reset();
  values_.reset();
#if defined(_WIN32)
  if (gHandler) RemoveVectoredExceptionHandler(gHandler);
  gHandler = nullptr;
  if (library_) FreeLibrary(static_cast<HMODULE>(library_));
  if (copyHandle_) CloseHandle(copyHandle_);
  if (captureStream_) std::fclose(static_cast<std::FILE*>(captureStream_));
  if (!libraryCopy_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(libraryCopy_, ignored);  // unless it is pinned, when the process ends
  }
#else
  if (library_) dlclose(library_);
#endif
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  gCurrent = nullptr;
  gHostsThread = 0;
}

bool InPluginCode() {
  if (gHostsThread.load(std::memory_order_relaxed) == 0) return false;
  return !OnHostsThread() || gInPlugin;
}
const char* EntryPointUnderWay() { return OnHostsThread() && !gInPlugin ? gEntry : nullptr; }

CodeScope::CodeScope(bool plugin, const char* entryPoint)
    : mine_(OnHostsThread()), savedPlugin_(gInPlugin), savedEntry_(gEntry) {
  if (!mine_) return;
  gInPlugin = plugin;
  if (!plugin) gEntry = entryPoint;
}
CodeScope::~CodeScope() {
  if (!mine_) return;
  gInPlugin = savedPlugin_;
  gEntry = savedEntry_;
}

Host& Host::current() {
  if (!gCurrent) throw std::logic_error("no simulated host is live");
  return *gCurrent;
}

void Host::load(const std::string& path) {
  open(path);
  auto main = reinterpret_cast<PluginMain>(symbol("REALPluginMain"));
  if (!main) throw std::runtime_error(path + ": has no REALPluginMain");
  start(main);
}

void Host::open(const std::string& path) {
  std::string source = path;
#if defined(_WIN32)
  if (!source.empty() && source[0] == '/') source = "Z:" + source;  // a Unix path under Wine
#endif
  std::error_code error;
  if (!std::filesystem::is_regular_file(source, error))
    throw std::runtime_error(path + ": no such file");
  std::string extension = std::filesystem::path(source).extension().string();
#if defined(_WIN32)
  // Beside the folder: a plugin that pins itself keeps its copy mapped until
  // the process ends, which deletes the copy (opened so, below) but could
  // not remove a folder it lay in.
  (void)copies_;
  libraryCopy_ = UniqueTempPath("hostsim-plugin", extension);
#else
  libraryCopy_ =
      (std::filesystem::path(folder_) / ("plugin-" + std::to_string(copies_++) + extension))
          .string();
#endif
  // Copied by plain reads and writes: the C++ library's own copy needs
  // system calls that older systems and some file systems lack.
  {
    std::ifstream in(source, std::ios::binary);
    std::ofstream out(libraryCopy_, std::ios::binary | std::ios::trunc);
    if (in && out) out << in.rdbuf();
    out.close();
    if (!in || !out) throw std::runtime_error(path + ": cannot copy it to " + libraryCopy_);
  }
#if defined(_WIN32)
  // A plugin that pins itself stays mapped until the process ends, past
  // any remove: the copy is opened for deletion on close first, so that it
  // goes when its last handle and mapping do, whenever that is.
  HANDLE copy = CreateFileA(libraryCopy_.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (copy != INVALID_HANDLE_VALUE) copyHandle_ = copy;
  {
    CodeScope plugin(true);  // its initializers run
    library_ = LoadLibraryA(libraryCopy_.c_str());
  }
  if (!library_) {
    char text[512] = {};
    const DWORD code = GetLastError();
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, text, sizeof text, nullptr);
    while (n && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == '.'))
      text[--n] = '\0';
    throw std::runtime_error(path + ": not a loadable library (error " + std::to_string(code) +
                             (n ? ": " + std::string(text) : std::string()) + ")");
  }
#else
  {
    CodeScope plugin(true);  // its initializers run
    library_ = dlopen(libraryCopy_.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (!library_) {
    // The loader names the copy; the user knows the file by the path given.
    std::string cause = dlerror();
    for (std::size_t at; (at = cause.find(libraryCopy_)) != std::string::npos;)
      cause.replace(at, libraryCopy_.size(), path);
    const std::string prefix = path + ": ";
    if (cause.compare(0, prefix.size(), prefix) == 0) cause.erase(0, prefix.size());
    throw std::runtime_error(path + ": not a loadable library: " + cause);
  }
#endif
}

void Host::start(PluginMain main) {
  run([&] { main(&Host::resolve); });
}

void* Host::symbol(const char* name) const {
  // Nothing is loaded when the plugin is linked in and begun through start().
  if (!library_) return nullptr;
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library_), name));
#else
  return dlsym(library_, name);
#endif
}

void* Host::resolve(const char* name) {
  Host& host = current();
  std::string key = name ? name : "";
  // Counted before anything can fail, so lookups() includes requests that were answered with null.
  // A null name counts under the empty key.
  host.lookups_[key]++;
  if (!name) host.values().addError("the resolver was asked for no name");
  auto it = host.entries_.find(key);
  if (it == host.entries_.end()) {
    host.noteMissing("entry point", key);
    return nullptr;
  }
  // A flickering entry that is away at this moment gives null without being noted as missing,
  // since the host does have it. The coin is tossed once per lookup.
  if (!host.presentNow(key)) return nullptr;
  // A name without a trampoline falls through to the function itself, which later changes to the
  // table cannot affect once the plugin holds it.
  if (host.options_.trampolines)
    if (void* trampoline = TrampolineFor(key, host.options_.version)) return trampoline;
  return it->second;
}

std::string WhyMissing(const std::string& kind, const std::string& name) {
  if (kind == "entry point") {
    const nstext::EntryPointRow* row = nstext::FindEntryPoint(name.c_str());
    return !row ? "unknown" : row->modelled ? "removed" : "not modelled";
  }
  if (kind == "class") return nstext::IsHostClass(name.c_str()) ? "not modelled" : "unknown";
  return "not modelled";  // the graphics object's methods and properties
}

void Host::noteMissing(const std::string& kind, const std::string& name) {
  auto it = std::find_if(missing_.begin(), missing_.end(),
                         [&](const Missing& m) { return m.kind == kind && m.name == name; });
  if (it == missing_.end())
    it = missing_.insert(missing_.end(), Missing{kind, name, 0, WhyMissing(kind, name)});
  ++it->count;
  if (missingListener_) missingListener_(*it);
}

// Ignores flickering and tosses no coin, unlike presentNow.
void* Host::entry(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : it->second;
}

void Host::flicker(const std::string& name, bool on) {
  if (on)
    flickering_.insert(name);
  else
    flickering_.erase(name);
}

bool Host::presentNow(std::string_view name) {
  if (entries_.find(name) == entries_.end()) return false;
  // The order of the tests matters: the coin is tossed only for an entry that is provided and
  // flickering, so other lookups do not use up the coin's sequence.
  return !(flickering_.find(name) != flickering_.end() && coin_ && coin_());
}

std::int32_t Host::addBackgroundTask(nstext::BackgroundTask task, void* data) {
  tasks_.push_back({nextTask_, task, data});
  return nextTask_++;
}

bool Host::removeBackgroundTask(std::int32_t id) {
  return std::erase_if(tasks_, [&](const Task& t) { return t.id == id; }) != 0;
}

int Host::runBackgroundTasks() {
  const std::vector<Task> now = tasks_;
  for (const Task& t : now) run([&] { t.task(t.data); });
  return static_cast<int>(now.size());
}

void Host::forgetDead() {
  controls_->forgetFinalized();
  classes_->forgetDestroyed();
  values_->forgetDead();
}

void Host::provide(const std::string& name, void* function) {
  // Kept apart from the live table, so that restore() finds the function after remove() or
  // removeAll(). Providing a name again replaces its default too.
  defaults_[name] = function;
  entries_[name] = function;
}

void Host::remove(const std::string& name) { entries_.erase(name); }

void Host::removeAll() { entries_.clear(); }

void Host::restore(const std::string& name) {
  auto it = defaults_.find(name);
  // A name that was never provided is left absent.
  if (it != defaults_.end()) entries_[name] = it->second;
}

// A flickering entry counts as present, whatever the coin would say.
bool Host::has(const std::string& name) const { return entries_.count(name) != 0; }

int Host::lookups(const std::string& name) const {
  auto it = lookups_.find(name);
  return it == lookups_.end() ? 0 : it->second;
}

void Host::record(std::string name, std::string args) {
  if (!options_.journal) return;
  calls_.push_back({std::move(name), std::move(args)});
}

std::vector<std::string> Host::callNames() const {
  std::vector<std::string> names;
  for (const Call& call : calls_) names.push_back(call.name);
  return names;
}

std::vector<std::string> Host::registeredNames(Registration::Kind kind) const {
  std::vector<std::string> names;
  for (const Registration& r : registrations_)
    if (r.kind == kind) names.push_back(r.name);
  return names;
}

namespace {
// The kind decides what type the record pointer really has, so Record must match the kind passed
// in. Names are compared exactly, and among duplicates the earliest registration wins.
template <class Record>
Record* findRecord(const std::vector<Registration>& registrations, Registration::Kind kind,
                   const std::string& name) {
  for (const Registration& r : registrations)
    if (r.kind == kind && r.name == name) return static_cast<Record*>(r.record);
  return nullptr;
}
}  // namespace

ClassDefinition* Host::findClass(const std::string& name) const {
  return findRecord<ClassDefinition>(registrations_, Registration::kClass, name);
}
ClassDefinition* Host::findClassExtension(const std::string& name) const {
  return findRecord<ClassDefinition>(registrations_, Registration::kClassExtension, name);
}
ControlDefinition* Host::findControl(const std::string& name) const {
  return findRecord<ControlDefinition>(registrations_, Registration::kControl, name);
}
ModuleDefinition* Host::findModule(const std::string& name) const {
  return findRecord<ModuleDefinition>(registrations_, Registration::kModule, name);
}

void Host::onRegister(std::function<void(const Registration&)> listener) {
  // Listeners add up and run in the order they were added, while onLine and onMissing keep only
  // the latest one.
  listeners_.push_back(std::move(listener));
}

void Host::appendLine(std::string line) {
  std::lock_guard<std::mutex> lock(linesMutex_);
#if defined(_WIN32)
  // Each line also into the capture file as it comes, to outlive a crash.
  if (!captureStream_) captureStream_ = std::fopen(captureFile_.c_str(), "wb");
  if (auto* file = static_cast<std::FILE*>(captureStream_)) {
    std::fprintf(file, "%s\n", line.c_str());
    std::fflush(file);
  }
#endif
  lines_.push_back(std::move(line));
  if (lineListener_) lineListener_(lines_.back());
}

void Host::addRegistration(Registration registration) {
  // Stored before the listeners run, so they can already find the record by name. A listener must
  // not call onRegister, as growing the list would invalidate this loop.
  registrations_.push_back(registration);
  for (auto& listener : listeners_) listener(registration);
}

// --- debug channel capture --------------------------------------------------

void Host::sayOnRealStderr(const std::string& text) {
#if defined(_WIN32)
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
#else
  const int fd = savedStderr_ >= 0          ? savedStderr_
                 : options_.realStderr >= 0 ? options_.realStderr
                                            : STDERR_FILENO;
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
#endif
}

Host::CaptureScope::CaptureScope(Host& host) : host_(host) {
  if (host_.captureDepth_++ == 0) host_.beginCapture();
  code_.emplace(true);
}

Host::CaptureScope::~CaptureScope() {
  code_.reset();
  if (--host_.captureDepth_ == 0) host_.endCapture();
}

#if defined(_WIN32)
void Host::beginCapture() {}
void Host::endCapture() {}
#else
// A sanitizer's runtime, when the process has one (weak: null otherwise).
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace {
// Sends a sanitizer's reports to `fd`, so that a report about the plugin
// reaches the real standard error and not the capture file, which nobody
// reads once the report has ended the process.
void SanitizerReportsTo(int fd) {
  if (__sanitizer_set_report_fd)
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
}
}  // namespace

// Standard error goes to the capture file while the plugin runs; each line
// the plugin wrote ends in "\n". The file keeps the lines of earlier calls
// (up to 1 MiB), so that after a crash it holds the plugin's last words.
void Host::beginCapture() {
  if (!options_.capture) return;
  std::fflush(stderr);
  int fd = ::open(captureFile_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  off_t size = lseek(fd, 0, SEEK_END);
  if (size > (1 << 20)) {
    if (ftruncate(fd, 0) == 0) size = 0;
  }
  captureFrom_ = size < 0 ? 0 : static_cast<std::uint64_t>(size);
  savedStderr_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  SanitizerReportsTo(savedStderr_);
  dup2(fd, STDERR_FILENO);
  close(fd);
}

void Host::endCapture() {
  if (savedStderr_ < 0) return;
  std::fflush(stderr);
  SanitizerReportsTo(STDERR_FILENO);
  dup2(savedStderr_, STDERR_FILENO);
  close(savedStderr_);
  savedStderr_ = -1;
  std::ifstream in(captureFile_, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(captureFrom_));
  std::string line;
  while (std::getline(in, line)) appendLine(line);
}
#endif

}  // namespace hostsim
