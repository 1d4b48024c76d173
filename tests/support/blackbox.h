// What the black-box suites share: the host they run on (the plugin test
// kit's, in NSText's profile, with the few views of the simulated host the
// suites need beyond the kit's interface), the plugin's records by name, the
// plugin's control records, trace and journal lines as the suites compare
// them, and the QZVDEBUG values. Nothing here names the simulated host's own
// types: the suites see the kit's interface and the plugin's record layout.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "interface/records.h"
#include "interface/types.h"
#include "xojo_plugin_testkit/testkit.h"

namespace testsupport {

namespace kit = xojo_plugin_testkit;

using Lines = std::vector<std::string>;

// Trace lines as written: the prefix, then the text.
inline Lines Traced(std::initializer_list<std::string> texts) {
  Lines lines;
  for (const std::string& text : texts) lines.push_back("QZV Debug: " + text);
  return lines;
}

// An address as the trace writes it: sixteen upper-case hex digits.
inline std::string Hex16(const void* pointer) {
  char text[32];
  std::snprintf(text, sizeof text, "%016llX",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(pointer)));
  return text;
}

// A handle or a number as the journal writes it.
std::string Hex(const void* pointer);
std::string Hex(std::uint64_t value);

// The plugin's control records, the classic ones first.
inline const char* const kControls[] = {
    "NSTextViewControlQZV",
    "NSTextFieldControlQZV",
    "NSSecureTextFieldControlQZV",
    "NSSearchFieldControlQZV",
    "DesktopNSTextViewControlQZV",
    "DesktopNSTextFieldControlQZV",
    "DesktopNSSecureTextFieldControlQZV",
    "DesktopNSSearchFieldControlQZV",
};

// Bytes of the host's own before the instance data of a class without
// superclass: where a host that writes nothing into the class record's
// forSystemUse puts the data.
inline constexpr nstext::HostWord kObjectHeader = 48;

// The declarations under which the plugin asks for the graphics object's
// line methods.
inline constexpr const char* kDrawLineDouble =
    "DrawLine( x1 as Double, y1 as Double, x2 as Double, y2 as Double )";
inline constexpr const char* kDrawLineInteger =
    "DrawLine( x1 as Integer, y1 as Integer, x2 as Integer, y2 as Integer )";

// The host NSText's black-box suites run on: the kit's host as these suites
// have always had it (NSText's profile over the simulated host's own
// defaults, not the kit's defaults for any plugin): its Boolean answers
// carry noise above their low byte, so that a plugin reading more of them
// shows it; it leaves a control record's forSystemUse to the plugin, whose
// initializers pair the classic and desktop records through it; it hands the
// plugin the entry points themselves, not trampolines; it knows NSText's
// companion class NSRangeQZV. Beside the kit's interface, the few views of
// the simulated host that these suites need and no plugin author's test
// would.
class NSTextHost : public kit::Host {
 public:
  explicit NSTextHost(kit::HostOptions options = {});

  // How many exceptions the plugin raised since the host started, delivered
  // or not.
  int raisedCount() const;
  // The key the host gave the event of this exact declaration when it
  // registered the control, which GetEventInstance is asked with; 0 for an
  // event the control has not.
  kit::UInteger eventKey(const std::string& controlName, const std::string& declaration) const;
  // Called with each registration of a class, class extension, control or
  // module as the host takes it, after it filled its own fields in.
  void onRegister(std::function<void(const kit::Registration&)> listener);
  // Loads a pristine copy of the plugin and calls its REALPluginMain with a
  // null resolver, as no host would; the plugin is not started otherwise.
  void startWithNullResolver(const std::string& path);
  // Calls the loaded plugin's REALPluginMain again with the host's resolver,
  // as a host that opens the same file twice.
  void startAgain();
  // REALinRuntime answers true from now on: the host has become a built
  // application after the plugin started in the IDE.
  void becomeBuiltApplication();
  // The control's redraw slot on a fresh graphics object: for each stroke,
  // the properties of the graphics object as they were set at that moment.
  std::vector<std::map<std::string, kit::Value::Storage>> strokeProperties(
      const kit::Control& control);
  // The control's redraw slot given a nil graphics object.
  void redrawWithoutGraphics(const kit::Control& control);
};

// The null instance of a registered control: its slots called with no
// instance at all, as a host might.
class NullInstance {
 public:
  explicit NullInstance(const std::string& controlName);
  ~NullInstance();
  bool mouseDown(std::int32_t x, std::int32_t y, std::int32_t modifiers) const;
  void mouseDrag(std::int32_t x, std::int32_t y) const;
  void mouseUp(std::int32_t x, std::int32_t y) const;
  void enableMenuItems() const;
  bool menuAction(const kit::Object& item) const;
  void scaleFactorChanged(double factor) const;

 private:
  struct Slots;
  std::unique_ptr<Slots> slots_;
};

// --- the members the plugin adds to the host's own classes ------------------------

enum class Access { kRead, kAssign };

// A member of a host class (TextField, TextArea, ...) as the host finds it:
// in a class extension registered for the class first, then in each
// registered module whose method extends the class; null when none adds it.
struct ExtensionMember {
  const void* function = nullptr;
  std::string owner;  // the class extension or module
  explicit operator bool() const { return function != nullptr; }
};
ExtensionMember FindExtensionMember(const std::string& hostClass, const std::string& member,
                                    Access access);

// An instance of one of the host's own controls, as the plugin receives it:
// the address of the host's storage, which stays zero.
class HostControl {
 public:
  explicit HostControl(std::string className) : className_(std::move(className)) {}
  bool untouched() const {
    for (unsigned char byte : storage_)
      if (byte != 0) return false;
    return true;
  }
  // Reads or assigns `member` through the callback the host finds for it,
  // called as the host calls it: the instance, then the value assigned.
  // Throws when no registration adds the member.
  kit::Object read(kit::Host& host, const std::string& member) {
    const ExtensionMember found = Found(member, Access::kRead);
    return host.callFunction(found.function, "Value() as Object", kit::Value(address()), {})
        .as<kit::Object>();
  }
  void assign(kit::Host& host, const std::string& member, const kit::Object& value) {
    const ExtensionMember found = Found(member, Access::kAssign);
    host.callFunction(found.function, "Value() as Object", kit::Value(address()), {},
                      kit::Value(value));
  }

 private:
  void* address() { return storage_; }
  ExtensionMember Found(const std::string& member, Access access) const {
    ExtensionMember found = FindExtensionMember(className_, member, access);
    if (!found)
      throw std::runtime_error(className_ + "." + member + ": no registration adds the member");
    return found;
  }
  std::string className_;
  alignas(16) unsigned char storage_[64] = {};
};

// --- the plugin's records ------------------------------------------------------------

// The record of the registration of that kind and name, as the plugin
// handed it over (and may still change it); null when there is none.
template <class Record>
Record* Registered(const kit::Host& host, const std::string& kind, const std::string& name) {
  for (const kit::Registration& r : host.registrations())
    if (r.kind == kind && r.name == name) return static_cast<Record*>(const_cast<void*>(r.record));
  return nullptr;
}
inline nstext::ClassDefinition* FindClass(const kit::Host& host, const std::string& name) {
  return Registered<nstext::ClassDefinition>(host, "class", name);
}
inline nstext::ClassDefinition* FindClassExtension(const kit::Host& host, const std::string& name) {
  return Registered<nstext::ClassDefinition>(host, "class extension", name);
}
inline nstext::ControlDefinition* FindControl(const kit::Host& host, const std::string& name) {
  return Registered<nstext::ControlDefinition>(host, "control", name);
}
inline nstext::ModuleDefinition* FindModule(const kit::Host& host, const std::string& name) {
  return Registered<nstext::ModuleDefinition>(host, "module", name);
}

// The names registered as `kind`, in order.
inline Lines RegisteredNames(const kit::Host& host, const std::string& kind) {
  Lines names;
  for (const kit::Registration& r : host.registrations())
    if (r.kind == kind) names.push_back(r.name);
  return names;
}

// A registered class's shared property of that name; throws when none.
inline const nstext::PropertyEntry& SharedProperty(const kit::Host& host,
                                                   const std::string& className,
                                                   const std::string& name) {
  if (const nstext::ClassDefinition* c = FindClass(host, className))
    for (nstext::HostWord i = 0; c->sharedProperties && i < c->sharedPropertyCount; ++i)
      if (c->sharedProperties[i].name == name) return c->sharedProperties[i];
  throw std::runtime_error(className + " has no shared property " + name);
}

// The member of a class record with exactly this declaration; throws when
// none.
inline const nstext::MethodEntry& Method(const nstext::ClassDefinition& record,
                                         const std::string& declaration) {
  for (nstext::HostWord i = 0; record.methods && i < record.methodCount; ++i)
    if (record.methods[i].declaration && record.methods[i].declaration == declaration)
      return record.methods[i];
  throw std::runtime_error(std::string(record.name) + " has no member " + declaration);
}

// The event entry of a control record with exactly this declaration, or
// null.
inline nstext::EventEntry* Event(const nstext::ControlDefinition& record,
                                 const std::string& declaration) {
  for (nstext::HostWord i = 0; record.events && i < record.eventCount; ++i)
    if (record.events[i].declaration && record.events[i].declaration == declaration)
      return &record.events[i];
  return nullptr;
}

// --- journal and drawings ------------------------------------------------------------

// The journal as "Name(args)"; the calls named `opaque` show their arguments
// as <string>, for handles that are the host's own.
inline Lines Journal(const kit::Host& host, const std::string& opaque = {}) {
  Lines calls;
  for (const kit::HostCall& call : host.journal())
    calls.push_back(call.name + "(" + (call.name == opaque ? "<string>" : call.arguments) + ")");
  return calls;
}

// How often the journal holds a call of this name.
inline int CallsOf(const kit::Host& host, const std::string& name) {
  int n = 0;
  for (const kit::HostCall& call : host.journal()) n += call.name == name;
  return n;
}

// The lines and texts of a drawing, in order.
struct DrawnLine {
  double x1, y1, x2, y2;
  bool doubles;
  bool operator==(const DrawnLine&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const DrawnLine& l) {
    return out << "line (" << l.x1 << ", " << l.y1 << ") to (" << l.x2 << ", " << l.y2 << ")"
               << (l.doubles ? " in Doubles" : "");
  }
};
struct DrawnText {
  std::string text;
  double x, y, width;
  bool doubles;
  bool operator==(const DrawnText&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const DrawnText& t) {
    return out << "text \"" << t.text << "\" at (" << t.x << ", " << t.y << ") wrapped at "
               << t.width << (t.doubles ? " in Doubles" : "");
  }
};
inline std::vector<DrawnLine> LinesOf(const kit::Drawing& drawing) {
  std::vector<DrawnLine> lines;
  for (const kit::Stroke& s : drawing.strokes)
    if (s.kind == kit::Stroke::kLine) lines.push_back({s.x1, s.y1, s.x2, s.y2, s.doubles});
  return lines;
}
inline std::vector<DrawnText> TextsOf(const kit::Drawing& drawing) {
  std::vector<DrawnText> texts;
  for (const kit::Stroke& s : drawing.strokes)
    if (s.kind == kit::Stroke::kText) texts.push_back({s.text, s.x1, s.y1, s.width, s.doubles});
  return texts;
}

// --- the debug switch at start-up ------------------------------------------------------

// QZVDEBUG values and whether each switches the trace on at start-up.
struct DebugValue {
  const char* value;  // null: not set
  bool on;
};
// The long ones reach the plugin's buffer for the value (8 bytes with its
// end): one that just fits, one as long as the buffer, one past it.
// clang-format off
inline constexpr DebugValue kDebugValues[] = {
    {"1", true},      {"true", true}, {"True", true}, {"YES", true}, {"yes", true},
    {"yes ", false},  {" 1", false},  {"0", false},   {"on", false}, {"no", false},
    {"", false},      {"truex", false}, {nullptr, false},
    {"1234567", false}, {"12345678", false}, {"123456789", false},
    {"1111111111111111111111111111111111111111111111111111111111111111", false},
};
// clang-format on

}  // namespace testsupport
