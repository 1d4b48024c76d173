// inspector: loads a plugin binary into the simulated host and shows what it
// declares, as the IDE (or a built application) of a chosen host version
// would see it.
//
// Exit status: 0 done; 2 bad usage or a file that cannot be loaded as a
// plugin; 3 the plugin crashed or hung during start-up.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hostsim/host.h"
#include "interface/host_versions.h"
#include "tools/inspector/child.h"
#include "tools/inspector/draw.h"
#include "tools/inspector/html.h"
#include "tools/inspector/machine.h"
#include "tools/inspector/report.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

using inspector::JsonString;

namespace {

constexpr int kOk = 0, kBadInput = 2, kStartupFailed = 3;

// An empty `path`, `drawDir` or `outDir` means that it was not given, which is why the parsing
// below refuses empty directories.
struct Settings {
  std::string path;
  double version = nstext::host_version::kNewest;
  bool runtime = false;
  bool debug = false;
  std::string format = "text";
  bool diff = false;
  double diffFrom = 0, diffTo = 0;
  std::string drawDir;
  std::string outDir;  // --format html
  double timeout = 20;
};

// Returns the exit status so that a caller can report and leave in one statement.
int Usage(const std::string& problem) {
  std::fprintf(stderr,
               "inspector: %s\n"
               "usage: inspector [options] PLUGIN\n"
               "  --host-version V      the host version to report (default 2021.03)\n"
               "  --runtime             run as a built application (default: the IDE)\n"
               "  --debug               start as if QZVDEBUG=1\n"
               "  --format F            text (default), json, markdown or html\n"
               "  --out DIR             with --format html: write the help pages into DIR\n"
               "  --diff V1 V2          what a project gains and loses from host V1 to V2\n"
               "  --draw DIR            draw each control's IDE placeholder into DIR as SVG\n"
               "  --timeout S           seconds the plugin's start-up may take (default 20)\n",
               problem.c_str());
  return kBadInput;
}

// The whole text has to be a finite number that is not negative: "2021.03" passes, "2021.03x" and
// "" do not. `version` is overwritten even on failure, so a caller must not go on with it after
// false. The timeout is parsed here as well.
bool ParseVersion(const char* text, double& version) {
  char* end = nullptr;
  version = std::strtod(text, &end);
  return end != text && *end == '\0' && std::isfinite(version) && version >= 0;
}

// Says why `path` cannot be a plugin for this build, or "" when it may be.
std::string CheckBinary(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "no such file";
  unsigned char head[1024] = {};  // room for the PE header behind the DOS stub
  in.read(reinterpret_cast<char*>(head), sizeof head);
  // A file shorter than the buffer is no error here; the checks below depend on the count read,
  // and the rest of `head` stays zero.
  std::streamsize got = in.gcount();
  bool pe = got >= 2 && head[0] == 'M' && head[1] == 'Z';
  bool elf = got >= 20 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
#if defined(_WIN32)
  // The kind of file is settled before the architecture, so that a library of the other system
  // gets the advice that fits it.
  if (elf) return "a Linux library; use the Linux build of the inspector";
  if (!pe) return "not a loadable library (no PE header)";
  if (std::string other = inspector::MachineMismatch(head, static_cast<std::size_t>(got)); !other.empty()) return other;
#else
  if (pe) return "a Windows library; use the Windows build of the inspector under Wine";
  if (!elf) return "not a loadable library (no ELF header)";
  if (std::string other = inspector::MachineMismatch(head, static_cast<std::size_t>(got)); !other.empty()) return other;
#endif
  return "";
}

// Drops the '\r' of Windows line ends, so the same text compares equal on both systems. A final
// line break adds no empty line at the end.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Gives "" for a file that cannot be opened, so a log or progress file the child never created
// reads as empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void SetDebugEnvironment() {
#if defined(_WIN32)
  // The process environment and the C runtime's own copy are both set, as a plugin may ask either
  // of them.
  SetEnvironmentVariableA("QZVDEBUG", "1");
  _putenv_s("QZVDEBUG", "1");
#else
  setenv("QZVDEBUG", "1", 1);
#endif
}

// --- the child: load the plugin and print the result -------------------------
// Arguments: mode ("report" or "declarations"), log file, path, version,
// runtime, debug, format, draw directory, progress file.
//
// The progress file tells the parent, one tab-separated line at a time and
// flushed at once, what the child is doing, so that a crash or hang can be
// located and nothing learnt before it is lost:
//   begin STEP CONTROL | end | reported | wrote SLOT CONTROL PATH |
//   nodraw CONTROL | missing KIND NAME

class ProgressFile {
 public:
  // When the file cannot be opened `file_` stays null and each later line is dropped; the child
  // still does its work.
  explicit ProgressFile(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
  ~ProgressFile() {
    if (file_) std::fclose(file_);
  }
  // Joins the fields with tabs. Tabs and line breaks inside a field become spaces, as they would
  // otherwise split it when it is read back. An empty field keeps its place as long as the first
  // is not empty: begin, start-up and "" read back as three fields.
  void line(std::initializer_list<std::string> fields) {
    if (!file_) return;
    std::string text;
    for (const std::string& f : fields) {
      std::string clean = f;
      for (char& c : clean)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
      text += (text.empty() ? "" : "\t") + clean;
    }
    std::fprintf(file_, "%s\n", text.c_str());
    // Without the flush a crash would lose the lines still in the buffer, the very ones that
    // locate it.
    std::fflush(file_);
  }

 private:
  FILE* file_;
};

// Runs in the child process that RunStartup starts, with the arguments in the order RunStartup
// builds them. The report goes to stdout, the steps to the progress file and the plugin's debug
// lines to the log file, so each can be read apart from the others after a crash.
int ChildWork(const std::vector<std::string>& args) {
  if (args.size() < 9) return kBadInput;
  const std::string& mode = args[0];
  const std::string& logFile = args[1];
  const std::string& drawDir = args[7];
  ProgressFile progress(args[8]);
  // Set before anything loads the plugin, so that its start-up code already sees the variable.
  if (args[5] == "1") SetDebugEnvironment();
  if (mode == "report" && args[6] == "html") {
    try {
      // WriteHelp gets no progress file, and RunStartup takes an exit status of 0 without this
      // line for a plugin that ended the process.
      progress.line({"reported"});  // the pages are written at the end, or not at all
      return inspector::WriteHelp(args[2], std::strtod(args[3].c_str(), nullptr), args[4] == "1", args[7]);
    } catch (const std::exception& e) {
      // RunStartup searches the output for this exact prefix and shows what follows as the
      // message, so both places must change together.
      std::printf("inspector-error: %s\n", e.what());
      std::fflush(stdout);
      return kBadInput;
    }
  }
  hostsim::Options options;
  options.version = std::strtod(args[3].c_str(), nullptr);
  options.runtime = args[4] == "1";
#if defined(_WIN32)
  // Every line as it arrives, so that a crash loses none.
  FILE* log = std::fopen(logFile.c_str(), "wb");
  auto keepLine = [log](const std::string& line) {
    if (!log) return;
    std::fprintf(log, "%s\n", line.c_str());
    std::fflush(log);
  };
#else
  // The plugin writes straight into the log file.
  options.capture = false;
  // Truncated first, so the file holds only the lines of this run.
  int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    // From here whatever the process writes to stderr lands in the file, through C streams or
    // directly, and stays there if the plugin crashes.
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
#endif
  try {
    // Made before the plugin is loaded, so that an unusable directory is reported at once as bad
    // input and not after a full start-up.
    if (!drawDir.empty()) {
      std::error_code error;
      std::filesystem::create_directories(drawDir, error);
      if (error || !std::filesystem::is_directory(drawDir))
        throw std::runtime_error("cannot create the directory " + drawDir + ": " +
                                 (error ? error.message() : "not a directory"));
    }
    hostsim::Host host(options);
#if defined(_WIN32)
    host.onLine(keepLine);
#endif
    // Registered before the load, as the plugin may already ask for something absent while it
    // starts.
    host.onMissing([&](const hostsim::Missing& m) { progress.line({"missing", m.kind, m.name}); });
    // The empty control tells StepText that the step belongs to the plugin as a whole.
    progress.line({"begin", "start-up", ""});
    host.load(args[2]);
    progress.line({"end"});
    progress.line({"begin", "reading of the records", ""});
    inspector::Report report = inspector::ReadReport(host);
    report.hostVersion = options.version;
    report.runtime = options.runtime;
    // The file name without folder and last extension: /x/Sample.so gives Sample.
    report.pluginName = std::filesystem::path(args[2]).stem().string();
#if defined(_WIN32)
    report.log = host.log();
#else
    // The log is read back from the file here, so lines still buffered in this process have to
    // reach it first.
    std::fflush(stderr);
    report.log = Lines(ReadFile(logFile));
#endif
    // One declaration per line and nothing else, as Diff compares these lines as whole strings.
    if (mode == "declarations") {
      for (const auto& line : inspector::DeclarationLines(report.declared))
        std::printf("%s\n", line.c_str());
    } else if (args[6] == "json") {
      std::fputs(inspector::RenderJson(report).c_str(), stdout);
    } else if (args[6] == "markdown") {
      std::fputs(inspector::RenderMarkdown(report).c_str(), stdout);
    } else {
      std::fputs(inspector::RenderText(report).c_str(), stdout);
    }
    // The report must have left this process before "reported" is written, because RunStartup then
    // relies on it being complete even if the drawing crashes.
    std::fflush(stdout);
    progress.line({"end"});
    // Also the dividing line for missing entries: ReadProgress counts those after it as asked for
    // while drawing.
    progress.line({"reported"});
    if (!drawDir.empty()) {
      // Each callback passes one event of the drawing on as a progress line. A crash inside a
      // control's drawing code thus leaves behind the step, the control and the pictures finished
      // so far.
      inspector::DrawSteps steps;
      steps.begin = [&](const std::string& step, const std::string& control) {
        progress.line({"begin", step, control});
      };
      steps.end = [&] { progress.line({"end"}); };
      steps.wrote = [&](const std::string& slot, const std::string& control, const std::string& path) {
        progress.line({"wrote", slot, control, path});
      };
      steps.noDrawingSlot = [&](const std::string& control) { progress.line({"nodraw", control}); };
      // Drawing comes last, since a crash or hang in it then costs only pictures and not the
      // report.
      inspector::DrawPlaceholders(host, drawDir, steps);
    }
  } catch (const std::exception& e) {
    // If the drawing throws, this line follows the report on stdout. RunStartup then shows the
    // message alone and the report is not printed.
    std::printf("inspector-error: %s\n", e.what());
    std::fflush(stdout);
    return kBadInput;
  }
  std::fflush(stdout);
  return kOk;
}

// What the progress file says.
struct Progress {
  bool reported = false;
  bool inStep = false;
  std::string step, control;  // the step last begun
  struct Wrote {
    std::string slot, control, path;
  };
  std::vector<Wrote> wrote;
  std::vector<std::string> noDrawingSlot;
  std::vector<hostsim::Missing> missingBefore, missingAfter;  // before and after the report
};

// Always gives at least one field, even for an empty line, so that ReadProgress may look at the
// first without a check. A tab at the end gives an empty last field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Replays the lines in order, as the meaning of some depends on what came before. The size checks
// skip a line with too few fields, such as one cut short when the child died.
Progress ReadProgress(const std::string& text) {
  Progress p;
  for (const std::string& line : Lines(text)) {
    std::vector<std::string> f = Fields(line);
    if (f[0] == "begin" && f.size() >= 3) {
      p.inStep = true, p.step = f[1], p.control = f[2];
    } else if (f[0] == "end") {
      p.inStep = false;
    } else if (f[0] == "reported") {
      p.reported = true;
    } else if (f[0] == "wrote" && f.size() >= 4) {
      p.wrote.push_back({f[1], f[2], f[3]});
    } else if (f[0] == "nodraw" && f.size() >= 2) {
      p.noDrawingSlot.push_back(f[1]);
    } else if (f[0] == "missing" && f.size() >= 3) {
      // The child writes one line per request, so equal ones are merged: three lines for the same
      // kind and name become one entry with count 3, placed where the first was seen.
      auto& list = p.reported ? p.missingAfter : p.missingBefore;
      auto it = std::find_if(list.begin(), list.end(), [&](const hostsim::Missing& m) {
        return m.kind == f[1] && m.name == f[2];
      });
      // Starts at 0 because the increment below counts the first request too.
      if (it == list.end()) it = list.insert(list.end(), {f[1], f[2], 0});
      ++it->count;
    }
  }
  return p;
}

std::string Times(int n) { return n == 1 ? "once" : std::to_string(n) + " times"; }


// `output` is what main still has to print. It stays empty after a failure, where RunStartup has
// already written what there was.
struct Run {
  int status = kOk;
  std::string output;
};

// The step a failure happened in, for a message: "start-up", or "the
// offscreen drawing (drawOffscreenFunction) of control X".
std::string StepText(const Progress& p) {
  // Step "drawing" with control "Button1" gives "the drawing of control Button1"; without a
  // control the step stands alone.
  if (p.control.empty()) return p.step;
  return "the " + p.step + " of control " + p.control;
}

// The report's tail, in the report's format: the pictures, the controls
// without a drawing slot, what was missing while drawing, and a failure.
std::string Tail(const Settings& s, const Progress& p, const std::string& failure) {
  // The JSON form is a fragment: it begins with a comma, to follow the last key of the report, and
  // leaves the object open for the caller to close. An empty `failure` means that the drawing
  // finished.
  std::ostringstream out;
  if (s.format == "json") {
    out << ",\n  \"pictures\": [";
    for (std::size_t i = 0; i < p.wrote.size(); ++i)
      out << (i ? ", " : "") << "{\"control\": " << JsonString(p.wrote[i].control)
          << ", \"slot\": " << JsonString(p.wrote[i].slot)
          << ", \"file\": " << JsonString(p.wrote[i].path) << "}";
    out << "],\n  \"noDrawingSlot\": [";
    for (std::size_t i = 0; i < p.noDrawingSlot.size(); ++i)
      out << (i ? ", " : "") << JsonString(p.noDrawingSlot[i]);
    out << "],\n  \"missingWhileDrawing\": [";
    for (std::size_t i = 0; i < p.missingAfter.size(); ++i)
      out << (i ? ", " : "") << "{\"kind\": " << JsonString(p.missingAfter[i].kind)
          << ", \"name\": " << JsonString(p.missingAfter[i].name)
          << ", \"count\": " << p.missingAfter[i].count << "}";
    // Always written, so a reader can test "failure" for null without asking whether the key
    // exists.
    out << "],\n  \"failure\": ";
    if (failure.empty())
      out << "null";
    else
      out << "{\"step\": " << JsonString(p.step) << ", \"control\": " << JsonString(p.control)
          << ", \"what\": " << JsonString(failure) << "}";
    return out.str();
  }
  bool markdown = s.format == "markdown";
  // The heading appears only when one of the two lists below has something to put under it.
  if (markdown && (!p.wrote.empty() || !p.noDrawingSlot.empty())) out << "\n## Placeholders\n\n";
  for (const auto& w : p.wrote)
    out << (markdown ? "- " + w.control + ", " + w.slot + ": `" + w.path + "`" : "drew " + w.path)
        << "\n";
  for (const auto& c : p.noDrawingSlot)
    out << (markdown ? "- " : "") << c << ": no drawing slot, no picture\n";
  if (!p.missingAfter.empty()) {
    // The number counts different things asked for; how often each was asked stands on its own
    // line.
    out << (markdown ? "\nAsked for while drawing and missing in the host:\n\n"
                     : "asked for while drawing and missing in the host: " +
                           std::to_string(p.missingAfter.size()) + "\n");
    for (const auto& m : p.missingAfter)
      out << (markdown ? "- " : "  ") << m.kind << " " << m.name << ", asked " << Times(m.count)
          << "\n";
  }
  return out.str();
}

// Runs the plugin in a child process, so that a crash or hang there cannot take this one along,
// and turns the result into a status and the text to print. Messages about failures go to stderr
// at once. The checks go from a child that could not be run, through a crash or timeout and a
// failing exit status, to a child that ended early without its report.
Run RunStartup(const Settings& s, const std::string& mode, double version) {
  std::string logFile = hostsim::UniqueTempPath("inspector-log");
  std::string progressFile = hostsim::UniqueTempPath("inspector-progress");
  char versionText[32];
  // Seventeen significant digits bring a double back unchanged, so the child's strtod gets exactly
  // the version held here.
  std::snprintf(versionText, sizeof versionText, "%.17g", version);
  // ChildWork reads these by position, so a new one has to be added in both places. The second
  // last is a directory whose meaning depends on mode and format: the help folder for html, the
  // picture folder for other reports, and empty for declarations.
  std::vector<std::string> args = {mode,
                                   logFile,
                                   s.path,
                                   versionText,
                                   s.runtime ? "1" : "0",
                                   s.debug ? "1" : "0",
                                   s.format,
                                   mode != "report"    ? ""
                                   : s.format == "html" ? s.outDir
                                                        : s.drawDir,
                                   progressFile};
  inspector::ChildResult child = inspector::RunChild(&ChildWork, args, s.timeout);
  // Both files are read before they are removed, and removed before the returns below, so no
  // outcome leaves them behind.
  std::string logged = ReadFile(logFile);
  Progress progress = ReadProgress(ReadFile(progressFile));
  std::remove(logFile.c_str());
  std::remove(progressFile.c_str());

  Run run;
  if (child.outcome == inspector::ChildResult::kFailed) {
    std::fprintf(stderr, "inspector: %s\n", child.problem.c_str());
    run.status = kStartupFailed;
    return run;
  }
  if (child.outcome != inspector::ChildResult::kExited) {
    std::string what = child.outcome == inspector::ChildResult::kTimedOut
                           ? "did not finish within " + std::to_string(static_cast<int>(s.timeout)) + " s"
                           : "crashed: " + child.signal;
    // Before "reported" the output may be incomplete and is dropped; after it the report is whole
    // and is printed with the failure added at its end.
    if (!progress.reported) {
      // Nothing was reported yet: what the plugin asked for and missed goes first.
      for (const auto& m : progress.missingBefore)
        std::fprintf(stderr, "asked for and missing in the host: %s %s, asked %s\n", m.kind.c_str(),
                     m.name.c_str(), Times(m.count).c_str());
      // An empty step means that no "begin" line was read, which is counted as start-up too.
      if (progress.step == "start-up" || progress.step.empty())
        std::fprintf(stderr, "inspector: %s: the plugin's start-up %s\n", s.path.c_str(), what.c_str());
      else
        std::fprintf(stderr, "inspector: %s: the plugin %s in %s\n", s.path.c_str(), what.c_str(),
                     StepText(progress).c_str());
    } else {
      std::string output = child.output;
      if (s.format == "json") {
        // The last '}' closes the whole report. Cutting there and adding the tail puts the new
        // keys inside the same object: a report ending in "]", a line break and "}" goes on with
        // ",", the pictures and the failure, and is then closed again.
        std::size_t close = output.rfind('}');
        if (close != std::string::npos)
          output = output.substr(0, close) + Tail(s, progress, what) + "\n}\n";
      } else {
        output += Tail(s, progress, what);
      }
      std::fputs(output.c_str(), stdout);
      std::fflush(stdout);
      std::fprintf(stderr, "inspector: %s: the plugin %s in %s\n", s.path.c_str(), what.c_str(),
                   StepText(progress).c_str());
    }
    // The debug lines are shown whether or not there was a report, as the last of them often tells
    // how far the plugin came.
    std::vector<std::string> lines = Lines(logged);
    std::fprintf(stderr, "debug lines written before it: %zu\n", lines.size());
    for (const auto& line : lines) std::fprintf(stderr, "  | %s\n", line.c_str());
    run.status = kStartupFailed;
    return run;
  }
  const std::string marker = "inspector-error: ";
  if (child.exitCode != kOk) {
    // With the marker the child itself refused the input, status 2. Without it the process ended
    // some other way, for example by an exit call in the plugin, and that counts as a failed
    // start-up, status 3.
    std::size_t at = child.output.find(marker);
    std::string message = at == std::string::npos
                              ? "the child process failed with exit status " + std::to_string(child.exitCode)
                              : child.output.substr(at + marker.size());
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
      message.pop_back();
    std::fprintf(stderr, "inspector: %s\n", message.c_str());
    run.status = at == std::string::npos ? kStartupFailed : kBadInput;
    return run;
  }
  if (!progress.reported) {
    // A child that exits 0 without its report (the plugin called exit).
    std::fprintf(stderr, "inspector: %s: the plugin ended the process in %s\n", s.path.c_str(),
                 StepText(progress).c_str());
    run.status = kStartupFailed;
    return run;
  }
  run.output = child.output;
  // Without --draw the report is passed on as it came, so its JSON has no "pictures" or "failure"
  // keys.
  if (mode == "report" && !s.drawDir.empty()) {
    if (s.format == "json") {
      std::size_t close = run.output.rfind('}');
      // The same cut as after a crash, but with an empty failure, which the tail writes as null.
      if (close != std::string::npos)
        run.output = run.output.substr(0, close) + Tail(s, progress, "") + "\n}\n";
    } else {
      run.output += Tail(s, progress, "");
    }
  }
  return run;
}

// Loads the plugin twice, each time in its own child, so the second start-up sees nothing the
// first left in memory. The first failure ends the comparison with its status.
int Diff(const Settings& s) {
  Run from = RunStartup(s, "declarations", s.diffFrom);
  if (from.status != kOk) return from.status;
  Run to = RunStartup(s, "declarations", s.diffTo);
  if (to.status != kOk) return to.status;
  std::vector<std::string> a = Lines(from.output), b = Lines(to.output);
  // The sets only answer whether a line is present; printing follows the lists and so keeps the
  // plugin's order. A declaration whose text changed has no equal on the other side and shows up
  // as one gained and one lost.
  std::set<std::string> inA(a.begin(), a.end()), inB(b.begin(), b.end());
  std::printf("from host %.2f to host %.2f (%s):\n", s.diffFrom, s.diffTo,
              s.runtime ? "built application" : "IDE");
  int gained = 0, lost = 0;
  for (const auto& line : b)
    if (!inA.count(line)) {
      std::printf("+ %s\n", line.c_str());
      ++gained;
    }
  for (const auto& line : a)
    if (!inB.count(line)) {
      std::printf("- %s\n", line.c_str());
      ++lost;
    }
  std::printf("%d gained, %d lost\n", gained, lost);
  return kOk;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);  // reports end lines with "\n" on both systems
#endif
  // Has to come before the option parsing, which would refuse "--child". The arguments after it go
  // to ChildWork as they are, so the mode is its first.
  if (argc >= 2 && std::strcmp(argv[1], "--child") == 0)
    return ChildWork(std::vector<std::string>(argv + 2, argv + argc));

  Settings s;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument and moves `i` past it, so the loop does not read it again as an
    // option. At the end of the line it returns null and leaves `i` alone.
    auto value = [&](const char* what) -> const char* {
      if (i + 1 >= argc) return nullptr;
      (void)what;
      return argv[++i];
    };
    if (arg == "--host-version") {
      const char* v = value("version");
      if (!v || !ParseVersion(v, s.version)) return Usage("--host-version takes a version such as 2021.03");
    } else if (arg == "--runtime") {
      s.runtime = true;
    } else if (arg == "--debug") {
      s.debug = true;
    } else if (arg == "--format") {
      const char* v = value("format");
      // strcmp gives 0 for equal texts, so the condition holds only when all four names differ.
      if (!v || (std::strcmp(v, "text") && std::strcmp(v, "json") && std::strcmp(v, "markdown") &&
                 std::strcmp(v, "html")))
        return Usage("--format takes text, json, markdown or html");
      s.format = v;
    } else if (arg == "--diff") {
      // Two statements fix the order in which the versions are taken; inside one call's arguments
      // it would be open.
      const char* v1 = value("version");
      const char* v2 = value("version");
      if (!v1 || !v2 || !ParseVersion(v1, s.diffFrom) || !ParseVersion(v2, s.diffTo))
        return Usage("--diff takes two versions such as 2021.02 2021.03");
      s.diff = true;
    } else if (arg == "--draw") {
      const char* v = value("directory");
      if (!v || !*v) return Usage("--draw takes a directory");
      s.drawDir = v;
    } else if (arg == "--out") {
      const char* v = value("directory");
      if (!v || !*v) return Usage("--out takes a directory");
      s.outDir = v;
    } else if (arg == "--timeout") {
      const char* v = value("seconds");
      // ParseVersion lets 0 through, which would leave the start-up no time, so that is refused
      // here.
      if (!v || !ParseVersion(v, s.timeout) || s.timeout <= 0)
        return Usage("--timeout takes a number of seconds");
    } else if (!arg.empty() && arg[0] != '-' && s.path.empty()) {
      // Only the first argument without a dash is the plugin; a second one falls through to the
      // error below.
      s.path = arg;
    } else {
      return Usage("unknown option or extra argument: " + arg);
    }
  }
  if (s.path.empty()) return Usage("no plugin given");
  // True when exactly one of the two was given, so both that and its reverse are refused by one
  // test.
  if ((s.format == "html") != !s.outDir.empty())
    return Usage("--format html and --out DIR go together");
  if (s.format == "html" && (s.diff || !s.drawDir.empty()))
    return Usage("--format html takes neither --diff nor --draw");
  // Kept and not yet printed, because an inspector for another architecture may still take the
  // file over.
  std::string problem = CheckBinary(s.path);
#if !defined(_WIN32)
  // A plugin for another architecture goes to the inspector built for it,
  // under its emulator, where both are at hand.
  if (const std::string machine = inspector::MachineOfFile(s.path);
      !problem.empty() && !machine.empty() && machine != inspector::ThisMachine()) {
    // readlink adds no terminating zero; the zeroed buffer and the one byte held back provide it.
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) std::strcpy(self, argv[0]);
    std::vector<std::string> command = inspector::ForeignInspector(
        machine, self, std::vector<std::string>(argv + 1, argv + argc));
    if (!command.empty()) {
      // The pointers refer to the strings in `command`, which must stay alive and unchanged until
      // execv. The list has to end with a null pointer.
      std::vector<char*> words;
      for (std::string& word : command) words.push_back(word.data());
      words.push_back(nullptr);
      // execv replaces the process without flushing its streams, so buffered output would be lost.
      std::fflush(stdout);
      execv(words[0], words.data());  // returns only when it could not start
    }
  }
#endif
  // Also reached when no other inspector was found or it could not be started; the original
  // problem is then the message.
  if (!problem.empty()) {
    std::fprintf(stderr, "inspector: %s: %s\n", s.path.c_str(), problem.c_str());
    return kBadInput;
  }
  if (s.diff) return Diff(s);
  Run run = RunStartup(s, "report", s.version);
  // Prints nothing after a failure, as the output is then empty and only the status is passed on.
  std::fputs(run.output.c_str(), stdout);
  return run.status;
}
