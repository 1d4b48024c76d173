// The child's side of a run: the arguments the parent hands it, and its
// work in each mode (loading the plugin into the simulated host, reading
// what it registered, probing, writing the help) with what it learns sent
// on the report channel.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "tools/inspector/binary.h"
#include "tools/inspector/channel.h"
#include "tools/inspector/child.h"
#include "tools/inspector/declared.h"
#include "tools/inspector/draw.h"
#include "tools/inspector/files.h"
#include "tools/inspector/help.h"
#include "tools/inspector/probe.h"
#include "tools/inspector/render.h"
#include "tools/inspector/session.h"
#include "xojo_plugin_testkit/testkit.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace inspector {

namespace {

namespace fs = std::filesystem;
namespace kit = xojo_plugin_testkit;

// --- the child's arguments ---------------------------------------------------------------

constexpr const char* kFormatNames[] = {"text", "json", "markdown", "html"};

}  // namespace

// Writes the request as arguments that ChildSettings reads back in the child. The names are
// spelled out in both functions, so a new setting needs a line in each.
std::vector<std::string> ChildArguments(const ChildRequest& r) {
  char version[40];
  // Seventeen significant digits bring a double back exactly through strtod.
  std::snprintf(version, sizeof version, "%.17g", r.version);
  // The format's number is the index into kFormatNames, so that table must keep the order of
  // Format; ChildSettings turns the position back into the format.
  std::vector<std::string> args = {
      "--mode=" + r.mode,
      "--path=" + r.path,
      "--shown-path=" + r.shownPath,
      std::string("--version=") + version,
      std::string("--format=") + kFormatNames[static_cast<int>(r.format)],
      "--from=" + std::to_string(r.from)};
  if (r.runtime) args.push_back("--runtime");
  if (r.debug) args.push_back("--debug");
  // An empty value is left out, and ChildSettings then keeps the field's default.
  auto add = [&](const char* name, const std::string& value) {
    if (!value.empty()) args.push_back(std::string("--") + name + "=" + value);
  };
  add("draw", r.drawDir);
  add("out", r.outDir);
  add("help-text", r.helpText);
  add("probe-file", r.probeFile);
  add("log", r.logFile);
  return args;
}

// Unknown arguments are passed over, and of two with the same name the later one wins. An unknown
// format name leaves the default format.
ChildRequest ChildSettings(const std::vector<std::string>& args) {
  ChildRequest r;
  for (const std::string& arg : args) {
    // Only the first equals sign splits, so a value may hold more of them: --path=/a=b gives the
    // name --path and the value /a=b. Without one, the whole argument is the name, as for
    // --runtime.
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq),
                      value = eq == std::string::npos ? "" : arg.substr(eq + 1);
    if (name == "--mode")
      r.mode = value;
    else if (name == "--path")
      r.path = value;
    else if (name == "--shown-path")
      r.shownPath = value;
    else if (name == "--version")
      r.version = std::strtod(value.c_str(), nullptr);
    else if (name == "--runtime")
      r.runtime = true;
    else if (name == "--debug")
      r.debug = true;
    else if (name == "--draw")
      r.drawDir = value;
    else if (name == "--out")
      r.outDir = value;
    else if (name == "--help-text")
      r.helpText = value;
    else if (name == "--probe-file")
      r.probeFile = value;
    else if (name == "--log")
      r.logFile = value;
    else if (name == "--from")
      r.from = static_cast<std::size_t>(std::strtoull(value.c_str(), nullptr, 10));
    else if (name == "--format")
      for (int f = 0; f < 4; ++f)
        if (value == kFormatNames[f]) r.format = static_cast<Format>(f);
  }
  return r;
}

namespace {

// --- the child ----------------------------------------------------------------------------

void SetDebugEnvironment() {
#if defined(_WIN32)
  // The C runtime keeps a copy of the environment that this call does not change, so _putenv_s
  // sets the variable there too, for code that uses getenv.
  SetEnvironmentVariableA("QZVDEBUG", "1");
  _putenv_s("QZVDEBUG", "1");
#else
  setenv("QZVDEBUG", "1", 1);
#endif
}

void Send(std::initializer_list<std::string> fields) { Channel::Send(Message(fields)); }

// A message of the simulated host's (an exception's text) with the file
// the child loaded named as the user gave it.
std::string InUsersWords(std::string text, const ChildRequest& r) {
  if (r.shownPath.empty() || r.shownPath == r.path) return text;
  for (std::size_t at; (at = text.find(r.path)) != std::string::npos;)
    text.replace(at, r.path.size(), r.shownPath);
  return text;
}

// The kit's host for a child: the plugin's lines go straight into the log
// file as they are written, so that a crash loses none.
kit::HostOptions ChildHost(const ChildRequest& r) {
  kit::HostOptions options = HostOf(r.version, r.runtime);
  options.logFile = r.logFile;
  return options;
}

// Loads the plugin, reads its records, sends the finished report and then draws if asked. The
// steps stand between "begin" and "end" messages; each "begin" restarts the parent's deadline, so
// a slow step does not use up the time of the next.
int ChildReport(const ChildRequest& r) {
  if (!r.drawDir.empty()) {
    std::string problem;
    // Done before the plugin is loaded, so that a bad directory ends the run early; ChildMain
    // sends the exception's text as an "error" message.
    if (!MakeDirectories(r.drawDir, problem))
      throw std::runtime_error("cannot create the directory " + r.drawDir + ": " + problem);
  }
  kit::Host host(ChildHost(r));
  // Set before the load, so that what the plugin misses during start-up is sent too.
  host.onMissing([&](const kit::Missing& m) { Send({"missing", m.kind, m.name}); });
  Send({"begin", "start-up", ""});
  host.load(r.path);
  Send({"end"});
  Send({"begin", "reading of the records", ""});
  Report report = ReadReport(host);
  report.hostVersion = r.version;
  report.runtime = r.runtime;
  // The shown path comes first because the file loaded may have another name. A path ending in
  // Charts.dll gives the name Charts.
  report.pluginName = fs::path(r.shownPath.empty() ? r.path : r.shownPath).stem().string();
  report.log = host.log();
  report.versionInfo = CheckFile(r.path).facts.versionInfo;
  std::string text;
  if (r.mode == "declarations") {
    for (const auto& line : DeclarationLines(report.declared)) text += line + "\n";
  } else {
    text = PrinterFor(r.format).report(report);
  }
  Send({"end"});
  // Sent before the drawing starts, so a crash or timeout while drawing does not cost the parent
  // the report.
  Send({"report", text});
  if (!r.drawDir.empty()) {
    // The drawing code knows nothing of the channel; these callbacks turn its progress into
    // messages.
    DrawSteps steps;
    steps.begin = [](const std::string& step, const std::string& control) {
      Send({"begin", step, control});
    };
    steps.end = [] { Send({"end"}); };
    steps.wrote = [](const std::string& slot, const std::string& control, const std::string& path) {
      Send({"wrote", slot, control, path});
    };
    steps.noDrawingSlot = [](const std::string& control) { Send({"nodraw", control}); };
    DrawPlaceholders(host, r.drawDir, steps);
  }
  Send({"done"});
  return kOk;
}

// Reads the help text and the probe's findings the parent wrote, then the pages.
int ChildHelp(const ChildRequest& r) {
  HelpRequest help;
  help.pluginPath = r.path;
  help.version = r.version;
  help.runtime = r.runtime;
  help.debug = r.debug;
  help.directory = r.outDir;
  help.texts = Texts::BuiltIn();
  // The built-in texts go in first and the file's are laid over them.
  if (!r.helpText.empty()) help.texts.overlay(Texts::Parse(ReadWhole(r.helpText)));
  if (!r.probeFile.empty()) {
    std::string bytes = ReadWhole(r.probeFile, 1u << 30);
    std::vector<Message> messages;
    // The file has the channel's own framing. A malformed message ends the reading, and those
    // before it are still used.
    DecodeMessages(bytes, messages);
    for (const Message& m : messages) AddToProbe(help.probe, m);
    // Set even if the file held no message, so that a probe without findings differs from no
    // probe.
    help.probe.ran = true;
  }
  if (r.debug) SetDebugEnvironment();
  WriteHelp(help);
  Send({"done"});
  return kOk;
}

// Runs the probe items from r.from on. The index goes out before the item runs, so after a crash
// the last "begin" names the item at fault: if it carried 7, a new child with --from=8 goes on
// behind it. This needs ProbeItems to give the same order in each child.
int ChildProbe(const ChildRequest& r) {
  kit::Host host(ChildHost(r));
  Send({"begin", "start-up", ""});
  host.load(r.path);
  Prober prober(host);
  const std::vector<ProbeItem> items = ProbeItems(host);
  // Indexed by item.kind, so the order must follow that enum.
  static const char* const kKinds[] = {"member", "event", "picture"};
  for (std::size_t i = r.from; i < items.size(); ++i) {
    const ProbeItem& item = items[i];
    Send({"begin", "item", std::to_string(i), kKinds[item.kind], item.key});
    try {
      prober.run(item);
    } catch (const std::exception& e) {
      // Only a member's exception becomes a finding; for events and pictures nothing is sent.
      // Either way the host is told and the loop goes on.
      if (item.kind == ProbeItem::kMember)
        Send({"behaviour", item.key,
              std::string("not called by the help generator (") + e.what() + ")"});
      host.deliverException();
    }
  }
  Send({"done"});
  return kOk;
}

// One traced call, with the trace environment of the help text set.
int ChildTraced(const ChildRequest& r) {
  const std::string trace = Texts::Parse(ReadWhole(r.helpText)).get("trace-environment");
  const std::size_t eq = trace.find('=');
  // Needs a name of at least one character before the equals sign; otherwise no variable is set.
  // It happens before the host exists, so the plugin finds the variable during its start-up.
  if (eq != std::string::npos && eq > 0) {
#if defined(_WIN32)
    SetEnvironmentVariableA(trace.substr(0, eq).c_str(), trace.substr(eq + 1).c_str());
    _putenv_s(trace.substr(0, eq).c_str(), trace.substr(eq + 1).c_str());
#else
    setenv(trace.substr(0, eq).c_str(), trace.substr(eq + 1).c_str(), 1);
#endif
  }
  kit::Host host(HostOf(r.version, false));
  Send({"begin", "start-up", ""});
  host.load(r.path);
  TraceOneCall(host);
  Send({"done"});
  return kOk;
}

}  // namespace

int ChildMain(const std::vector<std::string>& given) {
  // ChildSetup runs first: it opens the channel, without which no later message, not even an
  // error, would reach the parent.
  const ChildRequest r = ChildSettings(ChildSetup(given));
  // Set before any mode loads the plugin, which may read the variable as it starts.
  if (r.debug) SetDebugEnvironment();
  try {
    if (r.mode == "report" || r.mode == "declarations") return ChildReport(r);
    if (r.mode == "help") return ChildHelp(r);
    if (r.mode == "probe") return ChildProbe(r);
    if (r.mode == "traced") return ChildTraced(r);
    Send({"error", "unknown child mode " + r.mode});
  } catch (const std::exception& e) {
    Send({"error", InUsersWords(e.what(), r)});
  }
  // Reached after an unknown mode or an exception; a mode that finishes returns its own code
  // above.
  return kBadInput;
}

}  // namespace inspector
