/*
 * Plays the plugin's host during measurements: Resolve turns an entry-point name into the address
 * of one of the trivial functions here, and the plugin calls that function directly afterwards.
 * Functions that return a string or an object hand out the address of one static buffer, so no
 * host value is ever created or freed. Reset stores the settings and clears the counters; call it
 * before attaching the plugin, because counts run on from one Reset to the next. The state is
 * plain globals without a lock, so use it from one thread at a time.
 */
#include "bench/minimal_host.h"

#include <cstring>
#include <map>
#include <utility>

#include "interface/entry_points.h"
#include "interface/records.h"

namespace minihost {

namespace {

Settings gSettings;
// Requests per name, kept for names the table lacks as well as for those it has.
std::map<std::string, int> gLookups;
int gRegistrations = 0;
int gModules = 0;
// Only the address matters; nothing here reads or writes the bytes.
char gToken[64];

using nstext::HostBoolean;
using nstext::HostInteger;
using nstext::REALcontrolInstance;
using nstext::REALobject;
using nstext::REALstring;
namespace entry = nstext::entry;

// Host values are all the one token.
REALstring TokenString() { return reinterpret_cast<REALstring>(gToken); }
REALobject TokenObject() { return reinterpret_cast<REALobject>(gToken); }

double GetVersion() { return gSettings.version; }
void ReportVersion(std::int32_t) {}
HostBoolean InRuntime() { return gSettings.runtime; }
void RegisterClass(nstext::ClassDefinition*) { ++gRegistrations; }
void RegisterControl(nstext::ControlDefinition*) { ++gRegistrations; }
// A module raises both counters: three classes and one module give Registrations() 4 and Modules()
// 1.
void RegisterModule(nstext::ModuleDefinition*) {
  ++gRegistrations;
  ++gModules;
}
REALstring BuildString(const void*, std::int32_t) { return TokenString(); }
REALstring BuildStringWithEncoding(const void*, std::int32_t, std::uint32_t) {
  return TokenString();
}
REALstring ConvertString(REALstring, std::uint32_t) { return TokenString(); }
void SetStringEncoding(REALstring, std::uint32_t) {}
void UnlockString(REALstring) {}
void UnlockObject(REALobject) {}
REALobject NewInstance(const char*) { return TokenObject(); }
HostBoolean SetString(REALobject, const char*, REALstring) { return true; }
HostBoolean SetInteger(REALobject, const char*, HostInteger) { return true; }
HostBoolean SetBoolean(REALobject, const char*, bool) { return true; }
HostBoolean SetColor(REALobject, const char*, std::uint32_t) { return true; }
HostBoolean SetDouble(REALobject, const char*, double) { return true; }
void Raise(REALobject) {}
REALobject CreateArray(std::int32_t, HostInteger) { return TokenObject(); }
void DrawLineDouble(void*, double, double, double, double) {}
// Chosen by a case-sensitive substring: a declaration containing "Double" gets DrawLineDouble,
// while one with only "double" gets null.
void* LoadObjectMethod(REALobject, const char* declaration) {
  return std::strstr(declaration, "Double") ? reinterpret_cast<void*>(&DrawLineDouble) : nullptr;
}
void DrawString(REALobject, REALstring, double, double, double) {}
// A fixed rectangle 100 wide (120 - 20) and 22 high (32 - 10), the same for every control.
void GetBounds(REALcontrolInstance, nstext::Rect16* bounds) {
  bounds->top = 10;
  bounds->left = 20;
  bounds->bottom = 32;
  bounds->right = 120;
}
void* GetEventInstance(REALcontrolInstance, nstext::HostWord) { return gSettings.handler; }

// An entry point of the interface's table, whose function must have exactly
// its signature.
template <class E>
std::pair<const std::string, void*> Row(typename E::Signature* f) {
  // E::Signature cannot be deduced from the argument, so E is named explicitly and a function of
  // another type fails to compile.
  return {E::kName, reinterpret_cast<void*>(f)};
}

// Built on the first call and kept for the life of the process; Reset does not touch it.
const std::map<std::string, void*>& Entries() {
  static const std::map<std::string, void*> entries = {
      Row<entry::REALGetRBVersion>(&GetVersion),
      Row<entry::RegisterPluginVersion>(&ReportVersion),
      Row<entry::REALinRuntime>(&InRuntime),
      Row<entry::PluginRegisterClass>(&RegisterClass),
      Row<entry::PluginRegisterClassExtension>(&RegisterClass),
      Row<entry::PluginRegisterControl>(&RegisterControl),
      Row<entry::PluginRegisterModule>(&RegisterModule),
      Row<entry::REALBuildString>(&BuildString),
      Row<entry::REALBuildStringWithEncoding>(&BuildStringWithEncoding),
      Row<entry::REALConvertString>(&ConvertString),
      Row<entry::REALSetStringEncoding>(&SetStringEncoding),
      Row<entry::REALUnlockString>(&UnlockString),
      Row<entry::REALUnlockObject>(&UnlockObject),
      Row<entry::PluginNewInstance>(&NewInstance),
      Row<entry::REALSetPropValueString>(&SetString),
      Row<entry::REALSetPropValueInteger>(&SetInteger),
      Row<entry::REALSetPropValueBoolean>(&SetBoolean),
      Row<entry::REALSetPropValueColor>(&SetColor),
      Row<entry::REALSetPropValueDouble>(&SetDouble),
      Row<entry::RuntimeRaiseException>(&Raise),
      Row<entry::RuntimeArrayCreateSingleDimBoundedArray>(&CreateArray),
      Row<entry::REALLoadObjectMethod>(&LoadObjectMethod),
      Row<entry::RuntimeGraphicsDrawStringDouble>(&DrawString),
      Row<entry::GetControlBounds>(&GetBounds),
      Row<entry::GetEventInstance>(&GetEventInstance),
  };
  return entries;
}

}  // namespace

void Reset(const Settings& settings) {
  gSettings = settings;
  gLookups.clear();
  gRegistrations = 0;
  gModules = 0;
}

int gHostDepth = 0;

// The depth is raised before the counting, since a new name allocates a map node, and lowered only
// after the search.
void* Resolve(const char* name) {
  ++gHostDepth;
  ++gLookups[name];
  auto it = Entries().find(name);
  void* found = it == Entries().end() ? nullptr : it->second;
  --gHostDepth;
  return found;
}

// Uses find, not operator[], so that asking about a name does not add it and change
// DistinctLookups.
int Lookups(const std::string& name) {
  auto it = gLookups.find(name);
  return it == gLookups.end() ? 0 : it->second;
}

int DistinctLookups() { return static_cast<int>(gLookups.size()); }

// Names without a table row are skipped: a missing name asked for 5 times and a present one asked
// for once give 1. With no requests the answer is 0.
int MaxLookupsOfFoundEntryPoint() {
  int most = 0;
  for (const auto& [name, count] : gLookups)
    if (Entries().count(name) && count > most) most = count;
  return most;
}

int Registrations() { return gRegistrations; }
int Modules() { return gModules; }

void* Object() { return gToken; }

}  // namespace minihost
