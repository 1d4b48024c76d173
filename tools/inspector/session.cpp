#include "tools/inspector/session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "runner/runner.h"
#include "tools/inspector/binary.h"
#include "tools/inspector/channel.h"
#include "tools/inspector/child.h"
#include "tools/inspector/files.h"
#include "tools/inspector/help.h"
#include "tools/inspector/package.h"
#include "tools/inspector/probe.h"
#include "tools/inspector/render.h"
#include "xojo_plugin_testkit/testkit.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace inspector {

namespace {

namespace fs = std::filesystem;
namespace kit = xojo_plugin_testkit;

// --- small helpers ---------------------------------------------------------------------

std::string Seconds(double seconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", seconds);
  return buffer;
}

void Complain(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kToolName, text.c_str());
}

// Whether `head`, the first bytes of a file, may begin an ELF or a PE file.
bool MayBeginALibrary(const std::string& head) {
  const auto begins = [&](const std::string& magic) {
    const std::size_t n = std::min(head.size(), magic.size());
    return head.compare(0, n, magic, 0, n) == 0;
  };
  return begins(std::string("\x7f"
                            "ELF",
                            4)) ||
         begins("MZ");
}

// The run's private temporary folder, which the children are told of (its
// janitor ends their groups should the inspector be killed).
runner::TempFolder* gFolder = nullptr;

}  // namespace

namespace {

// --- the parent --------------------------------------------------------------------------

// The file as the parent checked it, and where its copy for loading lives.
struct Target {
  std::string shown;  // as the user named it (with the package's edition)
  std::string path;   // what the child loads
  BinaryFacts facts;
  std::string package;                // the package file, for a package
  std::vector<std::string> editions;  // its editions
  std::string edition;                // the one inspected
};

// What the child's messages say, for the report's tail and the failures.
struct Progress {
  bool reported = false, done = false;
  std::string report, error;
  bool inStep = false;
  std::string step, control;  // the step last begun
  struct Wrote {
    std::string slot, control, path;
  };
  std::vector<Wrote> wrote;
  std::vector<std::string> noDrawingSlot, pages;
  std::vector<kit::Missing> missingBefore, missingAfter;  // before and after the report
  // The child crashed in the simulated host's own code, serving this entry
  // point ("" for none).
  bool hostCrashed = false;
  std::string hostEntry;

  void add(const Message& f) {
    if (f.empty()) return;
    if (f[0] == "host-crashed") {
      hostCrashed = true, hostEntry = f.size() >= 2 ? f[1] : "";
    } else if (f[0] == "begin" && f.size() >= 3) {
      inStep = true, step = f[1], control = f[2];
    } else if (f[0] == "end") {
      inStep = false;
    } else if (f[0] == "report" && f.size() >= 2) {
      reported = true, report = f[1];
    } else if (f[0] == "done") {
      done = true;
    } else if (f[0] == "error" && f.size() >= 2) {
      error = f[1];
    } else if (f[0] == "page" && f.size() >= 2) {
      pages.push_back(f[1]);
    } else if (f[0] == "wrote" && f.size() >= 4) {
      wrote.push_back({f[1], f[2], f[3]});
    } else if (f[0] == "nodraw" && f.size() >= 2) {
      noDrawingSlot.push_back(f[1]);
    } else if (f[0] == "missing" && f.size() >= 3) {
      auto& list = reported ? missingAfter : missingBefore;
      auto it = std::find_if(list.begin(), list.end(), [&](const kit::Missing& m) {
        return m.kind == f[1] && m.name == f[2];
      });
      if (it == list.end()) it = list.insert(list.end(), {f[1], f[2], 0});
      ++it->count;
    }
  }
};

// The step a failure happened in, for a message: "start-up", or "the
// offscreen drawing (drawOffscreenFunction) of control X".
std::string StepText(const Progress& p) {
  if (p.control.empty()) return p.step;
  return "the " + p.step + " of control " + p.control;
}

// What a crash or hang in a control's creation means for a plugin that
// links a GUI toolkit.
std::string ToolkitHint(const Target& t, const Progress& p) {
  const std::string toolkit = GuiToolkit(t.facts.needed);
  if (toolkit.empty() || (p.step != "initializer" && p.step != "instance creation")) return "";
  return "its initializer needs a GUI toolkit that the inspector does not start (it links " +
         toolkit + ")";
}

struct Outcome {
  int status = kOk;
  std::string output;  // for standard output
};

// The report with its tail, in the report's format: the pictures, the
// controls without a drawing slot, what was missing while drawing, the
// package's editions, the plugin's own output, and a failure.
std::string WithTail(const Settings& s, const Target& t, const Progress& p,
                     const ChildResult& child, const std::string& failure,
                     const std::string& hint) {
  RunTail tail;
  for (const auto& w : p.wrote) tail.pictures.push_back({w.control, w.slot, w.path});
  tail.noDrawingSlot = p.noDrawingSlot;
  tail.missingWhileDrawing = p.missingAfter;
  tail.package = t.package;
  tail.editions = t.editions;
  tail.edition = t.edition;
  tail.pluginOutput = child.output;
  tail.pluginOutputBytes = child.output.size() + child.outputDropped;
  tail.failed = !failure.empty();
  tail.step = p.step;
  tail.control = p.control;
  tail.what = failure;
  tail.hint = hint;
  return PrinterFor(s.format).withTail(p.report, tail);
}

// Runs one child for the plugin and says what came of it, on stderr for
// failures. `request` names the mode; the limits come from the settings.
struct Ran {
  Outcome outcome;
  Progress progress;
  ChildResult child;
  ChildRequest request;
  std::vector<std::string> logged;  // the plugin's lines
  std::string what;                 // what went wrong: "crashed: signal 11, Segmentation fault"
};

// Says on standard error why the run failed, with the plugin's lines and
// output, for a failure `ran.what` names.
void Explain(const Settings& s, const Target& t, Ran& ran) {
  const Progress& progress = ran.progress;
  const ChildResult& child = ran.child;
  const std::string hint = ToolkitHint(t, progress);
  const bool report = ran.request.mode == "report" && progress.reported;
  if (!report) {
    // Nothing was reported yet: what the plugin asked for and missed goes first.
    for (const auto& m : progress.missingBefore)
      std::fprintf(stderr, "asked for and missing in the host: %s %s, asked %s\n", m.kind.c_str(),
                   Printable(m.name).c_str(), Times(m.count).c_str());
  } else {
    ran.outcome.output = WithTail(s, t, progress, child, ran.what, hint);
  }
  if (progress.step == "start-up" || progress.step.empty())
    Complain(t.shown + ": the plugin's start-up " + ran.what);
  else
    Complain(t.shown + ": the plugin " + ran.what + " in " + StepText(progress) +
             (hint.empty() ? "" : ": " + hint));
  std::fprintf(stderr, "debug lines written before it: %zu\n", ran.logged.size());
  for (const auto& line : ran.logged) std::fprintf(stderr, "  | %s\n", Printable(line).c_str());
  if (!child.output.empty() && !report) {
    std::fprintf(stderr, "the plugin wrote %llu bytes to its standard output:\n",
                 static_cast<unsigned long long>(child.output.size() + child.outputDropped));
    for (const auto& line : Lines(child.output))
      std::fprintf(stderr, "  | %s\n", Printable(line).c_str());
  }
}

// Runs one child for the plugin and says what came of it; failures on
// standard error unless `quiet` (the caller may Explain them). `request`
// names the mode; the limits come from the settings.
Ran RunPlugin(const Settings& s, const Target& t, const std::string& temp, ChildRequest request,
              const std::function<void(const Message&)>& also = {}, bool quiet = false) {
  Ran ran;
  request.path = t.path;
  request.shownPath = t.shown;
  request.logFile = (fs::path(temp) / "plugin-lines.log").string();
  ran.request = request;
  ChildLimits limits;
  limits.stepSeconds = s.timeout;
  limits.tempDir = temp;
  limits.folder = gFolder;
  limits.mostFileBytes = t.facts.size + (256u << 20);
  ran.child = RunChild(&ChildMain, ChildArguments(request), limits, [&](const Message& m) {
    ran.progress.add(m);
    if (also) also(m);
  });
  const ChildResult& child = ran.child;
  Progress& progress = ran.progress;
  Outcome& outcome = ran.outcome;
  ran.logged = Lines(ReadWhole(request.logFile));
  std::error_code ignored;
  fs::remove(request.logFile, ignored);

  if (child.outcome == ChildResult::kInterrupted) {
    // Told to stop: the child is ended; the caller cleans up and goes.
    outcome.status = kPluginFailed;
    return ran;
  }
  if (child.outcome == ChildResult::kFailed) {
    Complain(child.problem);
    outcome.status = kPluginFailed;
    return ran;
  }
  if (child.outcome == ChildResult::kTimedOut)
    ran.what = "did not finish within " + Seconds(s.timeout) + " s";
  if (child.outcome == ChildResult::kCrashed) ran.what = "crashed: " + child.signal;
  if (child.outcome == ChildResult::kCrashed && progress.hostCrashed) {
    // Not the plugin's fault but ours: said so, and never as the plugin's.
    Complain(t.shown + ": " + runner::HostCrashed("the inspector's", child.signal) +
             (progress.hostEntry.empty() ? "" : " in its entry point " + progress.hostEntry) +
             " during " + (progress.step.empty() ? "start-up" : StepText(progress)) + ", " +
             runner::HostDefect("the inspector's"));
    for (const auto& line : ran.logged) std::fprintf(stderr, "  | %s\n", Printable(line).c_str());
    outcome.status = kPluginFailed;
    return ran;
  }
  if (child.outcome == ChildResult::kExited && child.exitCode == kOk && !progress.done)
    ran.what = "ended the process";
  // The child itself ends only with 0 or, having said why, 2: any other
  // status is the plugin's (exit(), or abort() where it is no signal).
  if (child.outcome == ChildResult::kExited && child.exitCode != kOk && progress.error.empty())
    ran.what = "ended the process with exit status " + std::to_string(child.exitCode);
  if (child.channelGarbled) ran.what = "garbled the inspector's report channel";
  if (!ran.what.empty()) {
    if (!quiet) Explain(s, t, ran);
    outcome.status = kPluginFailed;
    return ran;
  }
  if (child.exitCode != kOk) {
    if (!quiet) Complain(Printable(progress.error));
    outcome.status = kBadInput;
    return ran;
  }
  if (request.mode == "report" || request.mode == "declarations")
    outcome.output =
        request.mode == "declarations" ? progress.report : WithTail(s, t, progress, child, "", "");
  return ran;
}

// --- the diff -------------------------------------------------------------------------------

int Diff(const Settings& s, const Target& t, const std::string& temp) {
  ChildRequest request;
  request.mode = "declarations";
  request.runtime = s.runtime;
  request.debug = s.debug;
  request.version = s.diffFrom;
  Ran from = RunPlugin(s, t, temp, request);
  if (from.outcome.status != kOk) return from.outcome.status;
  request.version = s.diffTo;
  Ran to = RunPlugin(s, t, temp, request);
  if (to.outcome.status != kOk) return to.outcome.status;
  const std::vector<std::string> a = Lines(from.outcome.output), b = Lines(to.outcome.output);
  const std::set<std::string> inA(a.begin(), a.end()), inB(b.begin(), b.end());
  DiffResult diff{fs::path(t.shown).stem().string(), s.diffFrom, s.diffTo, s.runtime, {}, {}};
  for (const auto& line : b)
    if (!inA.count(line)) diff.gained.push_back(line);
  for (const auto& line : a)
    if (!inB.count(line)) diff.lost.push_back(line);
  std::fputs(PrinterFor(s.format).diff(diff).c_str(), stdout);
  return kOk;
}

// --- the help ---------------------------------------------------------------------------------

// The probe: children that work through the items, a new one after each
// item that crashes or hangs. Their findings go into the probe file.
int Probe(const Settings& s, const Target& t, const std::string& temp, const std::string& probeFile,
          const std::string& helpText, bool traced) {
  std::string findings;
  ChildRequest request;
  request.mode = "probe";
  request.version = s.version;
  request.runtime = s.runtime;
  request.debug = s.debug;
  for (std::size_t from = 0;;) {
    long item = -1;
    std::string kind, key;
    request.from = from;
    const auto collect = [&](const Message& m) {
      if (m.size() >= 5 && m[0] == "begin" && m[1] == "item") {
        item = std::strtol(m[2].c_str(), nullptr, 10), kind = m[3], key = m[4];
      } else if (!m.empty() && m[0] != "begin" && m[0] != "end" && m[0] != "done" &&
                 m[0] != "error") {
        findings += EncodeMessage(m);
      }
    };
    // Until the first item the child runs the plugin's start-up: a failure
    // there is the plugin's, reported as such; after it, only that item's.
    Ran ran = RunPlugin(s, t, temp, request, collect, /*quiet=*/true);
    if (ran.child.outcome == ChildResult::kInterrupted) return kPluginFailed;
    if (ran.progress.done && ran.outcome.status == kOk) break;
    if (item < 0 || static_cast<std::size_t>(item) < from || ran.what.empty()) {
      if (!ran.what.empty())
        Explain(s, t, ran);
      else if (!ran.progress.error.empty())
        Complain(Printable(ran.progress.error));
      return ran.outcome.status == kOk ? kPluginFailed : ran.outcome.status;
    }
    const ChildResult& child = ran.child;
    const std::string what = child.outcome == ChildResult::kCrashed
                                 ? "crashed (" + child.signal + ")"
                             : child.outcome == ChildResult::kTimedOut
                                 ? "did not return within " + Seconds(s.timeout) + " s"
                                 : "ended the process";
    std::string shownKey = key;
    for (const char* mark : {"\x1fS\x1f", "\x1fI\x1f", "\x1f"})
      for (std::size_t at; (at = shownKey.find(mark)) != std::string::npos;)
        shownKey.replace(at, std::strlen(mark), ".");
    Complain(t.shown + ": the plugin " + what + " in the help generator's call of " +
             Printable(shownKey) + "; the pages say so");
    if (kind == "member")
      findings += EncodeMessage({"behaviour", key, "crashed the help generator's call: " + what});
    if (kind == "picture") findings += EncodeMessage({"picture-failed", key, what});
    from = static_cast<std::size_t>(item) + 1;
  }
  if (traced) {
    // One traced call; a crash or hang in it only costs the call.
    ChildRequest trace;
    trace.mode = "traced";
    trace.version = s.version;
    trace.helpText = helpText;
    RunPlugin(
        s, t, temp, trace,
        [&](const Message& m) {
          if (!m.empty() && (m[0] == "traced-call" || m[0] == "debugline"))
            findings += EncodeMessage(m);
        },
        /*quiet=*/true);
  }
  std::ofstream(probeFile, std::ios::binary) << findings;
  return kOk;
}

int Help(const Settings& s, const Target& t, const std::string& temp) {
  std::string helpText = s.helpText;
  bool traced = false;
  if (!helpText.empty()) {
    OpenFile file = OpenForReading(helpText);
    if (!file.problem.empty()) {
      Complain(helpText + ": " + file.problem);
      return kBadInput;
    }
    traced = !Texts::Parse(ReadWhole(helpText)).get("trace-environment").empty();
  }
  const std::string probeFile = (fs::path(temp) / "probe.bin").string();
  if (s.probe) {
    const int status = Probe(s, t, temp, probeFile, helpText, traced);
    if (status != kOk) return status;
  }
  ChildRequest request;
  request.mode = "help";
  request.version = s.version;
  request.runtime = s.runtime;
  request.debug = s.debug;
  request.outDir = s.outDir;
  request.helpText = helpText;
  if (s.probe) request.probeFile = probeFile;
  Ran ran = RunPlugin(s, t, temp, request);
  for (const std::string& page : ran.progress.pages) std::printf("%s\n", page.c_str());
  return ran.outcome.status;
}

// --- packages and the inspectors of other architectures ------------------------------------

#if !defined(_WIN32)
// Runs the command and waits for it; its exit status (3 when it could not run).
int RunAndWait(const std::vector<std::string>& command) {
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid < 0) return kPluginFailed;
  if (pid == 0) {
    std::vector<char*> words;
    for (const std::string& word : command) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);
    execv(words[0], words.data());
    _exit(127);
  }
  int status = 0;
  bool told = false;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno == EINTR && runner::StopSignal() && !told) {
      kill(pid, runner::StopSignal());  // it cleans up after itself as this one does
      told = true;
    } else if (errno != EINTR) {
      break;
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : kPluginFailed;
}
#endif

// The plugin of another architecture, handed to the inspector built for it
// with the same words (the path replaced by `path`). Returns -1 when there
// is none at hand.
int HandToForeignInspector(const std::string& machine, const std::string& self,
                           const std::vector<std::string>& words, const std::string& original,
                           const std::string& path, bool replaceProcess) {
#if defined(_WIN32)
  (void)machine, (void)self, (void)words, (void)original, (void)path, (void)replaceProcess;
  return -1;
#else
  // The same words, for the extracted edition's file, without the package's
  // own option.
  std::vector<std::string> arguments;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--edition") {
      ++i;
      continue;
    }
    if (words[i].compare(0, 10, "--edition=") == 0) continue;
    arguments.push_back(words[i] == original ? path : words[i]);
  }
  std::vector<std::string> command = ForeignInspector(machine, self, arguments);
  if (command.empty()) return -1;
  if (!replaceProcess) return RunAndWait(command);
  std::vector<char*> list;
  for (std::string& word : command) list.push_back(word.data());
  list.push_back(nullptr);
  std::fflush(stdout);
  execv(list[0], list.data());  // returns only when it could not start
  return -1;
#endif
}

#if defined(_WIN32)
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

}  // namespace

int RunInspector(const Settings& s, const std::string& self,
                 const std::vector<std::string>& words) {
  if (s.showHelp) {
    std::fputs(UsageText().c_str(), stdout);
    return kOk;
  }
  if (s.showVersion) {
    std::printf("%s %s\n", kToolName, kToolVersion);
    return kOk;
  }
  for (const double version :
       s.diff ? std::vector<double>{s.diffFrom, s.diffTo} : std::vector<double>{s.version})
    if (const std::string warning = UnknownReleaseWarning(version); !warning.empty())
      Complain("warning: " + warning);
  for (const std::string* dir : {&s.outDir, &s.drawDir}) {
    const PathKind kind = dir->empty() ? PathKind::kMissing : KindOf(*dir);
    if (kind != PathKind::kMissing && kind != PathKind::kDirectory) {
      Complain((dir == &s.outDir ? "--out " : "--draw ") + *dir +
               ": names a file, not a directory");
      return kBadInput;
    }
  }
  Target target;
  target.shown = s.path;
  target.path = s.path;
  BinaryCheck check = CheckFile(s.path);
  if (check.problem.empty() && check.facts.kind == BinaryFacts::kElf &&
      !MachineMismatch(check.facts.machine).empty()) {
    // A plugin for another architecture goes to the inspector built for it,
    // under its emulator, where both are at hand.
    HandToForeignInspector(check.facts.machine, self, words, s.path, s.path, true);
  }
  // Everything the run makes lies in a folder of its own, removed however
  // the run ends: here, at a stop signal (main exits after this returns),
  // and by its janitor should the inspector be killed.
  runner::TempFolder temp(kToolName);
  if (temp.path().empty()) {
    Complain("cannot create a temporary directory: " + temp.problem());
    return kPluginFailed;
  }
  temp.guard();
  gFolder = &temp;
  struct Forget {
    ~Forget() { gFolder = nullptr; }
  } forget;
  if (check.facts.kind == BinaryFacts::kZip) {
    // A package: the edition of this inspector's system and architecture, or the one asked for.
    OpenFile file = OpenForReading(s.path);
    std::string problem;
    Package package = ReadPackage(file.read, file.size, problem);
    if (!problem.empty()) {
      Complain(s.path + ": " + problem);
      return kBadInput;
    }
    target.package = s.path;
    for (const Edition& e : package.editions) target.editions.push_back(e.folder);
    const std::string wanted =
        s.edition.empty() ? EditionFolder(kWindows, ThisMachine()) : s.edition;
    auto edition = std::find_if(package.editions.begin(), package.editions.end(),
                                [&](const Edition& e) { return e.folder == wanted; });
    if (edition == package.editions.end()) {
      std::string list;
      for (const std::string& e : target.editions)
        list += (list.empty() ? "" : ", ") + ("\"" + e + "\"");
      Complain(s.path + ": the package has no edition \"" + wanted + "\"" +
               (list.empty() ? "; it has none" : "; it has " + list));
      return kBadInput;
    }
    target.edition = edition->folder;
    const fs::path folder = fs::path(temp.path()) / "edition";
    if (!MakeDirectories(folder.string(), problem)) {
      Complain("cannot create " + folder.string() + ": " + problem);
      return kPluginFailed;
    }
    target.path = (folder / edition->file).string();
    {
      // Inflated as it is written, never held whole; its first bytes must
      // begin a library of some system before the rest is inflated.
      std::ofstream out(target.path, std::ios::binary | std::ios::trunc);
      std::string head;
      bool notALibrary = false;
      const PackageEntry& entry = package.entries[edition->entry];
      const bool whole = EntryTo(
          file.read, file.size, entry, kMostEditionBytes,
          [&](const char* bytes, std::size_t n) {
            if (head.size() < 4) {
              head.append(bytes, std::min<std::size_t>(n, 4 - head.size()));
              if (!MayBeginALibrary(head)) return notALibrary = true, false;
            }
            out.write(bytes, static_cast<std::streamsize>(n));
            return static_cast<bool>(out);
          },
          problem);
      if (notALibrary)
        problem =
            "its entry " + entry.name + " is not a library (no ELF or PE header at its start)";
      else if (!whole && problem.empty())
        problem = "cannot write " + target.path;
      if (!problem.empty()) {
        Complain(s.path + ": " + problem);
        return kBadInput;
      }
    }
    target.shown = s.path + " (" + edition->folder + ")";
    check = CheckFile(target.path);
    if (check.problem.empty() && !MachineMismatch(check.facts.machine).empty()) {
      const int status =
          HandToForeignInspector(check.facts.machine, self, words, s.path, target.path, false);
      if (status >= 0) return status;
    }
  }
  if (!s.edition.empty() && target.package.empty()) {
    Complain("--edition goes with a .xojo_plugin package");
    return kBadInput;
  }
  std::string problem = check.problem;
  if (problem.empty()) problem = MachineMismatch(check.facts.machine);
  if (!problem.empty()) {
    Complain(target.shown + ": " + problem);
    return kBadInput;
  }
  target.facts = check.facts;
  if (s.diff) return Diff(s, target, temp.path());
  if (s.format == Format::kHtml) return Help(s, target, temp.path());
  ChildRequest request;
  request.mode = "report";
  request.version = s.version;
  request.runtime = s.runtime;
  request.debug = s.debug;
  request.format = s.format;
  request.drawDir = s.drawDir;
  Ran ran = RunPlugin(s, target, temp.path(), request);
  std::fputs(ran.outcome.output.c_str(), stdout);
  std::fflush(stdout);
  return ran.outcome.status;
}

}  // namespace inspector
