// A plugin that misbehaves on request, for the kit's own tests: class
// Trouble (Crash, Hang, Leak, NewException as RuntimeException) and control
// TroubleView, whose redraw crashes.
#include <cstdint>
#include <iterator>

#include "interface/records.h"

#if defined(_WIN32)
#define EXPORT extern "C" __declspec(dllexport)
#else
#define EXPORT extern "C" __attribute__((visibility("default")))
#endif

using namespace nstext;

namespace {

void* (*gResolve)(const char*) = nullptr;

template <class F>
F Service(const char* name) {
  return reinterpret_cast<F>(gResolve(name));
}

void Crash(void*) noexcept {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
}

void Hang(void*) noexcept {
  volatile bool forever = true;
  while (forever) {
  }
}

// Builds a string and keeps its reference.
void Leak(void*) noexcept {
  if (auto build = Service<REALstring (*)(const void*, std::int32_t)>("REALBuildString")) build("kept", 4);
}

REALobject NewException(void*) noexcept {
  auto make = Service<REALobject (*)(const char*)>("PluginNewInstance");
  return make ? make("RuntimeException") : nullptr;
}

MethodEntry sMethods[] = {
    {.function = callback(Crash),        .declaration = "Crash"},
    {.function = callback(Hang),         .declaration = "Hang"},
    {.function = callback(Leak),         .declaration = "Leak"},
    {.function = callback(NewException), .declaration = "NewException as RuntimeException"},
};

ClassDefinition sTrouble = {
    .version = 13,
    .name = "Trouble",
    .methods = sMethods,
    .methodCount = std::size(sMethods),
};

void CrashingRedraw(REALcontrolInstance, REALobject) noexcept {
  volatile int* nowhere = nullptr;
  *nowhere = 2;
}

ControlBehaviour sBehaviour = {.redrawFunction = CrashingRedraw};

ControlDefinition sView = {
    .version = 13,
    .name = "TroubleView",
    .dataSize = 8,
    .defaultWidth = 50,
    .defaultHeight = 20,
    .behaviour = &sBehaviour,
};

}  // namespace

EXPORT void REALPluginMain(void* (*resolve)(const char*)) {
  gResolve = resolve;
  if (auto reg = Service<void (*)(ClassDefinition*)>("PluginRegisterClass")) reg(&sTrouble);
  if (auto reg = Service<void (*)(ControlDefinition*)>("PluginRegisterControl")) reg(&sView);
}
