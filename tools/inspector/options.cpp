#include "tools/inspector/options.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace inspector {

namespace {

std::string Lower(std::string s) {
  // The cast matters: std::tolower is undefined for a negative char, which a byte above 127 can
  // be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool AllDigits(const std::string& s) {
  // Empty text is refused here, so callers need no check of their own for a missing part, as in
  // "r3" or "2021r".
  if (s.empty()) return false;
  for (char c : s)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// The nearest double of a decimal text, as the host compares versions.
double Decimal(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Thousandths of the version's fraction: 2021.03 is 30, 2010.029 is 29.
long Thousandths(double version) { return std::lround((version - std::floor(version)) * 1000); }

struct FormatName {
  const char* name;
  Format format;
};
// Names must be in lower case, as ParseArguments lowers the user's word before comparing.
constexpr FormatName kFormats[] = {{"text", Format::kText},
                                   {"json", Format::kJson},
                                   {"markdown", Format::kMarkdown},
                                   {"html", Format::kHtml}};

// A host version as its release name gives it: year "r" release [ "." fix ],
// split apart; nullopt for text without the "r".
struct ReleaseParts {
  std::string year, release, fix;
  // Tells "2019r1" from "2019r1.": the fix is empty in both, but the second has a point with
  // nothing after it and is refused.
  bool hasFix;
};
std::optional<ReleaseParts> SplitRelease(const std::string& text) {
  const std::string lower = Lower(text);
  const std::size_t r = lower.find('r');
  if (r == std::string::npos) return std::nullopt;
  const std::string rest = lower.substr(r + 1);
  const std::size_t dot = rest.find('.');
  return ReleaseParts{lower.substr(0, r), rest.substr(0, dot),
                      dot == std::string::npos ? "" : rest.substr(dot + 1),
                      dot != std::string::npos};
}

}  // namespace

std::optional<double> ParseHostVersion(const std::string& text) {
  // This check must come first: it limits the year to four digits, the release to two and the fix
  // to one, so the text built below fits its buffer and atoi gets plain small numbers.
  if (!HostVersionProblem(text).empty()) return std::nullopt;
  if (const std::optional<ReleaseParts> name = SplitRelease(text)) {
    // year "r" release [ "." fix ]: 2021r3 is 2021.03, 2019r1.1 is 2019.011.
    char decimal[32];
    // The release is padded to two digits, since 2021r3 without the zero would become 2021.3, the
    // same number as release 30.
    std::snprintf(decimal, sizeof decimal, "%s.%02d%s", name->year.c_str(),
                  std::atoi(name->release.c_str()), name->fix.c_str());
    // Going through text rather than arithmetic gives both spellings the very same double, so
    // 2021r3 and 2021.03 compare equal.
    return Decimal(decimal);
  }
  return Decimal(text);
}

std::string HostVersionProblem(const std::string& text) {
  const std::string wanted = " (write it as 2021r3 or 2021.03)";
  if (const std::optional<ReleaseParts> name = SplitRelease(text)) {
    const auto& [year, release, fix, hasFix] = *name;
    // Accepts a four-digit year, a release from 1 to 99 and, after a point, exactly one digit of
    // fix. The digit and length tests stand before atoi so that it sees at most two digits.
    if (year.size() != 4 || !AllDigits(year) || !AllDigits(release) || release.size() > 2 ||
        std::atoi(release.c_str()) < 1 || (hasFix && (fix.size() != 1 || !AllDigits(fix))))
      return "\"" + text + "\" is not a host version" + wanted;
    return "";
  }
  const std::size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  // Up to four digits, then optionally a point with one to three digits. A point with nothing
  // after it, as in "2012.", is refused, because AllDigits is false for empty text.
  if (!AllDigits(whole) || whole.size() > 4 || (dot != std::string::npos && !AllDigits(fraction)) ||
      fraction.size() > 3)
    return "\"" + text + "\" is not a host version" + wanted;
  // For "2021.3" the message offers 2021.03 (2021r3) or 2021.30. A lone "0" passes, as it can be
  // read in one way.
  if (fraction.size() == 1 && fraction != "0")
    return "\"" + text + "\" is ambiguous: write " + whole + ".0" + fraction + " (" + whole + "r" +
           fraction + ") or " + whole + "." + fraction + "0";
  return "";
}

std::optional<double> ParseSeconds(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  // The number must reach the end of the text, so "20s" is refused. The isfinite test is needed
  // for NaN, which would slip through both comparisons. The upper limit itself is accepted.
  if (*end != '\0' || !std::isfinite(seconds) || seconds <= 0 || seconds > kMostSeconds)
    return std::nullopt;
  return seconds;
}

// Uses as few decimals as the thousandths need: 30 gives "2021.03", 29 gives "2010.029" and 0
// gives "2013.0". A fraction that rounds up to 1000 is written as the next whole number, so
// 2012.9996 also gives "2013.0".
std::string VersionNumber(double version) {
  char buffer[32];
  const long thousandths = Thousandths(version);
  if (thousandths == 0 || thousandths == 1000)
    std::snprintf(buffer, sizeof buffer, "%.1f", std::round(version));
  else if (thousandths % 10 == 0)
    std::snprintf(buffer, sizeof buffer, "%.2f", version);
  else
    std::snprintf(buffer, sizeof buffer, "%.3f", version);
  return buffer;
}

std::string ReleaseName(double version) {
  const long thousandths = Thousandths(version);
  if (version < 1 || thousandths < 10 || thousandths >= 1000) return "";
  const long release = thousandths / 10, fix = thousandths % 10;
  std::string name =
      std::to_string(static_cast<long>(std::floor(version))) + "r" + std::to_string(release);
  if (fix) name += "." + std::to_string(fix);
  return name;
}

std::string VersionText(double version) {
  const std::string release = ReleaseName(version);
  return VersionNumber(version) + (release.empty() ? "" : " (" + release + ")");
}

Parsed ParseArguments(const std::vector<std::string>& words) {
  Parsed parsed;
  Settings& s = parsed.settings;
  auto fail = [&](std::string problem) {
    parsed.problem = std::move(problem);
    return parsed;
  };
  bool htmlWithDraw = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") {
      for (++i; i < words.size(); ++i) {
        if (!s.path.empty()) return fail("more than one plugin: " + words[i]);
        s.path = words[i];
      }
      break;
    }
    if (word.size() < 2 || word[0] != '-') {
      if (!s.path.empty()) return fail("more than one plugin: " + word);
      s.path = word;
      continue;
    }
    const std::size_t eq = word.find('=');
    const std::string name = word.substr(0, eq);
    std::optional<std::string> inlineValue;
    if (eq != std::string::npos) inlineValue = word.substr(eq + 1);
    // The option's value: after "=", or the next word.
    auto value = [&]() -> std::optional<std::string> {
      if (inlineValue) return inlineValue;
      if (i + 1 >= words.size()) return std::nullopt;
      return words[++i];
    };
    auto flag = [&](bool& target) {
      if (inlineValue) return false;
      target = true;
      return true;
    };
    if (name == "--help" || name == "-h") {
      if (!flag(s.showHelp)) return fail(name + " takes no value");
    } else if (name == "--version") {
      if (!flag(s.showVersion)) return fail("--version takes no value");
    } else if (name == "--runtime") {
      if (!flag(s.runtime)) return fail("--runtime takes no value");
    } else if (name == "--debug") {
      if (!flag(s.debug)) return fail("--debug takes no value");
    } else if (name == "--probe") {
      if (!flag(s.probe)) return fail("--probe takes no value");
    } else if (name == "--host-version") {
      auto v = value();
      if (!v) return fail("--host-version takes a version such as 2021r3 or 2021.03");
      auto version = ParseHostVersion(*v);
      if (!version) return fail("--host-version: " + HostVersionProblem(*v));
      s.version = *version;
    } else if (name == "--format") {
      auto v = value();
      bool known = false;
      for (const FormatName& f : kFormats)
        if (v && Lower(*v) == f.name) s.format = f.format, known = true;
      if (!known) return fail("--format takes text, json, markdown or html");
    } else if (name == "--diff") {
      std::optional<std::string> from, to;
      if (inlineValue) {
        const std::size_t comma = inlineValue->find(',');
        if (comma != std::string::npos)
          from = inlineValue->substr(0, comma), to = inlineValue->substr(comma + 1);
      } else if (i + 2 < words.size()) {
        from = words[i + 1], to = words[i + 2];
        i += 2;
      }
      if (!from || !to) return fail("--diff takes two versions such as 2021r2 2021r3");
      auto a = ParseHostVersion(*from), b = ParseHostVersion(*to);
      if (!a) return fail("--diff: " + HostVersionProblem(*from));
      if (!b) return fail("--diff: " + HostVersionProblem(*to));
      s.diff = true, s.diffFrom = *a, s.diffTo = *b;
    } else if (name == "--draw" || name == "--out" || name == "--help-text" ||
               name == "--edition") {
      auto v = value();
      if (!v || v->empty())
        return fail(name + (name == "--help-text" ? " takes a file"
                            : name == "--edition"
                                ? " takes an edition's folder name, such as \"Linux x86-64\""
                                : " takes a directory"));
      (name == "--draw"        ? s.drawDir
       : name == "--out"       ? s.outDir
       : name == "--help-text" ? s.helpText
                               : s.edition) = *v;
      if (name == "--draw") htmlWithDraw = true;
    } else if (name == "--timeout") {
      auto v = value();
      auto seconds = v ? ParseSeconds(*v) : std::nullopt;
      if (!seconds) return fail("--timeout takes a number of seconds above 0 and at most 86400");
      s.timeout = *seconds;
    } else {
      return fail("unknown option: " + word);
    }
  }
  if (s.showHelp || s.showVersion) return parsed;
  if (s.path.empty()) return fail("no plugin given");
  const bool html = s.format == Format::kHtml;
  if (html != !s.outDir.empty()) return fail("--format html and --out DIR go together");
  if (html && (s.diff || htmlWithDraw))
    return fail("--format html takes neither --diff nor --draw");
  if (!s.helpText.empty() && !html) return fail("--help-text goes with --format html");
  if (s.diff && !s.drawDir.empty()) return fail("--diff takes no --draw");
  if (s.probe && !html) return fail("--probe goes with --format html");
  return parsed;
}

std::string UnknownReleaseWarning(double version) {
  if (version <= kDefaultHostVersion) return "";
  const std::string release = ReleaseName(version);
  return "host version " + (release.empty() ? VersionNumber(version) : release) +
         " is no release this inspector knows (the newest it knows is " +
         VersionText(kDefaultHostVersion) + "); the plugin is told " + VersionNumber(version) +
         " all the same";
}

std::string UsageText() {
  return std::string("usage: ") + kToolName + " [options] [--] PLUGIN\n" + "       " + kToolName +
         " --format html --out DIR [--probe] [--help-text FILE] PLUGIN\n"
         "PLUGIN is a plugin library (.so, .dll) or a .xojo_plugin package.\n"
         "  --host-version V      the host version to report: 2021r3 or 2021.03 (default " +
         ReleaseName(kDefaultHostVersion) + ")\n" +
         "  --runtime             as a built application (default: the IDE)\n"
         "  --debug               start as if QZVDEBUG=1\n"
         "  --format F            text (default), json, markdown or html\n"
         "  --out DIR             with --format html: write the help pages into DIR\n"
         "  --probe               with --format html: call every member with made-up arguments\n"
         "                        in a child process and say what each answered (runs the\n"
         "                        plugin's code); a member that crashes or hangs is named on\n"
         "                        its page, and a new child goes on after it\n"
         "  --help-text FILE      with --format html: the plugin's own help text\n"
         "  --diff V1 V2          what a project gains and loses from host V1 to V2\n"
         "  --draw DIR            draw each control's IDE placeholder into DIR as SVG\n"
         "                        (runs its creation, initializer, drawing and finalizer)\n"
         "  --edition NAME        of a package: the edition to inspect (\"Linux x86-64\")\n"
         "  --timeout S           seconds each step of the plugin may take (default 20)\n"
         "  --help, --version     this text; the inspector's version\n"
         "Options also take their value after \"=\" (--format=json, --diff=2021r2,2021r3).\n"
         "Exit status: 0 done; 2 bad usage or a file that is no loadable plugin;\n"
         "3 the plugin crashed or hung.\n";
}

}  // namespace inspector
