// What a plugin declared, read from the records it registered with the
// simulated host, and its renderings for a person (text), for tools (JSON)
// and as an API reference (Markdown).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostsim/host.h"

namespace inspector {

struct Member {
  std::string kind;         // "property", "method", "event", "constant", ...
  std::string declaration;  // in the host language
  std::string detail;       // flags and access, for the text and Markdown forms
  std::uint32_t flags = 0;
  bool shared = false;
  bool hidden = false;
};

struct Declared {
  std::string kind;  // "class", "class extension", "module", "control"
  std::string name;
  std::string superName;
  std::uint32_t flags = 0;
  std::uint64_t dataSize = 0;
  std::uint32_t defaultWidth = 0, defaultHeight = 0;  // controls
  std::uint32_t paletteIcon = 0, paletteIconDown = 0;  // controls: the IDE's Library icons
  std::vector<int> slots;                             // controls: filled behaviour slots
  std::vector<Member> members;
};

struct Report {
  double hostVersion = 0;
  bool runtime = false;
  int interfaceVersion = -1;
  std::vector<std::string> log;
  std::vector<Declared> declared;
};

// Reads every registration of the host, in registration order.
std::vector<Declared> ReadDeclarations(const hostsim::Host& host);

std::string RenderText(const Report& report);
std::string RenderJson(const Report& report);
std::string RenderMarkdown(const Report& report);

// One line per declared thing and member, for comparing two host versions.
std::vector<std::string> DeclarationLines(const std::vector<Declared>& declared);

}  // namespace inspector
