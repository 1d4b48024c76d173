// The inspector's command line: what a user may ask for, read from the words
// given, with every value checked before anything is loaded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interface/host_versions.h"

namespace inspector {

// The command's name, as installed and as every message begins.
inline constexpr const char kToolName[] = "xojo-plugin-inspector";
// The inspector's own version, beside NSText's (VERSION): semantic, as
// docs/inspector.md and CHANGELOG.md give it.
inline constexpr const char kToolVersion[] = "1.1.0";

// The host version a report shows when none is asked for.
inline constexpr double kDefaultHostVersion = nstext::host_version::kNewest;

enum class Format { kText, kJson, kMarkdown, kHtml };

struct Settings {
  std::string path;  // the plugin binary or a .xojo_plugin package
  double version = kDefaultHostVersion;
  bool runtime = false;  // a built application instead of the IDE
  bool debug = false;    // start as if QZVDEBUG=1
  Format format = Format::kText;
  bool diff = false;
  double diffFrom = 0, diffTo = 0;
  std::string drawDir;   // --draw
  std::string outDir;    // --out, with --format html
  std::string helpText;  // --help-text: the plugin's own help text
  std::string edition;   // --edition, for a package
  bool probe = false;    // call members (in a child, a new one after each crash or hang)
  double timeout = 20;   // seconds per step of the plugin
  bool showHelp = false, showVersion = false;
};

// The settings the words ask for, or the problem with them (one line, for
// the usage message). Options take their value as the next word or after
// "=" (`--format=json`); `--diff` takes two versions (`--diff V1 V2` or
// `--diff=V1,V2`); "--" ends the options; format names are read in any case.
// Combinations are checked here too (html needs --out, and so on).
struct Parsed {
  Settings settings;
  std::string problem;  // empty when the words are good
};
Parsed ParseArguments(const std::vector<std::string>& words);

// A host version as the host's users write it ("2021r3", "2019r1.1") or as
// the host reports it ("2021.03", "2010.029", "2012.0", "2012"). A decimal
// with one digit after the point other than ".0" is refused as ambiguous
// (2021.3 could be 2021.03 or 2021.30). Empty when the text is not one.
std::optional<double> ParseHostVersion(const std::string& text);
// Why ParseHostVersion refused the text, for a message.
std::string HostVersionProblem(const std::string& text);

// Seconds for --timeout: a finite number above 0 and at most a day.
std::optional<double> ParseSeconds(const std::string& text);
inline constexpr double kMostSeconds = 86400;

// The version as the host reports it: "2021.03", "2013.0", "2010.029".
std::string VersionNumber(double version);
// The release it names as the host's users write it ("2021r3", "2019r1.1"),
// or "" for a number that names no release (2013.0, 0).
std::string ReleaseName(double version);
// Both where the number names a release: "2021.03 (2021r3)", else "2013.0".
std::string VersionText(double version);

// The full usage text that --help prints.
std::string UsageText();

// A warning for a host version newer than the newest release the inspector
// knows (2099r1, 2021r99), naming that one; "" for a known one.
std::string UnknownReleaseWarning(double version);

}  // namespace inspector
