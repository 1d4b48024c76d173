/*
 * Simulates the host's controls: it answers the entry points a plugin calls about control
 * instances and graphics objects, and drives the plugin's behaviour callbacks from a test. The
 * entry points are plain functions that reach their data through Host::current(), journal the call
 * and report misuse as an error on Values instead of throwing. The plugin knows an instance by the
 * address of its memory, which Controls maps back to a Control::State. A control must be
 * registered before it can be allocated. Drawing calls end up as strokes stored per graphics
 * object, from which lines and texts are filtered.
 */
#include "hostsim/controls.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "hostsim/classes.h"

namespace hostsim {

using nstext::Callback;
using nstext::ControlBehaviour;

// The host's side of an instance. What the plugin receives as the
// instance is the start of `memory`, never this state: the host's header
// bytes, then the instance data where the host lays it out (the
// forSystemUse it writes at registration).
struct Control::State {
  ControlDefinition* record = nullptr;
  bool mobile = false;
  Rect16 bounds{};
  // The address of the first word is the handle given to the plugin, so the vector must not be
  // resized once allocate has filled it.
  std::vector<std::uint64_t> memory;  // 8-byte aligned, zero-filled
  // Kept per instance, so a later change of the record's forSystemUse does not move the data.
  nstext::HostWord offset = 0;
  std::size_t dataSize = 0;
  std::map<std::string, void*> handlers;
  // Set after the finalizer has run; from then on Controls::instance answers null for this handle
  // and entry points report it as unknown.
  bool finalized = false;
  bool visible = true, enabled = true, focused = false;
  // Counts whole and partial invalidations alike; no redraw follows from them here.
  int invalidations = 0;
};

namespace {

// Filling, searching and the key check share this limit, so an array too long to be filled is not
// searched either.
constexpr std::uint64_t kMostEventsFilled = 1000;    // a longer array is not trusted
constexpr nstext::HostWord kSlotRecordMarker = 0x9;  // first word of a version-9 slot record

// Both resolve the host at each call, so Host::current() must be the host under test whenever an
// entry point or slotOf runs.
Controls& C() { return Host::current().controls(); }
Values& V() { return Host::current().values(); }

std::string describe(const void* p) { return hex(reinterpret_cast<std::uintptr_t>(p)); }

// Journal form of a double: always with a decimal point, so that the two
// forms of an entry point read differently.
std::string real(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  std::string text = buffer;
  // %g writes 3.0 as "3", which becomes "3.0" here. Text with an exponent, such as "1e+06", stays
  // as it is, and so do "inf" and "nan", which both hold an "n".
  if (text.find_first_of(".en") == std::string::npos) text += ".0";
  return text;
}

bool sameText(const char* a, const std::string& b) { return a && b == a; }

// A live graphics object, or null (with an error naming the entry point).
ObjectValue* graphicsObject(const char* entry, REALobject o) {
  // Two conditions have to hold: the object is alive and its class name is exactly "Graphics".
  // Callers just return on null, as the error has been added here.
  ObjectValue* object = V().liveObject(o);
  if (!object || object->className != "Graphics") {
    V().addError(std::string(entry) + " on something that is not a live graphics object " +
                 describe(o));
    return nullptr;
  }
  return object;
}

// --- entry points ---------------------------------------------------------

// Writes the instance's bounds; an unknown instance leaves the rectangle alone.
void EntryGetControlBounds(REALcontrolInstance instance, Rect16* bounds) {
  // Journalled before the checks, so a misused call shows up in the journal too.
  Host::current().record(entry::GetControlBounds::kName, [&] { return describe(instance); });
  Control::State* state = C().instance(instance);
  if (!state) {
    V().addError(std::string(entry::GetControlBounds::kName) + " of an unknown instance " +
                 describe(instance));
    return;
  }
  if (!bounds) {
    V().addError(std::string(entry::GetControlBounds::kName) + " without a rectangle");
    return;
  }
  *bounds = state->bounds;
}

// The instance's handler of the event the key names, or null. A key the host
// never gave, or one of an event the instance's control did not register, is
// misuse.
void* EntryGetEventInstance(REALcontrolInstance instance, nstext::HostWord key) {
  Host::current().record(entry::GetEventInstance::kName,
                         [&] { return describe(instance) + ", " + hex(key); });
  // Controls are asked first, then the classes, because both kinds of instance come through this
  // one entry point. Past the check below, exactly one of `state` and `klass` is set.
  Control::State* state = C().instance(instance);
  const ClassDefinition* klass = state ? nullptr : Host::current().classes().classOf(instance);
  if (!state && !klass) {
    V().addError(std::string(entry::GetEventInstance::kName) + " of an unknown instance " +
                 describe(instance));
    return nullptr;
  }
  const EventEntry* entry = C().entryForKey(key);
  if (!entry) {
    V().addError(std::string(entry::GetEventInstance::kName) + " with an unknown event key " +
                 hex(key));
    return nullptr;
  }
  // Whether the entry lies in the event list of the instance's control, or
  // of its class or a superclass, compared as addresses: a null list, or a
  // count the host never filled, has none.
  const auto inList = [&](const EventEntry* list, nstext::HostWord count) {
    // The entry may belong to another array, and pointers into different arrays have no dependable
    // order, hence the integers. With a count of 3, the entry at index 2 gives 2 and is in the
    // list; an address just past the end gives 3 and is not.
    const auto first = reinterpret_cast<std::uintptr_t>(list);
    const auto at = reinterpret_cast<std::uintptr_t>(entry);
    return first && count <= kMostEventsFilled && at >= first &&
           (at - first) / sizeof(EventEntry) < count;
  };
  bool own = false;
  const char* owner = nullptr;
  if (state) {
    // A control's list stands alone, whereas for a class the lists of its superclasses count as
    // well.
    own = state->record && inList(state->record->events, state->record->eventCount);
    owner = state->record ? state->record->name : nullptr;
  } else {
    owner = klass->name;
    for (const ClassDefinition* c = klass; c && !own; c = Host::current().classes().superclass(*c))
      own = inList(c->events, c->eventCount);
  }
  if (!own) {
    V().addError(std::string(entry::GetEventInstance::kName) + " with the key of an event that " +
                 quoted(owner) + " did not register: " + quoted(entry->declaration));
    return nullptr;
  }
  // Asked after the misuse checks, so a null forced here does not hide a wrong key.
  if (V().entryFails(entry::GetEventInstance::kName)) return nullptr;
  // Handlers are stored by declaration text, not by key, so the entry is turned back into its
  // text. A null declaration is looked up as the empty text.
  const std::string declaration = entry->declaration ? entry->declaration : "";
  if (!state) return Host::current().classes().handler(instance, declaration);
  auto it = state->handlers.find(declaration);
  return it == state->handlers.end() ? nullptr : it->second;
}

// The instance's state, or null with the misuse named.
Control::State* controlArgument(const char* entry, REALcontrolInstance instance) {
  Control::State* state = C().instance(instance);
  if (!state) V().addError(std::string(entry) + " of an unknown instance " + describe(instance));
  return state;
}

nstext::HostBoolean EntryGetVisible(REALcontrolInstance instance) {
  Host::current().record(entry::GetControlVisible::kName, [&] { return describe(instance); });
  Control::State* s = controlArgument(entry::GetControlVisible::kName, instance);
  // An unknown instance has been reported by now and is answered as not visible.
  return BooleanAnswer(Host::current().options(), s && s->visible);
}
void EntrySetVisible(REALcontrolInstance instance, nstext::HostByteBoolean visible) {
  Host::current().record(entry::SetControlVisible::kName,
                         [&] { return describe(instance) + ", " + std::to_string(visible); });
  if (Control::State* s = controlArgument(entry::SetControlVisible::kName, instance))
    s->visible = visible != 0;
}
nstext::HostBoolean EntryGetEnabled(REALcontrolInstance instance) {
  Host::current().record(entry::REALGetControlEnabled::kName, [&] { return describe(instance); });
  Control::State* s = controlArgument(entry::REALGetControlEnabled::kName, instance);
  return BooleanAnswer(Host::current().options(), s && s->enabled);
}
void EntrySetEnabled(REALcontrolInstance instance, nstext::HostInteger unused,
                     nstext::HostByteBoolean enabled) {
  // The middle argument has no effect on the state; it is journalled so that a test can see what
  // was passed.
  Host::current().record(entry::controlEnabledSetter::kName, [&] {
    return describe(instance) + ", " + std::to_string(unused) + ", " + std::to_string(enabled);
  });
  if (Control::State* s = controlArgument(entry::controlEnabledSetter::kName, instance))
    s->enabled = enabled != 0;
}
nstext::HostBoolean EntryGetFocus(REALcontrolInstance instance) {
  Host::current().record(entry::REALGetControlFocus::kName, [&] { return describe(instance); });
  Control::State* s = controlArgument(entry::REALGetControlFocus::kName, instance);
  return BooleanAnswer(Host::current().options(), s && s->focused);
}
void EntrySetFocus(REALcontrolInstance instance, nstext::HostByteBoolean focus) {
  Host::current().record(entry::REALSetControlFocus::kName,
                         [&] { return describe(instance) + ", " + std::to_string(focus); });
  // Changes this instance alone: giving focus to one control does not take it from another.
  if (Control::State* s = controlArgument(entry::REALSetControlFocus::kName, instance))
    s->focused = focus != 0;
}
// Position by `which`: 0 left, 1 top, 2 width, 3 height, from the bounds.
nstext::HostInteger EntryGetPosition(REALcontrolInstance instance, nstext::HostInteger which) {
  Host::current().record(entry::ctlPosGetter::kName,
                         [&] { return describe(instance) + ", " + std::to_string(which); });
  Control::State* s = controlArgument(entry::ctlPosGetter::kName, instance);
  if (!s) return 0;
  // Width and height are derived rather than stored: left 10 and right 110 give a width of 100.
  const Rect16& b = s->bounds;
  switch (which) {
    case 0: return b.left;
    case 1: return b.top;
    case 2: return b.right - b.left;
    case 3: return b.bottom - b.top;
  }
  V().addError(std::string(entry::ctlPosGetter::kName) + " of " + describe(instance) +
               " with the position " + std::to_string(which));
  return 0;
}
void EntrySetPosition(REALcontrolInstance instance, nstext::HostInteger which,
                      nstext::HostInteger value) {
  Host::current().record(entry::ctlPosSetter::kName, [&] {
    return describe(instance) + ", " + std::to_string(which) + ", " + std::to_string(value);
  });
  Control::State* s = controlArgument(entry::ctlPosSetter::kName, instance);
  if (!s) return;
  Rect16& b = s->bounds;
  // The bounds are 16-bit, so the value is cut to its low 16 bits first: 65546 becomes 10.
  const auto v = static_cast<std::int16_t>(value);
  switch (which) {
    // Moving the left or top edge keeps the size, so the opposite edge is set first, while the old
    // position is still there. With left 10 and right 110, moving to 30 gives right 130, then left
    // 30. Setting width or height moves the far edge alone.
    case 0: b.right = static_cast<std::int16_t>(b.right - b.left + v), b.left = v; return;
    case 1: b.bottom = static_cast<std::int16_t>(b.bottom - b.top + v), b.top = v; return;
    case 2: b.right = static_cast<std::int16_t>(b.left + v); return;
    case 3: b.bottom = static_cast<std::int16_t>(b.top + v); return;
  }
  V().addError(std::string(entry::ctlPosSetter::kName) + " of " + describe(instance) +
               " with the position " + std::to_string(which));
}
void EntryInvalidate(REALcontrolInstance instance) {
  Host::current().record(entry::REALInvalidateControl::kName, [&] { return describe(instance); });
  if (Control::State* s = controlArgument(entry::REALInvalidateControl::kName, instance))
    ++s->invalidations;
}
// The rectangle goes into the journal but is neither clipped nor stored; the count rises by one as
// for a whole invalidation.
void EntryInvalidateRect(REALcontrolInstance instance, int left, int top, int right, int bottom) {
  Host::current().record(entry::REALInvalidateControlRect::kName, [&] {
    return describe(instance) + ", " + std::to_string(left) + ", " + std::to_string(top) + ", " +
           std::to_string(right) + ", " + std::to_string(bottom);
  });
  if (Control::State* s = controlArgument(entry::REALInvalidateControlRect::kName, instance))
    ++s->invalidations;
}
// A control the test makes stands in no window or container: no parent.
REALcontrolInstance EntryGetParent(REALcontrolInstance instance) {
  Host::current().record(entry::REALGetControlParent::kName, [&] { return describe(instance); });
  // Called for its error report on an unknown instance; the answer is null either way.
  controlArgument(entry::REALGetControlParent::kName, instance);
  return nullptr;
}
// The instance's name in its window: the control's, numbered.
REALstring EntryGetName(REALcontrolInstance instance) {
  Host::current().record(entry::REALGetControlName::kName, [&] { return describe(instance); });
  Control::State* s = controlArgument(entry::REALGetControlName::kName, instance);
  if (!s || !s->record || !s->record->name) return nullptr;
  // The number is fixed, so two instances of a control "Dial" are both named "Dial1".
  return V().newString(std::string(s->record->name) + "1", nstext::kEncodingUTF8, true);
}

// The pen a stroke is drawn with, from the object's properties.
Pen penOf(const ObjectValue& object) {
  Pen pen;
  // Several property names can feed one trait of the pen, and the one set last wins. If PenWidth
  // was set at order 3 and PenSize at 5, the width comes from PenSize.
  auto latest = [&](std::initializer_list<const char*> names) -> const PropertyValue* {
    const PropertyValue* found = nullptr;
    std::uint64_t when = 0;
    for (const char* name : names) {
      auto it = object.properties.find(name);
      if (it == object.properties.end()) continue;
      auto order = object.setOrder.find(name);
      std::uint64_t at = order == object.setOrder.end() ? 0 : order->second;
      // A property without a recorded order counts as 0. On a tie the name later in the list wins,
      // because of >=.
      if (!found || at >= when) found = &it->second, when = at;
    }
    return found;
  };
  // Accepts either number type; a missing property, or one of another type, leaves the pen's
  // default in place.
  auto number = [](const PropertyValue* v, double& out) {
    if (!v) return;
    if (auto d = std::get_if<double>(v)) out = *d;
    if (auto i = std::get_if<std::int64_t>(v)) out = static_cast<double>(*i);
  };
  auto flag = [](const PropertyValue* v, bool& out) {
    if (auto b = v ? std::get_if<bool>(v) : nullptr) out = *b;
  };
  if (const PropertyValue* v = latest({"ForeColor", "DrawingColor"})) {
    // The mask keeps the low 24 bits, whether the value came as a Colour or as an integer.
    if (auto c = std::get_if<Colour>(v)) pen.colour = c->value & 0xFFFFFF;
    if (auto i = std::get_if<std::int64_t>(v))
      pen.colour = static_cast<std::uint32_t>(*i) & 0xFFFFFF;
  }
  // PenSize serves both width and height, yet the two are settled separately, so a later PenWidth
  // overrides it for the width alone.
  number(latest({"PenWidth", "PenSize"}), pen.width);
  number(latest({"PenHeight", "PenSize"}), pen.height);
  number(latest({"Transparency"}), pen.transparency);
  number(latest({"TextSize", "FontSize"}), pen.size);
  if (const PropertyValue* v = latest({"TextFont", "FontName"}))
    if (auto text = std::get_if<std::string>(v)) pen.font = *text;
  flag(latest({"Bold"}), pen.bold);
  flag(latest({"Italic"}), pen.italic);
  flag(latest({"Underline"}), pen.underline);
  return pen;
}

// Records a stroke on a live graphics object, with the object's state.
void addStroke(const char* form, REALobject g, Stroke stroke) {
  ObjectValue* object = graphicsObject(form, g);
  if (!object) return;
  // Properties and pen are copied into the stroke, so a property changed later does not alter what
  // was drawn before.
  stroke.properties = object->properties;
  stroke.pen = penOf(*object);
  C().addStroke(g, std::move(stroke));
}

// Records a line drawn on a live graphics object.
void addLine(const char* form, REALobject g, double x1, double y1, double x2, double y2,
             bool doubles) {
  Stroke stroke;
  stroke.kind = Stroke::kLine;
  // The coordinates are stored as double either way, so this flag is what tells a test which form
  // of the method was called.
  stroke.doubles = doubles;
  stroke.x1 = x1;
  stroke.y1 = y1;
  stroke.x2 = x2;
  stroke.y2 = y2;
  addStroke(form, g, std::move(stroke));
}

// The graphics object's two line methods, as REALLoadObjectMethod hands them out.
void MethodDrawLineDouble(REALobject g, double x1, double y1, double x2, double y2) {
  // The parameter list has to stay exactly as declared: the plugin receives this function as an
  // untyped pointer and calls it by the declaration's types.
  Host::current().record("DrawLine", [&] {
    return describe(g) + ", " + real(x1) + ", " + real(y1) + ", " + real(x2) + ", " + real(y2);
  });
  addLine("DrawLine", g, x1, y1, x2, y2, true);
}

void MethodDrawLineInteger(REALobject g, nstext::HostInteger x1, nstext::HostInteger y1,
                           nstext::HostInteger x2, nstext::HostInteger y2) {
  Host::current().record("DrawLine", [&] {
    return describe(g) + ", " + std::to_string(x1) + ", " + std::to_string(y1) + ", " +
           std::to_string(x2) + ", " + std::to_string(y2);
  });
  // Converted to double for storage; the journal entry above keeps the integers without a decimal
  // point.
  addLine("DrawLine", g, static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
          static_cast<double>(y2), false);
}

// Formats a coordinate by the type it came in, so 5 reads "5" from the integer form and "5.0" from
// the double form.
template <class T>
std::string shown(T value) {
  if constexpr (std::is_same_v<T, double>)
    return real(value);
  else
    return std::to_string(value);
}

// The rectangle and oval methods; T is nstext::HostInteger (Integer) or double.
struct ShapeMethod {
  const char* name;
  Stroke::Kind kind;
};
// A shape's position in this table is the template argument of the methods below. The two round
// shapes must stay last, since entries from kFirstRoundShape on are registered with arc
// parameters.
constexpr ShapeMethod kShapes[] = {
    // clang-format off
    {"DrawRect", Stroke::kRect},           {"FillRect", Stroke::kFillRect},
    {"DrawOval", Stroke::kOval},           {"FillOval", Stroke::kFillOval},
    {"ClearRect", Stroke::kClearRect},     {"DrawRoundRect", Stroke::kRoundRect},
    // clang-format on
    {"FillRoundRect", Stroke::kFillRoundRect}};
// Index of DrawRoundRect in kShapes; it has to change when a shape is inserted before that one.
constexpr int kFirstRoundShape = 5;

// A shape's stroke within the box at x, y of width by height.
template <int I, class T>
Stroke BoxStroke(T x, T y, T width, T height) {
  // Leaves the stroke's second point untouched; a box is given by its corner and its size.
  Stroke stroke;
  stroke.kind = kShapes[I].kind;
  stroke.doubles = std::is_same_v<T, double>;
  stroke.x1 = static_cast<double>(x);
  stroke.y1 = static_cast<double>(y);
  stroke.width = static_cast<double>(width);
  stroke.height = static_cast<double>(height);
  return stroke;
}

// The shape is a template argument because a plain function pointer carries no data with it: a
// pair of index and number type becomes a function of its own.
template <int I, class T>
void MethodShape(REALobject g, T x, T y, T width, T height) {
  Host::current().record(kShapes[I].name, [&] {
    return describe(g) + ", " + shown(x) + ", " + shown(y) + ", " + shown(width) + ", " +
           shown(height);
  });
  addStroke(kShapes[I].name, g, BoxStroke<I>(x, y, width, height));
}

template <int I, class T>
void MethodRoundShape(REALobject g, T x, T y, T width, T height, T arcWidth, T arcHeight) {
  Host::current().record(kShapes[I].name, [&] {
    return describe(g) + ", " + shown(x) + ", " + shown(y) + ", " + shown(width) + ", " +
           shown(height) + ", " + shown(arcWidth) + ", " + shown(arcHeight);
  });
  // The arc sizes are added to the plain box before addStroke stores it together with the object's
  // state.
  Stroke stroke = BoxStroke<I>(x, y, width, height);
  stroke.arcWidth = static_cast<double>(arcWidth);
  stroke.arcHeight = static_cast<double>(arcHeight);
  addStroke(kShapes[I].name, g, std::move(stroke));
}

// DrawString as a method of the graphics object.
template <class T>
void drawStringMethod(REALobject g, REALstring s, T x, T y, T wrap, const std::string& rest) {
  // The string is resolved before the journal entry, which shows its text, or nil for a dead one.
  const StringValue* text = V().string(s);
  Host::current().record("DrawString", [&] {
    return describe(g) + ", " + (text ? quoted(text->bytes.c_str()) : std::string("nil")) + ", " +
           shown(x) + ", " + shown(y) + rest;
  });
  // A bad string ends the call here, so a bad graphics object is not reported as well.
  if (!text) {
    V().addError("DrawString with a nil or dead string " + describe(s));
    return;
  }
  Stroke stroke;
  stroke.kind = Stroke::kText;
  stroke.doubles = std::is_same_v<T, double>;
  stroke.x1 = static_cast<double>(x);
  stroke.y1 = static_cast<double>(y);
  stroke.width = static_cast<double>(wrap);
  // Copies the bytes, so the stroke keeps its text after the string is released.
  stroke.text = text->bytes;
  addStroke("DrawString", g, std::move(stroke));
}

// The three variants differ in how many arguments the plugin passes. `rest` carries the journal
// text of the extra ones, so the entry shows just what was given; without a wrap width the stroke
// gets 0.
template <class T>
void MethodDrawString3(REALobject g, REALstring s, T x, T y) {
  drawStringMethod<T>(g, s, x, y, T{}, "");
}
template <class T>
void MethodDrawString4(REALobject g, REALstring s, T x, T y, T wrap) {
  drawStringMethod<T>(g, s, x, y, wrap, ", " + shown(wrap));
}
template <class T>
void MethodDrawString5(REALobject g, REALstring s, T x, T y, T wrap, bool condense) {
  // `condense` appears in the journal but does not reach the stroke.
  drawStringMethod<T>(g, s, x, y, wrap, ", " + shown(wrap) + (condense ? ", true" : ", false"));
}

// Every method of the graphics object, by signature.
const std::map<std::string, void*>& graphicsMethods() {
  // Built on the first call and kept until the program ends; later calls return the same map.
  static const std::map<std::string, void*> methods = [] {
    std::map<std::string, void*> m;
    auto fn = [](auto f) { return reinterpret_cast<void*>(f); };
    m[MethodSignature(kDrawLineDouble)] = fn(&MethodDrawLineDouble);
    m[MethodSignature(kDrawLineInteger)] = fn(&MethodDrawLineInteger);
    // The index has to be a compile-time constant to pick a template instance, which a loop
    // variable is not, so the sequence is unfolded into one call per shape.
    auto shapes = [&]<int... I>(std::integer_sequence<int, I...>) {
      auto one = [&]<int J>(std::integral_constant<int, J>) {
        std::string name = kShapes[J].name;
        if constexpr (J < kFirstRoundShape) {
          // The parameter names do not matter, as MethodSignature keeps just the types. For
          // DrawRect the key is "drawrect(integer,integer,integer,integer)".
          m[MethodSignature(name + "(x as Integer, y as Integer, w as Integer, h as Integer)")] =
              fn(&MethodShape<J, nstext::HostInteger>);
          m[MethodSignature(name + "(x as Double, y as Double, w as Double, h as Double)")] =
              fn(&MethodShape<J, double>);
        } else {
          m[MethodSignature(name + "(x as Integer, y as Integer, w as Integer, h as Integer, "
                                   "aw as Integer, ah as Integer)")] =
              fn(&MethodRoundShape<J, nstext::HostInteger>);
          m[MethodSignature(name + "(x as Double, y as Double, w as Double, h as Double, "
                                   "aw as Double, ah as Double)")] =
              fn(&MethodRoundShape<J, double>);
        }
      };
      (one(std::integral_constant<int, I>{}), ...);
    };
    shapes(std::make_integer_sequence<int, static_cast<int>(std::size(kShapes))>{});
    for (const char* type : {"Integer", "Double"}) {
      bool integer = std::strcmp(type, "Integer") == 0;
      std::string t = type;
      // Left without its closing parenthesis, so that the three forms below can add their own
      // extra parameters before closing it.
      std::string base = "DrawString(s as String, x as " + t + ", y as " + t;
      m[MethodSignature(base + ")")] =
          integer ? fn(&MethodDrawString3<nstext::HostInteger>) : fn(&MethodDrawString3<double>);
      m[MethodSignature(base + ", w as " + t + ")")] =
          integer ? fn(&MethodDrawString4<nstext::HostInteger>) : fn(&MethodDrawString4<double>);
      m[MethodSignature(base + ", w as " + t + ", c as Boolean)")] =
          integer ? fn(&MethodDrawString5<nstext::HostInteger>) : fn(&MethodDrawString5<double>);
    }
    return m;
  }();
  return methods;
}

// The graphics method of a declaration text, or null: its signature worked
// out once per text (a plugin asks with the same few texts at every draw).
void* GraphicsMethodFor(const char* declaration) {
  // The map keeps its own copy of the text, so the plugin's pointer need not outlive the call.
  // std::less<> allows the lookup by string_view without building a string. `declaration` must not
  // be null.
  static std::map<std::string, void*, std::less<>> known;
  auto k = known.find(std::string_view(declaration));
  if (k != known.end()) return k->second;
  auto it = graphicsMethods().find(MethodSignature(declaration));
  void* found = it == graphicsMethods().end() ? nullptr : it->second;
  // A text without a method is cached too, as null. Removals are not reflected here, so
  // EntryLoadObjectMethod has to ask offersMethod first.
  known.emplace(declaration, found);
  return found;
}

// A graphics object's method of this declaration, unless removed; null for
// every other object or declaration. A declaration the graphics object does
// not have is noted as missing.
void* EntryLoadObjectMethod(REALobject o, const char* declaration) {
  Host::current().record(entry::REALLoadObjectMethod::kName,
                         [&] { return describe(o) + ", " + quoted(declaration); });
  ObjectValue* object = V().liveObject(o);
  if (!object) {
    V().addError(std::string(entry::REALLoadObjectMethod::kName) + " on a dead or unknown object " +
                 describe(o));
    return nullptr;
  }
  // Reported for a live object of whatever class, then answered with null by the next check.
  if (!declaration)
    V().addError(std::string(entry::REALLoadObjectMethod::kName) + " without a declaration");
  // A removed method is answered with null and not noted as missing, since the test took it away
  // itself.
  if (object->className != "Graphics" || !declaration || !C().offersMethod(declaration))
    return nullptr;
  if (void* method = GraphicsMethodFor(declaration)) return method;
  Host::current().noteMissing("graphics method", declaration);
  return nullptr;
}

// Records a text drawn on a live graphics object.
void drawString(REALobject g, REALstring s, double x, double y, double width, bool doubles,
                const std::string& numbers) {
  const StringValue* text = V().string(s);
  Host::current().record(entry::RuntimeGraphicsDrawStringInteger::kName, [&] {
    return describe(g) + ", " + (text ? quoted(text->bytes.c_str()) : std::string("nil")) + ", " +
           numbers;
  });
  // Object and string are both checked before returning, so a call that is wrong in two ways gives
  // two errors.
  ObjectValue* object = graphicsObject(entry::RuntimeGraphicsDrawStringInteger::kName, g);
  if (!text)
    V().addError(std::string(entry::RuntimeGraphicsDrawStringInteger::kName) +
                 " with a nil or dead string " + describe(s));
  if (!object || !text) return;
  Stroke stroke;
  stroke.kind = Stroke::kText;
  stroke.doubles = doubles;
  stroke.x1 = x;
  stroke.y1 = y;
  stroke.width = width;
  stroke.text = text->bytes;
  // Looks the graphics object up once more, to copy its properties and pen into the stroke.
  addStroke(entry::RuntimeGraphicsDrawStringInteger::kName, g, std::move(stroke));
}

// A form the host's version does not offer is misuse.
void checkForm(bool doubles) {
  // A double call needs a version from kDoubleGraphics on, an integer call one below it. The error
  // is added and the caller goes on, so the stroke is still recorded.
  const double version = Host::current().options().version;
  if (doubles ? version < nstext::host_version::kDoubleGraphics
              : version >= nstext::host_version::kDoubleGraphics)
    V().addError(
        std::string(std::string(entry::RuntimeGraphicsDrawStringInteger::kName) + " in its ") +
        (doubles ? "double" : "integer") + " form at host version " + std::to_string(version));
}

// Hosts before 2018.02.
void EntryDrawStringInteger(REALobject g, REALstring s, nstext::HostInteger x,
                            nstext::HostInteger y, nstext::HostInteger width) {
  // The numbers are turned into text here, where their type is still known; drawString receives
  // doubles for both forms.
  checkForm(false);
  drawString(g, s, static_cast<double>(x), static_cast<double>(y), static_cast<double>(width),
             false, std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width));
}

// Hosts from 2018.02.
void EntryDrawStringDouble(REALobject g, REALstring s, double x, double y, double width) {
  checkForm(true);
  drawString(g, s, x, y, width, true, real(x) + ", " + real(y) + ", " + real(width));
}

// A desktop control's slot as a mobile control's behaviour table numbers
// it, or -1 where the mobile table has none.
int MobileSlot(int slot) {
  // Slots outside these four have no mobile counterpart; the -1 then makes slotOf answer null and
  // callSlot skip the call.
  switch (slot) {
    case nstext::kSlotInitializer: return nstext::kMobileSlotInitializer;
    case nstext::kSlotFinalizer: return nstext::kMobileSlotFinalizer;
    case nstext::kSlotRedraw: return nstext::kMobileSlotRedraw;
    case nstext::kSlotHandleGetter: return nstext::kMobileSlotHandleGetter;
    default: return -1;
  }
}

// Slot `slot` of the record's behaviour table, or null.
Callback slotOf(const ControlDefinition* record, int slot) {
  Callback fn = nullptr;
  // The number is translated before the range check, so the check and the read below work with the
  // position in the mobile table.
  if (record && C().isMobile(record)) slot = MobileSlot(slot);
  if (!record || !record->behaviour || slot < 0 || slot >= nstext::kBehaviourSlots) return fn;
  // Reads the table as a row of function pointers, so slot 3 lies 3 * sizeof fn bytes in, which is
  // 24 with 8-byte pointers.
  std::memcpy(&fn, reinterpret_cast<const unsigned char*>(record->behaviour) + slot * sizeof fn,
              sizeof fn);
  return fn;
}

// The record's event entry of exactly this declaration, or null.
const EventEntry* findEvent(const ControlDefinition* record, const std::string& declaration) {
  // The text has to match exactly, in case and spacing. An array longer than the limit is treated
  // as having no such event.
  if (!record || !record->events || record->eventCount > kMostEventsFilled) return nullptr;
  for (std::uint64_t i = 0; i < record->eventCount; ++i)
    if (sameText(record->events[i].declaration, declaration)) return &record->events[i];
  return nullptr;
}

// Calls a behaviour slot with the instance first, inside Host::run; a null
// slot is not called and answers R{}.
template <class R, class... A>
R callSlot(Host& host, const ControlDefinition* record, REALcontrolInstance instance, int slot,
           A... args) {
  // The argument types deduced at the call become the callback's signature, so a caller must pass
  // exactly the types the slot expects; the cast below cannot check them.
  Callback fn = slotOf(record, slot);
  if (!fn) {
    if constexpr (std::is_void_v<R>)
      return;
    else
      return R{};
  }
  auto typed = reinterpret_cast<R (*)(REALcontrolInstance, A...)>(fn);
  return host.run([&] { return typed(instance, args...); });
}

}  // namespace

// --- Control -----------------------------------------------------------------

std::string MethodSignature(const std::string& declaration) {
  // Reduces a declaration to its name and types, so that texts differing in case, spacing,
  // parameter names or defaults compare equal. "F(a as Integer, b as String = x) as Boolean"
  // becomes "f(integer,string)asboolean".
  auto lower = [](std::string text) {
    std::string out;
    for (char c : text)
      if (c != ' ' && c != '\t')
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
  };
  // The type of one parameter: the text after its last " as ", without a default.
  auto typeOf = [&](std::string parameter) {
    std::size_t eq = parameter.find('=');
    if (eq != std::string::npos) parameter.erase(eq);
    std::string folded;
    for (char c : parameter)
      folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The position found in the folded copy is used on the original text, which works because
    // folding leaves the length unchanged.
    std::size_t as = folded.rfind(" as ");
    return lower(as == std::string::npos ? parameter : parameter.substr(as + 4));
  };
  std::size_t open = declaration.find('(');
  std::size_t close = declaration.rfind(')');
  // Without a parameter list the whole text is folded: "Name as String" gives "nameasstring".
  if (open == std::string::npos || close == std::string::npos || close < open)
    return lower(declaration);
  std::string out = lower(declaration.substr(0, open)) + "(";
  std::string inner = declaration.substr(open + 1, close - open - 1);
  std::size_t start = 0;
  bool first = true;
  // `start` equals the size after a trailing comma, and <= lets that last empty parameter through.
  while (start <= inner.size()) {
    std::size_t comma = inner.find(',', start);
    std::string parameter =
        inner.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    // An empty list adds nothing, so "f()" and "f( )" both give "f()". After a comma an empty
    // parameter still counts.
    if (!(first && comma == std::string::npos && lower(parameter).empty()))
      out += (first ? "" : ",") + typeOf(parameter);
    first = false;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  out += ")";
  // The added space lets " as " be found even when "as" follows the parenthesis directly.
  std::string result = typeOf(" " + declaration.substr(close + 1));
  if (!result.empty()) out += "as" + result;
  return out;
}

// For the null instance this is a null pointer, which the callbacks then receive as their
// instance.
REALcontrolInstance Control::handle() const {
  return state_ ? reinterpret_cast<REALcontrolInstance>(state_->memory.data()) : nullptr;
}

void Control::setBounds(std::int16_t top, std::int16_t left, std::int16_t bottom,
                        std::int16_t right) {
  if (!state_) throw std::logic_error("the null instance has no bounds");
  // The order is top, left, bottom, right, in the parameters as well as in Rect16; mixing them up
  // would compile without complaint.
  state_->bounds = {top, left, bottom, right};
}

// The null instance reads as empty bounds and, in the getters below, as false or 0, whereas
// setBounds, data and on throw for it.
Rect16 Control::bounds() const { return state_ ? state_->bounds : Rect16{}; }
bool Control::visible() const { return state_ && state_->visible; }
bool Control::enabled() const { return state_ && state_->enabled; }
bool Control::focused() const { return state_ && state_->focused; }
int Control::invalidations() const { return state_ ? state_->invalidations : 0; }

// The span starts after the host header and covers the record's dataSize bytes. It points into the
// instance's memory, so it ends with the state.
std::span<unsigned char> Control::data() {
  if (!state_) throw std::logic_error("the null instance has no data");
  return {reinterpret_cast<unsigned char*>(state_->memory.data()) + state_->offset,
          state_->dataSize};
}

void Control::on(const std::string& declaration, void* handler) {
  if (!state_) throw std::logic_error("the null instance takes no handlers");
  // Requiring a registered event catches misspelt text. A second call for the same declaration
  // replaces the handler.
  if (!findEvent(record_, declaration))
    throw std::invalid_argument(std::string(record_->name ? record_->name : "nil") +
                                " registered no event " + declaration);
  state_->handlers[declaration] = handler;
}

// True when a call would reach the plugin. For an empty slot the methods below do nothing, or
// answer 0 or false.
bool Control::hasSlot(int slot) const { return slotOf(record_, slot) != nullptr; }

// Already done for an instance from create; after allocate the test has to call it itself.
void Control::initialize() {
  callSlot<void>(owner_->host_, record_, handle(), nstext::kSlotInitializer);
}

// `count` is passed on as given, so `rects` must hold at least that many rectangles.
void Control::redrawWithRects(REALobject graphics, const Rect16* rects, std::int32_t count) {
  callSlot<void>(owner_->host_, record_, handle(), nstext::kSlotRedrawWithRects, graphics, rects,
                 count);
}

void Control::finalize() {
  // The slot runs before the flag is set, so the finalizer can still use its instance in entry
  // points. The memory stays until forgetFinalized.
  callSlot<void>(owner_->host_, record_, handle(), nstext::kSlotFinalizer);
  if (state_) state_->finalized = true;
}

void Control::redraw(REALobject graphics) {
  callSlot<void>(owner_->host_, record_, handle(), nstext::kSlotRedraw, graphics);
}

// MobileSlot has no counterpart for this slot, so for a mobile control the call does nothing.
void Control::drawOffscreen(REALobject graphics) {
  callSlot<void>(owner_->host_, record_, handle(), nstext::kSlotDrawOffscreen, graphics);
}

// Boolean answers count by their low byte, as the host reads them.
bool Control::mouseDown(std::int32_t x, std::int32_t y, std::int32_t modifiers) {
  // An answer of 0x100 is false and 0x101 is true. Without a slot callSlot answers 0, hence false.
  return (callSlot<int>(owner_->host_, record_, handle(), nstext::kSlotClick, x, y, modifiers) &
          0xFF) != 0;
}

// Nothing ties this to the answer of mouseDown; the test decides whether a drag or a release
// follows.
void Control::mouseDrag(std::int32_t x, std::int32_t y) {
  callSlot<void>(owner_->host_, record_, handle(), nstext::kSlotMouseDrag, x, y);
}

void Control::mouseUp(std::int32_t x, std::int32_t y) {
  callSlot<void>(owner_->host_, record_, handle(), nstext::kSlotMouseUp, x, y);
}

void Control::enableMenuItems() {
  callSlot<void>(owner_->host_, record_, handle(), nstext::kSlotEnableMenuItems);
}

bool Control::menuAction(REALobject item) {
  return (callSlot<int>(owner_->host_, record_, handle(), nstext::kSlotMenuItemAction, item) &
          0xFF) != 0;
}

void Control::scaleFactorChanged(double factor) {
  callSlot<void>(owner_->host_, record_, handle(), nstext::kSlotScaleFactorChanged, factor);
}

// Answers 0 when the record fills no such slot. Mobile records keep it at a position of their own,
// which slotOf translates.
nstext::HostInteger Control::handleGetter() {
  return callSlot<nstext::HostInteger>(owner_->host_, record_, handle(), nstext::kSlotHandleGetter);
}

// --- Controls ----------------------------------------------------------------

Controls::Controls(Host& host) : host_(host) {
  host_.provide<entry::GetControlBounds>(&EntryGetControlBounds);
  host_.provide<entry::GetEventInstance>(&EntryGetEventInstance);
  host_.provide<entry::GetControlVisible>(&EntryGetVisible);
  host_.provide<entry::SetControlVisible>(&EntrySetVisible);
  host_.provide<entry::REALGetControlEnabled>(&EntryGetEnabled);
  host_.provide<entry::controlEnabledSetter>(&EntrySetEnabled);
  host_.provide<entry::REALGetControlFocus>(&EntryGetFocus);
  host_.provide<entry::REALSetControlFocus>(&EntrySetFocus);
  host_.provide<entry::ctlPosGetter>(&EntryGetPosition);
  host_.provide<entry::ctlPosSetter>(&EntrySetPosition);
  host_.provide<entry::REALInvalidateControl>(&EntryInvalidate);
  host_.provide<entry::REALInvalidateControlRect>(&EntryInvalidateRect);
  host_.provide<entry::REALGetControlParent>(&EntryGetParent);
  host_.provide<entry::REALGetControlName>(&EntryGetName);
  host_.provide<entry::REALLoadObjectMethod>(&EntryLoadObjectMethod);
  // One name, two signatures: the host's version decides which it offers.
  if (host_.options().version < nstext::host_version::kDoubleGraphics)
    host_.provide<entry::RuntimeGraphicsDrawStringInteger>(&EntryDrawStringInteger);
  else
    host_.provide<entry::RuntimeGraphicsDrawStringDouble>(&EntryDrawStringDouble);
  // Both forms are also provided with a name of their own, whatever the version; checkForm reports
  // a use of the one that does not fit.
  host_.provide<entry::RuntimeGraphicsDrawStringInteger>(&EntryDrawStringInteger,
                                                         kDrawStringIntegerForm);
  host_.provide<entry::RuntimeGraphicsDrawStringDouble>(&EntryDrawStringDouble,
                                                        kDrawStringDoubleForm);
  // The kind decides the cast, since `record` is untyped. The callback holds `this`, so Controls
  // must live as long as the host may still register something.
  host_.onRegister([this](const Registration& r) {
    if (r.kind == Registration::kClass) {
      auto* record = static_cast<ClassDefinition*>(r.record);
      fillEventSlots(record->events, record->eventCount, record->version);
    }
    if (r.kind == Registration::kControl) {
      auto* record = static_cast<ControlDefinition*>(r.record);
      // Tells the plugin where the instance data starts; allocate places the data by the same
      // constant.
      if (host_.options().assignControlOffsets) record->forSystemUse = kControlHeader;
      fillEventSlots(record->events, record->eventCount, record->version);
    }
  });
}

// Defined after Control::State is complete, since destroying the owned states needs its
// definition.
Controls::~Controls() = default;

// Gives every event entry the record registered a key, unless this host
// filled it already (a desktop twin sharing the classic array).
void Controls::fillEventSlots(EventEntry* events, nstext::HostWord count, std::uint32_t version) {
  if (!events || count > kMostEventsFilled) return;
  for (std::uint64_t i = 0; i < count; ++i) {
    EventEntry& entry = events[i];
    // A slot value this host handed out marks the entry as done, so a shared array keeps its first
    // keys and they stay valid.
    if (filledSlots_.count(entry.hostSlot)) continue;
    const nstext::HostWord key = nextKey_++;
    keys_[key] = &entry;
    // The slot takes one of two forms. For a key of 5, the record form points it at two words, 0x9
    // and 5; the other form stores 5 itself in the pointer field.
    if (version == 9 || host_.options().eventRecordsAlways) {
      // The words live in a heap block of their own, so the address written into the slot holds
      // while slotRecords_ grows.
      slotRecords_.push_back(std::make_unique<nstext::HostWord[]>(2));
      slotRecords_.back()[0] = kSlotRecordMarker;
      slotRecords_.back()[1] = key;
      entry.hostSlot = slotRecords_.back().get();
      // The slot itself names the event too, for a plugin reading it in
      // another interface version's form.
      if (host_.options().eventRecordsAlways)
        keys_[reinterpret_cast<std::uintptr_t>(entry.hostSlot)] = &entry;
    } else {
      entry.hostSlot = reinterpret_cast<void*>(key);
    }
    filledSlots_.insert(entry.hostSlot);
  }
}

// A mobile control's record has a desktop control's layout but for its
// behaviour table, and is held as one.
ControlDefinition* Controls::registered(const std::string& controlName) const {
  // A desktop control wins over a mobile one of the same name. Among several mobile ones the last
  // in the list is taken, as the loop does not stop at a match.
  ControlDefinition* record = host_.findControl(controlName);
  if (!record)
    for (const OtherRegistration& r : host_.otherRegistrations())
      if (r.kind == "mobile control" && r.name == controlName)
        record = static_cast<ControlDefinition*>(r.record);
  if (!record) throw std::invalid_argument("no control " + controlName + " is registered");
  return record;
}

bool Controls::isMobile(const ControlDefinition* record) const {
  // The record's address is compared, not its name, so a desktop control sharing the name is told
  // apart.
  for (const OtherRegistration& r : host_.otherRegistrations())
    if (r.kind == "mobile control" && r.record == record) return true;
  return false;
}

// Does for a mobile record what the callback in the constructor does for a desktop one: the data
// offset, then the event keys.
void Controls::registerMobile(nstext::MobileControlDefinition& record) {
  if (host_.options().assignControlOffsets) record.forSystemUse = kControlHeader;
  fillEventSlots(record.events, record.eventCount, record.version);
}

Control Controls::create(const std::string& controlName) {
  Control control = allocate(controlName);
  control.initialize();
  return control;
}

// Builds the instance without calling the plugin, so a test can prepare its bounds, data or
// handlers before initialize.
Control Controls::allocate(const std::string& controlName) {
  ControlDefinition* record = registered(controlName);
  auto state = std::make_unique<Control::State>();
  state->record = record;
  const auto clamp = [](std::uint32_t v) {
    // Bounds hold signed 16-bit values, so a default of 40000 becomes 32767 instead of turning
    // negative.
    return static_cast<std::int16_t>(v > 32767 ? 32767 : v);
  };
  // Top and left are 0, so height and width serve directly as bottom and right.
  state->bounds = {0, 0, clamp(record->defaultHeight), clamp(record->defaultWidth)};
  state->mobile = isMobile(record);
  // Where the host itself lays the data out, as it wrote into forSystemUse
  // at registration (none without assignControlOffsets): never read back from the
  // record, whose word others may have written since.
  state->offset = host_.options().assignControlOffsets ? kControlHeader : 0;
  state->dataSize = static_cast<std::size_t>(record->dataSize);
  // Rounds up to whole 8-byte words: 20 bytes in total need 3 words, because (20 + 7) / 8 is 3.
  state->memory.assign((state->offset + state->dataSize + 7) / 8, 0);
  instances_.push_back(std::move(state));
  // The handle points at the State on the heap, which stays put while instances_ grows.
  return Control(*this, record, instances_.back().get());
}

// Has a record but no state, so the callbacks can be run with a null instance.
Control Controls::nullInstance(const std::string& controlName) {
  return Control(*this, registered(controlName), nullptr);
}

// Changes the record alone. Existing instances keep their offset, and allocate does not read this
// word for later ones either.
void Controls::assignForSystemUse(const std::string& controlName, nstext::HostWord value) {
  registered(controlName)->forSystemUse = value;
}

EventEntry* Controls::event(const std::string& controlName, const std::string& declaration) const {
  // findEvent works on const records; the cast gives the caller a writable entry. Null means the
  // control or the event was not found.
  return const_cast<EventEntry*>(findEvent(host_.findControl(controlName), declaration));
}

nstext::HostWord Controls::eventKey(const std::string& controlName,
                                    const std::string& declaration) const {
  // With eventRecordsAlways an entry has two keys; the first one met is returned, and both lead to
  // the same entry. An event that was not found gives a null entry, which no key holds, so the
  // answer is 0.
  const EventEntry* entry = event(controlName, declaration);
  for (const auto& [key, keyed] : keys_)
    if (keyed == entry) return key;
  return 0;
}

REALobject Controls::makeGraphics(std::int64_t width, std::int64_t height) {
  // The class name has to be this one, because graphicsObject refuses drawing on others.
  REALobject graphics = host_.values().makeObject("Graphics");
  ObjectValue* object = host_.values().object(graphics);
  object->width = width;
  object->height = height;
  return graphics;
}

const std::vector<Stroke>& Controls::strokes(REALobject graphics) const {
  // A shared empty list makes it possible to return a reference for an object nothing was drawn
  // on, without adding an entry.
  static const std::vector<Stroke> kNone;
  auto it = drawings_.find(graphics);
  return it == drawings_.end() ? kNone : it->second;
}

std::vector<Line> Controls::lines(REALobject graphics) const {
  std::vector<Line> lines;
  for (const Stroke& s : strokes(graphics))
    if (s.kind == Stroke::kLine) lines.push_back({s.x1, s.y1, s.x2, s.y2, s.doubles});
  return lines;
}

std::vector<DrawnText> Controls::texts(REALobject graphics) const {
  std::vector<DrawnText> texts;
  // Text from the DrawString methods and from the runtime entry points is mixed here in drawing
  // order, as both record kText strokes.
  for (const Stroke& s : strokes(graphics))
    if (s.kind == Stroke::kText) texts.push_back({s.text, s.x1, s.y1, s.width, s.doubles});
  return texts;
}

// Stored as written and compared by signature in offersMethod, so spacing and parameter names need
// not match the plugin's text.
void Controls::removeMethod(const std::string& declaration) { removedMethods_.insert(declaration); }
void Controls::restoreMethods() { removedMethods_.clear(); }
bool Controls::offersMethod(const std::string& declaration) const {
  for (const std::string& removed : removedMethods_)
    if (MethodSignature(removed) == MethodSignature(declaration)) return false;
  return true;
}

Control::State* Controls::instance(REALcontrolInstance handle) const {
  // Start addresses are compared, so a pointer into the middle of an instance is unknown. A
  // finalized instance is found but answered with null.
  for (const auto& state : instances_)
    if (reinterpret_cast<REALcontrolInstance>(state->memory.data()) == handle)
      return state->finalized ? nullptr : state.get();
  return nullptr;
}

void Controls::forgetFinalized() {
  // Frees the finalized states, so Control handles to them must no longer be used. Drawings are
  // keyed by address; dropping those whose object is gone keeps old strokes from showing up under
  // another object at the same address.
  std::erase_if(instances_, [](const auto& state) { return state->finalized; });
  std::erase_if(drawings_, [this](const auto& drawing) {
    return !host_.values().object(static_cast<REALobject>(const_cast<void*>(drawing.first)));
  });
}

const EventEntry* Controls::entryForKey(nstext::HostWord key) const {
  auto it = keys_.find(key);
  return it == keys_.end() ? nullptr : it->second;
}

void Controls::addStroke(REALobject graphics, Stroke stroke) {
  // The first stroke on an object creates its list; later ones are appended, which gives strokes
  // its drawing order.
  drawings_[graphics].push_back(std::move(stroke));
}

}  // namespace hostsim
