// The steps of a test and the child that runs one test on its own, on the
// process runner.
#include "xojo_plugin_testkit/isolation.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kit/src/internal.h"
#include "runner/runner.h"

namespace xojo_plugin_testkit {

namespace {

namespace fs = std::filesystem;

constexpr const char* kResultVariable = "XOJO_TESTKIT_RESULT";
constexpr std::size_t kTailLines = 20;

// The child's result file, opened on first use; null outside a child.
std::FILE* ResultFile() {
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
// the test ("test <name>"), its outcome ("outcome <word> <words>") and the
// files the plugin's lines went to ("lines <path>").
struct Notes {
  std::vector<std::string> linesFiles;
  std::string outcome, words;
  int tests = 0;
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

Step::Step(const std::string& what) { Note("begin " + what); }
Step::~Step() { Note("end"); }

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
    case IsolatedRun::kCrashed: return "the plugin crashed (" + run.signal + ")" + during + tail;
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
  runner::Spec spec;
#if !defined(_WIN32)
  // Under an emulator (QEMU user mode) the test runs again through it:
  // XOJO_TESTKIT_EMULATOR, in words separated by blanks.
  if (const char* emulator = std::getenv("XOJO_TESTKIT_EMULATOR")) {
    std::istringstream words(emulator);
    for (std::string word; words >> word;) spec.command.push_back(word);
  }
#endif
  spec.command.push_back(self);
  spec.command.insert(spec.command.end(), arguments.begin(), arguments.end());
  spec.environment.push_back({kResultVariable, resultPath});
  for (const std::string& variable : unset) spec.environment.push_back({variable, std::nullopt});
  spec.tempDir = folder.path();
  spec.seconds = seconds;
  spec.mostOutputBytes = 16u << 20;
  const runner::Result ran = runner::Run(spec);
  run.output = ran.output;
  const Notes notes = ReadNotes(ReadAll(resultPath), run);
  std::string lines;
  for (const std::string& file : notes.linesFiles) lines += ReadAll(file);
  run.pluginLines = lines;
  switch (ran.outcome) {
    case runner::Result::kCrashed:
      run.outcome = IsolatedRun::kCrashed;
      run.signal = ran.signal;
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
