// The steps of a test and the child that runs one test on its own, on the
// process runner.
#include "xojo_plugin_testkit/isolation.h"

#include <cxxabi.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#include <ucontext.h>
#include <unistd.h>
#endif

#include "hostsim/host.h"
#include "kit/src/internal.h"
#include "runner/runner.h"

namespace xojo_plugin_testkit {

namespace {

namespace fs = std::filesystem;

constexpr const char* kResultVariable = "XOJO_TESTKIT_RESULT";
constexpr std::size_t kTailLines = 20;

// The child's result file, opened on first use; null outside a child.
std::FILE* ResultFile() {
  // The lambda runs once per process, on the first use, so a later change of the variable has no
  // effect. That holds for a null result too: Note then stays silent for the rest of the process.
  static std::FILE* file = [] {
    const char* path = std::getenv(kResultVariable);
    return path && *path ? std::fopen(path, "ab") : nullptr;
  }();
  return file;
}

void Note(const std::string& line) {
  if (std::FILE* f = ResultFile()) {
    std::string text = line;
    for (char& c : text)
      if (c == '\n' || c == '\r') c = ' ';
    std::fputs((text + "\n").c_str(), f);
    std::fflush(f);  // in the system's hands before the plugin runs
  }
}

// --- a crash of the host's own code --------------------------------------------
// In the child, a crash signal (an unhandled exception on Windows) is
// looked at before the child dies of it: where a call into the plugin is
// under way (a step), the host's own code runs (not the plugin's, by the
// simulated host's own account: hostsim::InPluginCode) and the faulting
// instruction lies outside the plugin's image, the crash is the host's, and
// one line says so in the result file: "host-crashed" and, separated by
// tabs, the entry point being served, the instruction's address, the object
// it lies in, the offset there, and the function and the offset in it
// (each "" where unknown). Elsewhere the child says nothing new: a crash of
// the test's own code (outside a step) is no host's, and a strict host's
// abort at a misuse is the plugin's, its reason already said.

std::atomic<int> gStepsUnderWay{0};
std::atomic<int> gResultDescriptor{-1};  // the result file's, for the handler
std::atomic<bool> gStrictHost{false};    // SIGABRT is then the host's deliberate abort

// A line built without the heap, for the handler.
struct Line {
  char text[1024];
  std::size_t size = 0;
  void add(const char* part) {
    for (; part && *part && size < sizeof text - 1; ++part)
      text[size++] = (*part == '\t' || *part == '\n') ? ' ' : *part;
  }
  void tab() {
    if (size < sizeof text - 1) text[size++] = '\t';
  }
  void end() { text[size++] = '\n'; }  // room kept for it
  void hex(std::uintptr_t value) {
    char digits[2 + 2 * sizeof value + 1];
    std::size_t n = sizeof digits - 1;
    digits[n] = '\0';
    do {
      digits[--n] = "0123456789abcdef"[value & 0xF];
      value >>= 4;
    } while (value && n > 2);
    digits[--n] = 'x';
    digits[--n] = '0';
    add(digits + n);
  }
};

#if defined(_WIN32)

std::atomic<HMODULE> gPluginModule{nullptr};
LPTOP_LEVEL_EXCEPTION_FILTER gPreviousFilter = nullptr;

// The module an address lies in, without taking a reference to it; null
// for none.
HMODULE ModuleOf(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCWSTR>(address), &module))
    return nullptr;
  return module;
}

void RecordPluginImage(const void* main) { gPluginModule = main ? ModuleOf(main) : nullptr; }

void TellOfHostCrash(const void* address);

LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* info) {
  if (info && info->ExceptionRecord && runner::IsCrashCode(info->ExceptionRecord->ExceptionCode))
    TellOfHostCrash(info->ExceptionRecord->ExceptionAddress);
  return gPreviousFilter ? gPreviousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

void TellOfHostCrash(const void* address) {
  const int fd = gResultDescriptor.load();
  if (fd < 0 || gStepsUnderWay.load() <= 0 || hostsim::InPluginCode()) return;
  HMODULE module = ModuleOf(address);
  HMODULE plugin = gPluginModule.load();
  if (!plugin || module == plugin) return;
  char object[MAX_PATH] = "";
  if (module && !GetModuleFileNameA(module, object, sizeof object)) object[0] = '\0';
  const char* name = object;  // the file's name alone
  for (const char* c = object; *c; ++c)
    if (*c == '\\' || *c == '/') name = c + 1;
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  Line line;
  line.add("host-crashed");
  line.tab();
  line.add(hostsim::EntryPointUnderWay());
  line.tab();
  line.hex(at);
  line.tab();
  line.add(name);
  line.tab();
  if (module) line.hex(at - reinterpret_cast<std::uintptr_t>(module));
  line.tab();
  line.tab();
  line.end();
  _write(fd, line.text, static_cast<unsigned>(line.size));
}

void ArmCrashWatch() { gPreviousFilter = SetUnhandledExceptionFilter(OnUnhandledException); }

#else

// The plugin's image: the address ranges of its loaded segments, kept
// before it runs, so that the handler compares without asking the loader.
struct Range {
  std::uintptr_t from, to;
};
constexpr int kMostRanges = 32;
Range gPluginRanges[kMostRanges];
std::atomic<int> gPluginRangeCount{0};
const void* gPluginMain = nullptr;  // the REALPluginMain whose image that is

void RecordPluginImage(const void* main) {
  if (main == gPluginMain) return;
  gPluginRangeCount = 0;
  gPluginMain = main;
  if (!main) return;
  struct Search {
    std::uintptr_t address;
    int count = 0;
  } search{reinterpret_cast<std::uintptr_t>(main)};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) -> int {
        auto& s = *static_cast<Search*>(data);
        bool mine = false;
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          const std::uintptr_t from = info->dlpi_addr + segment.p_vaddr;
          if (segment.p_type == PT_LOAD && s.address >= from && s.address < from + segment.p_memsz)
            mine = true;
        }
        if (!mine) return 0;
        for (int i = 0; i < info->dlpi_phnum && s.count < kMostRanges; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          if (segment.p_type != PT_LOAD) continue;
          const std::uintptr_t from = info->dlpi_addr + segment.p_vaddr;
          gPluginRanges[s.count++] = {from, from + segment.p_memsz};
        }
        return 1;
      },
      &search);
  gPluginRangeCount = search.count;
}

bool InPluginImage(std::uintptr_t address) {
  const int count = gPluginRangeCount.load();
  for (int i = 0; i < count; ++i)
    if (address >= gPluginRanges[i].from && address < gPluginRanges[i].to) return true;
  return false;
}

// The faulting instruction's address, where this architecture's context
// gives it.
bool ProgramCounter(const void* context, std::uintptr_t& pc) {
  if (!context) return false;
  [[maybe_unused]] const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  pc = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
  return true;
#elif defined(__i386__)
  pc = static_cast<std::uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
  return true;
#elif defined(__arm__)
  pc = static_cast<std::uintptr_t>(uc->uc_mcontext.arm_pc);
  return true;
#elif defined(__aarch64__)
  pc = static_cast<std::uintptr_t>(uc->uc_mcontext.pc);
  return true;
#else
  (void)pc;
  return false;
#endif
}

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
struct sigaction gPrevious[std::size(kCrashSignals)];

void TellOfHostCrash(int signal, const void* context) {
  const int fd = gResultDescriptor.load();
  if (fd < 0 || gStepsUnderWay.load() <= 0 || hostsim::InPluginCode()) return;
  if (signal == SIGABRT && gStrictHost.load()) return;
  std::uintptr_t pc = 0;
  if (!ProgramCounter(context, pc) || gPluginRangeCount.load() == 0 || InPluginImage(pc)) return;
  // Only for the names: dladdr is not on the list of async-signal-safe
  // functions, but reads the loader's tables without allocating, as crash
  // handlers commonly rely on; the decision above asked it nothing.
  Dl_info where{};
  const bool found = dladdr(reinterpret_cast<void*>(pc), &where) != 0;
  const char* object = found && where.dli_fname ? where.dli_fname : "";
  for (const char* c = object; *c; ++c)
    if (*c == '/') object = c + 1;
  Line line;
  line.add("host-crashed");
  line.tab();
  line.add(hostsim::EntryPointUnderWay());
  line.tab();
  line.hex(pc);
  line.tab();
  line.add(object);
  line.tab();
  if (found && *object) line.hex(pc - reinterpret_cast<std::uintptr_t>(where.dli_fbase));
  line.tab();
  if (found && where.dli_sname) line.add(where.dli_sname);
  line.tab();
  if (found && where.dli_sname) line.hex(pc - reinterpret_cast<std::uintptr_t>(where.dli_saddr));
  line.end();
  for (std::size_t done = 0; done < line.size;) {
    const ssize_t wrote = ::write(fd, line.text + done, line.size - done);
    if (wrote <= 0) break;
    done += static_cast<std::size_t>(wrote);
  }
}

void OnCrash(int signal, siginfo_t* info, void* context) {
  TellOfHostCrash(signal, context);
  // What was there before (the system's default, as a rule) takes the
  // signal: a fault recurs when this returns, a signal sent (abort) is
  // sent again, so that the child ends as it would have.
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    if (kCrashSignals[i] == signal) {
      struct sigaction previous = gPrevious[i];
      if (previous.sa_handler == SIG_IGN) previous.sa_handler = SIG_DFL;
      sigaction(signal, &previous, nullptr);
    }
  if (!info || info->si_code <= 0) raise(signal);
}

void ArmCrashWatch() {
  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO;
  for (std::size_t i = 0; i < std::size(kCrashSignals); ++i)
    sigaction(kCrashSignals[i], &action, &gPrevious[i]);
}

#endif

// In the child, at each step: the handler in place (once), and the
// plugin's image and the host's strictness as they are now.
void WatchForHostCrashes() {
  if (!InIsolatedChild() || !ResultFile()) return;
  static const bool armed = [] {
#if defined(_WIN32)
    gResultDescriptor = _fileno(ResultFile());
#else
    gResultDescriptor = fileno(ResultFile());
#endif
    ArmCrashWatch();
    return true;
  }();
  (void)armed;
  try {
    hostsim::Host& host = hostsim::Host::current();
    gStrictHost = host.options().strict;
    RecordPluginImage(host.symbol("REALPluginMain"));
  } catch (const std::exception&) {
    RecordPluginImage(nullptr);
  }
}

// "at <function>+<offset> in <object>", "at <object>+<offset>" or "at
// <address>", from the fields of a host-crashed line.
std::string WhereItCrashed(const std::vector<std::string>& fields) {
  auto field = [&](std::size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  const std::string address = field(2), object = field(3), objectOffset = field(4),
                    symbol = field(5), symbolOffset = field(6);
  std::string function = symbol;
  int status = -1;
  if (!symbol.empty())
    if (char* readable = abi::__cxa_demangle(symbol.c_str(), nullptr, nullptr, &status)) {
      if (status == 0) function = readable;
      std::free(readable);
    }
  if (!function.empty())
    return "at " + function + "+" + symbolOffset + (object.empty() ? "" : " in " + object);
  if (!object.empty()) return "at " + object + "+" + objectOffset;
  return address.empty() ? "" : "at " + address;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The last `most` lines of `text`, each as "  | line".
std::string Tail(const std::string& text, std::size_t most, std::size_t* total = nullptr) {
  const std::vector<std::string> lines = Lines(text);
  if (total) *total = lines.size();
  std::string out;
  for (std::size_t i = lines.size() > most ? lines.size() - most : 0; i < lines.size(); ++i)
    out += "  | " + lines[i] + "\n";
  return out;
}

// What the child's result file says: the steps ("begin <step>", "end"),
// the test ("test <name>"), its outcome ("outcome <word> <words>"), the
// files the plugin's lines went to ("lines <path>") and a crash of the
// host's own code ("host-crashed" and its fields, by tabs).
struct Notes {
  std::vector<std::string> linesFiles;
  std::string outcome, words;
  int tests = 0;
  std::optional<std::vector<std::string>> hostCrash;
};

Notes ReadNotes(const std::string& text, IsolatedRun& run) {
  Notes notes;
  std::vector<std::string> open;
  for (const std::string& line : Lines(text)) {
    if (line.rfind("begin ", 0) == 0) {
      open.push_back(line.substr(6));
      run.lastStep = open.back();
    } else if (line == "end" && !open.empty()) {
      open.pop_back();
    } else if (line.rfind("test ", 0) == 0) {
      run.test = line.substr(5);
      ++notes.tests;
    } else if (line.rfind("outcome ", 0) == 0) {
      const std::string rest = line.substr(8);
      const std::size_t blank = rest.find(' ');
      notes.outcome = rest.substr(0, blank);
      notes.words = blank == std::string::npos ? "" : rest.substr(blank + 1);
    } else if (line.rfind("lines ", 0) == 0) {
      notes.linesFiles.push_back(line.substr(6));
    } else if (line.rfind("host-crashed\t", 0) == 0) {
      std::vector<std::string> fields;
      std::istringstream in(line);
      for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
      notes.hostCrash = fields;
    }
  }
  run.step = open.empty() ? "" : open.back();
  return notes;
}

std::string LogFolder() {
  const char* dir = std::getenv("XOJO_TESTKIT_LOG_DIR");
  if (dir && *dir) return dir;
  std::error_code error;
  return (fs::current_path(error) / "testkit-logs").string();
}

// A file name of the test's name: letters, digits, '.', '-' and '_' kept.
std::string FileNameOf(const std::string& name) {
  static std::atomic<int> counter{0};
  std::string out;
  for (char c : name)
    out +=
        (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_') ? c : '_';
  if (out.empty()) out = "isolated-" + std::to_string(counter++);
  return out + ".log";
}

// Keeps the whole log of a run that went wrong; its path, or "".
std::string KeepLog(const std::string& name, const std::string& output, const std::string& lines) {
  std::error_code error;
  const fs::path folder = LogFolder();
  fs::create_directories(folder, error);
  const fs::path path = folder / FileNameOf(name);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "== what the test's process wrote (standard output and error) ==\n" << output;
  if (!output.empty() && output.back() != '\n') out << "\n";
  out << "== what the plugin wrote to the host's debug channel ==\n" << lines;
  out.close();
  return out ? path.string() : "";
}

}  // namespace

Step::Step(const std::string& what) {
  Note("begin " + what);
  WatchForHostCrashes();
  ++gStepsUnderWay;
}
Step::~Step() {
  --gStepsUnderWay;
  Note("end");
}

void NoteIsolatedTest(const std::string& name) { Note("test " + name); }
void NoteIsolatedOutcome(const std::string& outcome, const std::string& words) {
  Note("outcome " + outcome + (words.empty() ? "" : " " + words));
}
void NoteLinesFile(const std::string& path) { Note("lines " + path); }

bool InIsolatedChild() {
  const char* path = std::getenv(kResultVariable);
  return path && *path;
}

double DefaultIsolationSeconds() {
  const char* text = std::getenv("XOJO_TESTKIT_TIMEOUT");
  // atof gives 0 for text that is no number, so "abc", "0" and "-5" lead to the default of 60
  // seconds, while "2.5" is taken as given.
  double seconds = text ? std::atof(text) : 0;
  return seconds > 0 ? seconds : 60;
}

std::string Describe(const IsolatedRun& run) {
  const std::string during =
      run.step.empty()
          ? (run.lastStep.empty() ? " before any step" : " outside a step, after " + run.lastStep)
          : " during " + run.step;
  // The last lines the plugin and the host wrote, and where the rest is.
  std::string tail;
  std::size_t outputLines = 0, pluginLines = 0;
  const std::string output = Tail(run.output, kTailLines, &outputLines);
  const std::string plugin = Tail(run.pluginLines, kTailLines, &pluginLines);
  if (!plugin.empty())
    tail += "\nthe last lines the plugin wrote to the debug channel (" +
            std::to_string(std::min(pluginLines, kTailLines)) + " of " +
            std::to_string(pluginLines) + "):\n" + plugin;
  if (!output.empty())
    tail += "\nthe last lines its process wrote (" +
            std::to_string(std::min(outputLines, kTailLines)) + " of " +
            std::to_string(outputLines) + "):\n" + output;
  if (!run.logPath.empty()) tail += "the whole log: " + run.logPath + "\n";
  switch (run.outcome) {
    case IsolatedRun::kPassed: return "the test passed in its own process";
    case IsolatedRun::kSkipped:
      return "the test skipped itself in its own process" +
             (run.skipped.empty() ? "" : ": " + run.skipped);
    case IsolatedRun::kFailed:
      if (!run.problem.empty()) return run.problem + during + tail;
      return "the test failed in its own process (status " + std::to_string(run.exitCode) + "):\n" +
             run.output + (run.logPath.empty() ? "" : "the whole log: " + run.logPath + "\n");
    case IsolatedRun::kCrashed:
      if (run.hostCrashed)
        return runner::HostCrashed("the kit's", run.signal) + during + run.hostCrashWhere + "; " +
               runner::HostDefect("the kit's") + tail;
      return "the plugin crashed (" + run.signal + ")" + during + tail;
    case IsolatedRun::kHung:
      return "the plugin hung (ended after the time allowed)" + during + tail;
    case IsolatedRun::kNotRun: return "the test could not run in its own process: " + run.problem;
  }
  return "?";
}

IsolatedRun RunIsolated(const std::vector<std::string>& arguments, double seconds,
                        const std::string& name, const std::vector<std::string>& unset) {
  IsolatedRun run;
  const std::string self = runner::SelfPath();
  if (self.empty()) {
    run.problem = "cannot find the test's own path";
    return run;
  }
  // Everything the child makes lies in a folder of its own, removed here
  // whatever became of the child.
  runner::TempFolder folder("xojo-testkit");
  if (folder.path().empty()) {
    run.problem = folder.problem();
    return run;
  }
  const std::string resultPath = (fs::path(folder.path()) / "result.txt").string();
  runner::Launch launch;
#if !defined(_WIN32)
  // Under an emulator (QEMU user mode) the test runs again through it:
  // XOJO_TESTKIT_EMULATOR, in words separated by blanks.
  if (const char* emulator = std::getenv("XOJO_TESTKIT_EMULATOR")) {
    std::istringstream words(emulator);
    for (std::string word; words >> word;) launch.command.push_back(word);
  }
#endif
  launch.command.push_back(self);
  launch.command.insert(launch.command.end(), arguments.begin(), arguments.end());
  launch.environment.push_back({kResultVariable, resultPath});
  for (const std::string& variable : unset) launch.environment.push_back({variable, std::nullopt});
  launch.tempDir = folder.path();
  launch.seconds = seconds;
  launch.mostOutputBytes = 16u << 20;
  const runner::Result ran = runner::Run(launch);
  run.output = ran.output;
  const Notes notes = ReadNotes(ReadAll(resultPath), run);
  std::string lines;
  for (const std::string& file : notes.linesFiles) lines += ReadAll(file);
  run.pluginLines = lines;
  switch (ran.outcome) {
    case runner::Result::kCrashed:
      run.outcome = IsolatedRun::kCrashed;
      run.signal = ran.signal;
      if (notes.hostCrash) {
        const std::vector<std::string>& fields = *notes.hostCrash;
        run.hostCrashed = true;
        if (fields.size() > 1 && !fields[1].empty())
          run.hostCrashWhere += ", in its entry point " + fields[1];
        const std::string where = WhereItCrashed(fields);
        if (!where.empty()) run.hostCrashWhere += ", " + where;
      }
      break;
    case runner::Result::kHung: run.outcome = IsolatedRun::kHung; break;
    case runner::Result::kInterrupted: run.problem = "this process was told to stop"; return run;
    case runner::Result::kNotRun: run.problem = ran.problem; return run;
    case runner::Result::kExited:
      run.exitCode = ran.exitCode;
      if (ran.exitCode == 127 && notes.tests == 0 && notes.outcome.empty()) {
        run.problem = "cannot run " + self;
        return run;
      }
      if (notes.outcome == "skipped" && ran.exitCode == 0) {
        run.outcome = IsolatedRun::kSkipped;
        run.skipped = notes.words;
      } else if (notes.outcome == "failed") {
        run.outcome = IsolatedRun::kFailed;
      } else if (notes.outcome == "passed" || notes.outcome == "skipped") {
        run.outcome = ran.exitCode == 0 ? IsolatedRun::kPassed : IsolatedRun::kFailed;
        if (ran.exitCode != 0)
          run.problem = "the test " + notes.outcome + ", but its process ended with status " +
                        std::to_string(ran.exitCode);
      } else if (notes.tests > 0) {
        run.outcome = IsolatedRun::kFailed;
        run.problem = "the test's process ended (status " + std::to_string(ran.exitCode) +
                      ") before the test did";
      } else {
        // A child without a word of its framework's: judged by its status.
        run.outcome = ran.exitCode == 0 ? IsolatedRun::kPassed : IsolatedRun::kFailed;
      }
      break;
  }
  if (run.outcome == IsolatedRun::kCrashed || run.outcome == IsolatedRun::kHung ||
      run.outcome == IsolatedRun::kFailed)
    run.logPath = KeepLog(name, run.output, run.pluginLines);
  return run;
}

}  // namespace xojo_plugin_testkit
