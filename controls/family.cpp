// The event forwarders and the forSystemUse pairing shared by the four
// control families.
#include "controls/family.h"

#include "core/host.h"
#include "core/log.h"

namespace nstext {

namespace {

// The user's handlers as the host calls them: the instance first, then the
// event's declared parameters; Boolean answers count by their low byte.
// The events declare their parameters as Integer (HostInteger).
using MouseDownHandler = HostBoolean (*)(REALcontrolInstance, HostInteger, HostInteger,
                                         HostInteger);
using MouseMoveHandler = void (*)(REALcontrolInstance, HostInteger, HostInteger);
using EnableMenuItemsHandler = void (*)(REALcontrolInstance);
using MenuActionHandler = HostBoolean (*)(REALcontrolInstance, REALobject);
using ScaleFactorHandler = void (*)(REALcontrolInstance, double);

// Each handler type as its event declares it.
static_assert(HandlerFits<MouseDownHandler>(kClosingEvents[kMouseDown].declaration));
static_assert(HandlerFits<MouseMoveHandler>(kClosingEvents[kMouseDrag].declaration));
static_assert(HandlerFits<MouseMoveHandler>(kClosingEvents[kMouseUp].declaration));
static_assert(HandlerFits<EnableMenuItemsHandler>(kClosingEvents[kEnableMenuItems].declaration));
static_assert(HandlerFits<MenuActionHandler>(kClosingEvents[kMenuAction].declaration));
static_assert(HandlerFits<ScaleFactorHandler>(kClosingEvents[kScaleFactorChanged].declaration));

// The user's handler of `event` for this instance, or null; the lookup is
// traced under `label` also when it finds nothing.
template <class Handler>
Handler HandlerFor(REALcontrolInstance instance, const EventEntry& event,
                   const char* label) noexcept {
  void* handler = GetEventInstance(instance, &event);
  Debug(TracePointer, label, handler);
  return reinterpret_cast<Handler>(handler);
}

Rect16 BoundsOf(REALcontrolInstance instance) noexcept {
  Rect16 bounds{};
  GetControlBounds(instance, &bounds);
  return bounds;
}

// A host coordinate relative to the bounds' edge, in 32-bit arithmetic that
// wraps instead of overflowing, then widened to the host's Integer.
HostInteger Relative(std::int32_t position, std::int16_t edge) noexcept {
  const std::uint32_t difference =
      static_cast<std::uint32_t>(position) - static_cast<std::uint32_t>(std::int32_t{edge});
  return static_cast<std::int32_t>(difference);
}

void ForwardMouseMove(const char* entryLabel, const char* lookupLabel, REALcontrolInstance instance,
                      const EventEntry& event, std::int32_t x, std::int32_t y) noexcept {
  Debug(Trace, entryLabel);
  if (!instance) return;
  auto handler = HandlerFor<MouseMoveHandler>(instance, event, lookupLabel);
  if (!handler) return;
  const Rect16 bounds = BoundsOf(instance);
  handler(instance, Relative(x, bounds.left), Relative(y, bounds.top));
}

}  // namespace

bool ForwardMouseDown(REALcontrolInstance instance, const EventEntry& event, std::int32_t x,
                      std::int32_t y, std::int32_t modifiers) noexcept {
  Debug(Trace, "clickFunction");
  if (!instance) return false;
  auto handler = HandlerFor<MouseDownHandler>(instance, event, "Event MouseDown");
  if (!handler) return false;
  const Rect16 bounds = BoundsOf(instance);
  return IsTrue(handler(instance, Relative(x, bounds.left), Relative(y, bounds.top), modifiers));
}

void ForwardMouseDrag(REALcontrolInstance instance, const EventEntry& event, std::int32_t x,
                      std::int32_t y) noexcept {
  ForwardMouseMove("mouseDragFunction", "Event MouseDrag", instance, event, x, y);
}

void ForwardMouseUp(REALcontrolInstance instance, const EventEntry& event, std::int32_t x,
                    std::int32_t y) noexcept {
  ForwardMouseMove("mouseUpFunction", "Event MouseUp", instance, event, x, y);
}

void ForwardEnableMenuItems(REALcontrolInstance instance, const EventEntry& event) noexcept {
  Debug(Trace, "enableMenuItemsFunction");
  if (!instance) return;
  auto handler = HandlerFor<EnableMenuItemsHandler>(instance, event, "Event EnableMenuItems");
  if (!handler) return;
  Debug(Trace, "Call EnableMenuItems event");
  handler(instance);
}

bool ForwardMenuAction(REALcontrolInstance instance, const EventEntry& event,
                       REALobject item) noexcept {
  Debug(Trace, "menuItemActionFunction");
  if (!instance) return false;
  auto handler = HandlerFor<MenuActionHandler>(instance, event, "Event MenuAction");
  if (!handler) return false;
  Debug(Trace, "Call MenuAction event");
  return IsTrue(handler(instance, item));
}

void ForwardScaleFactorChanged(REALcontrolInstance instance, const EventEntry& event,
                               double factor) noexcept {
  Debug(Trace, "scaleFactorChangedFunction");
  if (!instance) return;
  auto handler = HandlerFor<ScaleFactorHandler>(instance, event, "Event ScaleFactorChanged");
  if (!handler) return;
  handler(instance, factor);
}

// Atomic word by word (relaxed), since a host may create controls of one
// family on several threads at once: each copy moves a value the host wrote,
// and two initializers that copy at once write the same value. (The
// compiler's atomic builtins: not every edition's C++ runtime has
// std::atomic_ref.)
void PairForSystemUse(ControlDefinition& classic, ControlDefinition& desktop,
                      const char* classicLabel, const char* desktopLabel) noexcept {
  const auto load = [](const HostWord& word) { return __atomic_load_n(&word, __ATOMIC_RELAXED); };
  const auto store = [](HostWord& word, HostWord value) {
    __atomic_store_n(&word, value, __ATOMIC_RELAXED);
  };
  const HostWord classicValue = load(classic.forSystemUse);
  if (classicValue == 0) {
    const HostWord copied = load(desktop.forSystemUse);
    store(classic.forSystemUse, copied);
    Debug(TraceInt64, classicLabel, static_cast<std::int64_t>(copied));
  } else if (load(desktop.forSystemUse) == 0) {
    store(desktop.forSystemUse, classicValue);
    Debug(TraceInt64, desktopLabel, static_cast<std::int64_t>(classicValue));
  }
}

}  // namespace nstext
