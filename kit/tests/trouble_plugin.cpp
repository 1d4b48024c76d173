// A plugin that misbehaves on request, for the kit's own tests: class
// Trouble (Crash, Hang, Leak, NewException as RuntimeException, Say, which
// writes a line to the debug channel, ReleaseTwice, which releases a string
// it made twice), control TroubleView, whose redraw
// crashes, and control ShadedView, drawn only by the slot that takes the
// rectangles to update, half transparent.
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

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
  if (auto build = Service<REALstring (*)(const void*, std::int32_t)>("REALBuildString"))
    build("kept", 4);
}

REALobject NewException(void*) noexcept {
  auto make = Service<REALobject (*)(const char*)>("PluginNewInstance");
  return make ? make("RuntimeException") : nullptr;
}

// One line, as the host takes it: one debug string on Windows, a line of
// the standard error elsewhere.
void Say(void*) noexcept {
#if defined(_WIN32)
  OutputDebugStringA("Trouble said a line");
#else
  static const char kLine[] = "Trouble said a line\n";
  ssize_t ignored = write(STDERR_FILENO, kLine, std::strlen(kLine));
  (void)ignored;
#endif
}

// Releases a string of its own twice: a misuse that a strict host aborts on.
void ReleaseTwice(void*) noexcept {
  auto build = Service<REALstring (*)(const void*, std::int32_t)>("REALBuildString");
  auto release = Service<void (*)(REALstring)>("REALUnlockString");
  if (!build || !release) return;
  REALstring s = build("twice", 5);
  release(s);
  release(s);
}

// A read-only property.
HostInteger Depth(void*, HostInteger) noexcept { return 3; }
PropertyEntry sProperties[] = {
    {.name = "Depth", .type = "Integer", .getter = NSTEXT_CALLBACK(Depth)},
};

// clang-format off
MethodEntry sMethods[] = {
    {.function = NSTEXT_CALLBACK(Crash),        .declaration = "Crash"},
    {.function = NSTEXT_CALLBACK(Hang),         .declaration = "Hang"},
    {.function = NSTEXT_CALLBACK(Leak),         .declaration = "Leak"},
    {.function = NSTEXT_CALLBACK(NewException), .declaration = "NewException as RuntimeException"},
    {.function = NSTEXT_CALLBACK(Say),          .declaration = "Say"},
    {.function = NSTEXT_CALLBACK(ReleaseTwice), .declaration = "ReleaseTwice"},
};
// clang-format on

ClassDefinition sTrouble = {
    .version = 13,
    .name = "Trouble",
    .properties = sProperties,
    .propertyCount = std::size(sProperties),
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

using Shape = void (*)(REALobject, HostInteger, HostInteger, HostInteger, HostInteger);

// Fills each rectangle it is given, half transparent.
void ShadedRedraw(REALcontrolInstance, REALobject g, const Rect16* rects,
                  std::int32_t count) noexcept {
  auto load = Service<void* (*)(REALobject, const char*)>("REALLoadObjectMethod");
  auto number = Service<int (*)(REALobject, const char*, double)>("REALSetPropValueDouble");
  if (!load) return;
  if (number) number(g, "Transparency", 50);
  auto fill = reinterpret_cast<Shape>(
      load(g, "FillRect(x as Integer, y as Integer, width as Integer, height as Integer)"));
  for (std::int32_t i = 0; fill && i < count; ++i)
    fill(g, rects[i].left, rects[i].top, rects[i].right - rects[i].left,
         rects[i].bottom - rects[i].top);
}

ControlBehaviour sShadedBehaviour = {.redrawWithRectsFunction = ShadedRedraw};

ControlDefinition sShaded = {
    .version = 13,
    .name = "ShadedView",
    .dataSize = 8,
    .defaultWidth = 30,
    .defaultHeight = 10,
    .behaviour = &sShadedBehaviour,
};

}  // namespace

EXPORT void REALPluginMain(void* (*resolve)(const char*)) {
  gResolve = resolve;
  if (auto reg = Service<void (*)(ClassDefinition*)>("PluginRegisterClass")) reg(&sTrouble);
  if (auto reg = Service<void (*)(ControlDefinition*)>("PluginRegisterControl")) {
    reg(&sView);
    reg(&sShaded);
  }
}
