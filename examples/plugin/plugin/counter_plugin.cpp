// Counter: a small plugin, as plugins of this host are written.
//
//   class Counter        Value (read by the host in the instance data), Step,
//                        Add, Add(amount as Integer), Reset, IsEven,
//                        Describe, Scaled(factor as Double); a negative Step
//                        raises OutOfBoundsException
//   module CounterMath   Twice(x as Integer), Half(x as Double)
//   control CounterView  draws a placeholder box with its name; the user's
//                        Clicked(x as Integer, y as Integer) as Boolean
//                        handler hears of every mouse down
//
// It finds every host service by name through the resolver it is given and
// lives with a host that lacks one: the service is then not used.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "interface/records.h"

#if defined(_WIN32)
// Offers the host a class, a module and a control by registering static tables that point to the
// callbacks below. REALPluginMain stores the resolver first, because every later service lookup,
// in registration and in callbacks alike, goes through it. Counter's callbacks work on data inside
// the host's instance, while CounterView draws and forwards clicks without keeping state of its
// own. Strings built here are released after use, except one returned to the host as a result.
#define EXPORT extern "C" __declspec(dllexport)
#else
// C linkage keeps the name unmangled, so the entry function can be found by its plain name;
// default visibility keeps it exported even in a build that hides symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))
#endif

using namespace nstext;

namespace {

// Set by REALPluginMain before anything is registered; while it is null every lookup answers null.
void* (*gResolve)(const char*) = nullptr;

// Asks the resolver at each call and caches nothing. The cast is unchecked, so F must match the
// service's real signature, and callers must test the result for null.
template <class F>
F Service(const char* name) {
  return gResolve ? reinterpret_cast<F>(gResolve(name)) : nullptr;
}

// The caller owns the result and passes it to Release or hands it on to the host. The length
// excludes the terminating zero: "Counter at 5" passes 12. `text` must not be null.
REALstring Text(const char* text) {
  auto build = Service<REALstring (*)(const void*, std::int32_t, std::uint32_t)>(
      "REALBuildStringWithEncoding");
  return build ? build(text, static_cast<std::int32_t>(std::strlen(text)), kEncodingUTF8) : nullptr;
}

// Accepts null, so callers can pass on the result of Text untested.
void Release(REALstring s) {
  if (auto unlock = Service<void (*)(REALstring)>("REALUnlockString"); unlock && s) unlock(s);
}

// Builds the exception object, fills in its message and raises it. If the object cannot be made,
// nothing is raised and the caller simply carries on.
void Raise(const char* className, const char* message) {
  auto make = Service<REALobject (*)(const char*)>("PluginNewInstance");
  REALobject exception = make ? make(className) : nullptr;
  if (!exception) return;
  REALstring text = Text(message);
  if (auto set = Service<int (*)(REALobject, const char*, REALstring)>("REALSetPropValueString"))
    set(exception, "Message", text);
  // The message must be set before this call, and both references are given up only after it, so
  // the objects stay valid while the host takes the exception.
  if (auto raise = Service<void (*)(REALobject)>("RuntimeRaiseException")) raise(exception);
  Release(text);
  if (auto unlock = Service<void (*)(REALobject)>("REALUnlockObject")) unlock(exception);
}

// --- class Counter -------------------------------------------------------------

struct CounterData {
  // The host reads and writes this field directly at its offsetof, so no code here sees an
  // assignment to Value.
  HostInteger value;
  // Starts at 1 and changes only through SetStep, which keeps it from going negative.
  HostInteger step;
};

// Declared ahead of its definition because Data needs forSystemUse, while the definition needs the
// callbacks that use Data.
extern ClassDefinition sCounter;

// forSystemUse is the byte offset of CounterData within an instance: with 16, the data starts 16
// bytes past the pointer. The table below leaves it unset for the host to fill, so this works only
// on instances of the registered class.
CounterData& Data(void* instance) {
  return *reinterpret_cast<CounterData*>(static_cast<char*>(instance) + sCounter.forSystemUse);
}

void CounterConstructor(void* self) noexcept { Data(self).step = 1; }
void Add(void* self) noexcept { Data(self).value += Data(self).step; }
// Ignores Step and takes negative amounts, which count down.
void AddAmount(void* self, HostInteger amount) noexcept { Data(self).value += amount; }
// Step keeps its setting.
void Reset(void* self) noexcept { Data(self).value = 0; }
// Holds for negative values too: -3 % 2 is -1, not 0, so -3 is odd.
bool IsEven(void* self) noexcept { return Data(self).value % 2 == 0; }
double Scaled(void* self, double factor) noexcept {
  return static_cast<double>(Data(self).value) * factor;
}
REALstring Describe(void* self) noexcept {
  char text[64];
  // The cast fits %lld whether HostInteger has 32 or 64 bits. At most 11 + 20 characters and the
  // zero are written, well within 64.
  std::snprintf(text, sizeof text, "Counter at %lld", static_cast<long long>(Data(self).value));
  // Not released here: the reference goes to the host with the result.
  return Text(text);
}
HostInteger GetStep(void* self, HostInteger) noexcept { return Data(self).step; }
// Zero is accepted and makes Add a no-op. With Step at 3, assigning -1 raises the exception and
// leaves 3 in place.
void SetStep(void* self, HostInteger, HostInteger step) noexcept {
  if (step < 0)
    Raise("OutOfBoundsException", "Step must not be negative");
  else
    Data(self).step = step;
}

PropertyEntry sCounterProperties[] = {
    {.name = "Value",
     .type = "Integer",
     .getter = NSTEXT_DIRECT_ACCESS,
     .setter = NSTEXT_DIRECT_ACCESS,
     .param = offsetof(CounterData, value)},
    {.name = "Step",
     .type = "Integer",
     .getter = NSTEXT_CALLBACK(GetStep),
     .setter = NSTEXT_CALLBACK(SetStep)},
};

// clang-format off
MethodEntry sCounterMethods[] = {
    {.function = NSTEXT_CALLBACK(Add),       .declaration = "Add"},
    {.function = NSTEXT_CALLBACK(AddAmount), .declaration = "Add(amount as Integer)"},
    {.function = NSTEXT_CALLBACK(Reset),     .declaration = "Reset"},
    {.function = NSTEXT_CALLBACK(IsEven),    .declaration = "IsEven as Boolean"},
    {.function = NSTEXT_CALLBACK(Describe),  .declaration = "Describe as String"},
    {.function = NSTEXT_CALLBACK(Scaled),    .declaration = "Scaled(factor as Double) as Double"},
};
// clang-format on

ClassDefinition sCounter = {
    .version = 13,
    .name = "Counter",
    .dataSize = sizeof(CounterData),
    .constructor = NSTEXT_CALLBACK(CounterConstructor),
    .properties = sCounterProperties,
    .propertyCount = std::size(sCounterProperties),
    .methods = sCounterMethods,
    .methodCount = std::size(sCounterMethods),
};

// --- module CounterMath ----------------------------------------------------------

HostInteger Twice(HostInteger x) noexcept { return 2 * x; }
// Divides as doubles, so 3 gives 1.5.
double Half(double x) noexcept { return x / 2; }

// Module functions take no instance pointer, unlike the class methods above. Each declaration must
// match its function's parameters and result, since the host calls by the declaration.
MethodEntry sMathMethods[] = {
    {.function = NSTEXT_CALLBACK(Twice), .declaration = "Twice(x as Integer) as Integer"},
    {.function = NSTEXT_CALLBACK(Half), .declaration = "Half(x as Double) as Double"},
};

ModuleDefinition sMath = {
    .version = 13,
    .name = "CounterMath",
    .methods = sMathMethods,
    .methodCount = std::size(sMathMethods),
};

// --- control CounterView ---------------------------------------------------------

EventEntry sViewEvents[] = {
    {.declaration = "Clicked(x as Integer, y as Integer) as Boolean"},
};

using Shape = void (*)(REALobject, HostInteger, HostInteger, HostInteger, HostInteger);
using DrawText = void (*)(REALobject, REALstring, HostInteger, HostInteger);

// Paints background, frame and name in that order, so that the fill does not cover the others.
// Each drawing method is looked up on the graphics object and skipped if absent.
void ViewRedraw(REALcontrolInstance self, REALobject g) noexcept {
  Rect16 r{};
  if (auto bounds = Service<void (*)(REALcontrolInstance, Rect16*)>("GetControlBounds"))
    bounds(self, &r);
  // Only the size is used, as drawing starts at 0, 0. Without the bounds service both are 0.
  const HostInteger width = r.right - r.left, height = r.bottom - r.top;
  auto load = Service<void* (*)(REALobject, const char*)>("REALLoadObjectMethod");
  auto color = Service<int (*)(REALobject, const char*, std::uint32_t)>("REALSetPropValueColor");
  if (!load) return;
  if (color) color(g, "ForeColor", 0xE0E0E0);
  if (auto fill = reinterpret_cast<Shape>(
          load(g, "FillRect(x as Integer, y as Integer, width as Integer, height as Integer)")))
    fill(g, 0, 0, width, height);
  // Back to black, or frame and name would be drawn in the fill's grey.
  if (color) color(g, "ForeColor", 0x000000);
  if (auto frame = reinterpret_cast<Shape>(
          load(g, "DrawRect(x as Integer, y as Integer, width as Integer, height as Integer)")))
    frame(g, 0, 0, width, height);
  if (auto text = reinterpret_cast<DrawText>(
          load(g, "DrawString(text as String, x as Integer, y as Integer)"))) {
    REALstring name = Text("CounterView");
    // At the default height of 40 the text goes to y = 20.
    text(g, name, 4, height / 2);
    Release(name);
  }
}

// Answers what the user's Clicked handler answers, or false when there is no handler or no way to
// find one.
bool ViewMouseDown(REALcontrolInstance self, std::int32_t x, std::int32_t y,
                   std::int32_t) noexcept {
  auto find = Service<void* (*)(REALcontrolInstance, HostWord)>("GetEventInstance");
  // hostSlot is written by the host and identifies the event, so it is read at each click rather
  // than copied beforehand.
  void* handler = find ? find(self, reinterpret_cast<HostWord>(sViewEvents[0].hostSlot)) : nullptr;
  if (!handler) return false;
  // This type must follow the Clicked declaration in sViewEvents, with the instance in front; the
  // 32-bit coordinates are converted to the host's Integer.
  return reinterpret_cast<bool (*)(REALcontrolInstance, HostInteger, HostInteger)>(handler)(self, x,
                                                                                            y);
}

ControlBehaviour sViewBehaviour = {
    .redrawFunction = ViewRedraw,
    .clickFunction = ViewMouseDown,
};

ControlDefinition sView = {
    .version = 13,
    .name = "CounterView",
    .dataSize = 8,
    .defaultWidth = 120,
    .defaultHeight = 40,
    .events = sViewEvents,
    .eventCount = std::size(sViewEvents),
    .behaviour = &sViewBehaviour,
};

}  // namespace

// A null resolver registers nothing. Otherwise each registration stands alone: a host lacking one
// service still gets the rest.
EXPORT void REALPluginMain(void* (*resolve)(const char*)) {
  gResolve = resolve;
  if (!resolve) return;
  // The same 13 stands in the version field of all three definitions; keep them in step.
  if (auto version = Service<void (*)(std::int32_t)>("RegisterPluginVersion")) version(13);
  if (auto reg = Service<void (*)(ClassDefinition*)>("PluginRegisterClass")) reg(&sCounter);
  if (auto reg = Service<void (*)(ModuleDefinition*)>("PluginRegisterModule")) reg(&sMath);
  if (auto reg = Service<void (*)(ControlDefinition*)>("PluginRegisterControl")) reg(&sView);
}
