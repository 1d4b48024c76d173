/*
 * Turns the host's registrations into a flat list of items and runs them one at a time, reporting
 * what each did as channel messages. An item holds only indices, and Prober::run looks the
 * registration and its member arrays up again, so the registrations must be the same when an item
 * is run as when it was listed. Caller makes the calls with arguments from Samples and puts the
 * answers into words. Instances, controls and extension objects stay in Prober::State between
 * items, so a later call sees what an earlier one changed. AddToProbe folds the messages back into
 * a Probe, while TraceOneCall is a separate pass that stops at the first method that logs.
 */
#include "tools/inspector/probe.h"

#include <cctype>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "interface/declared_types.h"
#include "interface/records.h"
#include "tools/inspector/draw.h"
#include "tools/inspector/files.h"
#include "xojo_plugin_testkit/testkit.h"

namespace inspector {

namespace {

namespace kit = xojo_plugin_testkit;
using kit::Host;
using kit::Registration;
using kit::Value;
using nstext::DeclaredValue;
using nstext::HostType;

std::string lower(std::string s) {
  // The inner cast matters: std::tolower is undefined for negative values, which a plain char
  // gives for bytes above 127 where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool startsWith(const std::string& s, const std::string& prefix) {
  // compare clamps the length, so a string shorter than the prefix is simply unequal and does not
  // throw.
  return s.compare(0, prefix.size(), prefix) == 0;
}

// An integer of the host's types (Integer, Int8 ... UInt64, Currency, Color,
// Ptr and its kin), by the interface's table of declared types.
bool isIntegerType(HostType type) {
  // Works by exclusion: a host type that is not named here counts as an integer.
  return type != HostType::kBoolean && type != HostType::kSingle && type != HostType::kDouble &&
         type != HostType::kString && type != HostType::kObject;
}
// Takes a type name as written in a property entry and ignores case. A name that is not in the
// table, such as that of a class, gives false.
bool isIntegerType(const std::string& type) {
  for (const nstext::HostTypeName& t : nstext::kHostTypeNames)
    if (lower(t.name) == lower(type)) return isIntegerType(t.type);
  return false;
}

std::string text(nstext::TextSpan span) { return std::string(span.begin, span.size()); }

// Declarations as the host reads them, without the "extends" and "assigns"
// markers of extension methods, which change nothing in how values pass.
std::string plain(std::string text) {
  for (const char* word : {"extends ", "assigns ", "Extends ", "Assigns "}) {
    // Searches from the start again after each erasure, so repeated markers go too; the text
    // shrinks each time, which ends the loop. "Twice(extends n As Integer)" becomes "Twice(n As
    // Integer)".
    for (std::size_t at; (at = text.find(word)) != std::string::npos;)
      text.erase(at, std::strlen(word));
  }
  return text;
}

// The exception ends the attempt before any plugin code runs: Prober::run turns it into a "not
// called" text, and TraceOneCall moves on to the next method.
nstext::Declaration parse(const std::string& declaration) {
  nstext::Declaration d = nstext::ReadDeclaration(declaration.c_str());
  if (!d.readable) throw std::invalid_argument("a declaration the host cannot read");
  return d;
}

void send(std::initializer_list<std::string> fields) { Channel::Send(Message(fields)); }

// Arguments made from the declared types: live values that are not neutral
// (7, 12.5, True, "sample", a new object), so that an answer that merely
// echoed one would show.
class Samples {
 public:
  explicit Samples(Host& host) : host_(host) {}
  Value of(const DeclaredValue& v) {
    // Tested before array and type because a byref parameter takes an address whatever it refers
    // to. Each one gets its own zeroed eight-byte slot, and the pointer is good only as long as
    // this Samples lives.
    if (v.byref) {
      slots_.push_back(0);
      return Value(static_cast<void*>(&slots_.back()));
    }
    // An array keeps its element type in v.type, so it has to be caught before the switch, or an
    // array of doubles would be passed as 12.5.
    if (v.array) return Value(host_.makeObject("Array"));
    switch (v.type) {
      case HostType::kDouble: return Value(12.5);
      case HostType::kBoolean: return Value(true);
      case HostType::kString: return Value("sample");
      case HostType::kColor: return Value(kit::Color{7});
      case HostType::kPtr: return Value(reinterpret_cast<void*>(std::uintptr_t{7}));
      case HostType::kSingle: return Value(12.5f);
      case HostType::kObject: return Value(host_.makeObject(text(v.typeName)));
      // The remaining types are the integer ones; 7 fits even the narrowest, Int8.
      default: return Value(std::int64_t{7});
    }
  }

 private:
  Host& host_;
  std::deque<std::uint64_t> slots_;  // addresses stay put as slots are added
};

// What a call answered, in the host language's words.
std::string answerText(const nstext::Declaration& d, const Value& v) {
  // A declaration without a result leaves nothing to read from the value, so this stands before
  // the value is looked at.
  if (!d.hasResult) return "does nothing";
  const DeclaredValue& r = d.result;
  const std::string type = text(r.typeName);
  const auto& held = v.storage();
  // Each scalar test excludes arrays first: an array of Boolean also has the type kBoolean, but
  // its value is an object and belongs to the object branch below.
  if (!r.array && r.type == HostType::kBoolean)
    return v.as<bool>() ? "answers True" : "answers False";
  if (!r.array && r.type == HostType::kDouble) {
    const double real = v.as<double>();
    // A stream prints zero as "0", which would read like an integer, so zero is spelled out. Other
    // values get the stream's default six significant digits, such as 12.5.
    if (real == 0.0) return "answers 0.0";
    std::ostringstream out;
    out << "answers " << real;
    return out.str();
  }
  if (!r.array && r.type == HostType::kSingle) {
    const double real = v.as<double>();
    // std::to_string writes six decimals, so a Single of 12.5 reads "12.500000", unlike the Double
    // above.
    return real == 0.0 ? "answers 0.0" : "answers " + std::to_string(real);
  }
  if (!r.array && r.type == HostType::kString) {
    const kit::String& s = v.as<kit::String>();
    return s.bytes().empty() ? "answers an empty string" : "answers \"" + s.bytes() + "\"";
  }
  if (r.array || r.type == HostType::kObject) {
    const kit::Object& o = v.as<kit::Object>();
    // The order counts: Nil first, then an object that is no longer alive, for which the declared
    // type name is used. The object's own class name is asked for only once it is known to be
    // alive.
    if (o.isNil()) return "answers Nil";
    if (!o.alive()) return "answers a " + type;
    // An upper bound below zero means no elements; for the object to be asked for its bound it
    // must be an array.
    return o.isArray() && o.upperBound() < 0 ? "answers a new empty array"
                                             : "answers a " + o.className();
  }
  // What is left are integer-like results, read from whichever alternative the value holds. An
  // unsigned value beyond the signed range shows as negative, so the largest UInt64 reads -1. If
  // no alternative matches, n stays 0.
  std::int64_t n = 0;
  if (auto i = std::get_if<std::int64_t>(&held))
    n = *i;
  else if (auto u = std::get_if<std::uint64_t>(&held))
    n = static_cast<std::int64_t>(*u);
  else if (auto c = std::get_if<kit::Color>(&held))
    n = c->rgb;
  else if (auto a = std::get_if<void*>(&held))
    n = static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(*a));
  return "answers " + std::to_string(n);
}

// Runs one call and says what it did: the exception it raised, or nothing.
class Caller {
 public:
  explicit Caller(Host& host) : host_(host) {}

  // Calls `f` as declared by `declaration`, with `self` (when given) and
  // `given` or else sample arguments for its parameters, plus `assigned`
  // after them (a setter's value).
  std::optional<std::string> raised(const void* f, const std::string& declaration,
                                    const std::optional<Value>& self, Value* answer,
                                    const std::optional<Value>& assigned = std::nullopt,
                                    const std::optional<std::vector<Value>>& given = std::nullopt) {
    // Parsed here for the parameter list; an unreadable declaration throws before the function is
    // called.
    const nstext::Declaration d = parse(declaration);
    // Must stay alive until callFunction has returned, because byref arguments point into its
    // slots.
    Samples samples(host_);
    std::vector<Value> args;
    // A given list replaces the samples entirely, even when it is empty. The accessors of shared
    // and module properties rely on that to be called without arguments.
    if (given)
      args = *given;
    else
      for (std::size_t i = 0; i < d.parameterCount; ++i)
        args.push_back(samples.of(d.parameters[i]));
    // Instance, parameters and assigned value share the limit. A setter on an instance with five
    // parameters needs 1 + 5 + 1 = 7 and is refused before the call.
    if ((self ? 1 : 0) + args.size() + (assigned ? 1 : 0) > 6)
      throw std::invalid_argument("more than six arguments");
    Value v = host_.callFunction(f, declaration, self, args, assigned);
    // Copied even if the call raised an exception; callers look at it only when no text comes
    // back.
    if (answer) *answer = v;
    if (auto e = host_.deliverException()) {
      std::string text = "raises " + e->className;
      if (!e->message.empty()) text += ": \u201C" + e->message + "\u201D";
      // Skips the seven characters of "raises ", so the message carries only the class name and,
      // if there is one, the quoted message.
      send({"exception", text.substr(7)});
      return text;
    }
    return std::nullopt;
  }

  // A method, or a property-like pair (getter and setter).
  std::string method(const nstext::MethodEntry& m, const std::optional<Value>& self) {
    // A null declaration becomes an empty string, which is handed to the parser only if there is a
    // function to call.
    const std::string declaration = plain(m.declaration ? m.declaration : "");
    std::string text;
    if (m.function) {
      Value v;
      auto e = raised(reinterpret_cast<const void*>(m.function), declaration, self, &v);
      // Kept in text, both as the first half of the result and as the state before assignment that
      // the setter part compares with.
      text = e ? *e : answerText(parse(declaration), v);
      count(e.has_value());
    }
    if (m.setterFunction) {
      const nstext::Declaration d = parse(declaration);
      // The declared result type doubles as the type of the assigned value, so a setter without
      // one has nothing to be given.
      if (!d.hasResult) throw std::invalid_argument("a setter of a method that declares no type");
      Samples samples(host_);
      auto e = raised(reinterpret_cast<const void*>(m.setterFunction), declaration, self, nullptr,
                      samples.of(d.result));
      std::string assigning = e ? "assigning " + *e : "assigning a value does nothing";
      // Reads once more to see whether the assignment had an effect. If the first read was
      // "answers 0" and this one is "answers 7", the result is "answers 0; after assigning a value
      // it answers 7"; if both are the same, the assignment is said to do nothing. This second
      // read is not counted.
      if (!e && m.function) {
        Value again;
        auto e2 = raised(reinterpret_cast<const void*>(m.function), declaration, self, &again);
        std::string read = e2 ? *e2 : answerText(d, again);
        if (read != text) assigning = "after assigning a value it " + read;
      }
      text = text.empty() ? assigning : text + "; " + assigning;
      // Counted apart from the getter, so a pair with both functions adds two to the totals.
      count(e.has_value());
    }
    if (text.empty()) text = "has no callback and does nothing";
    return text;
  }

  // A property with callbacks or direct access. `data` is the instance data
  // of the direct-access fields (null for shared and module properties).
  std::string property(const nstext::PropertyEntry& p, const std::optional<Value>& self,
                       const unsigned char* data, std::size_t dataSize, bool assign) {
    std::string type = p.type ? p.type : "";
    // Direct access has no function to call: the getter or setter is a marker, and param is the
    // offset of the field in the instance data. This must come before the casts to function
    // pointers below.
    if (nstext::isDirectAccess(p.getter) || nstext::isDirectAccess(p.setter)) {
      // Starts as non-zero, meaning "nothing to say about the start value". It stays so when there
      // is no instance data or the field does not fit.
      std::uint64_t bits = 1;
      // The sign is tested before the cast, since a negative offset would turn into a huge
      // unsigned one. Eight bytes are read whatever the type, so with 16 bytes of data an offset
      // of 8 is read and an offset of 12 is not.
      if (data && p.param >= 0 && static_cast<std::size_t>(p.param) + 8 <= dataSize)
        std::memcpy(&bits, data + p.param, 8);
      std::string kept = p.setter ? "keeps the value assigned to it" : "read-only";
      std::string start = bits != 0                  ? ""
                          : lower(type) == "boolean" ? ", False"
                          // clang-format off
                          : isIntegerType(type)      ? ", 0"
                          : lower(type) == "double"  ? ", 0.0"
                                                    // clang-format on
                                                    : ", Nil";
      // Counted as answering although nothing was called.
      count(false);
      // start begins with a comma that this sentence does not want, hence substr(1): ", 0" gives
      // "keeps the value assigned to it. A new instance holds 0".
      return kept + (start.empty() ? ""
                                   : ". A new instance holds" + start.substr(1) +
                                         (p.setter ? "" : ", and the plugin never sets it"));
    }
    // Its accessors, called as the host calls them: on an instance with the
    // entry's param first (then the value), shared and module ones without.
    const std::string declaration =
        self ? "Value(param as Integer) As " + type : "Value() As " + type;
    // Passed to raised as the given arguments in place of samples: the accessor gets the entry's
    // real param, which it may use to tell properties apart, not a 7.
    const std::vector<Value> param =
        self ? std::vector<Value>{Value(static_cast<std::int64_t>(p.param))} : std::vector<Value>{};
    std::string text;
    if (p.getter) {
      Value v;
      auto e = raised(reinterpret_cast<const void*>(p.getter), declaration, self, &v, std::nullopt,
                      param);
      text = e ? *e : answerText(parse(declaration), v);
      count(e.has_value());
      // Swaps the eight characters of "answers " for "reads ", so "answers 7" becomes "reads 7". A
      // text that starts with "raises" stays as it is.
      if (startsWith(text, "answers ")) text = "reads " + text.substr(8);
    }
    if (p.setter && assign) {
      Samples samples(host_);
      auto e = raised(reinterpret_cast<const void*>(p.setter), declaration, self, nullptr,
                      samples.of(parse(declaration).result), param);
      std::string assigning = e ? "assigning " + *e : "assigning a value does nothing";
      // The second read must be worded like the first, with "reads " in front, or the comparison
      // would find a difference where the value is unchanged.
      if (!e && p.getter) {
        Value again;
        auto e2 = raised(reinterpret_cast<const void*>(p.getter), declaration, self, &again,
                         std::nullopt, param);
        std::string read = e2 ? *e2 : "reads " + answerText(parse(declaration), again).substr(8);
        if (read != text) assigning = "after assigning a value it " + read;
      }
      text = text.empty() ? assigning : text + "; " + assigning;
      count(e.has_value());
    } else if (p.setter) {
      // The setter exists but assign is false, so it is mentioned and not called.
      text += text.empty() ? "write-only" : "; assignable";
    } else {
      text += text.empty() ? "has no callback" : "; read-only";
    }
    return text;
  }

 private:
  // One message for each counted call; the receiver does the adding up, so totals do not depend on
  // a single process living to the end.
  void count(bool raisedOne) { send({"count", raisedOne ? "raising" : "answering"}); }
  Host& host_;
};

// The host callbacks that may raise a control's events, in the words of
// the help.
struct Trigger {
  const char* when;
  void (*fire)(Host&, const kit::Control&);
};
// An item refers to a trigger by its position here, so listing and running must use the same
// table. The `when` text is what the "raised" message carries.
const Trigger kTriggers[] = {
    {"when the mouse button goes down over the control",
     [](Host&, const kit::Control& c) { c.mouseDown(5, 5, 0); }},
    {"when the mouse moves with the button down",
     [](Host&, const kit::Control& c) { c.mouseDrag(6, 6); }},
    {"when the mouse button goes up", [](Host&, const kit::Control& c) { c.mouseUp(6, 6); }},
    {"when the host prepares the menus", [](Host&, const kit::Control& c) { c.enableMenuItems(); }},
    {"when the user chooses a menu item",
     [](Host& h, const kit::Control& c) { c.menuAction(h.makeObject("MenuItem")); }},
    {"when the window's scale factor changes",
     [](Host&, const kit::Control& c) { c.scaleFactorChanged(2.0); }},
};

// Global because the handler is installed as a bare function pointer and has no context of its
// own. Prober::run clears it before each trigger.
bool gHandlerCalled = false;
// Stands in for any user handler: handlers are called with the instance and
// the event's arguments, which this one ignores.
nstext::HostInteger AnyHandler() {
  gHandlerCalled = true;
  return 0;
}

std::string propertyEntry(const nstext::PropertyEntry& p) {
  // This text goes into the member's key, so whoever looks a property up must build it the same
  // way, for example "Count As Integer", with "nil" for a missing part.
  return std::string(p.name ? p.name : "nil") + " As " + (p.type ? p.type : "nil");
}

// The member arrays of the record of a class, class extension, module or control.
struct Arrays {
  // The pointers are borrowed from the plugin's record, not owned. A null array goes with a count
  // of 0, so loops need to check only the count.
  const nstext::PropertyEntry* properties = nullptr;
  std::uint64_t propertyCount = 0;
  const nstext::MethodEntry* methods = nullptr;
  std::uint64_t methodCount = 0;
  const nstext::PropertyEntry* sharedProperties = nullptr;
  std::uint64_t sharedPropertyCount = 0;
  const nstext::MethodEntry* sharedMethods = nullptr;
  std::uint64_t sharedMethodCount = 0;
  const nstext::EventEntry* events = nullptr;
  std::uint64_t eventCount = 0;
};

// Serves record types that have all five arrays under the same field names, which are those of
// classes and controls. Modules have no shared members or events here and are filled in by hand
// below.
template <class Record>
Arrays arraysOf(const Record& r) {
  Arrays a;
  // A count without an array is taken as 0, so that no loop indexes a null pointer.
  a.properties = r.properties, a.propertyCount = r.properties ? r.propertyCount : 0;
  a.methods = r.methods, a.methodCount = r.methods ? r.methodCount : 0;
  a.sharedProperties = r.sharedProperties,
  a.sharedPropertyCount = r.sharedProperties ? r.sharedPropertyCount : 0;
  a.sharedMethods = r.sharedMethods,
  a.sharedMethodCount = r.sharedMethods ? r.sharedMethodCount : 0;
  a.events = r.events, a.eventCount = r.events ? r.eventCount : 0;
  return a;
}

// The host's own kinds; the others (interfaces, database records, ...) have
// nothing the probe calls.
Arrays arraysOf(const Registration& r) {
  if (!r.record) return {};
  // The kind decides what the untyped record pointer is cast to, so each kind must be paired with
  // its own record type. Classes and class extensions share one.
  if (r.kind == "class" || r.kind == "class extension")
    return arraysOf(*static_cast<const nstext::ClassDefinition*>(r.record));
  if (r.kind == "control")
    return arraysOf(*static_cast<const nstext::ControlDefinition*>(r.record));
  if (r.kind == "module") {
    const auto& m = *static_cast<const nstext::ModuleDefinition*>(r.record);
    Arrays a;
    a.properties = m.properties, a.propertyCount = m.properties ? m.propertyCount : 0;
    a.methods = m.methods, a.methodCount = m.methods ? m.methodCount : 0;
    return a;
  }
  // Empty arrays make ProbeItems add nothing for such a registration.
  return {};
}

// Larger counts are cut off: members from index 10000 on get no item.
constexpr std::uint64_t kMostProbed = 10000;  // members per array that are called

}  // namespace

std::string MemberKey(const std::string& owner, bool shared, const std::string& entry) {
  return owner + (shared ? "\x1fS\x1f" : "\x1fI\x1f") + entry;
}

std::string EventKey(const std::string& owner, const std::string& declaration) {
  return owner + "\x1f" + declaration;
}

std::vector<ProbeItem> ProbeItems(Host& host) {
  std::vector<ProbeItem> items;
  const std::vector<Registration> registrations = host.registrations();
  for (std::size_t ri = 0; ri < registrations.size(); ++ri) {
    const Registration& r = registrations[ri];
    const Arrays a = arraysOf(r);
    // Appends the items of one array. keyOf supplies the entry text for an index, and the trigger
    // stays 0 because members do not use it.
    auto add = [&](ProbeItem::Entry entry, std::uint64_t count, auto&& keyOf, bool shared) {
      for (std::uint64_t i = 0; i < count && i < kMostProbed; ++i)
        items.push_back({ProbeItem::kMember, ri, entry, static_cast<std::size_t>(i), 0,
                         MemberKey(r.name, shared, keyOf(i))});
    };
    add(
        ProbeItem::kProperty, a.propertyCount,
        [&](std::uint64_t i) { return propertyEntry(a.properties[i]); }, false);
    add(
        ProbeItem::kMethod, a.methodCount,
        [&](std::uint64_t i) {
          return std::string(a.methods[i].declaration ? a.methods[i].declaration : "nil");
        },
        false);
    add(
        ProbeItem::kSharedProperty, a.sharedPropertyCount,
        [&](std::uint64_t i) { return propertyEntry(a.sharedProperties[i]); }, true);
    add(
        ProbeItem::kSharedMethod, a.sharedMethodCount,
        [&](std::uint64_t i) {
          return std::string(a.sharedMethods[i].declaration ? a.sharedMethods[i].declaration
                                                            : "nil");
        },
        true);
    if (r.kind != "control") continue;
    for (std::uint64_t e = 0; e < a.eventCount && e < kMostProbed; ++e) {
      // Without a declaration there is neither a key nor anything to attach a handler to.
      if (!a.events[e].declaration) continue;
      // Crosses each event with the whole trigger table: with six triggers, two events make twelve
      // items. Items of the same event share one key, which lets the results gather under it.
      for (std::size_t t = 0; t < std::size(kTriggers); ++t)
        items.push_back({ProbeItem::kEvent, ri, ProbeItem::kMethod, static_cast<std::size_t>(e), t,
                         EventKey(r.name, a.events[e].declaration)});
    }
    if (host.build() == kit::Build::kIDE)
      items.push_back({ProbeItem::kPicture, ri, ProbeItem::kMethod, 0, 0, r.name});
  }
  return items;
}

struct Prober::State {
  Caller caller;
  // These maps are keyed by registration index, the same number that items carry.
  std::map<std::size_t, kit::Instance> instances;
  std::map<std::size_t, kit::Control> controls;
  std::map<std::size_t, kit::Object> selves;  // class extensions: a host object
  explicit State(Host& host) : caller(host) {}
};

Prober::Prober(Host& host) : host_(host), state_(new State(host)) {}
// State is complete only in this source file, so the deletion has to stand here and not in the
// header.
Prober::~Prober() { delete state_; }

void Prober::run(const ProbeItem& item) {
  const std::vector<Registration> registrations = host_.registrations();
  // at() throws for an index beyond the registrations; the member index further down is not
  // checked, so it must come from ProbeItems on the same host.
  const Registration& r = registrations.at(item.registration);
  const Arrays a = arraysOf(r);
  if (item.kind == ProbeItem::kPicture) {
    const std::string scratch = ScratchPath("inspector-picture");
    std::string problem;
    if (!MakeDirectories(scratch, problem))
      throw std::runtime_error("cannot create " + scratch + ": " + problem);
    // At the control's default size and at twice that size, each drawn anew
    // with the control's bounds so.
    for (int scale : {1, 2})
      for (const std::string& file : DrawControl(host_, item.registration, scratch, scale)) {
        // Of the files drawn, only SVGs with "-onscreen" in the name are sent; other ones are
        // passed over.
        const std::string stem = std::filesystem::path(file).stem().string();
        if (std::filesystem::path(file).extension() != ".svg" ||
            stem.find("-onscreen") == std::string::npos)
          continue;
        std::ifstream in(file, std::ios::binary);
        std::ostringstream svg;
        svg << in.rdbuf();
        send({scale == 1 ? "picture" : "picture-2x", r.name, svg.str()});
      }
    std::error_code ignored;
    // The overload with an error code does not throw, so a directory that cannot be removed does
    // not spoil pictures already sent.
    std::filesystem::remove_all(scratch, ignored);
    return;
  }
  if (item.kind == ProbeItem::kEvent) {
    const char* declaration = a.events[item.index].declaration;
    // Sent before the attempt, so an event that no trigger raises still gets an entry with an
    // empty list, different from an event that was not tried.
    send({"tried", item.key});
    // Each event item has its own control, so the handler and the simulated clicks leave the
    // control kept for member calls alone.
    kit::Control control = host_.createControl(r.name);
    control.on(declaration, reinterpret_cast<void*>(&AnyHandler));
    // Cleared after creation and attaching, so that only a call made while the trigger fires
    // counts.
    gHandlerCalled = false;
    kTriggers[item.trigger].fire(host_, control);
    // The result is dropped: an exception raised by the trigger is not reported for event items.
    host_.deliverException();
    control.close();
    if (gHandlerCalled) send({"raised", item.key, kTriggers[item.trigger].when});
    return;
  }
  // A member: on one instance of its class or control, made when first needed.
  std::optional<Value> self;
  const unsigned char* data = nullptr;
  std::size_t dataSize = 0;
  if (r.kind == "class") {
    auto it = state_->instances.find(item.registration);
    if (it == state_->instances.end())
      it = state_->instances.emplace(item.registration, host_.create(r.name)).first;
    self = Value(it->second.pointer());
    data = it->second.data();
    dataSize =
        static_cast<std::size_t>(static_cast<const nstext::ClassDefinition*>(r.record)->dataSize);
  } else if (r.kind == "control") {
    auto it = state_->controls.find(item.registration);
    if (it == state_->controls.end())
      it = state_->controls.emplace(item.registration, host_.createControl(r.name)).first;
    self = Value(static_cast<void*>(it->second.handle()));
    data = it->second.data().data();
    dataSize = it->second.data().size();
  } else if (r.kind == "class extension") {
    auto it = state_->selves.find(item.registration);
    if (it == state_->selves.end())
      it = state_->selves.emplace(item.registration, host_.makeObject(r.name)).first;
    self = Value(it->second);
  }
  // Done after the instance exists, so the journal searched below holds only host calls made by
  // this member.
  host_.clearJournal();
  std::string text;
  try {
    switch (item.entry) {
      case ProbeItem::kProperty:
        // Module properties are read but not assigned, like the shared ones below.
        text = state_->caller.property(a.properties[item.index], self, data, dataSize,
                                       r.kind != "module");
        break;
      case ProbeItem::kMethod: text = state_->caller.method(a.methods[item.index], self); break;
      // Shared members have no instance; shared properties are read, never
      // assigned, so that no switch of the plugin changes under the other calls.
      case ProbeItem::kSharedProperty:
        text = state_->caller.property(a.sharedProperties[item.index], std::nullopt, nullptr, 0,
                                       false);
        break;
      case ProbeItem::kSharedMethod:
        text = state_->caller.method(a.sharedMethods[item.index], std::nullopt);
        break;
    }
  } catch (const std::exception& e) {
    // Reached when no behaviour could be established, for instance with an unreadable declaration
    // or too many arguments. The item still gets its message, with the reason.
    text = std::string("not called by the help generator (") + e.what() + ")";
  }
  host_.deliverException();
  send({"behaviour", item.key, text});
  // One lookup is enough, since the result is a set of owners; the loop stops at the first.
  for (const kit::HostCall& call : host_.journal())
    if (call.name.find("EventInstance") != std::string::npos) {
      send({"looked-up", r.name});
      break;
    }
}

void TraceOneCall(Host& host) {
  Caller caller(host);
  // Answers true only if the method wrote at least one log line, which ends the whole search.
  auto tryCall = [&](const nstext::MethodEntry& m, std::optional<Value> self) {
    if (!m.function || !m.declaration) return false;
    Channel::Send({"begin", "traced call", m.declaration});
    // Empties the log first, so that any line found afterwards comes from this call.
    host.clearLog();
    try {
      // The description is thrown away because only the log matters here, but the call still sends
      // its own count and exception messages.
      caller.method(m, self);
    } catch (const std::exception&) {
      return false;
    }
    if (host.log().empty()) return false;
    send({"traced-call", m.declaration});
    for (const std::string& line : host.log()) send({"debugline", line});
    return true;
  };
  for (const Registration& r : host.registrations()) {
    if (!r.record) continue;
    if (r.kind == "module") {
      auto& m = *static_cast<const nstext::ModuleDefinition*>(r.record);
      for (std::uint64_t i = 0; m.methods && i < m.methodCount && i < kMostProbed; ++i)
        if (tryCall(m.methods[i], std::nullopt)) return;
    } else if (r.kind == "class") {
      auto& c = *static_cast<const nstext::ClassDefinition*>(r.record);
      try {
        // One instance serves all methods of the class. If it cannot be created, the catch below
        // passes on to the next registration.
        kit::Instance instance = host.create(r.name);
        for (std::uint64_t i = 0; c.methods && i < c.methodCount && i < kMostProbed; ++i)
          if (tryCall(c.methods[i], Value(instance.pointer()))) return;
      } catch (const std::exception&) {
      }
    }
  }
}

void AddToProbe(Probe& probe, const Message& m) {
  // An empty message has no type to read and leaves even `ran` untouched.
  if (m.empty()) return;
  const std::string& what = m[0];
  // Set by any non-empty message, including types not handled below.
  probe.ran = true;
  // Each branch checks the length before it reads fields, so a message that is too short is
  // ignored. A repeated behaviour or picture key keeps the last value, while "raised" appends and
  // "tried" merely makes sure the entry exists.
  if (what == "behaviour" && m.size() >= 3)
    probe.behaviour[m[1]] = m[2];
  else if (what == "exception" && m.size() >= 2)
    probe.exceptions.insert(m[1]);
  else if (what == "count" && m.size() >= 2)
    ++(m[1] == "raising" ? probe.raising : probe.answering);
  else if (what == "tried" && m.size() >= 2)
    probe.raisedBy[m[1]];
  else if (what == "raised" && m.size() >= 3)
    probe.raisedBy[m[1]].push_back(m[2]);
  else if (what == "looked-up" && m.size() >= 2)
    probe.lookedUp.insert(m[1]);
  else if (what == "picture" && m.size() >= 3)
    probe.pictures[m[1]] = m[2];
  else if (what == "picture-2x" && m.size() >= 3)
    probe.picturesTwice[m[1]] = m[2];
  else if (what == "picture-failed" && m.size() >= 3)
    probe.pictureFailures[m[1]] = m[2];
  else if (what == "traced-call" && m.size() >= 2)
    probe.tracedCall = m[1];
  else if (what == "debugline" && m.size() >= 2)
    probe.tracedLines.push_back(m[1]);
}

}  // namespace inspector
