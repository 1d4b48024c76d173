/*
 * Builds a folder of HTML help pages for a plugin by loading it into simulated hosts and recording
 * what it declares and what its callbacks do. WriteHelp loads it once per compared host version
 * for the extension history, once more at the requested version for the report, the probe and the
 * pictures, and last, unless the trace is already on, with the trace switched on. The results
 * gather in one Help value, which the page functions read and turn into HTML strings. Probing and
 * pages meet through text keys: the key made from a plugin record must match the one made from the
 * declaration text, or the member reads as not called. Calls to members go through Caller, which
 * turns a pending host exception into words and clears it before the next call.
 */
#include "tools/inspector/html.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "hostsim/classes.h"
#include "hostsim/controls.h"
#include "hostsim/host.h"
#include "interface/host_versions.h"
#include "hostsim/values.h"
#include "interface/records.h"
#include "tools/inspector/draw.h"
#include "tools/inspector/report.h"

namespace inspector {

namespace {

namespace fs = std::filesystem;
using hostsim::Declaration;
using hostsim::Host;
using hostsim::Parameter;
using hostsim::Passing;
using hostsim::Registration;
using hostsim::Value;
using nstext::Callback;

// --- text ----------------------------------------------------------------------

// Every text that reaches a page from a record or a line goes through here.
std::string esc(const std::string& text) { return XmlEscape(text); }

// The cast keeps bytes above 127 from reaching tolower as negative values, for which it is
// undefined. The length never changes, so an offset found in the lowered text also fits the
// original; extendedClass relies on that.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A text shorter than the prefix compares unequal rather than throwing, because the start position
// 0 is valid even for an empty string.
bool startsWith(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Host versions as users write them: 2013.0, 2021.03.
std::string versionName(double version) {
  char buffer[32];
  // Versions are a year plus release / 100, so 2021.03 prints as "2021.03" and 2013 as "2013.0".
  // The tolerance is a tenth of one release step: it absorbs rounding in the sum without
  // swallowing a real release.
  if (std::fabs(version - std::floor(version)) < 0.001)
    std::snprintf(buffer, sizeof buffer, "%.1f", version);
  else
    std::snprintf(buffer, sizeof buffer, "%.2f", version);
  return buffer;
}

// A file name for a page: letters, digits, '-' and '_' only, so that no name
// from a record can leave the folder or break a link.
std::string pageFile(const std::string& name, std::set<std::string>& taken) {
  std::string stem;
  // Each byte is judged alone, so in the C locale a character of several UTF-8 bytes becomes as
  // many underscores. "Foo.Bar" gives "Foo_Bar".
  for (char c : name)
    stem += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
  if (stem.empty()) stem = "unnamed";
  std::string lowered = lower(stem);
  // These three names belong to the fixed pages that WriteHelp writes into the same folder. A
  // class called "Index" gets "Index_page.html" instead of overwriting the contents page.
  if (lowered == "index" || lowered == "extensions" || lowered == "diagnostics") stem += "_page";
  std::string file = stem + ".html";
  // Names are compared in lower case because some file systems ignore case. If "Foo.html" is
  // taken, a class "foo" gets "foo-2.html", and the next one "foo-3.html".
  for (int n = 2; taken.count(lower(file)); ++n) file = stem + "-" + std::to_string(n) + ".html";
  taken.insert(lower(file));
  return file;
}

// The declaration without "Shared " and the word that says what it is
// ("Property ", "Function ", "Sub ", "Event ", "Const "): the text of the
// member's record entry.
std::string entryText(const Member& m) {
  std::string d = m.declaration;
  // "Shared " is seven characters and has to go first, since the cut at the first space below
  // would otherwise remove it and leave the kind word in place. "Shared Function Count() As
  // Integer" becomes "Count() As Integer".
  if (startsWith(d, "Shared ")) d.erase(0, 7);
  std::size_t space = d.find(' ');
  // A declaration without a space has no kind word to drop and is returned whole.
  return space == std::string::npos ? d : d.substr(space + 1);
}

std::string memberKey(const std::string& owner, bool shared, const std::string& entry) {
  return owner + (shared ? "\x1fS\x1f" : "\x1fI\x1f") + entry;
}

// The member's name: the identifier its entry text starts with.
std::string memberName(const std::string& entry) {
  // "insertText(s As String)" gives "insertText". The result is empty when the text starts with
  // any other character.
  std::size_t end = 0;
  while (end < entry.size() &&
         (std::isalnum(static_cast<unsigned char>(entry[end])) || entry[end] == '_'))
    ++end;
  return entry.substr(0, end);
}

// "extends ref as TextField" in a module method: the host class it extends.
std::string extendedClass(const std::string& entry) {
  std::string l = lower(entry);
  // Including the opening parenthesis means that only a first parameter marked as extending
  // counts. For "Foo(extends ref as TextField, n As Integer)" the type starts four characters
  // after " as " is found and ends at the comma, giving "TextField". An empty result tells
  // extensionHistory that the method is the module's own.
  std::size_t at = l.find("(extends ");
  if (at == std::string::npos) return "";
  std::size_t as = l.find(" as ", at);
  if (as == std::string::npos) return "";
  std::size_t start = as + 4, end = start;
  while (end < entry.size() && entry[end] != ',' && entry[end] != ')' && entry[end] != ' ') ++end;
  // The positions come from the lowered copy, but the text is cut from the original to keep the
  // class name's capitals.
  return entry.substr(start, end - start);
}

// Declarations as the host reads them, without the "extends" and "assigns"
// markers of extension methods, which change nothing in how values pass.
Declaration parse(std::string text) {
  // Both spellings are listed because find is case-sensitive. The inner loop searches again from
  // the start after every erase, so a declaration carrying both markers or repeated ones loses
  // them all. What remains makes the extended control an ordinary first parameter, for which
  // Samples builds an object.
  for (const char* word : {"extends ", "assigns ", "Extends ", "Assigns "}) {
    for (std::size_t at; (at = text.find(word)) != std::string::npos;) text.erase(at, std::strlen(word));
  }
  return hostsim::ParseDeclaration(text);
}

// --- calling each member ----------------------------------------------------------

bool isIntegerType(const std::string& type) {
  // The names are in lower case because the lookup lowers its argument. Color and Ptr count as
  // integers here, so a zero answer of either reads "answers 0" and not "answers Nil".
  static const std::set<std::string> kInts = {"integer", "int8",  "int16",  "int32", "int64",
                                              "uint8",   "uint16", "uint32", "uint64", "byte",
                                              "short",   "color", "ptr"};
  return kInts.count(lower(type)) > 0;
}

// Arguments made from the declared types: live values that are not neutral
// (7, 12.5, True, "sample", a new object), so that an answer that merely
// echoed one would show.
class Samples {
 public:
  explicit Samples(Host& host) : host_(host) {}
  Value of(const Parameter& p) {
    // Comes before the type is looked at: a ByRef parameter of any type receives the address of a
    // zeroed 64-bit slot. The slot lives as long as this Samples object, so the object must
    // outlast the call that uses the address.
    if (p.byref) {
      slots_.push_back(0);
      return Value::Address(&slots_.back());
    }
    return of(p.type, p.array);
  }
  Value of(const std::string& type, bool array) {
    // The array test comes first, since an array of Integer has to be passed as an array object
    // and not as the number 7.
    if (array) return Value::Address(host_.values().makeObject("Array"));
    switch (hostsim::PassingOf(type)) {
      case Passing::kDouble: return Value::Double(12.5);
      case Passing::kBoolean: return Value::Boolean(true);
      default: break;
    }
    // A type passed as a 64-bit integer takes that form before the general integer test, which
    // would also match "int64" and make a plain Integer value of it.
    if (hostsim::PassingOf(type) == Passing::kInt64) return Value::Int64(7);
    if (isIntegerType(type)) return Value::Integer(7);
    if (lower(type) == "string") return Value::Address(host_.values().makeString("sample"));
    // Any type name not handled above is taken for a class, and the host makes an object of that
    // name.
    return Value::Address(host_.values().makeObject(type));
  }

 private:
  Host& host_;
  std::deque<std::uint64_t> slots_;  // addresses stay put as slots are added
};

struct Probe {
  std::map<std::string, std::string> behaviour;  // by memberKey
  // An event with an empty list was tried and nothing raised it; an event with no entry was not
  // tried. membersTables words the two cases differently, so create an entry only where the answer
  // is known.
  std::map<std::string, std::vector<std::string>> raisedBy;  // control + event entry: triggers
  std::set<std::string> exceptions;  // "Class: message"
  // These count callbacks, not members: a getter and a setter that are both called add two. A
  // direct-access property adds one to answering although nothing is called.
  int answering = 0, raising = 0;
};

// What a call answered, in the host language's words.
std::string answerText(Host& host, const Declaration& d, const Value& v) {
  // The way the result is passed decides which half of the value holds it: real for Double and
  // Single, integer for the rest. Reading the other half would describe something the call did not
  // return.
  Passing passing = hostsim::ResultPassingOf(d);
  switch (passing) {
    case Passing::kNone: return "does nothing";
    case Passing::kBoolean: return v.integer ? "answers True" : "answers False";
    case Passing::kDouble: {
      if (v.real == 0.0) return "answers 0.0";
      std::ostringstream out;
      out << "answers " << v.real;
      return out.str();
    }
    case Passing::kSingle: return v.real == 0.0 ? "answers 0.0" : "answers " + std::to_string(v.real);
    default: break;
  }
  // For the remaining types a zero word is the neutral answer, and the declared type picks its
  // wording. The array test comes first, because a missing array of Integer is Nil and not 0.
  if (v.integer == 0) {
    if (d.resultArray) return "answers Nil";
    if (isIntegerType(d.resultType)) return "answers 0";
    if (lower(d.resultType) == "string") return "answers an empty string";
    return "answers Nil";
  }
  if (isIntegerType(d.resultType)) return "answers " + std::to_string(v.integer);
  void* address = reinterpret_cast<void*>(static_cast<std::uintptr_t>(v.integer));
  // From here a nonzero word is the address of a host object. Strings are looked up apart from
  // other objects, and an array of strings is left to the object branch.
  if (lower(d.resultType) == "string" && !d.resultArray) {
    auto s = static_cast<nstext::REALstring>(address);
    // The host's tables say whether the address is a string they know. If they do not, the answer
    // gets a general wording and is not released.
    if (const hostsim::StringValue* value = host.values().string(s)) {
      std::string text = value->bytes.empty() ? "answers an empty string"
                                              : "answers \"" + value->bytes + "\"";
      // The wording is complete before the release, so nothing reads the string's contents after
      // the answer's reference is given up.
      host.values().release(s);
      return text;
    }
    return "answers a string";
  }
  auto o = static_cast<nstext::REALobject>(address);
  if (const hostsim::ObjectValue* object = host.values().object(o)) {
    // An upper bound below zero marks an array without elements, which is worded as a neutral
    // answer. Any other object is named by its own class, which can differ from the declared
    // result type.
    std::string text = object->isArray && object->upperBound < 0 ? "answers a new empty array"
                                                                 : "answers a " + object->className;
    host.values().release(o);
    return text;
  }
  return "answers a " + d.resultType;
}

// Runs one call and says what it did: the exception it raised, or `answered`.
class Caller {
 public:
  Caller(Host& host, Probe& probe) : host_(host), probe_(probe) {}

  // Calls `f` with `self` (when given) and sample arguments for `params`,
  // plus `extra` after them (a setter's value).
  std::optional<std::string> raised(Callback f, Passing result, std::optional<Value> self,
                                    const std::vector<Parameter>& params, Value* answer,
                                    const std::optional<Value>& extra = std::nullopt) {
    // Held in a local of this method so that the slots behind ByRef arguments stay valid until the
    // call has returned.
    Samples samples(host_);
    std::vector<Value> args;
    // The order of the arguments is part of the calling contract: the instance first, then the
    // declared parameters, then a setter's new value.
    if (self) args.push_back(*self);
    for (const Parameter& p : params) args.push_back(samples.of(p));
    if (extra) args.push_back(*extra);
    // The limit includes the instance and the assigned value. An instance setter with four
    // declared parameters makes six and is called; with five it makes seven and throws. The
    // exception's text ends up in the help as the reason why the member was not called.
    if (args.size() > 6) throw std::invalid_argument("more than six arguments");
    Value v = host_.run([&] { return hostsim::Invoke(f, result, args); });
    // Stored even when the call raised something. Callers read the answer only after this method
    // returns nullopt, since a raising call need not leave a meaningful value.
    if (answer) *answer = v;
    if (auto e = host_.values().pendingException()) {
      // Without clearing, the next call would find the same exception still pending and be
      // described as raising it.
      host_.values().clearPendingException();
      std::string text = "raises " + e->className;
      if (!e->message.empty()) text += ": \u201C" + e->message + "\u201D";
      // "raises " is seven characters, so the set keeps the class name and, if there is a message,
      // a colon and the quoted message. indexPage takes the class from the part before the colon.
      probe_.exceptions.insert(text.substr(7));
      return text;
    }
    return std::nullopt;
  }

  // A method, or a property-like pair (getter and setter).
  std::string method(const nstext::MethodEntry& m, std::optional<Value> self) {
    // A null declaration is parsed as empty text, so a record without one still reaches the
    // callbacks below.
    Declaration d = parse(m.declaration ? m.declaration : "");
    std::string text;
    if (m.function) {
      Value v;
      auto e = raised(m.function, hostsim::ResultPassingOf(d), self, d.parameters, &v);
      text = e ? *e : answerText(host_, d, v);
      count(e.has_value());
    }
    if (m.setterFunction) {
      Samples samples(host_);
      // The setter gets the same parameters as the getter, followed by a sample of the getter's
      // result type. It is called as a routine without a result whatever the declaration says.
      auto e = raised(m.setterFunction, Passing::kNone, self, d.parameters, nullptr,
                      samples.of(d.resultType, d.resultArray));
      std::string assigning = e ? "assigning " + *e : "assigning a value does nothing";
      // Reads the member again to learn whether the assignment had an effect. If it answered 0
      // before and 7 after, the text becomes "answers 0; after assigning a value it answers 7"; if
      // both readings agree, "assigning a value does nothing" stays. The second reading is not
      // counted, as the getter has been counted already.
      if (!e && m.function) {
        Value again;
        auto e2 = raised(m.function, hostsim::ResultPassingOf(d), self, d.parameters, &again);
        std::string read = e2 ? *e2 : answerText(host_, d, again);
        if (read != text) assigning = "after assigning a value it " + read;
      }
      text = text.empty() ? assigning : text + "; " + assigning;
      count(e.has_value());
    }
    if (text.empty()) text = "has no callback: the host calls nothing";
    return text;
  }

  // A property with callbacks or direct access. `data` is the instance data
  // of the direct-access fields (null for shared and module properties).
  std::string property(const nstext::PropertyEntry& p, std::optional<Value> self,
                       const unsigned char* data, std::size_t dataSize, bool assign) {
    std::string type = p.type ? p.type : "";
    // A property has no declaration to parse, so one is put together from its name and type. That
    // lets the passing rules and answerText treat a property read like a method without
    // parameters.
    Declaration d{p.name ? p.name : "", {}, type, false};
    // Direct access means that the host uses the instance's memory itself, so there is no callback
    // to call. The record's param is then a byte offset into the instance data.
    if (nstext::isDirectAccess(p.getter) || nstext::isDirectAccess(p.setter)) {
      // Starts at 1, meaning that no start value is known. It is replaced only when all eight
      // bytes at the offset lie inside the data: offset 16 needs at least 24 bytes. Without data,
      // as for shared properties, the help makes no statement about a new instance.
      std::uint64_t bits = 1;
      if (data && p.param >= 0 && static_cast<std::size_t>(p.param) + 8 <= dataSize)
        std::memcpy(&bits, data + p.param, 8);
      std::string kept = p.setter ? "a value the instance keeps; the host reads and writes it"
                                  : "read-only; the host reads it from the instance";
      // Only an all-zero field is described, in the words of its type. The leading comma is cut
      // off again by substr(1) below, which leaves " False" to follow "A new instance holds".
      std::string start = bits != 0                        ? ""
                          : lower(type) == "boolean"       ? ", False"
                          : isIntegerType(type)            ? ", 0"
                          : lower(type) == "double"        ? ", 0.0"
                                                           : ", Nil";
      count(false);
      return kept + (start.empty() ? "" : ". A new instance holds" + start.substr(1) +
                                              (p.setter ? "" : ", and the plugin never sets it"));
    }
    std::string text;
    if (p.getter) {
      Value v;
      auto e = raised(p.getter, hostsim::ResultPassingOf(d), self, {}, &v);
      text = e ? *e : answerText(host_, d, v);
      count(e.has_value());
      // "answers " is eight characters; a property "reads 0" where a method "answers 0". The later
      // comparison with the second reading needs both texts in this same form.
      if (startsWith(text, "answers ")) text = "reads " + text.substr(8);
    }
    // With assign false the setter is not called, and the member is merely noted as assignable.
    // Shared and module properties take that path, since a changed value would outlast the call
    // and could alter later answers.
    if (p.setter && assign) {
      Samples samples(host_);
      auto e = raised(p.setter, Passing::kNone, self, {}, nullptr, samples.of(type, false));
      std::string assigning = e ? "assigning " + *e : "assigning a value does nothing";
      // Works like the second reading in method: only a reading that differs from the first
      // replaces "assigning a value does nothing".
      if (!e && p.getter) {
        Value again;
        auto e2 = raised(p.getter, hostsim::ResultPassingOf(d), self, {}, &again);
        std::string read = e2 ? *e2 : "reads " + answerText(host_, d, again).substr(8);
        if (read != text) assigning = "after assigning a value it " + read;
      }
      text = text.empty() ? assigning : text + "; " + assigning;
      count(e.has_value());
    } else if (p.setter) {
      text += text.empty() ? "write-only" : "; assignable";
    } else {
      text += text.empty() ? "has no callback" : "; read-only";
    }
    return text;
  }

 private:
  void count(bool raisedOne) { ++(raisedOne ? probe_.raising : probe_.answering); }
  Host& host_;
  Probe& probe_;
};

// A template because class and control records are different types that share these field names.
// Results go into the probe under the owner's name, and data must belong to the instance passed as
// self.
template <class Record>
void probeMembers(Caller& caller, Probe& probe, const std::string& owner, const Record& r,
                  std::optional<Value> self, const unsigned char* data, std::size_t dataSize) {
  // Stores one member's text under its key. An exception thrown while describing it is caught here
  // and becomes the text, so the members after it are still called. Two entries with the same key
  // leave the later text.
  auto put = [&](bool shared, const std::string& entry, auto&& describe) {
    std::string key = memberKey(owner, shared, entry);
    try {
      probe.behaviour[key] = describe();
    } catch (const std::exception& e) {
      probe.behaviour[key] = std::string("not called by the help generator (") + e.what() + ")";
    }
  };
  // Has to produce the same text that entryText cuts from the property's declaration, for example
  // "Value As Integer". A different spelling would make the page lookup miss.
  auto propertyEntry = [](const nstext::PropertyEntry& p) {
    return std::string(p.name ? p.name : "nil") + " As " + (p.type ? p.type : "nil");
  };
  // The pointer is tested along with the count because a record may leave a table null. The same
  // guard stands in every loop over a record's table.
  for (std::uint64_t i = 0; r.properties && i < r.propertyCount; ++i)
    put(false, propertyEntry(r.properties[i]),
        [&] { return caller.property(r.properties[i], self, data, dataSize, true); });
  for (std::uint64_t i = 0; r.methods && i < r.methodCount; ++i)
    put(false, r.methods[i].declaration ? r.methods[i].declaration : "nil",
        [&] { return caller.method(r.methods[i], self); });
  // Shared members have no instance; shared properties are read, never
  // assigned, so that no switch of the plugin changes under the other calls.
  for (std::uint64_t i = 0; r.sharedProperties && i < r.sharedPropertyCount; ++i)
    put(true, propertyEntry(r.sharedProperties[i]),
        [&] { return caller.property(r.sharedProperties[i], std::nullopt, nullptr, 0, false); });
  for (std::uint64_t i = 0; r.sharedMethods && i < r.sharedMethodCount; ++i)
    put(true, r.sharedMethods[i].declaration ? r.sharedMethods[i].declaration : "nil",
        [&] { return caller.method(r.sharedMethods[i], std::nullopt); });
}

// The host callbacks that may raise a control's events, in the words of
// the help.
struct Trigger {
  // Completes a sentence that membersTables starts with "raised " and joins with ", and ", so it
  // must begin with "when" and carry no full stop.
  const char* when;
  void (*fire)(Host&, hostsim::Control&);
};
// The functions capture nothing, which lets them be stored as plain function pointers. Each one is
// fired on a fresh control, so none may depend on an earlier one: the release of the button, for
// instance, is fired without a press before it.
const Trigger kTriggers[] = {
    {"when the mouse button goes down over the control",
     [](Host&, hostsim::Control& c) { c.mouseDown(5, 5, 0); }},
    {"when the mouse moves with the button down",
     [](Host&, hostsim::Control& c) { c.mouseDrag(6, 6); }},
    {"when the mouse button goes up", [](Host&, hostsim::Control& c) { c.mouseUp(6, 6); }},
    {"when the host prepares the menus", [](Host&, hostsim::Control& c) { c.enableMenuItems(); }},
    {"when the user chooses a menu item",
     [](Host& h, hostsim::Control& c) {
       // The menu item is created for this one call and released by this side afterwards.
       nstext::REALobject item = h.values().makeObject("MenuItem");
       c.menuAction(item);
       h.values().release(item);
     }},
    {"when the window's scale factor changes",
     [](Host&, hostsim::Control& c) { c.scaleFactorChanged(2.0); }},
};

// A global because the handler is handed over as a plain function address and has nowhere else to
// leave its mark. probeEvents must reset it before every trigger, or an earlier hit would count
// for the next one.
bool gHandlerCalled = false;
// Stands in for any user handler: handlers are called with the instance and
// the event's arguments, which this one ignores.
nstext::HostInteger AnyHandler() {
  gHandlerCalled = true;
  return 0;
}

void probeEvents(Host& host, Probe& probe, const nstext::ControlDefinition& record) {
  for (std::uint64_t i = 0; record.events && i < record.eventCount; ++i) {
    const char* declaration = record.events[i].declaration;
    if (!declaration) continue;
    // Taking the reference creates the entry before anything is fired, so an event that no trigger
    // raises keeps an empty list and reads as never raised. The reference stays valid because a
    // map does not move its elements.
    std::vector<std::string>& when = probe.raisedBy[std::string(record.name) + "\x1f" + declaration];
    for (const Trigger& t : kTriggers) {
      try {
        // A new control for every pair of event and trigger keeps the state left by one trigger
        // from deciding whether the next one raises the event.
        hostsim::Control control = host.controls().create(record.name);
        control.on(declaration, &AnyHandler);
        gHandlerCalled = false;
        t.fire(host, control);
        // An exception raised by the trigger does not matter here; left pending, it would be
        // charged to a later call.
        host.values().clearPendingException();
        control.finalize();
        // Comes after finalize, so a failure in any of the steps leaves the trigger out of the
        // list.
        if (gHandlerCalled) when.push_back(t.when);
      } catch (const std::exception&) {
      }
    }
  }
}

// Calls every member of everything registered, and each event trigger of
// each control.
Probe probeAll(Host& host) {
  Probe probe;
  Caller caller(host, probe);
  for (const Registration& r : host.registrations()) {
    try {
      switch (r.kind) {
        case Registration::kClass: {
          // The record's type follows from the registration's kind and nothing else checks it.
          // Classes and class extensions both carry a ClassDefinition, modules and controls their
          // own types.
          auto& record = *static_cast<nstext::ClassDefinition*>(r.record);
          hostsim::Instance instance = host.classes().create(r.name);
          // Drops the host calls made while the instance was created, so that the search below
          // sees those made by the members.
          host.clearCalls();
          probeMembers(caller, probe, r.name, record, Value::Address(instance.pointer()),
                       instance.data(), record.dataSize);
          // If a member made a host call whose name contains "EventInstance", the class looks for
          // event handlers, and its events could be raised in ways not tried here. They then get
          // no entry and read as not tried. If there was no such call, each event gets an empty
          // list and reads as never raised.
          bool looksUpHandlers = false;
          for (const auto& call : host.calls())
            if (call.name.find("EventInstance") != std::string::npos) looksUpHandlers = true;
          for (std::uint64_t i = 0; record.events && i < record.eventCount; ++i)
            if (record.events[i].declaration && !looksUpHandlers)
              probe.raisedBy[r.name + "\x1f" + record.events[i].declaration];  // never raised
          instance.destroy();
          break;
        }
        case Registration::kClassExtension: {
          auto& record = *static_cast<nstext::ClassDefinition*>(r.record);
          // The extended class belongs to the host, so its members receive a host object. There is
          // no instance data of the plugin behind it, hence the null pointer and size 0.
          nstext::REALobject self = host.values().makeObject(r.name);
          probeMembers(caller, probe, r.name, record, Value::Address(self), nullptr, 0);
          break;
        }
        case Registration::kModule: {
          auto& m = *static_cast<nstext::ModuleDefinition*>(r.record);
          // Module methods are called without an instance. For an extension method the control is
          // the first declared parameter, so it arrives among the sample arguments.
          for (std::uint64_t i = 0; m.methods && i < m.methodCount; ++i) {
            std::string entry = m.methods[i].declaration ? m.methods[i].declaration : "nil";
            try {
              probe.behaviour[memberKey(r.name, false, entry)] = caller.method(m.methods[i], std::nullopt);
            } catch (const std::exception& e) {
              probe.behaviour[memberKey(r.name, false, entry)] =
                  std::string("not called by the help generator (") + e.what() + ")";
            }
          }
          // The entry text follows the same "Name As Type" form as in probeMembers. The values are
          // read but not assigned, as for shared properties.
          for (std::uint64_t i = 0; m.properties && i < m.propertyCount; ++i) {
            const auto& p = m.properties[i];
            std::string entry = std::string(p.name ? p.name : "nil") + " As " + (p.type ? p.type : "nil");
            probe.behaviour[memberKey(r.name, false, entry)] =
                caller.property(p, std::nullopt, nullptr, 0, false);
          }
          break;
        }
        case Registration::kControl: {
          auto& record = *static_cast<nstext::ControlDefinition*>(r.record);
          hostsim::Control control = host.controls().create(r.name);
          std::vector<unsigned char>& data = control.data();
          probeMembers(caller, probe, r.name, record, Value::Address(control.handle()), data.data(),
                       data.size());
          // The control used for the members is finished before the events are tried, which create
          // controls of their own.
          control.finalize();
          host.values().clearPendingException();
          probeEvents(host, probe, record);
          break;
        }
      }
    } catch (const std::exception&) {
      // What could not be called keeps no entry and reads "not called".
    }
    // Also runs after a caught exception, so that whatever one registration leaves pending is not
    // taken for a result of the next.
    host.values().clearPendingException();
  }
  return probe;
}

// --- the extensions through the host versions ------------------------------------

// The host versions compared: every release from 2000 up to the version of
// the help, then a far later host.
std::vector<double> comparedVersions(double newest) {
  // For 2021.03 the list runs 2000.00 to 2000.05, 2001.00 and so on up to 2021.03, and then ends
  // with the later host. The order matters: rangesText treats neighbours as consecutive versions,
  // and extensionsPage names the first and last elements.
  std::vector<double> versions;
  for (int year = 2000; year <= static_cast<int>(newest); ++year)
    for (int release = 0; release <= 5; ++release) {
      double v = year + release / 100.0;
      // The sum and the version passed in can differ in their last bits. The small tolerance keeps
      // the requested version in the list when the sum comes out slightly above it.
      if (v <= newest + 1e-9) versions.push_back(v);
    }
  // Adds the requested version when the six releases per year do not contain it, such as 2021.10,
  // or when it lies before 2000 and the loop added nothing. extensionsPage has to find it in the
  // list.
  if (versions.empty() || versions.back() < newest - 1e-9) versions.push_back(newest);
  versions.push_back(nstext::host_version::kClassExtensionsAgain);
  return versions;
}

struct Form {
  std::string how;  // "class extension of X" or "extension module M"
  std::vector<std::string> declarations;
  // The declarations are left out on purpose of the comparison: an overload added in some version
  // does not start a new range, but a move from class extension to module does.
  bool operator==(const Form& o) const { return how == o.how; }
};

struct Extension {
  std::string hostClass, member;
  // An empty element means that the member does not exist at that version.
  std::vector<std::optional<Form>> byVersion;  // parallel to the compared versions
};

// One entry per (host class, member name): how it arrives at each version.
std::vector<Extension> extensionHistory(const std::vector<double>& versions,
                                        const std::vector<std::vector<Declared>>& declared) {
  std::vector<Extension> list;
  // Maps a key to a position and not to a pointer, because the list moves its elements as it
  // grows. The list itself keeps the order in which members were first seen.
  std::map<std::string, std::size_t> index;
  for (std::size_t v = 0; v < versions.size(); ++v) {
    for (const Declared& d : declared[v]) {
      if (d.kind != "class extension" && d.kind != "module") continue;
      for (const Member& m : d.members) {
        std::string entry = entryText(m);
        std::string hostClass = d.kind == "module" ? extendedClass(entry) : d.name;
        if (hostClass.empty()) continue;  // a module's own members: not an extension
        std::string name = memberName(entry);
        std::string key = hostClass + "." + name;
        // emplace leaves an existing key alone and reports whether it was new. The size of the
        // list, taken before the push, is the position the new element will get.
        auto [it, added] = index.emplace(key, list.size());
        if (added) list.push_back({hostClass, name, std::vector<std::optional<Form>>(versions.size())});
        auto& slot = list[it->second].byVersion[v];
        // The first declaration seen at a version fixes how the member arrives; overloads are
        // added to the same form. The text has to end with the owner's name after a space, since
        // extensionsPage cuts the name from there to find the probe results.
        if (!slot) slot = Form{d.kind == "module" ? "extension module " + d.name : "class extension of " + d.name, {}};
        slot->declarations.push_back(m.declaration);
      }
    }
  }
  return list;
}

std::string rangesText(const std::vector<double>& versions, const Extension& e) {
  std::string out;
  // Each pass handles one run of versions with the same form and then jumps behind it. With
  // versions 2000.00, 2000.01 and 2000.02 and a member present in the first two, the text is "from
  // 2000.0 or earlier to 2000.01".
  for (std::size_t i = 0; i < versions.size();) {
    if (!e.byVersion[i]) {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j + 1 < versions.size() && e.byVersion[j + 1] && *e.byVersion[j + 1] == *e.byVersion[i]) ++j;
    // A change of form starts the next range; an end is shown only where the
    // member disappears.
    std::string span = "from " + versionName(versions[i]) + (i == 0 ? " or earlier" : "");
    // A run that reaches the last version, or is followed by another form, gets no end: in the
    // first case none is known, in the second the next line of the list shows it.
    if (j + 1 < versions.size() && !e.byVersion[j + 1]) span += " to " + versionName(versions[j]);
    out += "<li>" + esc(span) + ": " + esc(e.byVersion[i]->how) + "</li>";
    i = j + 1;
  }
  return "<ul class=\"versions\">" + out + "</ul>";
}

// --- pages ---------------------------------------------------------------------------

const char kStyle[] =
    "body{font-family:-apple-system,'Segoe UI',Helvetica,Arial,sans-serif;font-size:15px;"
    "line-height:1.45;color:#1d1d1f;background:#fff;margin:0;padding:1.2em 2em 3em;max-width:60em}"
    "h1{font-size:1.7em;margin:.4em 0 .3em}h2{font-size:1.25em;margin-top:1.6em;"
    "border-bottom:1px solid #d8d8de;padding-bottom:.2em}h3{font-size:1.05em;margin-top:1.2em}"
    "nav{font-size:.9em;padding:.4em 0;border-bottom:1px solid #d8d8de;margin-bottom:.6em}"
    "nav a{margin-right:1.2em}a{color:#0b57a4;text-decoration:none}a:hover{text-decoration:underline}"
    "code,pre{font-family:Menlo,Consolas,'DejaVu Sans Mono',monospace;font-size:.92em}"
    "pre{background:#f4f4f7;padding:.6em .8em;border-radius:4px;overflow-x:auto}"
    "table{border-collapse:collapse;width:100%;margin:.6em 0}th,td{text-align:left;"
    "vertical-align:top;padding:.3em .6em;border-bottom:1px solid #e4e4ea}"
    "th{background:#f4f4f7;font-weight:600}td code{white-space:pre-wrap}"
    ".raises{color:#a12a00}.note{color:#55555c}ul.versions{margin:0;padding-left:1.1em}"
    "figure{margin:.8em 0;display:inline-block;border:1px solid #d8d8de;padding:.5em}"
    "figcaption{font-size:.85em;color:#55555c}";

// The title is escaped here, but the body is inserted as it stands. Callers must have escaped
// every text from a record before adding it.
std::string page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>" +
         esc(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n" +
         "<nav><a href=\"index.html\">Contents</a><a href=\"extensions.html\">Extensions</a>"
         "<a href=\"diagnostics.html\">Diagnostics</a></nav>\n" +
         body + "</body>\n</html>\n";
}

// The second test finds a member that reads normally but whose setter raises, as in "answers 0;
// assigning raises ...", so that it is highlighted too.
std::string behaviourCell(const std::string& text) {
  if (startsWith(text, "raises") || text.find("; assigning raises") != std::string::npos)
    return "<td class=\"raises\">" + esc(text) + "</td>";
  return "<td>" + esc(text) + "</td>";
}

struct Help {
  Report report;
  Probe probe;
  // Holds classes and controls only; modules and class extensions have no page of their own. It
  // must be filled before any page is built, because the links come from it.
  std::map<std::string, std::string> files;     // declared name: page
  std::map<std::string, std::string> pictures;  // control name: SVG
  std::vector<double> versions;
  std::vector<Extension> extensions;
  std::vector<std::string> debugLines;  // a traced start-up and one traced call
  std::string tracedCall;               // the member of that call
};

std::string declarationCell(const Member& m) { return "<td><code>" + esc(m.declaration) + "</code></td>"; }

std::string membersTables(const Help& help, const Declared& d) {
  struct Section {
    const char* title;
    bool (*takes)(const Member&);
  };
  // The predicates decide where a member appears: shared properties and methods go to the third
  // table and are kept out of the first two. Events are handled separately below, since their
  // second column comes from another map.
  const Section sections[] = {
      {"Properties", [](const Member& m) { return m.kind == "property" && !m.shared; }},
      {"Methods", [](const Member& m) { return m.kind == "method" && !m.shared; }},
      {"Shared members", [](const Member& m) { return m.shared; }},
      {"Constants", [](const Member& m) { return m.kind == "constant"; }},
  };
  std::ostringstream out;
  for (const Section& s : sections) {
    std::ostringstream rows;
    for (const Member& m : d.members) {
      if (!s.takes(m)) continue;
      rows << "<tr>" << declarationCell(m);
      if (m.kind == "constant") {
        rows << "<td>a constant; the same value on every system</td>";
      } else {
        // The key uses the declaration's text here and the record's text in the probe. A miss can
        // also mean that the owner could not be created, in which case none of its members has an
        // entry.
        auto it = help.probe.behaviour.find(memberKey(d.name, m.shared, entryText(m)));
        std::string text = it == help.probe.behaviour.end() ? "not called by the help generator"
                                                            : it->second;
        std::string cell = behaviourCell(text);
        // Inserted after the cell was escaped, so that the link stays a link. The position skips
        // back over "</td>", which is five characters.
        if (memberName(entryText(m)) == "Debugging" && m.shared)
          cell.insert(cell.size() - 5, " (the trace switch: see <a href=\"diagnostics.html\">Diagnostics</a>)");
        rows << cell;
      }
      rows << "</tr>\n";
    }
    // A table without rows is left out together with its heading.
    if (rows.str().empty()) continue;
    out << "<h2>" << s.title << "</h2>\n<table>\n<tr><th>Declaration</th><th>On Windows and Linux</th></tr>\n"
        << rows.str() << "</table>\n";
  }
  std::ostringstream events;
  for (const Member& m : d.members) {
    if (m.kind != "event") continue;
    // Three outcomes: no entry, an empty list, or a list of triggers. The last is joined into one
    // sentence, such as "raised when the mouse button goes down over the control, and when the
    // mouse button goes up".
    auto it = help.probe.raisedBy.find(d.name + "\x1f" + entryText(m));
    std::string when;
    if (it == help.probe.raisedBy.end())
      when = "not tried by the help generator";
    else if (it->second.empty())
      when = "never raised on Windows and Linux: a handler compiles but never runs";
    else
      for (const std::string& w : it->second) when += (when.empty() ? "raised " : ", and ") + w;
    events << "<tr>" << declarationCell(m) << "<td>" << esc(when) << "</td></tr>\n";
  }
  if (!events.str().empty())
    out << "<h2>Events</h2>\n<table>\n<tr><th>Declaration</th><th>On Windows and Linux</th></tr>\n"
        << events.str() << "</table>\n";
  return out.str();
}

std::string declaredPage(const Help& help, const Declared& d) {
  std::ostringstream body;
  bool control = d.kind == "control";
  body << "<h1>" << (control ? "Control " : "Class ") << "<code>" << esc(d.name) << "</code></h1>\n";
  if (!d.superName.empty()) {
    // The superclass is linked only when it has a page in this folder; otherwise its name stands
    // alone with a note, which avoids a dead link.
    auto super = help.files.find(d.superName);
    body << "<p>Inherits <code>"
         << (super != help.files.end() ? "<a href=\"" + esc(super->second) + "\">" + esc(d.superName) + "</a>"
                                       : esc(d.superName))
         << "</code>"
         << (super == help.files.end() ? " <span class=\"note\">(a class of another plugin of the family)</span>" : "")
         << ".</p>\n";
  }
  if (control) {
    body << "<p>Default size " << d.defaultWidth << " &#215; " << d.defaultHeight
         << " points; Library icon number " << d.paletteIcon << ". On Windows and Linux the control has no "
         << "native view: it forwards the host's mouse, menu and scale-factor calls to your event handlers.</p>\n";
    // The picture is SVG markup and goes into the page unescaped. A control without one, as after
    // a run in runtime mode, simply has no figure.
    auto picture = help.pictures.find(d.name);
    if (picture != help.pictures.end())
      body << "<figure>" << picture->second << "<figcaption>What the IDE's layout editor shows for <code>"
           << esc(d.name) << "</code></figcaption></figure>\n";
  }
  body << membersTables(help, d);
  return page((control ? "Control " : "Class ") + d.name, body.str());
}

std::string versionsNote(const Help& help) {
  return "the IDE of host version " + versionName(help.report.hostVersion);
}

std::string indexPage(const Help& help) {
  const Report& r = help.report;
  std::ostringstream body;
  body << "<h1>NSText for Windows and Linux</h1>\n";
  body << "<p>The Cocoa text classes of macOS do not exist on Windows and Linux. This edition of the plugin "
          "declares the same classes, controls and extensions all the same, so that cross-platform projects "
          "that use them compile, load and run unchanged. Use them behind <code>#If TargetMacOS</code> where "
          "your project needs the real thing.</p>\n";
  std::string raises;
  std::set<std::string> classes;
  // Cuts each entry at the colon and lets the set merge the results, so that several messages of
  // one class name it once. An entry without a message has no colon; find then returns npos and
  // the whole text is kept.
  for (const std::string& e : help.probe.exceptions) classes.insert(e.substr(0, e.find(':')));
  for (const std::string& c : classes) raises += (raises.empty() ? "" : " or ") + std::string("<code>") + esc(c) + "</code>";
  // With no callback counted there is nothing to state about the members, and the paragraph is
  // left out.
  if (help.probe.answering + help.probe.raising > 0)
    body << "<p>Every member answers a neutral value (Nil, 0, False, 0.0, an empty string)"
         << (raises.empty() ? "" : " or raises " + raises + ", whose message says it works on macOS only")
         << ": of " << help.probe.answering + help.probe.raising << " callbacks called for this help, "
         << help.probe.answering << " answer a neutral value or do nothing and " << help.probe.raising
         << " raise an exception. Each page says what every member does.</p>\n";
  body << "<p class=\"note\">These pages show the plugin as " << esc(versionsNote(help))
       << " sees it (plugin-interface version " << r.interfaceVersion << ").</p>\n";
  body << "<h2>Installing</h2>\n<p>Copy <code>NSText.xojo_plugin</code> into the <code>Plugins</code> folder "
          "beside the IDE and restart the IDE. The package holds an edition for Windows (32-bit x86 and "
          "x86-64) and for Linux (X86, x86-64, ARM and arm64); the IDE builds each target with its own.</p>\n";
  // A plugin can load and still register nothing. The page then ends here and points to the
  // start-up lines, which may tell why.
  if (r.declared.empty()) {
    body << "<h2>Contents</h2>\n<p><strong>This plugin registers nothing</strong> with " << esc(versionsNote(help))
         << ": no class, control, module or extension. See <a href=\"diagnostics.html\">Diagnostics</a> for "
            "the lines it wrote at start-up.</p>\n";
    return page("NSText for Windows and Linux", body.str());
  }
  body << "<h2>Contents</h2>\n";
  // Collects the rows first, so that a heading appears only when the kind has at least one entry.
  auto list = [&](const char* kind, const char* title) {
    std::ostringstream rows;
    for (const Declared& d : r.declared) {
      if (d.kind != kind) continue;
      int members = 0, events = 0;
      for (const Member& m : d.members) ++(m.kind == "event" ? events : members);
      // at throws for a name without a page. That does not happen for the two kinds listed here,
      // because WriteHelp enters every class and control before it builds this page.
      rows << "<tr><td><a href=\"" << esc(help.files.at(d.name)) << "\"><code>" << esc(d.name) << "</code></a></td><td>"
           << (d.superName.empty() ? std::string() : "inherits <code>" + esc(d.superName) + "</code>; ")
           << members << (members == 1 ? " member, " : " members, ") << events
           << (events == 1 ? " event" : " events") << "</td></tr>\n";
    }
    if (!rows.str().empty()) body << "<h3>" << title << "</h3>\n<table>\n" << rows.str() << "</table>\n";
  };
  list("class", "Classes");
  list("control", "Controls");
  std::ostringstream ext;
  for (const Declared& d : r.declared)
    if (d.kind == "module" || d.kind == "class extension")
      ext << (ext.str().empty() ? "" : ", ") << "<code>" << esc(d.name) << "</code>";
  body << "<h3><a href=\"extensions.html\">Extensions of the host's text controls</a></h3>\n";
  if (!ext.str().empty()) body << "<p>" << ext.str() << "</p>\n";
  else body << "<p>None at this host version.</p>\n";
  body << "<h3><a href=\"diagnostics.html\">Diagnostics</a></h3>\n<p><code>QZVDEBUG</code>, "
          "<code>NSTextQZV.Debugging</code> and where the plugin's lines go.</p>\n";
  return page("NSText for Windows and Linux", body.str());
}

std::string extensionsPage(const Help& help) {
  std::ostringstream body;
  body << "<h1>Extensions of the host's text controls</h1>\n"
          "<p>The plugin adds members to the host's own controls, so that <code>TextField1.NSTextFieldQZV</code> "
          "and the like compile on every system. Depending on the host version they arrive as a class "
          "extension of the control, or as an extension module (named after the control, the plugin and "
          "<code>ExtensionQZV</code>) whose methods take the control as their <code>extends</code> "
          "parameter. Either way your code calls them the same way.</p>\n";
  std::ostringstream modules;
  for (const Declared& d : help.report.declared)
    if (d.kind == "module" || d.kind == "class extension")
      modules << "<li>" << (d.kind == "module" ? "Module " : "Extends ") << "<code>" << esc(d.name) << "</code></li>\n";
  body << "<h2>As " << esc(versionsNote(help)) << " shows them</h2>\n";
  if (modules.str().empty()) body << "<p>None.</p>\n";
  else body << "<ul>\n" << modules.str() << "</ul>\n";

  // Groups the members by the host class they extend, in alphabetical order of the class. The
  // pointers lead into help.extensions, which stays unchanged while the page is built.
  std::map<std::string, std::vector<const Extension*>> byClass;
  for (const Extension& e : help.extensions) byClass[e.hostClass].push_back(&e);
  // Finds the position of the requested version in the compared list, so that each member's form
  // at that version can be read from byVersion.
  std::size_t now = 0;
  for (std::size_t i = 0; i < help.versions.size(); ++i)
    if (std::fabs(help.versions[i] - help.report.hostVersion) < 1e-9) now = i;
  for (const auto& [hostClass, members] : byClass) {
    body << "<h2><code>" << esc(hostClass) << "</code></h2>\n<table>\n<tr><th>Declaration at "
         << esc(versionName(help.report.hostVersion)) << "</th><th>On Windows and Linux</th><th>Host versions</th></tr>\n";
    for (const Extension* e : members) {
      std::string declarations, does;
      const auto& form = e->byVersion[now];
      if (form) {
        // Takes the text after the last space of "extension module M" or "class extension of X",
        // which is the name the probe used as owner.
        std::string owner = form->how.substr(form->how.rfind(' ') + 1);
        for (const std::string& d : form->declarations) {
          declarations += (declarations.empty() ? "" : "<br/>") + std::string("<code>") + esc(d) + "</code>";
          // A temporary member that carries just the declaration, the one field entryText reads.
          Member m{"", d, "", 0, false, false};
          auto it = help.probe.behaviour.find(memberKey(owner, false, entryText(m)));
          if (it != help.probe.behaviour.end()) does += (does.empty() ? "" : "<br/>") + esc(it->second);
        }
      } else {
        declarations = "<span class=\"note\">" + esc(e->member) + ": not at this host version</span>";
      }
      body << "<tr><td>" << declarations << "</td><td>" << does << "</td><td>" << rangesText(help.versions, *e)
           << "</td></tr>\n";
    }
    body << "</table>\n";
  }
  if (help.extensions.empty()) body << "<p>The plugin extends none of the host's controls at any host version compared.</p>\n";
  body << "<p class=\"note\">Host versions compared: every release from " << esc(versionName(help.versions.front()))
       << " to " << esc(versionName(help.report.hostVersion)) << ", and a far later host ("
       << esc(versionName(help.versions.back())) << "). Every extension module also carries the hidden shared "
          "property <code>Debugging</code> (see <a href=\"diagnostics.html\">Diagnostics</a>).</p>\n";
  return page("Extensions of the host's text controls", body.str());
}

std::string diagnosticsPage(const Help& help) {
  std::ostringstream body;
  body << "<h1>Diagnostics</h1>\n"
          "<p>The plugin writes its findings about faulty definition records always, and a trace of every "
          "callback on request, one line at a time.</p>\n"
          "<h2>Where to read the lines</h2>\n<table>\n<tr><th>System</th><th>Where the lines go</th></tr>\n"
          "<tr><td>Windows</td><td>the debug channel (<code>OutputDebugStringA</code>); read it with a debugger "
          "or a debug-output viewer while the IDE or the built application runs</td></tr>\n"
          "<tr><td>Linux</td><td>the standard error of the IDE or the built application; start it from a "
          "terminal to see them</td></tr>\n</table>\n"
          "<h2>Switching the trace on</h2>\n<p>Set the environment variable <code>QZVDEBUG</code> to "
          "<code>1</code>, <code>true</code> or <code>yes</code> (any case) before the IDE or the application "
          "starts. At run time your code reads and sets the switch through the hidden shared property ";
  std::ostringstream owners;
  for (const Declared& d : help.report.declared)
    for (const Member& m : d.members)
      if (m.kind == "property" && memberName(entryText(m)) == "Debugging" && (m.shared || d.kind == "module")) {
        // Modules are passed over because the sentence that follows speaks for all of them; the
        // list names the remaining owners.
        if (d.kind == "module") continue;
        owners << (owners.str().empty() ? "" : ", ") << "<code>" << esc(d.name) << ".Debugging</code>";
      }
  body << (owners.str().empty() ? std::string("<code>NSTextQZV.Debugging</code>") : owners.str())
       << " (every extension module carries the same property):</p>\n"
          "<pre>NSTextQZV.Debugging = True   // trace from here on</pre>\n"
          "<h2>What the lines look like</h2>\n<p>Trace lines begin with <code>QZV Debug: </code>. ";
  // The first lines come from the traced start-up and the rest from the call named in tracedCall.
  // An empty tracedCall means that no extra call was recorded, and the note is dropped.
  if (!help.debugLines.empty()) {
    body << "In the IDE with the switch on, this plugin writes (as " << esc(versionsNote(help)) << "):</p>\n<pre>";
    for (const std::string& line : help.debugLines) body << esc(line) << "\n";
    body << "</pre>\n";
    if (!help.tracedCall.empty())
      body << "<p class=\"note\">The lines after the first come from one call of <code>" << esc(help.tracedCall)
           << "</code>.</p>\n";
  } else {
    body << "This plugin wrote no line at a traced start-up.</p>\n";
  }
  body << "<h2>Lines at a normal start-up</h2>\n";
  if (help.report.log.empty()) {
    body << "<p>With the switch off the plugin wrote no line: no finding about its records.</p>\n";
  } else {
    body << "<p>With the switch off the plugin wrote:</p>\n<pre>";
    for (const std::string& line : help.report.log) body << esc(line) << "\n";
    body << "</pre>\n";
  }
  return page("Diagnostics", body.str());
}

void setDebugSwitch(bool on) {
#if defined(_WIN32)
  // A null value removes the variable from the process environment.
  SetEnvironmentVariableA("QZVDEBUG", on ? "1" : nullptr);
  // The C runtime keeps its own copy of the environment, which getenv reads and
  // SetEnvironmentVariableA does not update. Both are set so that the plugin sees the switch
  // whichever way it asks. An empty value removes the variable here.
  _putenv_s("QZVDEBUG", on ? "1" : "");
#else
  if (on) setenv("QZVDEBUG", "1", 1);
  else unsetenv("QZVDEBUG");
#endif
}

// The picture at twice its size on the page (the drawing keeps its own
// coordinates through the viewBox), so that a 22-point-high field is legible.
std::string twiceTheSize(std::string svg) {
  // The end of the first tag limits the search, so that shapes further inside keep their size. For
  // width="100" the replacement is width="200"; the viewBox is untouched and scales the drawing.
  std::size_t end = svg.find('>');
  for (const char* attribute : {" width=\"", " height=\""}) {
    std::size_t at = svg.find(attribute);
    if (at == std::string::npos || at > end) continue;
    at += std::strlen(attribute);
    std::size_t close = svg.find('"', at);
    char* stop = nullptr;
    std::string number = svg.substr(at, close - at);
    double value = std::strtod(number.c_str(), &stop);
    // Leaves the attribute alone when it is empty, not a number, or has something after the
    // number, such as "100%" or "12px".
    if (stop == number.c_str() || *stop) continue;
    std::ostringstream twice;
    twice << value * 2;
    svg.replace(at, close - at, twice.str());
    // A longer number, such as 50 becoming 100, moves the end of the tag, and the height has to be
    // compared with the new position.
    end = svg.find('>');
  }
  return svg;
}

Report load(Host& host, const std::string& path, double version, bool runtime) {
  // Has to come first, because everything below reads what the plugin registered or logged while
  // loading. An exception from it passes to the caller, and no report is made.
  host.load(path);
  Report report;
  report.hostVersion = version;
  report.runtime = runtime;
  report.interfaceVersion = host.reportedInterfaceVersion();
  report.log = host.log();
  report.declared = ReadDeclarations(host);
  return report;
}

}  // namespace

int WriteHelp(const std::string& pluginPath, double version, bool runtime, const std::string& directory) {
  Help help;
  help.versions = comparedVersions(version);
  std::vector<std::vector<Declared>> declared;
  for (double v : help.versions) {
    // Each version gets a host of its own, which ends with the pass, so that registrations of one
    // version cannot appear in the next. Only the list of declarations is kept, at the same
    // position as its version.
    Host host(hostsim::Options{v, runtime, true});
    declared.push_back(load(host, pluginPath, v, runtime).declared);
  }
  help.extensions = extensionHistory(help.versions, declared);

  {
    Host host(hostsim::Options{version, runtime, true});
    // The report is taken before any member is called, so its log holds the start-up lines and not
    // those caused by probing.
    help.report = load(host, pluginPath, version, runtime);
    help.probe = probeAll(host);
    // The pictures show the IDE's layout editor, so they are drawn only when the plugin was loaded
    // as the IDE loads it.
    if (!runtime) {
      std::string scratch = hostsim::UniqueTempPath("inspector-help");
      for (const std::string& file : DrawPlaceholders(host, scratch)) {
        fs::path p(file);
        // The on-screen picture, CONTROL-onscreen.svg, stands for the control.
        const std::string onscreen = "-onscreen";
        std::string stem = p.stem().string();
        // Keeps "TextField-onscreen.svg" and passes over the other drawings. The size test comes
        // before the subtraction, which would wrap around for a shorter stem, and also rejects a
        // file that has nothing before the suffix.
        if (p.extension() != ".svg" || stem.size() <= onscreen.size() ||
            stem.compare(stem.size() - onscreen.size(), onscreen.size(), onscreen) != 0)
          continue;
        std::ifstream in(file, std::ios::binary);
        std::ostringstream svg;
        svg << in.rdbuf();
        // The key is the file name without the suffix, and declaredPage looks it up by the
        // control's declared name. The two must be equal for the picture to appear.
        help.pictures[stem.substr(0, stem.size() - onscreen.size())] = twiceTheSize(svg.str());
      }
      // With an error code remove_all reports a failure instead of throwing, so leftover scratch
      // files do not stop the help from being written.
      std::error_code ignored;
      fs::remove_all(scratch, ignored);
    }
  }
  // A traced start-up and one traced call, last, so that no other load sees
  // the switch on.
  if (std::getenv("QZVDEBUG")) {
    // The presence of the variable decides, not its value. In this case no extra load or call is
    // made, and tracedCall stays empty.
    help.debugLines = help.report.log;  // --debug: the start-up above was traced
  } else {
    // Must come before the load, so that the plugin finds the switch on at start-up. This load
    // runs in IDE mode whatever runtime says, which is what the diagnostics page claims for these
    // lines.
    setDebugSwitch(true);
    Host host(hostsim::Options{version, false, true});
    host.load(pluginPath);
    help.debugLines = host.log();
    // The first member, in registration order, whose call writes lines.
    Probe ignored;
    // Caller needs a probe to write its counts to. A separate one keeps this extra call out of the
    // totals shown on the contents page.
    Caller caller(host, ignored);
    auto tryCall = [&](const nstext::MethodEntry& m, std::optional<Value> self) {
      if (!m.function || !m.declaration) return false;
      // Empties the log so that the lines found afterwards belong to this one call. The start-up
      // lines have been copied already.
      host.clearLog();
      try {
        caller.method(m, self);
      } catch (const std::exception&) {
        return false;
      }
      // A silent call is no use as an example, so the search goes on. The first call that wrote
      // something adds its lines and ends the search by returning true.
      if (host.log().empty()) return false;
      help.tracedCall = m.declaration;
      for (const std::string& line : host.log()) help.debugLines.push_back(line);
      return true;
    };
    bool traced = false;
    // Looks at modules and classes only. The traced flag stops the inner loops as well as this
    // one, so at most one call is shown.
    for (const Registration& r : host.registrations()) {
      if (traced) break;
      if (r.kind == Registration::kModule) {
        auto& m = *static_cast<nstext::ModuleDefinition*>(r.record);
        for (std::uint64_t i = 0; !traced && m.methods && i < m.methodCount; ++i)
          traced = tryCall(m.methods[i], std::nullopt);
      } else if (r.kind == Registration::kClass) {
        auto& c = *static_cast<nstext::ClassDefinition*>(r.record);
        try {
          hostsim::Instance instance = host.classes().create(r.name);
          for (std::uint64_t i = 0; !traced && c.methods && i < c.methodCount; ++i)
            traced = tryCall(c.methods[i], Value::Address(instance.pointer()));
        } catch (const std::exception&) {
        }
      }
    }
    // Takes the variable away again, so that nothing this process does later finds it set.
    setDebugSwitch(false);
  }

  // One set serves all classes and controls, so that two names which reduce to the same file name
  // get different pages. The order of the declarations decides which one keeps the plain name.
  std::set<std::string> taken;
  for (const Declared& d : help.report.declared)
    if (d.kind == "class" || d.kind == "control") help.files[d.name] = pageFile(d.name, taken);

  fs::create_directories(directory);
  // All texts are built in memory before the first file is opened, so an exception while building
  // a page leaves no half-written set behind.
  std::vector<std::pair<std::string, std::string>> pages = {
      {"index.html", indexPage(help)},
      {"extensions.html", extensionsPage(help)},
      {"diagnostics.html", diagnosticsPage(help)}};
  // Entries without a page name, such as modules, are passed over; the extensions page covers
  // them.
  for (const Declared& d : help.report.declared)
    if (help.files.count(d.name)) pages.emplace_back(help.files[d.name], declaredPage(help, d));
  for (const auto& [file, text] : pages) {
    std::string path = (fs::path(directory) / file).string();
    // Binary mode writes the line ends as they are, so the files come out the same on Windows and
    // elsewhere.
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A stream does not throw by default. A file that could not be opened leaves it in a failed
    // state through the write, and this one test turns that into an exception naming the path.
    if (!out) throw std::runtime_error("cannot write " + path);
    std::printf("%s\n", path.c_str());
  }
  return 0;
}

}  // namespace inspector
