#include "bench/minimal_host.h"

#include <cstring>
#include <map>

#include "interface/records.h"

namespace minihost {

namespace {

Settings gSettings;
std::map<std::string, int> gLookups;
int gRegistrations = 0;
int gModules = 0;
char gToken[64];

double GetVersion() { return gSettings.version; }
void ReportVersion(std::int32_t) {}
bool InRuntime() { return gSettings.runtime; }
void Register(void*) { ++gRegistrations; }
void RegisterModule(nstext::ModuleDefinition*) {
  ++gRegistrations;
  ++gModules;
}
void* BuildString(const void*, std::int32_t) { return gToken; }
void* BuildStringWithEncoding(const void*, std::int32_t, std::uint32_t) { return gToken; }
void* ConvertString(void*, std::uint32_t) { return gToken; }
void SetStringEncoding(void*, std::uint32_t) {}
void Unlock(void*) {}
void* NewInstance(const char*) { return gToken; }
bool SetString(void*, const char*, void*) { return true; }
bool SetInteger(void*, const char*, nstext::HostInteger) { return true; }
bool SetBoolean(void*, const char*, bool) { return true; }
bool SetColor(void*, const char*, std::uint32_t) { return true; }
bool SetDouble(void*, const char*, double) { return true; }
void Raise(void*) {}
void* CreateArray(std::int32_t, nstext::HostInteger) { return gToken; }
void DrawLineDouble(void*, double, double, double, double) {}
void* LoadObjectMethod(void*, const char* declaration) {
  return std::strstr(declaration, "Double") ? reinterpret_cast<void*>(&DrawLineDouble) : nullptr;
}
void DrawString(void*, void*, double, double, double) {}
void GetBounds(void*, std::int16_t* rect) {
  rect[0] = 10;  // top
  rect[1] = 20;  // left
  rect[2] = 32;  // bottom
  rect[3] = 120; // right
}
void* GetEventInstance(void*, nstext::HostWord) { return gSettings.handler; }

template <class F>
void* fn(F* f) {
  return reinterpret_cast<void*>(f);
}

const std::map<std::string, void*>& Entries() {
  static const std::map<std::string, void*> entries = {
      {"REALGetRBVersion", fn(&GetVersion)},
      {"RegisterPluginVersion", fn(&ReportVersion)},
      {"REALinRuntime", fn(&InRuntime)},
      {"PluginRegisterClass", fn(&Register)},
      {"PluginRegisterClassExtension", fn(&Register)},
      {"PluginRegisterControl", fn(&Register)},
      {"PluginRegisterModule", fn(&RegisterModule)},
      {"REALBuildString", fn(&BuildString)},
      {"REALBuildStringWithEncoding", fn(&BuildStringWithEncoding)},
      {"REALConvertString", fn(&ConvertString)},
      {"REALSetStringEncoding", fn(&SetStringEncoding)},
      {"REALUnlockString", fn(&Unlock)},
      {"REALUnlockObject", fn(&Unlock)},
      {"PluginNewInstance", fn(&NewInstance)},
      {"REALSetPropValueString", fn(&SetString)},
      {"REALSetPropValueInteger", fn(&SetInteger)},
      {"REALSetPropValueBoolean", fn(&SetBoolean)},
      {"REALSetPropValueColor", fn(&SetColor)},
      {"REALSetPropValueDouble", fn(&SetDouble)},
      {"RuntimeRaiseException", fn(&Raise)},
      {"RuntimeArrayCreateSingleDimBoundedArray", fn(&CreateArray)},
      {"REALLoadObjectMethod", fn(&LoadObjectMethod)},
      {"RuntimeGraphicsDrawString", fn(&DrawString)},
      {"GetControlBounds", fn(&GetBounds)},
      {"GetEventInstance", fn(&GetEventInstance)},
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

void* Resolve(const char* name) {
  ++gHostDepth;
  ++gLookups[name];
  auto it = Entries().find(name);
  void* found = it == Entries().end() ? nullptr : it->second;
  --gHostDepth;
  return found;
}

int Lookups(const std::string& name) {
  auto it = gLookups.find(name);
  return it == gLookups.end() ? 0 : it->second;
}

int DistinctLookups() { return static_cast<int>(gLookups.size()); }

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
