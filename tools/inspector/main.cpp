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
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "hostsim/host.h"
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

namespace {

constexpr int kOk = 0, kBadInput = 2, kStartupFailed = 3;

struct Settings {
  std::string path;
  double version = 2021.03;
  bool runtime = false;
  bool debug = false;
  std::string format = "text";
  bool diff = false;
  double diffFrom = 0, diffTo = 0;
  std::string drawDir;
  std::string outDir;  // --format html
  double timeout = 20;
};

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
  std::streamsize got = in.gcount();
  bool pe = got >= 2 && head[0] == 'M' && head[1] == 'Z';
  bool elf = got >= 20 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
#if defined(_WIN32)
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

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void SetDebugEnvironment() {
#if defined(_WIN32)
  SetEnvironmentVariableA("QZVDEBUG", "1");
  _putenv_s("QZVDEBUG", "1");
#else
  setenv("QZVDEBUG", "1", 1);
#endif
}

// --- the child: load the plugin and print the result -------------------------
// Arguments: mode ("report" or "declarations"), log file, path, version,
// runtime, debug, format, draw directory.
int ChildWork(const std::vector<std::string>& args) {
  if (args.size() < 8) return kBadInput;
  const std::string& mode = args[0];
  const std::string& logFile = args[1];
  if (args[5] == "1") SetDebugEnvironment();
  if (mode == "report" && args[6] == "html") {
    try {
      return inspector::WriteHelp(args[2], std::strtod(args[3].c_str(), nullptr), args[4] == "1", args[7]);
    } catch (const std::exception& e) {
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
  int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    dup2(fd, STDERR_FILENO);
    close(fd);
  }
#endif
  try {
    hostsim::Host host(options);
#if defined(_WIN32)
    host.onLine(keepLine);
#endif
    host.load(args[2]);
    inspector::Report report;
    report.hostVersion = options.version;
    report.runtime = options.runtime;
    report.interfaceVersion = host.reportedInterfaceVersion();
#if defined(_WIN32)
    report.log = host.log();
#else
    std::fflush(stderr);
    report.log = Lines(ReadFile(logFile));
#endif
    report.declared = inspector::ReadDeclarations(host);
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
    if (!args[7].empty()) {
      for (const auto& written : inspector::DrawPlaceholders(host, args[7]))
        std::fprintf(stdout, "%s%s\n", mode == "report" && args[6] == "text" ? "drew " : "",
                     written.c_str());
    }
  } catch (const std::exception& e) {
    std::printf("inspector-error: %s\n", e.what());
    std::fflush(stdout);
    return kBadInput;
  }
  std::fflush(stdout);
  return kOk;
}

struct Run {
  int status = kOk;
  std::string output;
};

Run RunStartup(const Settings& s, const std::string& mode, double version) {
  std::string logFile = hostsim::UniqueTempPath("inspector-log");
  char versionText[32];
  std::snprintf(versionText, sizeof versionText, "%.17g", version);
  std::vector<std::string> args = {mode,
                                   logFile,
                                   s.path,
                                   versionText,
                                   s.runtime ? "1" : "0",
                                   s.debug ? "1" : "0",
                                   s.format,
                                   mode != "report"    ? ""
                                   : s.format == "html" ? s.outDir
                                                        : s.drawDir};
  inspector::ChildResult child = inspector::RunChild(&ChildWork, args, s.timeout);
  std::string logged = ReadFile(logFile);
  std::remove(logFile.c_str());

  Run run;
  if (child.outcome != inspector::ChildResult::kExited) {
    std::fprintf(stderr, "inspector: %s: the plugin's start-up %s\n", s.path.c_str(),
                 child.outcome == inspector::ChildResult::kTimedOut
                     ? ("did not finish within " + std::to_string(static_cast<int>(s.timeout)) +
                        " s")
                           .c_str()
                     : ("crashed: " + child.signal).c_str());
    std::vector<std::string> lines = Lines(logged);
    std::fprintf(stderr, "debug lines written before it: %zu\n", lines.size());
    for (const auto& line : lines) std::fprintf(stderr, "  | %s\n", line.c_str());
    run.status = kStartupFailed;
    return run;
  }
  const std::string marker = "inspector-error: ";
  if (child.exitCode != kOk) {
    std::size_t at = child.output.find(marker);
    std::string message = at == std::string::npos ? "start-up failed"
                                                   : child.output.substr(at + marker.size());
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
      message.pop_back();
    std::fprintf(stderr, "inspector: %s\n", message.c_str());
    run.status = kBadInput;
    return run;
  }
  run.output = child.output;
  return run;
}

int Diff(const Settings& s) {
  Run from = RunStartup(s, "declarations", s.diffFrom);
  if (from.status != kOk) return from.status;
  Run to = RunStartup(s, "declarations", s.diffTo);
  if (to.status != kOk) return to.status;
  std::vector<std::string> a = Lines(from.output), b = Lines(to.output);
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
  if (argc >= 2 && std::strcmp(argv[1], "--child") == 0)
    return ChildWork(std::vector<std::string>(argv + 2, argv + argc));

  Settings s;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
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
      if (!v || (std::strcmp(v, "text") && std::strcmp(v, "json") && std::strcmp(v, "markdown") &&
                 std::strcmp(v, "html")))
        return Usage("--format takes text, json, markdown or html");
      s.format = v;
    } else if (arg == "--diff") {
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
      if (!v || !ParseVersion(v, s.timeout) || s.timeout <= 0)
        return Usage("--timeout takes a number of seconds");
    } else if (!arg.empty() && arg[0] != '-' && s.path.empty()) {
      s.path = arg;
    } else {
      return Usage("unknown option or extra argument: " + arg);
    }
  }
  if (s.path.empty()) return Usage("no plugin given");
  if ((s.format == "html") != !s.outDir.empty())
    return Usage("--format html and --out DIR go together");
  if (s.format == "html" && (s.diff || !s.drawDir.empty()))
    return Usage("--format html takes neither --diff nor --draw");
  std::string problem = CheckBinary(s.path);
  if (!problem.empty()) {
    std::fprintf(stderr, "inspector: %s: %s\n", s.path.c_str(), problem.c_str());
    return kBadInput;
  }
  if (s.diff) return Diff(s);
  Run run = RunStartup(s, "report", s.version);
  std::fputs(run.output.c_str(), stdout);
  return run.status;
}
