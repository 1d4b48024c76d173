// The report for tools: one JSON object, valid UTF-8 whatever the records
// hold; a text a record lacks is null.
#include <sstream>

#include "tools/inspector/options.h"
#include "tools/inspector/render.h"

namespace inspector {

namespace {

// The separator goes in front of every element but the first, so an empty list gives "[]" and no
// trailing comma can arise. The other lists in this file are built the same way.
std::string jsonAttributes(const std::vector<Attribute>& attributes) {
  std::string out = "[";
  for (std::size_t i = 0; i < attributes.size(); ++i)
    out += (i ? ", " : "") + ("{\"name\": " + JsonText(attributes[i].name) +
                              ", \"value\": " + JsonText(attributes[i].value) + "}");
  return out + "]";
}

// Takes plain strings, which are always present, so unlike jsonTexts it has no null to write for
// an element.
std::string jsonStrings(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + JsonString(texts[i]);
  return out + "]";
}

std::string jsonTexts(const std::vector<Text>& texts) {
  std::string out = "[";
  for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + JsonText(texts[i]);
  return out + "]";
}

void renderRecord(std::ostringstream& out, const Declared& d, const std::string& pad) {
  out << "{\"kind\": " << JsonString(d.kind) << ", \"name\": " << JsonString(d.name)
      << ", \"version\": " << d.version
      << ", \"flags\": " << (d.flags ? std::to_string(*d.flags) : std::string("null"));
  if (!d.superName.empty()) out << ", \"superName\": " << JsonString(d.superName);
  const bool classLike = d.kind == "class" || d.kind == "class extension" || d.kind == "control";
  if (classLike || d.kind == "mobile control")
    out << ", \"dataSize\": " << d.dataSize << ", \"forSystemUse\": " << d.forSystemUse;
  if (classLike || d.kind == "mobile control") {
    out << ", \"interfaces\": " << (d.hasInterfaces ? JsonString(d.interfaces) : "null")
        << ", \"eventInstanceCount\": " << d.eventInstanceCount << ", \"eventInstances\": [";
    for (std::size_t i = 0; i < d.eventInstances.size(); ++i)
      out << (i ? ", " : "") << "{\"name\": " << JsonText(d.eventInstances[i].name)
          << ", \"implementation\": " << (d.eventInstances[i].implemented ? "\"set\"" : "\"null\"")
          << "}";
    out << "]";
  }
  if (d.kind == "class" || d.kind == "class extension")
    out << ", \"constructor\": " << JsonString(d.constructor)
        << ", \"destructor\": " << JsonString(d.destructor);
  if (d.kind.compare(0, 9, "database ") == 0) {
    if (d.kind == "database engine") {
      out << ", \"forSystemUse\": " << d.forSystemUse << ", \"flagBytes\": [";
      for (std::size_t b = 0; b < d.flagBytes.size(); ++b) out << (b ? ", " : "") << d.flagBytes[b];
      out << "]";
    }
    out << ", \"functions\": " << jsonStrings(d.slotNames);
  }
  if (d.kind == "control" || d.kind == "mobile control") {
    out << ", \"defaultWidth\": " << d.defaultWidth << ", \"defaultHeight\": " << d.defaultHeight;
    out << ", \"paletteIcons\": [" << d.paletteIcon << ", " << d.paletteIconDown << "]";
    out << ", \"behaviourSlots\": [";
    for (std::size_t s = 0; s < d.slots.size(); ++s) out << (s ? ", " : "") << d.slots[s];
    out << "], \"behaviourSlotNames\": " << jsonStrings(d.slotNames);
  }
  if (d.kind == "module") {
    out << ", \"structureCount\": " << d.structures.size() << ", \"structures\": [";
    for (std::size_t s = 0; s < d.structures.size(); ++s) {
      const Structure& st = d.structures[s];
      out << (s ? ", " : "") << "{\"name\": " << JsonText(st.name) << ", \"flags\": " << st.flags
          << ", \"fields\": " << jsonTexts(st.fields)
          << ", \"attributes\": " << jsonAttributes(st.attributes) << "}";
    }
    out << "]";
  }
  out << ", \"delegateCount\": " << d.delegates.size() << ", \"delegates\": [";
  for (std::size_t g = 0; g < d.delegates.size(); ++g) {
    const Delegate& de = d.delegates[g];
    out << (g ? ", " : "") << "{\"name\": " << JsonText(de.name)
        << ", \"declaration\": " << JsonText(de.declaration) << ", \"flags\": " << de.flags
        << ", \"attributes\": " << jsonAttributes(de.attributes) << "}";
  }
  out << "], \"attributes\": " << jsonAttributes(d.attributes)
      << ", \"notes\": " << jsonStrings(d.notes) << ", \"enums\": [";
  for (std::size_t e = 0; e < d.enums.size(); ++e) {
    const Enum& en = d.enums[e];
    out << (e ? ", " : "") << "{\"name\": " << JsonText(en.name)
        << ", \"type\": " << JsonText(en.type) << ", \"flags\": " << en.flags
        << ", \"fields\": " << jsonTexts(en.fields)
        << ", \"attributes\": " << jsonAttributes(en.attributes) << "}";
  }
  out << "], \"members\": [";
  for (std::size_t m = 0; m < d.members.size(); ++m) {
    const Member& member = d.members[m];
    out << (m ? "," : "") << "\n"
        << pad << "  {\"kind\": " << JsonString(member.kind)
        << ", \"declaration\": " << JsonString(member.declaration)
        << ", \"flags\": " << member.flags << ", \"shared\": " << (member.shared ? "true" : "false")
        << ", \"hidden\": " << (member.hidden ? "true" : "false");
    if (member.entry == "property")
      out << ", \"getter\": " << JsonString(member.function)
          << ", \"setter\": " << JsonString(member.setter) << ", \"param\": " << member.param
          << ", \"paramPadding\": " << member.paramPadding
          << ", \"group\": " << (member.hasGroup ? JsonString(member.group) : "null")
          << ", \"editor\": " << (member.editor ? "true" : "false")
          << ", \"enumEntries\": " << jsonStrings(member.enumEntries);
    if (member.entry == "method" && d.kind != "interface")
      out << ", \"function\": " << JsonString(member.function)
          << ", \"setter\": " << JsonString(member.setter);
    out << ", \"attributes\": " << jsonAttributes(member.attributes) << "}";
  }
  out << "]";
  if (d.kind == "module" || d.kind == "database connection") {
    out << ", \"nested\": [";
    for (std::size_t n = 0; n < d.nested.size(); ++n) {
      out << (n ? "," : "") << "\n" << pad << "  ";
      renderRecord(out, d.nested[n], pad + "  ");
    }
    out << "]";
  }
  out << "}";
}

}  // namespace

std::string RenderJson(const Report& report) {
  std::ostringstream out;
  const std::string release = ReleaseName(report.hostVersion);
  out << "{\n  \"plugin\": " << JsonString(report.pluginName)
      << ",\n  \"hostVersion\": " << VersionNumber(report.hostVersion)
      << ",\n  \"hostRelease\": " << (release.empty() ? "null" : JsonString(release))
      << ",\n  \"runtime\": " << (report.runtime ? "true" : "false")
      << ",\n  \"interfaceVersion\": " << report.interfaceVersion << ",\n  \"versionInfo\": [";
  for (std::size_t i = 0; i < report.versionInfo.size(); ++i)
    out << (i ? ", " : "") << "{\"key\": " << JsonString(report.versionInfo[i].first)
        << ", \"value\": " << JsonString(report.versionInfo[i].second) << "}";
  out << "],\n  \"log\": [";
  for (std::size_t i = 0; i < report.log.size(); ++i)
    out << (i ? ", " : "") << JsonString(report.log[i]);
  out << "],\n  \"missing\": [";
  for (std::size_t i = 0; i < report.missing.size(); ++i)
    out << (i ? ", " : "") << "{\"kind\": " << JsonString(report.missing[i].kind)
        << ", \"name\": " << JsonString(report.missing[i].name)
        << ", \"count\": " << report.missing[i].count << ", \"where\": "
        << (MissingOnlyHere(report.missing[i]) ? "\"simulated host\"" : "\"every host\"") << "}";
  out << "],\n  \"registered\": [";
  for (std::size_t i = 0; i < report.declared.size(); ++i) {
    out << (i ? "," : "") << "\n    ";
    renderRecord(out, report.declared[i], "    ");
  }
  out << "\n  ]\n}\n";
  return out.str();
}

}  // namespace inspector

namespace inspector {

namespace {

// The tail's members, spliced in before the report object's closing brace.
std::string jsonWithTail(const std::string& report, const RunTail& t) {
  std::ostringstream out;
  out << ",\n  \"pictures\": [";
  for (std::size_t i = 0; i < t.pictures.size(); ++i)
    out << (i ? ", " : "") << "{\"control\": " << JsonString(t.pictures[i].control)
        << ", \"slot\": " << JsonString(t.pictures[i].slot)
        << ", \"file\": " << JsonString(t.pictures[i].file) << "}";
  out << "],\n  \"noDrawingSlot\": " << jsonStrings(t.noDrawingSlot)
      << ",\n  \"missingWhileDrawing\": [";
  for (std::size_t i = 0; i < t.missingWhileDrawing.size(); ++i) {
    const xojo_plugin_testkit::Missing& m = t.missingWhileDrawing[i];
    out << (i ? ", " : "") << "{\"kind\": " << JsonString(m.kind)
        << ", \"name\": " << JsonString(m.name) << ", \"count\": " << m.count
        << ", \"where\": " << (MissingOnlyHere(m) ? "\"simulated host\"" : "\"every host\"") << "}";
  }
  out << "],\n  \"package\": ";
  if (t.package.empty())
    out << "null";
  else
    out << "{\"file\": " << JsonString(t.package) << ", \"editions\": " << jsonStrings(t.editions)
        << ", \"inspected\": " << JsonString(t.edition) << "}";
  out << ",\n  \"pluginOutput\": " << (t.pluginOutput.empty() ? "null" : JsonString(t.pluginOutput))
      << ",\n  \"pluginOutputBytes\": " << t.pluginOutputBytes << ",\n  \"failure\": ";
  if (!t.failed)
    out << "null";
  else
    out << "{\"step\": " << JsonString(t.step) << ", \"control\": " << JsonString(t.control)
        << ", \"what\": " << JsonString(t.what)
        << ", \"hint\": " << (t.hint.empty() ? "null" : JsonString(t.hint)) << "}";
  const std::size_t close = report.rfind('}');
  if (close == std::string::npos) return report + out.str();
  return report.substr(0, close) + out.str() + "\n}\n";
}

std::string jsonDiff(const DiffResult& d) {
  auto list = [](const std::vector<std::string>& lines) {
    std::string text = "[";
    for (std::size_t i = 0; i < lines.size(); ++i)
      text += (i ? ",\n    " : "\n    ") + JsonString(lines[i]);
    return text + (lines.empty() ? "]" : "\n  ]");
  };
  std::ostringstream out;
  out << "{\n  \"plugin\": " << JsonString(d.plugin) << ",\n  \"from\": " << VersionNumber(d.from)
      << ",\n  \"to\": " << VersionNumber(d.to)
      << ",\n  \"runtime\": " << (d.runtime ? "true" : "false")
      << ",\n  \"gained\": " << list(d.gained) << ",\n  \"lost\": " << list(d.lost) << "\n}\n";
  return out.str();
}

}  // namespace

const Printer kJsonPrinter = {&RenderJson, &jsonWithTail, &jsonDiff};

}  // namespace inspector
