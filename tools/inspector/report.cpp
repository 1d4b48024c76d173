#include "tools/inspector/report.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "interface/records.h"

namespace inspector {

using namespace nstext;

namespace {

std::string str(const char* text) { return text ? text : "nil"; }

std::string hexFlags(std::uint32_t flags) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", flags);
  return buffer;
}

bool hasAttribute(const AttributeEntry* attributes, std::uint64_t count, const char* name) {
  for (std::uint64_t i = 0; attributes && i < count; ++i)
    if (attributes[i].name && std::string(attributes[i].name) == name) return true;
  return false;
}

// " as " outside the parameter list, any case: the member has a result.
bool hasResult(const std::string& declaration) {
  std::size_t close = declaration.rfind(')');
  std::string tail = close == std::string::npos ? declaration : declaration.substr(close + 1);
  std::string lower;
  for (char c : tail) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(" as ") != std::string::npos;
}

Member method(const MethodEntry& m, bool shared) {
  std::string declaration = str(m.declaration);
  Member member{"method", "", "flags " + hexFlags(m.flags), m.flags, shared, false};
  if (m.function && m.setterFunction) {
    member.kind = "property";
    member.declaration = "Property " + declaration;
    member.detail += ", computed";
  } else if (!m.function && m.setterFunction) {
    member.kind = "property";
    member.declaration = "Property " + declaration;
    member.detail += ", write-only";
  } else {
    member.declaration = (hasResult(declaration) ? "Function " : "Sub ") + declaration;
    if (!m.function) member.detail += ", no function";
  }
  if (shared) member.declaration = "Shared " + member.declaration;
  return member;
}

Member property(const PropertyEntry& p, bool shared) {
  Member member{"property", "", "flags " + hexFlags(p.flags), p.flags, shared, false};
  member.declaration = std::string(shared ? "Shared " : "") + "Property " + str(p.name) + " As " +
                       str(p.type);
  bool direct = isDirectAccess(p.getter) || isDirectAccess(p.setter);
  member.detail += p.setter ? ", read/write" : ", read-only";
  if (direct) member.detail += ", direct at offset " + std::to_string(p.param);
  if (p.group && *p.group) member.detail += ", group \"" + std::string(p.group) + "\"";
  member.hidden = hasAttribute(p.attributes, p.attributeCount, "Hidden");
  if (member.hidden) member.detail += ", hidden";
  return member;
}

Member constant(const ConstantEntry& c) {
  std::string declaration = str(c.declaration);
  std::size_t eq = declaration.find('=');
  if (eq != std::string::npos) {
    std::string name = declaration.substr(0, eq), value = declaration.substr(eq + 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    declaration = name + " = " + value;
  }
  return {"constant", "Const " + declaration, "", 0, false, false};
}

template <class Record>
void addCommon(Declared& d, const Record& r) {
  for (std::uint64_t i = 0; r.properties && i < r.propertyCount; ++i)
    d.members.push_back(property(r.properties[i], false));
  for (std::uint64_t i = 0; r.methods && i < r.methodCount; ++i)
    d.members.push_back(method(r.methods[i], false));
  for (std::uint64_t i = 0; r.events && i < r.eventCount; ++i)
    d.members.push_back({"event", "Event " + str(r.events[i].declaration), "", 0, false, false});
  for (std::uint64_t i = 0; r.constants && i < r.constantCount; ++i)
    d.members.push_back(constant(r.constants[i]));
  for (std::uint64_t i = 0; r.sharedProperties && i < r.sharedPropertyCount; ++i)
    d.members.push_back(property(r.sharedProperties[i], true));
  for (std::uint64_t i = 0; r.sharedMethods && i < r.sharedMethodCount; ++i)
    d.members.push_back(method(r.sharedMethods[i], true));
}

Declared readModule(const ModuleDefinition& m) {
  Declared d{"module", str(m.name), "", m.flags, 0, 0, 0, 0, 0, {}, {}};
  for (std::uint64_t i = 0; m.methods && i < m.methodCount; ++i)
    d.members.push_back(method(m.methods[i], false));
  for (std::uint64_t i = 0; m.properties && i < m.propertyCount; ++i)
    d.members.push_back(property(m.properties[i], false));
  for (std::uint64_t i = 0; m.constants && i < m.constantCount; ++i)
    d.members.push_back(constant(m.constants[i]));
  return d;
}

Declared readControl(const ControlDefinition& c) {
  Declared d{"control", str(c.name), "", c.flags, c.dataSize, c.defaultWidth, c.defaultHeight,
             c.paletteIcon, c.paletteIconDown, {}, {}};
  addCommon(d, c);
  if (c.behaviour) {
    auto slots = reinterpret_cast<const Callback*>(c.behaviour);
    for (int i = 0; i < kBehaviourSlots; ++i)
      if (slots[i]) d.slots.push_back(i);
  }
  return d;
}

const char* slotName(int slot) {
  switch (slot) {
    case kSlotInitializer: return "initializer";
    case kSlotFinalizer: return "finalizer";
    case kSlotRedraw: return "redrawFunction";
    case kSlotClick: return "clickFunction";
    case kSlotMouseDrag: return "mouseDragFunction";
    case kSlotMouseUp: return "mouseUpFunction";
    case kSlotDrawOffscreen: return "drawOffscreenFunction";
    case kSlotHandleGetter: return "handle getter";
    case kSlotEnableMenuItems: return "enableMenuItemsFunction";
    case kSlotMenuItemAction: return "menuItemActionFunction";
    case kSlotScaleFactorChanged: return "scaleFactorChangedFunction";
  }
  return "slot";
}

std::string heading(const Declared& d) {
  if (d.kind == "class")
    return "Class " + d.name + (d.superName.empty() ? "" : " Inherits " + d.superName);
  if (d.kind == "class extension") return "Extends " + d.name;
  if (d.kind == "module") return "Module " + d.name;
  return "Control " + d.name;
}

std::string closing(const Declared& d) {
  if (d.kind == "class") return "End Class";
  if (d.kind == "class extension") return "End Extends";
  if (d.kind == "module") return "End Module";
  return "End Control";
}

std::string summary(const Declared& d) {
  std::string s = "flags " + hexFlags(d.flags);
  if (d.kind == "class") s += ", instance data " + std::to_string(d.dataSize) + " bytes";
  if (d.kind == "control")
    s += ", instance data " + std::to_string(d.dataSize) + " bytes, default size " +
         std::to_string(d.defaultWidth) + " x " + std::to_string(d.defaultHeight);
  return s;
}

std::string slotList(const Declared& d) {
  std::string s;
  for (int slot : d.slots) s += (s.empty() ? "" : ", ") + std::to_string(slot) + " " + slotName(slot);
  return s;
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char code[8];
          std::snprintf(code, sizeof code, "\\u%04X", c);
          out += code;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

std::string versionText(double version) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", version);
  return buffer;
}

std::string markdownCell(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '|') out += "\\|";
    else out += c;
  }
  return out;
}

}  // namespace

std::vector<Declared> ReadDeclarations(const hostsim::Host& host) {
  std::vector<Declared> declared;
  for (const hostsim::Registration& r : host.registrations()) {
    switch (r.kind) {
      case hostsim::Registration::kClass:
      case hostsim::Registration::kClassExtension: {
        auto& c = *static_cast<const ClassDefinition*>(r.record);
        Declared d{r.kind == hostsim::Registration::kClass ? "class" : "class extension",
                   str(c.name), c.superName ? c.superName : "", c.flags, c.dataSize, 0, 0, 0, 0, {}, {}};
        addCommon(d, c);
        declared.push_back(d);
        break;
      }
      case hostsim::Registration::kModule:
        declared.push_back(readModule(*static_cast<const ModuleDefinition*>(r.record)));
        break;
      case hostsim::Registration::kControl:
        declared.push_back(readControl(*static_cast<const ControlDefinition*>(r.record)));
        break;
    }
  }
  return declared;
}

std::string RenderText(const Report& report) {
  std::ostringstream out;
  out << "host version " << versionText(report.hostVersion) << " ("
      << (report.runtime ? "built application" : "IDE") << ")\n";
  out << "plugin-interface version "
      << (report.interfaceVersion < 0 ? std::string("not reported")
                                      : std::to_string(report.interfaceVersion))
      << "\n";
  out << "debug lines during start-up: " << report.log.size() << "\n";
  for (const auto& line : report.log) out << "  | " << line << "\n";
  out << "registered, in order: " << report.declared.size() << "\n";
  for (const Declared& d : report.declared) {
    out << "\n" << heading(d) << "    ' " << summary(d) << "\n";
    for (const Member& m : d.members) {
      out << "  " << m.declaration;
      if (!m.detail.empty()) out << "    ' " << m.detail;
      out << "\n";
    }
    if (!d.slots.empty()) out << "  ' behaviour: " << slotList(d) << "\n";
    out << closing(d) << "\n";
  }
  return out.str();
}

std::string RenderJson(const Report& report) {
  std::ostringstream out;
  out << "{\n  \"hostVersion\": " << versionText(report.hostVersion)
      << ",\n  \"runtime\": " << (report.runtime ? "true" : "false")
      << ",\n  \"interfaceVersion\": " << report.interfaceVersion << ",\n  \"log\": [";
  for (std::size_t i = 0; i < report.log.size(); ++i)
    out << (i ? ", " : "") << jsonString(report.log[i]);
  out << "],\n  \"registered\": [";
  for (std::size_t i = 0; i < report.declared.size(); ++i) {
    const Declared& d = report.declared[i];
    out << (i ? "," : "") << "\n    {\"kind\": " << jsonString(d.kind)
        << ", \"name\": " << jsonString(d.name) << ", \"flags\": " << d.flags;
    if (!d.superName.empty()) out << ", \"superName\": " << jsonString(d.superName);
    if (d.kind == "class" || d.kind == "control") out << ", \"dataSize\": " << d.dataSize;
    if (d.kind == "control") {
      out << ", \"defaultWidth\": " << d.defaultWidth << ", \"defaultHeight\": " << d.defaultHeight
          << ", \"paletteIcons\": [" << d.paletteIcon << ", " << d.paletteIconDown << "]"
          << ", \"behaviourSlots\": [";
      for (std::size_t s = 0; s < d.slots.size(); ++s) out << (s ? ", " : "") << d.slots[s];
      out << "]";
    }
    out << ", \"members\": [";
    for (std::size_t m = 0; m < d.members.size(); ++m) {
      const Member& member = d.members[m];
      out << (m ? "," : "") << "\n      {\"kind\": " << jsonString(member.kind)
          << ", \"declaration\": " << jsonString(member.declaration)
          << ", \"flags\": " << member.flags << ", \"shared\": " << (member.shared ? "true" : "false")
          << ", \"hidden\": " << (member.hidden ? "true" : "false") << "}";
    }
    out << "]}";
  }
  out << "\n  ]\n}\n";
  return out.str();
}

std::string RenderMarkdown(const Report& report) {
  std::ostringstream out;
  out << "# NSText API reference\n\n"
      << "As the " << (report.runtime ? "built application" : "IDE") << " of host version "
      << versionText(report.hostVersion) << " sees it (plugin-interface version "
      << report.interfaceVersion << ").\n";
  const char* sections[][2] = {{"class extension", "Extensions of the host's controls"},
                               {"module", "Extension modules"},
                               {"class", "Classes"},
                               {"control", "Controls"}};
  for (auto& section : sections) {
    bool any = false;
    for (const Declared& d : report.declared) {
      if (d.kind != section[0]) continue;
      if (!any) out << "\n## " << section[1] << "\n";
      any = true;
      out << "\n### " << d.name << "\n\n";
      if (!d.superName.empty()) out << "Inherits `" << d.superName << "`. ";
      out << summary(d) << ".\n";
      if (!d.slots.empty()) out << "\nBehaviour slots: " << slotList(d) << ".\n";
      if (d.members.empty()) continue;
      out << "\n| Kind | Declaration | Notes |\n|---|---|---|\n";
      for (const Member& m : d.members)
        out << "| " << m.kind << " | `" << markdownCell(m.declaration) << "` | "
            << markdownCell(m.detail) << " |\n";
    }
  }
  return out.str();
}

std::vector<std::string> DeclarationLines(const std::vector<Declared>& declared) {
  std::vector<std::string> lines;
  for (const Declared& d : declared) {
    std::string head = heading(d);
    lines.push_back(head);
    for (const Member& m : d.members) lines.push_back(head + ": " + m.declaration);
  }
  return lines;
}

}  // namespace inspector
