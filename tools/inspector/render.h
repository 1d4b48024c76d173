// The report's renderings: for a person (text), for tools (JSON) and as an
// API reference (Markdown), and the phrases they share.
//
// Every text that comes from a plugin goes through Printable (text,
// Markdown) or JsonString (JSON): no control character reaches a terminal,
// and JSON is valid UTF-8 whatever bytes the plugin's records hold.
#pragma once

#include <string>
#include <vector>

#include "tools/inspector/declared.h"

namespace inspector {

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

}  // namespace inspector
