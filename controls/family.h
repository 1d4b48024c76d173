// What the four control families share: their flags, the two event lists,
// the six event forwarders bound to a family's own event array, and the
// pairing of the classic and desktop forSystemUse.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "controls/placeholder.h"
#include "core/host.h"
#include "core/log.h"
#include "interface/members.h"
#include "interface/records.h"

namespace nstext {

inline constexpr std::uint32_t kClassicControlFlags = 0x41;
inline constexpr std::uint32_t kDesktopControlFlags = kClassicControlFlags | kControlDesktopVariant;

// Flags words of the controls' properties.
inline constexpr std::uint32_t kViewPropertyFlags = 0x202;
inline constexpr std::uint32_t kControlPropertyFlags = 0x200;

// Instance data of the three field controls: the View property's field and
// the size the host reserves.
inline constexpr std::int32_t kFieldViewOffset = 8;
inline constexpr HostWord kFieldDataSize = 16;

// The IDE's Library finds a control's icon by these numbers.
inline constexpr std::uint32_t kPaletteTextField = 40009;  // also the secure text field
inline constexpr std::uint32_t kPaletteTextView = 40010;
inline constexpr std::uint32_t kPaletteSearchField = 40011;

// What tells one control family from another. Its classic and desktop
// records share everything but the name and the flags word; both name the
// family's one property array, event array and behaviour table.
struct ControlFamily {
  const char* name;  // the classic record's, also the placeholder caption
  const char* desktopName;
  HostWord dataSize;
  std::uint32_t paletteIcon;
  std::uint32_t defaultWidth;
  std::uint32_t defaultHeight;
  PropertyEntry* properties;
  HostWord propertyCount;
  EventEntry* events;
  HostWord eventCount;
  ControlBehaviour* behaviour;
};

constexpr ControlDefinition ClassicRecord(const ControlFamily& family) {
  return {
      // clang-format off
      .version         = kCurrentRecordVersion,
      .name            = family.name,
      .dataSize        = family.dataSize,
      .flags           = kClassicControlFlags,
      .paletteIcon     = family.paletteIcon,
      .paletteIconDown = family.paletteIcon,
      .defaultWidth    = family.defaultWidth,
      .defaultHeight   = family.defaultHeight,
      .properties      = family.properties,
      .propertyCount   = family.propertyCount,
      .events          = family.events,
      .eventCount      = family.eventCount,
      .behaviour       = family.behaviour,
      // clang-format on
  };
}

constexpr ControlDefinition DesktopRecord(const ControlFamily& family) {
  ControlDefinition record = ClassicRecord(family);
  record.name = family.desktopName;
  record.flags = kDesktopControlFlags;
  return record;
}

// The events every family declares first: five placeholders the host fills
// for the IDE, then the view's focus and frame events.
inline constexpr std::array<EventEntry, 9> kLeadingEvents = {{
    {.declaration = "_dummy1"},
    {.declaration = "_dummy2"},
    {.declaration = "_dummy3"},
    {.declaration = "_dummy4"},
    {.declaration = "_dummy5"},
    {.declaration = "GotFocus"},
    {.declaration = "LostFocus"},
    {.declaration = "FrameChanged"},
    {.declaration = "BoundsChanged"},
}};

// The events every family declares last, which its forwarders serve, in the
// order of ForwardedEvent.
inline constexpr std::array<EventEntry, 6> kClosingEvents = {{
    {.declaration = "EnableMenuItems"},
    {.declaration = "MenuAction(HitItem as MenuItem) As Boolean"},
    {.declaration = "ScaleFactorChanged(NewFactor as double)"},
    {.declaration = "MouseDown(x as Integer, y as Integer, Modifiers as Integer) As Boolean"},
    {.declaration = "MouseDrag(x as Integer, y as Integer)"},
    {.declaration = "MouseUp(x As Integer, y As Integer)"},
}};

// A family's event list: the leading events, its own, the closing events.
template <std::size_t N>
constexpr std::array<EventEntry, kLeadingEvents.size() + N + kClosingEvents.size()> EventList(
    const std::array<EventEntry, N>& own) {
  std::array<EventEntry, kLeadingEvents.size() + N + kClosingEvents.size()> list{};
  std::size_t i = 0;
  for (const EventEntry& e : kLeadingEvents) list[i++] = e;
  for (const EventEntry& e : own) list[i++] = e;
  for (const EventEntry& e : kClosingEvents) list[i++] = e;
  return list;
}

// Event list A: the text field, secure text field and search field. Each
// family keeps its own copy, since the host fills the entries' hostSlot.
inline constexpr auto kEventListA = EventList<6>({{
    {.declaration = "Action"},
    {.declaration = "textShouldBeginEditing(fieldEditor as NSTextQZV) as boolean"},
    {.declaration = "textShouldEndEditing(fieldEditor as NSTextQZV) as boolean"},
    {.declaration =
         "TextDidBeginEditing(fieldEditor as NSTextQZV, notification as NSNotificationQZV)"},
    {.declaration =
         "TextDidEndEditing(fieldEditor as NSTextQZV, notification as NSNotificationQZV)"},
    {.declaration = "TextDidChange(fieldEditor as NSTextQZV, notification as NSNotificationQZV)"},
}});
using EventListA = std::remove_const_t<decltype(kEventListA)>;
static_assert(std::tuple_size_v<EventListA> == 21);

// Event list B: the text view.
inline constexpr auto kEventListB = EventList<7>({{
    {.declaration = "textViewDidChangeSelection"},
    {.declaration = "shouldChangeTextInRange(affectedCharRange as NSRangeQZV, replacementString as "
                    "string) as boolean"},
    {.declaration = "textDidBeginEditing"},
    {.declaration = "textDidChange"},
    {.declaration = "textDidEndEditing"},
    {.declaration = "textShouldBeginEditing as boolean"},
    {.declaration = "textShouldEndEditing as boolean"},
}});
using EventListB = std::remove_const_t<decltype(kEventListB)>;
static_assert(std::tuple_size_v<EventListB> == 22);

// The forwarded events close both lists, in this order.
enum ForwardedEvent : std::size_t {
  kEnableMenuItems,
  kMenuAction,
  kScaleFactorChanged,
  kMouseDown,
  kMouseDrag,
  kMouseUp,
  kForwardedEvents
};

namespace detail {
constexpr bool StartsWith(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (*text != *prefix) return false;
  return true;
}
template <class List>
constexpr bool EndsWithForwardedEvents(const List& list) {
  const std::size_t first = list.size() - kForwardedEvents;
  return StartsWith(list[first + kEnableMenuItems].declaration, "EnableMenuItems") &&
         StartsWith(list[first + kMenuAction].declaration, "MenuAction(") &&
         StartsWith(list[first + kScaleFactorChanged].declaration, "ScaleFactorChanged(") &&
         StartsWith(list[first + kMouseDown].declaration, "MouseDown(") &&
         StartsWith(list[first + kMouseDrag].declaration, "MouseDrag(") &&
         StartsWith(list[first + kMouseUp].declaration, "MouseUp(");
}
}  // namespace detail
static_assert(detail::EndsWithForwardedEvents(kEventListA));
static_assert(detail::EndsWithForwardedEvents(kEventListB));

// The forwarder bodies, given the family's entry of the event. Each traces
// its entry, returns its neutral result for a null instance or when the user
// wrote no handler, and otherwise calls the handler with the instance first.
// The mouse forwarders pass x and y relative to the control's top-left
// corner and ask for the bounds only once a handler exists.
bool ForwardMouseDown(REALcontrolInstance instance, const EventEntry& event, std::int32_t x,
                      std::int32_t y, std::int32_t modifiers) noexcept;
void ForwardMouseDrag(REALcontrolInstance instance, const EventEntry& event, std::int32_t x,
                      std::int32_t y) noexcept;
void ForwardMouseUp(REALcontrolInstance instance, const EventEntry& event, std::int32_t x,
                    std::int32_t y) noexcept;
void ForwardEnableMenuItems(REALcontrolInstance instance, const EventEntry& event) noexcept;
bool ForwardMenuAction(REALcontrolInstance instance, const EventEntry& event,
                       REALobject item) noexcept;
void ForwardScaleFactorChanged(REALcontrolInstance instance, const EventEntry& event,
                               double factor) noexcept;

// A family's own six forwarders, bound to the closing entries of its event
// array (a static EventListA or EventListB).
template <auto& Events>
struct Forwarders {
  static constexpr std::size_t kFirst = std::size(Events) - kForwardedEvents;

  static bool Click(REALcontrolInstance instance, std::int32_t x, std::int32_t y,
                    std::int32_t modifiers) noexcept {
    return ForwardMouseDown(instance, Events[kFirst + kMouseDown], x, y, modifiers);
  }
  static void MouseDrag(REALcontrolInstance instance, std::int32_t x, std::int32_t y) noexcept {
    ForwardMouseDrag(instance, Events[kFirst + kMouseDrag], x, y);
  }
  static void MouseUp(REALcontrolInstance instance, std::int32_t x, std::int32_t y) noexcept {
    ForwardMouseUp(instance, Events[kFirst + kMouseUp], x, y);
  }
  static void EnableMenuItems(REALcontrolInstance instance) noexcept {
    ForwardEnableMenuItems(instance, Events[kFirst + kEnableMenuItems]);
  }
  static bool MenuItemAction(REALcontrolInstance instance, REALobject item) noexcept {
    return ForwardMenuAction(instance, Events[kFirst + kMenuAction], item);
  }
  static void ScaleFactorChanged(REALcontrolInstance instance, double factor) noexcept {
    ForwardScaleFactorChanged(instance, Events[kFirst + kScaleFactorChanged], factor);
  }
};

// The trace labels of a family's initializer and finalizer.
struct LifecycleLabels {
  const char* initializer;
  const char* finalizer;
  const char* classicPairing;  // the forSystemUse copies
  const char* desktopPairing;
};

// Keeps the host-assigned forSystemUse of a family's two records in step:
// while the classic value is 0 it takes the desktop value, else a desktop 0
// takes the classic value; each copy is traced with its label. Never gives
// either record any other value.
void PairForSystemUse(ControlDefinition& classic, ControlDefinition& desktop,
                      const char* classicLabel, const char* desktopLabel) noexcept;

// A family's initializer, which marks a new instance in the trace and pairs
// the records' forSystemUse, and its finalizer, which marks the end of an
// instance (nothing is held to release). With kTraceInstance each traces the
// instance and closes with "done".
template <const LifecycleLabels& Labels, ControlDefinition& Classic, ControlDefinition& Desktop,
          bool kTraceInstance>
struct Lifecycle {
  static void Initializer(REALcontrolInstance instance) noexcept {
    Open(Labels.initializer, instance);
    PairForSystemUse(Classic, Desktop, Labels.classicPairing, Labels.desktopPairing);
    Close(Labels.initializer);
  }
  static void Finalizer(REALcontrolInstance instance) noexcept {
    Open(Labels.finalizer, instance);
    Close(Labels.finalizer);
  }

 private:
  static void Open(const char* label, REALcontrolInstance instance) noexcept {
    if (!Debugging()) return;
    if (kTraceInstance)
      TracePointer(label, instance);
    else
      Trace(label);
  }
  static void Close(const char* label) noexcept {
    if (kTraceInstance && Debugging()) TraceWith(label, "done");
  }
};

// No native view on these systems: the handle is always 0.
inline HostInteger NoHandle(REALcontrolInstance) noexcept { return 0; }

// A family's behaviour table: its life cycle, its six forwarders and its
// handle getter. The drawing slots stay empty until InstallPlaceholderDrawing.
template <class Life, class Forward>
constexpr ControlBehaviour BehaviourTable(ControlHandleFunction handleGetter) {
  return {
      // clang-format off
      .initializer                = Life::Initializer,
      .finalizer                  = Life::Finalizer,
      .clickFunction              = Forward::Click,
      .mouseDragFunction          = Forward::MouseDrag,
      .mouseUpFunction            = Forward::MouseUp,
      .handleGetter               = handleGetter,
      .enableMenuItemsFunction    = Forward::EnableMenuItems,
      .menuItemActionFunction     = Forward::MenuItemAction,
      // clang-format on
      .scaleFactorChangedFunction = Forward::ScaleFactorChanged,
  };
}

// The IDE placeholder callbacks of a family with caption `Caption`, and
// their installation into the family's behaviour table. Both callbacks check
// again at every call that they run in the IDE. Only the search field traces
// its offscreen call.
template <const char* Caption, bool kTraceOffscreen>
struct PlaceholderDrawing {
  static void Redraw(REALcontrolInstance instance, REALobject graphics) noexcept {
    Debug(Trace, "redrawFunction");
    if (REALinRuntime()) return;
    DrawControlPlaceholder(instance, Caption, graphics, false);
  }

  static void DrawOffscreen(REALcontrolInstance instance, REALobject graphics) noexcept {
    if (kTraceOffscreen && Debugging()) Trace("drawOffscreenFunction");
    if (REALinRuntime()) return;
    DrawControlPlaceholder(instance, Caption, graphics, true);
  }

  // In the IDE only: slots 2 and 12, serving the classic and desktop records
  // at once. In a built application both slots stay null.
  static void Install(ControlBehaviour& behaviour) {
    if (REALinRuntime()) return;
    behaviour.redrawFunction = Redraw;
    behaviour.drawOffscreenFunction = DrawOffscreen;
  }
};

}  // namespace nstext
