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

#include "hostsim/classes.h"
#include "hostsim/controls.h"
#include "hostsim/host.h"
#include "hostsim/values.h"
#include "tests/support/env.h"

using hostsim::Host;
using hostsim::Registration;
using testsupport::PluginPath;

namespace {

// How a registration reached the host, or "-" when none of that name did.
std::string Registered(const Host& host, const std::string& name) {
  for (const Registration& r : host.registrations()) {
    if (r.name == name)
      return r.kind == Registration::kClassExtension ? "class extension" : "registered";
    if (r.kind == Registration::kModule && r.name.rfind(name, 0) == 0) return "module";
  }
  return "-";
}

bool Called(const Host& host, const std::string& call) {
  for (const auto& c : host.calls())
    if (c.name + "(" + c.args + ")" == call || c.name == call) return true;
  return false;
}

// Which host call built the message of a raised exception.
std::string MessageBuilt(Host& host) {
  hostsim::Instance field = host.classes().create("NSTextFieldQZV");
  host.clearCalls();
  field.call<void>("Constructor");
  host.values().clearPendingException();
  return Called(host, "REALBuildStringWithEncoding") ? "REALBuildStringWithEncoding"
         : Called(host, "REALBuildString")           ? "REALBuildString"
                                                     : "none";
}

// The text-size call and the line form of a placeholder drawing in the IDE.
std::string Drawing(Host& host) {
  hostsim::Control field = host.controls().create("NSTextFieldControlQZV");
  field.setBounds(10, 20, 32, 120);
  nstext::REALobject g = host.controls().makeGraphics();
  host.clearCalls();
  field.redraw(g);
  std::string size = "no size";
  for (const auto& c : host.calls()) {
    if (c.name.rfind("REALSetPropValue", 0) != 0) continue;
    if (c.args.find("\"FontSize\"") != std::string::npos) size = c.name + " FontSize";
    if (c.args.find("\"TextSize\"") != std::string::npos && size == "no size")
      size = c.name + " TextSize";
  }
  const std::vector<hostsim::Line> lines = host.controls().lines(g);
  const bool doubles = !lines.empty() && lines.front().doubles;
  host.values().release(g);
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
     [](Host& h) { return std::to_string(h.reportedInterfaceVersion()) + " " + MessageBuilt(h); },
     "9 REALBuildString", "10 REALBuildStringWithEncoding"},
    {"interface version 11; extensions become modules", 2013.0,
     [](Host& h) {
       return std::to_string(h.reportedInterfaceVersion()) + " " + Registered(h, "TextField");
     },
     "10 class extension", "11 module"},
    {"interface version 12", 2013.03,
     [](Host& h) { return std::to_string(h.reportedInterfaceVersion()); }, "11", "12"},
    {"interface version 13", 2013.04,
     [](Host& h) { return std::to_string(h.reportedInterfaceVersion()); }, "12", "13"},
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
    Host host({.version = version});
    host.load(PluginPath());
    EXPECT_EQ(gate.observe(host), expected)
        << gate.name << " at host version " << std::to_string(version)
        << (version < gate.version ? " (just below)" : "");
  }
}

INSTANTIATE_TEST_SUITE_P(EveryGate, GateEdge, testing::ValuesIn(kGates));

}  // namespace
