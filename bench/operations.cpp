/*
 * Prepares single calls into the plugin's linked code for timing. A setup function attaches the
 * minimal host, fetches the callback from the plugin's own records where one is needed, stores it
 * in a global and makes a first call; run then repeats just the call. The globals are shared by
 * all operations, so run an operation only after its own setup, with no other setup in between.
 */
#include "bench/operations.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "bench/minimal_host.h"
#include "classes/classes.h"
#include "controls/controls.h"
#include "core/host.h"
#include "core/log.h"
#include "core/plugin.h"
#include "hostvalues/hostvalues.h"

namespace minihost {
// The user's MouseDown handler: host code, not the plugin's.
bool MouseDownHandler(void*, nstext::HostInteger, nstext::HostInteger, nstext::HostInteger) {
  // Reached through Settings::handler when the click case is set up with a handler.
  return true;
}
}  // namespace minihost

namespace bench {

namespace {

using nstext::Callback;

// Finds a callback by the exact text of its declaration, parameters included. Entries without a
// declaration are skipped, and a text that matches nothing aborts, so a renamed member cannot go
// unnoticed.
Callback Method(const nstext::ClassDefinition& record, const char* declaration) {
  for (std::uint64_t i = 0; i < record.methodCount; ++i)
    if (record.methods[i].declaration && !std::strcmp(record.methods[i].declaration, declaration))
      return record.methods[i].function;
  std::abort();
}

Callback Getter(const nstext::ClassDefinition& record, const char* name) {
  for (std::uint64_t i = 0; i < record.propertyCount; ++i)
    if (record.properties[i].name && !std::strcmp(record.properties[i].name, name))
      return record.properties[i].getter;
  std::abort();
}

// Reset comes first so that requests made while attaching meet the new settings and fresh
// counters. These cases do not pass through REALPluginMain, so the part name is set by hand.
void Attach(double version, bool runtime, void* handler) {
  minihost::Reset({version, runtime, handler});
  nstext::AttachHost(&minihost::Resolve);
  nstext::gpartname = nstext::kPluginName;
}

char gInstance[256];
// Volatile, so the compiler must store each result.
volatile bool gSink;

using BoolGetter = bool (*)(void*);
using Method0 = void (*)(void*);
using Click = bool (*)(void*, std::int32_t, std::int32_t, std::int32_t);
using Redraw = void (*)(void*, void*);

BoolGetter gStub;
Method0 gTraced;
Click gClick;
Redraw gRedraw;

std::uint32_t gUtf32[400];
const char* const kUtf8Text =
    "Gr\xC3\xB6\xC3\x9F"
    "e \xE2\x82\xAC 100";

void SetupStub() {
  Attach(2021.03, false, nullptr);
  gStub = reinterpret_cast<BoolGetter>(Getter(nstext::gNSTextViewQZV, "usesInspectorBar"));
  gSink = gStub(gInstance);
}

// The switch is set after the callback is fetched but before the first call, so that call already
// takes the path to be measured.
void SetupTraced(bool on) {
  Attach(2021.03, false, nullptr);
  gTraced = reinterpret_cast<Method0>(Method(nstext::gNSTextViewQZV, "toggleBold"));
  nstext::SetDebugging(on);
  gTraced(gInstance);
}

// The handler pointer is what GetEventInstance will answer; null makes the "no handler" case.
void SetupClick(bool withHandler) {
  Attach(2021.03, false,
         withHandler ? reinterpret_cast<void*>(&minihost::MouseDownHandler) : nullptr);
  nstext::SetDebugging(false);
  gClick = reinterpret_cast<Click>(nstext::gNSTextFieldControlQZV.behaviour->clickFunction);
  gSink = gClick(gInstance, 130, 57, 0);
}

void SetupPlaceholder() {
  Attach(2021.03, false, nullptr);
  nstext::SetDebugging(false);
  nstext::textfield::InstallPlaceholderDrawing();
  gRedraw = reinterpret_cast<Redraw>(nstext::gNSTextFieldControlQZV.behaviour->redrawFunction);
  gRedraw(gInstance, minihost::Object());
}

// Fills the buffer with A to Z repeating: index 25 gives 0x5A, index 26 gives 0x41 again. The
// UTF-32 cases pass lengths in bytes, so 199 code points are 796 and 400 are 1600.
void SetupStrings(double version) {
  Attach(version, false, nullptr);
  nstext::SetDebugging(false);
  for (std::uint32_t i = 0; i < 400; ++i) gUtf32[i] = 0x41 + (i % 26);
  nstext::REALUnlockString(nstext::CString2RB("warm", nstext::kEncodingASCII));
}

// The lambdas capture nothing, which lets them convert to the plain function pointers of
// Operation.
const std::vector<Operation> kOperations = {
    {"stub member call", SetupStub, [] { gSink = gStub(gInstance); }},
    {"traced callback, switch off", [] { SetupTraced(false); }, [] { gTraced(gInstance); }},
    {"traced callback, switch on", [] { SetupTraced(true); }, [] { gTraced(gInstance); }},
    {"event forwarder, handler", [] { SetupClick(true); },
     [] { gSink = gClick(gInstance, 130, 57, 0); }},
    {"event forwarder, no handler", [] { SetupClick(false); },
     [] { gSink = gClick(gInstance, 130, 57, 0); }},
    {"placeholder drawing", SetupPlaceholder, [] { gRedraw(gInstance, minihost::Object()); }},
    {"CString2RB ASCII", [] { SetupStrings(2021.03); },
     [] { nstext::CString2RB("NSTextFieldControlQZV", nstext::kEncodingASCII); }},
    {"CString2RB UTF-8", [] { SetupStrings(2021.03); },
     [] { nstext::CString2RB(kUtf8Text, nstext::kEncodingUTF8); }},
    {"UTF-32, 199 code points", [] { SetupStrings(2012.0); },
     [] { nstext::REALBuildUnicodeString(gUtf32, 199 * 4, nstext::kEncodingUTF32); }},
    {"UTF-32, 400 code points", [] { SetupStrings(2012.0); },
     [] { nstext::REALBuildUnicodeString(gUtf32, 400 * 4, nstext::kEncodingUTF32); }},
};

const std::vector<StartupCase> kStartupCases = {
    {"start-up 2012.0, switch off", 2012.0, false},
    {"start-up 2012.0, switch on", 2012.0, true},
    {"start-up 2013.0, switch off", 2013.0, false},
    {"start-up 2013.0, switch on", 2013.0, true},
    {"start-up 2020.01, switch off", 2020.01, false},
    {"start-up 2020.01, switch on", 2020.01, true},
    {"start-up 2021.03, switch off", 2021.03, false},
    {"start-up 2021.03, switch on", 2021.03, true},
};

}  // namespace

const std::vector<Operation>& Operations() { return kOperations; }

// The pointer refers into a constant vector with static lifetime, so the caller must not free it;
// an unknown name gives null.
const Operation* FindOperation(const std::string& name) {
  for (const Operation& op : kOperations)
    if (op.name == name) return &op;
  return nullptr;
}

const std::vector<StartupCase>& StartupCases() { return kStartupCases; }

}  // namespace bench
