// A minimal host for measurements: it keeps the registered records and
// answers every entry point with the least work possible, so that what is
// measured is the plugin's own cost.
#pragma once

#include <cstdint>
#include <string>

namespace minihost {

struct Settings {
  double version = 2021.03;
  bool runtime = false;
  void* handler = nullptr;  // what GetEventInstance answers
};

void Reset(const Settings& settings);
void* Resolve(const char* name);

int Lookups(const std::string& name);  // resolver requests for `name` since Reset
int DistinctLookups();                 // names asked for since Reset
int MaxLookupsOfFoundEntryPoint();     // most requests for one entry point that exists
int Registrations();
int Modules();  // of the registrations, the modules

// Non-zero while the host's own code runs (its allocations are not the
// plugin's).
extern int gHostDepth;

// A token that stands for a host object (graphics, exception, array).
void* Object();

}  // namespace minihost
