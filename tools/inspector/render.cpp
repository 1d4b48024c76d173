/*
 * Turns declarations and run results into the pieces of text that reports are built from: escaped
 * strings, headings, one-line summaries and lists. IsValidUtf8, Printable and JsonString walk
 * their input with one shared decoder, so they agree on which bytes are valid and differ only in
 * what they put in place of the others. Heading, Closing and Summary choose by the same kind
 * strings, so a new kind has to be added to each of them. PrinterFor picks the printer for a
 * format.
 */
#include "tools/inspector/render.h"

#include <cstdio>
#include <sstream>

namespace inspector {

namespace {

// The length of the valid UTF-8 sequence at `at` and its code point, or 0.
std::size_t Utf8At(const std::string& s, std::size_t at, std::uint32_t& code) {
  // The index must lie inside the string; callers ensure that by looping while `at` is below the
  // size. The cast keeps bytes above 127 from turning negative.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(at);
  std::size_t n;
  if (lead < 0x80) return code = lead, 1;
  // The lead byte gives the length and the top bits of the code point. 0xC0 and 0xC1 are left out
  // because they could only start overlong forms of ASCII; stray continuation bytes fall through
  // to 0.
  if (lead >= 0xC2 && lead <= 0xDF)
    n = 2, code = lead & 0x1F;
  else if (lead >= 0xE0 && lead <= 0xEF)
    n = 3, code = lead & 0x0F;
  else if (lead >= 0xF0 && lead <= 0xF4)
    n = 4, code = lead & 0x07;
  else
    return 0;
  // A sequence cut off by the end of the text is invalid.
  if (at + n > s.size()) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    // On failure `code` may hold a partial value, so callers must not use it when the length is 0.
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // Adds six bits for each continuation byte: for C3 A9 the lead leaves 3, and (3 << 6) | 0x29
    // is 0xE9.
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // Refuses overlong forms, surrogates and values beyond Unicode: E0 80 80 decodes to 0, ED A0 80
  // to 0xD800 and F4 90 80 80 to 0x110000. Two-byte forms need no test, since their lead starts at
  // 0xC2.
  if ((n == 3 && code < 0x800) || (n == 4 && code < 0x10000) || code > 0x10FFFF ||
      (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return n;
}

}  // namespace

bool IsValidUtf8(const std::string& text) {
  std::uint32_t code;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = Utf8At(text, at, code);
    if (!n) return false;
    at += n;
  }
  return true;
}

// Makes text fit to show on one line: line breaks and tabs are escaped too. Backslashes already in
// the text are left alone, so the result is for reading and cannot be turned back reliably.
std::string Printable(const std::string& text) {
  std::string out;
  std::uint32_t code;
  char escape[12];
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = Utf8At(text, at, code);
    if (!n) {
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[at]));
      out += escape;
      // Moves on by a single byte, so that valid text right after a bad byte is still recognised.
      ++at;
      continue;
    }
    if (code < 0x20 || code == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(code));
      out += escape;
    } else if (code >= 0x80 && code <= 0x9F) {
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(code));
      out += escape;
    } else {
      out.append(text, at, n);
    }
    at += n;
  }
  return out;
}

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  std::uint32_t code;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = Utf8At(text, at, code);
    if (!n) {
      // JSON text cannot carry raw invalid bytes, so each one becomes an escaped replacement
      // character and its value is lost.
      out += "\\uFFFD";
      ++at;
      continue;
    }
    switch (code) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (code < 0x20 || code == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(code));
          out += escape;
        } else {
          // Valid characters beyond ASCII are copied as UTF-8, which JSON allows without escapes.
          out.append(text, at, n);
        }
    }
    at += n;
  }
  return out + "\"";
}

// An absent text becomes a bare null, while an empty one becomes a pair of quotes, so the two stay
// distinct.
std::string JsonText(const Text& text) { return text ? JsonString(*text) : "null"; }

std::string Heading(const Declared& d) {
  // A global method is described by its first member, whose declaration serves as the heading; the
  // name is used only when there is no member.
  if (d.kind == "global method")
    return "Global " + (d.members.empty() ? d.name : d.members[0].declaration);
  if (d.kind == "database engine") return "DatabaseEngine";
  if (d.kind == "database cursor") return "DatabaseCursor";
  if (d.kind == "database table") return "DatabaseTable";
  if (d.kind == "database connection") return "DatabaseConnection " + d.name;
  if (d.kind == "class")
    return "Class " + d.name + (d.superName.empty() ? "" : " Inherits " + d.superName);
  if (d.kind == "class extension") return "Extends " + d.name;
  if (d.kind == "module") return "Module " + d.name;
  if (d.kind == "interface") return "Interface " + d.name;
  if (d.kind == "mobile control") return "MobileControl " + d.name;
  // Also the answer for a kind that is not listed above.
  return "Control " + d.name;
}

std::string Closing(const Declared& d) {
  // A global method is a single line and opens no block, so there is nothing to close.
  if (d.kind == "global method") return "";
  if (d.kind == "database engine") return "End DatabaseEngine";
  if (d.kind == "database cursor") return "End DatabaseCursor";
  if (d.kind == "database table") return "End DatabaseTable";
  if (d.kind == "database connection") return "End DatabaseConnection";
  if (d.kind == "class") return "End Class";
  if (d.kind == "class extension") return "End Extends";
  if (d.kind == "module") return "End Module";
  if (d.kind == "interface") return "End Interface";
  if (d.kind == "mobile control") return "End MobileControl";
  return "End Control";
}

std::string Summary(const Declared& d) {
  if (d.kind == "global method") return d.members.empty() ? "" : d.members[0].detail;
  // Returns before the version is added: for these two kinds only the number of slots is told.
  if (d.kind == "database cursor" || d.kind == "database table")
    return std::to_string(d.slots.size()) +
           (d.slots.size() == 1 ? " function set" : " functions set");
  std::string s = "version " + std::to_string(d.version);
  if (d.kind == "database engine") {
    s += ", flags";
    for (int b : d.flagBytes) s += " " + HexFlags(static_cast<std::uint32_t>(b));
    return s + ", forSystemUse " + std::to_string(d.forSystemUse);
  }
  if (d.kind == "database connection") return s + ", engine " + (d.nested.empty() ? "null" : "set");
  // Tests whether flags are present, not their value, so flags of zero are still printed.
  if (d.flags) s += ", flags " + HexFlags(*d.flags);
  if (d.kind == "class" || d.kind == "class extension") {
    s += ", instance data " + std::to_string(d.dataSize) + " bytes";
    // For classes and extensions this field is worded as the offset of the instance data and is
    // left out when zero; controls print it as it is.
    if (d.forSystemUse) s += " at offset " + std::to_string(d.forSystemUse);
    s += ", constructor " + d.constructor + ", destructor " + d.destructor;
  }
  if (d.kind == "control")
    s += ", instance data " + std::to_string(d.dataSize) + " bytes, default size " +
         std::to_string(d.defaultWidth) + " x " + std::to_string(d.defaultHeight) +
         ", palette icons " + std::to_string(d.paletteIcon) + " and " +
         std::to_string(d.paletteIconDown) + ", forSystemUse " + std::to_string(d.forSystemUse);
  if (d.kind == "mobile control")
    s += ", instance data " + std::to_string(d.dataSize) + " bytes, default size " +
         std::to_string(d.defaultWidth) + " x " + std::to_string(d.defaultHeight) +
         ", palette icons " + std::to_string(d.paletteIcon) + " and " +
         std::to_string(d.paletteIconDown) + ", forSystemUse " + std::to_string(d.forSystemUse);
  return s;
}

std::vector<std::string> Extras(const Declared& d) {
  std::vector<std::string> out;
  // Decided by the flag and not by the text, so an empty interface list is still shown, as a pair
  // of quotes.
  if (d.hasInterfaces) out.push_back("interfaces \"" + d.interfaces + "\"");
  std::string attributes;
  for (const Attribute& a : d.attributes)
    attributes +=
        (attributes.empty() ? "" : ", ") + Shown(a.name) + " = \"" + Shown(a.value) + "\"";
  if (!attributes.empty()) out.push_back("attributes " + attributes);
  if (!d.eventInstances.empty()) {
    std::string instances;
    for (const EventInstance& e : d.eventInstances)
      instances +=
          (instances.empty() ? "" : ", ") + Shown(e.name) + (e.implemented ? " (set)" : " (null)");
    out.push_back("event instances " + instances);
  }
  for (const std::string& n : d.notes) out.push_back("note: " + n);
  return out;
}

std::string SlotList(const Declared& d) {
  std::string s;
  // slots and slotNames run in parallel, so slotNames must have at least as many entries.
  for (std::size_t i = 0; i < d.slots.size(); ++i)
    s += (s.empty() ? "" : ", ") + std::to_string(d.slots[i]) + " " + d.slotNames[i];
  return s;
}

std::string Times(int n) { return n == 1 ? "once" : std::to_string(n) + " times"; }

std::vector<const xojo_plugin_testkit::Missing*> MissingWhileDrawing(const RunTail& tail,
                                                                     bool simulatedOnly) {
  std::vector<const xojo_plugin_testkit::Missing*> list;
  // Calling this once with true and once with false splits the list in two with no overlap. The
  // pointers lead into `tail`, which must outlive the result.
  for (const auto& m : tail.missingWhileDrawing)
    if (MissingOnlyHere(m) == simulatedOnly) list.push_back(&m);
  return list;
}

std::string PackageAndOutput(const RunTail& t, const char* gap) {
  std::ostringstream out;
  if (!t.package.empty()) {
    std::string list;
    for (const std::string& e : t.editions) list += (list.empty() ? "" : ", ") + e;
    out << gap << "package " << Printable(t.package) << ": editions " << Printable(list)
        << "; inspected: " << Printable(t.edition) << "\n";
  }
  if (!t.pluginOutput.empty()) {
    // The byte count is the full amount written, and pluginOutput may hold only its beginning:
    // with 5000 bytes written and 4096 kept, "(the first 4096 shown)" is added.
    out << gap << "the plugin wrote " << t.pluginOutputBytes << " bytes to its standard output"
        << (t.pluginOutputBytes > t.pluginOutput.size()
                ? " (the first " + std::to_string(t.pluginOutput.size()) + " shown)"
                : "")
        << ":\n";
    // Split first and escaped afterwards, because Printable would turn the line breaks into \x0A.
    for (const std::string& line : Lines(t.pluginOutput)) out << "  | " << Printable(line) << "\n";
  }
  return out.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // Removes one carriage return, so "a\r\nb\n" gives "a" and "b". The final line break adds no
    // empty line, and empty text gives no lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

const Printer& PrinterFor(Format format) {
  // Any format other than JSON and Markdown gets the text printer. The result refers to a shared
  // object that the caller does not own.
  return format == Format::kJson       ? kJsonPrinter
         : format == Format::kMarkdown ? kMarkdownPrinter
                                       : kTextPrinter;
}

std::vector<std::string> DeclarationLines(const std::vector<Declared>& declared) {
  std::vector<std::string> lines;
  for (const Declared& d : declared) {
    const std::string head = Heading(d);
    lines.push_back(head);
    for (const Member& m : d.members) lines.push_back(head + ": " + m.declaration);
    // Calls itself for nested declarations and puts this heading in front of each line, so a line
    // names its whole chain of owners, one prefix for each level.
    for (const std::string& line : DeclarationLines(d.nested)) lines.push_back(head + ": " + line);
  }
  return lines;
}

}  // namespace inspector
