// The report's printers, one per format: for a person (text), for tools
// (JSON) and as an API reference (Markdown), each writing everything a run
// prints in its format (the report, what the run adds after it, a diff);
// and the phrases they share. The help pages are help.h's.
//
// Every text that comes from a plugin goes through Printable (text,
// Markdown) or JsonString (JSON): no control character reaches a terminal,
// and JSON is valid UTF-8 whatever bytes the plugin's records hold.
#pragma once

#include <string>
#include <vector>

#include "tools/inspector/declared.h"
#include "tools/inspector/options.h"

namespace inspector {

// What a run learnt after the report: the pictures drawn, the controls
// without a drawing slot, what was missing while drawing, the package's
// editions, the plugin's own output and how the run failed.
struct RunTail {
  struct Picture {
    std::string control, slot, file;
  };
  std::vector<Picture> pictures;
  std::vector<std::string> noDrawingSlot;
  std::vector<xojo_plugin_testkit::Missing> missingWhileDrawing;
  std::string package;                  // the package file, for a package
  std::vector<std::string> editions;    // its editions
  std::string edition;                  // the one inspected
  std::string pluginOutput;             // what it wrote (the first bytes of it)
  std::uint64_t pluginOutputBytes = 0;  // how many it wrote in all
  bool failed = false;                  // JSON only: the failure's step and words
  std::string step, control, what, hint;
};

// What a project gains and loses between two host versions.
struct DiffResult {
  std::string plugin;
  double from = 0, to = 0;
  bool runtime = false;
  std::vector<std::string> gained, lost;
};

// A format's printer: the report, the report with a run's tail, a diff.
struct Printer {
  std::string (*report)(const Report& report);
  std::string (*withTail)(const std::string& report, const RunTail& tail);
  std::string (*diff)(const DiffResult& diff);
};
extern const Printer kTextPrinter, kJsonPrinter, kMarkdownPrinter;
// The printer of a report's format (text, JSON or Markdown).
const Printer& PrinterFor(Format format);

std::string RenderText(const Report& report);
std::string RenderJson(const Report& report);
std::string RenderMarkdown(const Report& report);

// One line per declared thing and member (nested records included), for
// comparing two host versions.
std::vector<std::string> DeclarationLines(const std::vector<Declared>& declared);

// --- shared phrases ---------------------------------------------------------

// The bytes with every control character (C0, DEL, C1) and every byte that
// is not part of valid UTF-8 written as an escape (\x1B, \u0085); the rest
// unchanged.
std::string Printable(const std::string& text);
// Whether the bytes are valid UTF-8 (no overlong form, surrogate or code
// point above U+10FFFF).
bool IsValidUtf8(const std::string& text);
// The text as a JSON string, quotes included: control characters escaped,
// each byte that is not part of valid UTF-8 replaced by U+FFFD.
std::string JsonString(const std::string& text);
// A record's text as JSON: null when absent.
std::string JsonText(const Text& text);

// "Class X Inherits Y", "Module M", ... and the line that closes it.
std::string Heading(const Declared& d);
std::string Closing(const Declared& d);
// "version 13, flags 0x200, instance data ...".
std::string Summary(const Declared& d);
// The record's further lines: interfaces, attributes, counts, notes.
std::vector<std::string> Extras(const Declared& d);
std::string SlotList(const Declared& d);
std::string Times(int n);
// What was missing while drawing, offered by no host of the version
// (simulatedOnly false) or missing in the simulated host only (true).
std::vector<const xojo_plugin_testkit::Missing*> MissingWhileDrawing(const RunTail& tail,
                                                                     bool simulatedOnly);
// The run's last lines in words, for the text and Markdown printers: the
// package's editions and the one inspected, and what the plugin wrote to its
// standard output; each block after `gap` (an empty line in Markdown).
std::string PackageAndOutput(const RunTail& tail, const char* gap);
// The lines of a text, without their terminators (CR LF or LF).
std::vector<std::string> Lines(const std::string& text);

}  // namespace inspector
