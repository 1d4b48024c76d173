// Each host-version gate of the shipped binary at its edge: a host of the
// version just below the gate and one of the gate's own version, each
// showing what that gate switches. A gate moved by one release either way
// fails its row. (A member's ConsoleSafeRequest bit, which no record of the
// plugin carries, is held at its edge by the registry's unit tests.)
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/blackbox.h"
#include "tests/support/env.h"

using testsupport::LinesOf;
using testsupport::NSTextHost;
using testsupport::PluginPath;
namespace kit = xojo_plugin_testkit;
using Host = kit::Host;

namespace {

// How a registration (a class, class extension, control or module) reached
// the host, or "-" when none of that name did.
std::string Registered(const Host& host, const std::string& name) {
  for (const kit::Registration& r : host.registrations()) {
    if (r.kind != "class" && r.kind != "class extension" && r.kind != "control" &&
        r.kind != "module")
      continue;
    if (r.name == name) return r.kind == "class extension" ? "class extension" : "registered";
    if (r.kind == "module" && r.name.rfind(name, 0) == 0) return "module";
  }
  return "-";
}

bool Called(const Host& host, const std::string& call) {
  for (const kit::HostCall& c : host.journal())
    if (c.name + "(" + c.arguments + ")" == call || c.name == call) return true;
  return false;
}

// Which host call built the message of a raised exception.
std::string MessageBuilt(Host& host) {
  const kit::Instance field = host.create("NSTextFieldQZV");
  host.clearJournal();
  field.call<"Constructor">();
  host.deliverException();
  return Called(host, "REALBuildStringWithEncoding") ? "REALBuildStringWithEncoding"
         : Called(host, "REALBuildString")           ? "REALBuildString"
                                                     : "none";
}

// The text-size call and the line form of a placeholder drawing in the IDE.
std::string Drawing(Host& host) {
  const kit::Control field = host.createControl("NSTextFieldControlQZV");
  field.setBounds({.top = 10, .left = 20, .bottom = 32, .right = 120});
  host.clearJournal();
  const kit::Drawing drawing = field.draw();
  std::string size = "no size";
  for (const kit::HostCall& c : host.journal()) {
    if (c.name.rfind("REALSetPropValue", 0) != 0) continue;
    if (c.arguments.find("\"FontSize\"") != std::string::npos) size = c.name + " FontSize";
    if (c.arguments.find("\"TextSize\"") != std::string::npos && size == "no size")
      size = c.name + " TextSize";
  }
  const std::vector<testsupport::DrawnLine> lines = LinesOf(drawing);
  const bool doubles = !lines.empty() && lines.front().doubles;
  return size + (doubles ? ", Double lines" : ", Integer lines");
}

struct Gate {
  const char* name;
  double version;
  std::function<std::string(Host&)> observe;
  const char* below;
  const char* at;
};

const Gate kGates[] = {
    {"TextArea and TextField take extensions", 2009.05,
     [](Host& h) { return Registered(h, "TextField") + " / " + Registered(h, "TextArea"); },
     "- / -", "class extension / class extension"},
    {"Label takes an extension", 2010.04, [](Host& h) { return Registered(h, "Label"); }, "-",
     "class extension"},
    {"interface version 10; strings built in their encoding", 2012.0,
     [](Host& h) { return std::to_string(h.pluginInterfaceVersion()) + " " + MessageBuilt(h); },
     "9 REALBuildString", "10 REALBuildStringWithEncoding"},
    {"interface version 11; extensions become modules", 2013.0,
     [](Host& h) {
       return std::to_string(h.pluginInterfaceVersion()) + " " + Registered(h, "TextField");
     },
     "10 class extension", "11 module"},
    {"interface version 12", 2013.03,
     [](Host& h) { return std::to_string(h.pluginInterfaceVersion()); }, "11", "12"},
    {"interface version 13", 2013.04,
     [](Host& h) { return std::to_string(h.pluginInterfaceVersion()); }, "12", "13"},
    {"the Double forms of the graphics calls", 2018.02, Drawing,
     "REALSetPropValueInteger TextSize, Integer lines",
     "REALSetPropValueDouble TextSize, Double lines"},
    {"the graphics property FontSize", 2020.0, Drawing,
     "REALSetPropValueDouble TextSize, Double lines",
     "REALSetPropValueDouble FontSize, Double lines"},
    {"SearchField takes an extension", 2020.02,
     [](Host& h) { return Registered(h, "SearchField"); }, "-", "module"},
    {"the desktop controls and extensions", 2021.03,
     [](Host& h) {
       return Registered(h, "DesktopNSTextViewControlQZV") + " / " +
              Registered(h, "DesktopTextArea");
     },
     "- / -", "registered / module"},
    {"class extensions again instead of modules", 3000.0,
     [](Host& h) { return Registered(h, "TextArea"); }, "module", "class extension"},
};

void PrintTo(const Gate& gate, std::ostream* out) {
  *out << gate.name << " (" << gate.version << ")";
}

class GateEdge : public testing::TestWithParam<Gate> {};

TEST_P(GateEdge, SwitchesExactlyAtItsVersion) {
  const Gate& gate = GetParam();
  const double below = std::nextafter(gate.version, 0.0);
  for (const auto& [version, expected] :
       {std::pair{below, gate.below}, std::pair{gate.version, gate.at}}) {
    NSTextHost host({.version = version});
    host.load(PluginPath());
    EXPECT_EQ(gate.observe(host), expected)
        << gate.name << " at host version " << std::to_string(version)
        << (version < gate.version ? " (just below)" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryGate, GateEdge, testing::ValuesIn(kGates));

}  // namespace
