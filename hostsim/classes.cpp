/*
 * Creates, calls and destroys instances of the classes a plugin registered, the way a host would.
 * Declaration texts are parsed into parameters and a result type, which the argument check of a
 * call by declaration uses before anything goes to the plugin. Classes owns the storage of its
 * instances, while an Instance is a small handle pointing into it. Lookups of members, properties
 * and events start at the instance's class and climb through superclasses found by name. A
 * destroyed instance keeps its storage, marked dead, until forgetDestroyed runs; handles to it
 * must not be used after that.
 */
#include "hostsim/classes.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "hostsim/values.h"

namespace hostsim {

namespace {

constexpr std::size_t kLongestChain = 16;  // superclasses followed, against a cycle

std::string trimmed(const std::string& s) {
  std::size_t begin = s.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  std::size_t end = s.find_last_not_of(' ');
  return s.substr(begin, end - begin + 1);
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// `word` must be given in lower case, because the text alone is folded. The space is required:
// "byref x" matches, "byrefs x" and a bare "byref" do not.
bool startsWithWord(const std::string& s, const std::string& word) {
  return s.size() > word.size() && lower(s.substr(0, word.size())) == word && s[word.size()] == ' ';
}

// The first " as " (any case) in `s`, or npos.
std::size_t findAs(const std::string& s) { return lower(s).find(" as "); }

// "name()" -> "name", true.
bool stripArrayMark(std::string& s) {
  if (s.size() > 2 && s.compare(s.size() - 2, 2, "()") == 0) {
    s.resize(s.size() - 2);
    return true;
  }
  return false;
}

[[noreturn]] void bad(const std::string& text, const std::string& why) {
  throw std::invalid_argument("cannot read the declaration \"" + text + "\": " + why);
}

// Takes the text apart in steps: the byref prefix, the type after " as ", the default after "=",
// then the array mark on the name. "byref values() as String = x" gives name "values" and type
// "String", with byref, array and hasDefault set.
Parameter parseParameter(const std::string& text, const std::string& whole) {
  Parameter p;
  std::string s = trimmed(text);
  if (startsWithWord(s, "byref")) {
    p.byref = true;
    s = trimmed(s.substr(5));
  }
  std::size_t as = findAs(s);
  if (as == std::string::npos) bad(whole, "parameter \"" + s + "\" has no type");
  p.name = trimmed(s.substr(0, as));
  std::string type = trimmed(s.substr(as + 4));
  std::size_t equals = type.find('=');
  if (equals != std::string::npos) {
    p.hasDefault = true;
    type = trimmed(type.substr(0, equals));
  }
  p.array = stripArrayMark(p.name);
  p.type = type;
  if (p.name.empty() || p.type.empty()) bad(whole, "parameter \"" + s + "\" is incomplete");
  return p;
}

}  // namespace

// --- declarations ------------------------------------------------------------------

Declaration ParseDeclaration(const std::string& text) {
  Declaration d;
  std::string s = trimmed(text);
  std::size_t paren = s.find('(');
  std::size_t as = findAs(s);
  std::string rest;
  // A parenthesis after " as " belongs to the result type: "Names as String()" has no parameter
  // list, while "Names(i as Integer) as String" has one.
  if (paren != std::string::npos && (as == std::string::npos || paren < as)) {
    d.name = trimmed(s.substr(0, paren));
    // The parameter list ends at the parenthesis that closes the first one;
    // commas inside "values()" or a quoted default do not split it.
    int depth = 0;
    bool quoted = false;
    std::size_t start = paren + 1, i = paren;
    for (; i < s.size(); ++i) {
      char c = s[i];
      if (c == '"') quoted = !quoted;
      // Inside quotes neither parentheses nor commas count, so a default such as "a,b)" stays in
      // one piece.
      if (quoted) continue;
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) break;
      if (c == ',' && depth == 1) {
        d.parameters.push_back(parseParameter(s.substr(start, i - start), text));
        start = i + 1;
      }
    }
    if (i == s.size()) bad(text, "unbalanced parentheses");
    // The last parameter has no comma after it and is taken here. An empty one is fine for "f()",
    // but not after a comma, as in "f(a as Integer, )".
    std::string last = trimmed(s.substr(start, i - start));
    if (!last.empty())
      d.parameters.push_back(parseParameter(last, text));
    else if (!d.parameters.empty())
      bad(text, "empty parameter");
    rest = trimmed(s.substr(i + 1));
    if (!rest.empty()) {
      if (!startsWithWord(rest, "as")) bad(text, "\"" + rest + "\" after the parameters");
      // trimmed took the leading space away; putting it back lets substr(4) below cut " as " in
      // both branches.
      rest = " " + rest;
    }
  } else if (as != std::string::npos) {
    d.name = trimmed(s.substr(0, as));
    rest = s.substr(as);
  } else {
    d.name = s;
  }
  if (!rest.empty()) {
    d.resultType = trimmed(rest.substr(4));
    d.resultArray = stripArrayMark(d.resultType);
    if (d.resultType.empty()) bad(text, "no result type after \"as\"");
  }
  if (d.name.empty() || d.name.find(' ') != std::string::npos) bad(text, "no member name");
  return d;
}

Passing PassingOf(const Parameter& parameter) {
  return PassingOf(parameter.type, parameter.byref || parameter.array);
}

Passing ResultPassingOf(const Declaration& declaration) {
  if (declaration.resultType.empty()) return Passing::kNone;
  return PassingOf(declaration.resultType, declaration.resultArray);
}

// --- instances ----------------------------------------------------------------------

struct Instance::Object {
  ClassDefinition* record = nullptr;
  // Sized once in create and not resized afterwards: the address of its first word is the instance
  // pointer the plugin holds.
  std::vector<std::uint64_t> memory;  // 8-byte aligned, zero-filled
  nstext::HostWord dataOffset = 0;
  // Cleared by destroy while the Object stays in place, so that live() can still tell a dead
  // instance from a living one.
  bool alive = true;
  std::map<std::string, void*> handlers;
};

Instance::Object& Instance::live() const {
  if (!object_->alive) throw std::logic_error("the instance was destroyed");
  return *object_;
}

void* Instance::pointer() const { return live().memory.data(); }
ClassDefinition& Instance::record() const { return *live().record; }
unsigned char* Instance::data() const {
  return reinterpret_cast<unsigned char*>(live().memory.data()) + object_->dataOffset;
}
bool Instance::alive() const { return object_->alive; }

// Searches the nearest class first, and within a class its properties before its pairs, so a
// subclass entry hides a superclass one of the same name. Names must match in case.
Instance::Accessor Instance::accessor(const std::string& name) const {
  for (const ClassDefinition* c = &record(); c; c = host_->classes().superclass(*c)) {
    for (std::uint64_t i = 0; c->properties && i < c->propertyCount; ++i)
      if (c->properties[i].name && name == c->properties[i].name)
        return {&c->properties[i], nullptr};
    for (std::uint64_t i = 0; c->methods && i < c->methodCount; ++i) {
      const MethodEntry& m = c->methods[i];
      // Without a setter a method is not a property-like pair; skipping it here also spares
      // parsing its declaration.
      if (!m.setterFunction || !m.declaration) continue;
      if (ParseDeclaration(m.declaration).name == name) return {nullptr, &m};
    }
  }
  throw std::out_of_range(std::string(record().name) + " has no property " + name);
}

void Instance::checkArguments(const std::string& declaration, const std::vector<Passing>& given,
                              const std::vector<bool>& addresses) const {
  Declaration d = ParseDeclaration(declaration);
  if (given.size() != d.parameters.size())
    throw std::invalid_argument(declaration + ": " + std::to_string(given.size()) +
                                " argument(s) for " + std::to_string(d.parameters.size()) +
                                " parameter(s)");
  for (std::size_t i = 0; i < given.size(); ++i) {
    const Parameter& p = d.parameters[i];
    const std::string which = declaration + ": argument " + std::to_string(i + 1);
    const Passing wanted = PassingOf(p);
    bool wantsDouble = wanted == Passing::kDouble;
    if (wantsDouble != (given[i] == Passing::kDouble))
      throw std::invalid_argument(which +
                                  (wantsDouble ? " must be a double" : " must not be a double"));
    bool wants64 = wanted == Passing::kInt64 || wanted == Passing::kUInt64;
    bool given64 = given[i] == Passing::kInt64;
    // Where HostInteger has 8 bytes it also reports as kInt64, so such a value is let through for
    // a parameter that is not 64-bit. With a 4-byte HostInteger that is refused. An Int64
    // parameter needs a 64-bit integer on both.
    if (!wantsDouble && wants64 != given64 && (wants64 || sizeof(nstext::HostInteger) != 8))
      throw std::invalid_argument(
          which + (wants64 ? " must be a 64-bit integer" : " must be the host's Integer"));
    if (p.byref && !addresses[i])
      throw std::invalid_argument(declaration + ": byref " + p.name + " needs an address");
  }
}

// The instance's address goes in front as the callback's first argument. Nothing is compared with
// a declaration here: `result` and `arguments` must fit the function.
Value Instance::invoke(nstext::Callback function, Passing result,
                       const std::vector<Value>& arguments) {
  std::vector<Value> all{Value::Address(pointer())};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return host_->run([&] { return Invoke(function, result, all); });
}

// The instance stays alive while the destructors run, so classOf and handler still find it. It is
// marked dead last, because data() throws for a dead instance.
void Instance::destroy() {
  Object& self = live();
  void* instance = pointer();
  host_->run([&] {
    for (const ClassDefinition* c = self.record; c; c = host_->classes().superclass(*c))
      if (c->destructor) reinterpret_cast<void (*)(void*)>(c->destructor)(instance);
  });
  // The strings the host stored in direct-access String properties are the
  // host's to release.
  for (const ClassDefinition* c = self.record; c; c = host_->classes().superclass(*c))
    for (std::uint64_t i = 0; c->properties && i < c->propertyCount; ++i) {
      const PropertyEntry& p = c->properties[i];
      if (!nstext::isDirectAccess(p.setter) || !p.type ||
          !nstext::EqualsIgnoringAsciiCase(p.type, "string"))
        continue;
      nstext::REALstring held = nullptr;
      std::memcpy(&held, data() + p.param, sizeof held);
      if (held) host_->values().release(held);
      // Clearing the slot keeps a second entry with the same offset from releasing the string
      // twice.
      std::memset(data() + p.param, 0, sizeof held);
    }
  self.alive = false;
}

// The event is looked for first, so a misspelt declaration fails here instead of leaving a handler
// that is not found later. Attaching again replaces the earlier handler.
void Instance::on(const std::string& declaration, void* handler) {
  Object& self = live();
  for (const ClassDefinition* c = self.record; c; c = host_->classes().superclass(*c))
    for (std::uint64_t i = 0; c->events && i < c->eventCount; ++i)
      if (c->events[i].declaration && declaration == c->events[i].declaration) {
        self.handlers[declaration] = handler;
        return;
      }
  throw std::invalid_argument(std::string(self.record->name ? self.record->name : "nil") +
                              " has no event " + declaration);
}

// --- classes -------------------------------------------------------------------------

Classes::Classes(Host& host) : host_(host) {}
Classes::~Classes() = default;

std::vector<ClassDefinition*> Classes::all() const {
  std::vector<ClassDefinition*> records;
  for (const Registration& r : host_.registrations())
    if (r.kind == Registration::kClass) records.push_back(static_cast<ClassDefinition*>(r.record));
  return records;
}

ClassDefinition& Classes::record(const std::string& className) const {
  ClassDefinition* c = host_.findClass(className);
  if (!c) throw std::out_of_range("no class " + className + " is registered");
  return *c;
}

// The name is resolved at each call. A class that names itself as its superclass counts as having
// none, which keeps the walks from looping on it.
ClassDefinition* Classes::superclass(const ClassDefinition& c) const {
  if (!c.superName) return nullptr;
  ClassDefinition* super = host_.findClass(c.superName);
  return super == &c ? nullptr : super;
}

Instance Classes::create(const std::string& className) {
  ClassDefinition& c = record(className);
  auto object = std::make_unique<Instance::Object>();
  object->record = &c;
  // The host wrote the data offset into forSystemUse at registration; a
  // record without it gets the header of a class without superclass.
  const auto offsetOf = [](const ClassDefinition& k) {
    return k.forSystemUse != 0 ? k.forSystemUse : kObjectHeader;
  };
  object->dataOffset = offsetOf(c);
  std::vector<const ClassDefinition*> chain;
  std::uint64_t bytes = kObjectHeader;
  for (const ClassDefinition* k = &c; k && chain.size() < kLongestChain; k = superclass(*k)) {
    chain.push_back(k);
    // A superclass at offset 48 with 20 bytes ends at 68, its subclass at offset 72 with 8 bytes
    // at 80; the larger end, 80, counts and becomes ten words below.
    bytes = std::max<std::uint64_t>(bytes, offsetOf(*k) + k->dataSize);
  }
  object->memory.assign((bytes + 7) / 8, 0);
  Instance instance(host_, object.get());
  // Stored before the constructors run, so that classOf and handler already know the instance if a
  // constructor calls back. Moving the unique_ptr does not move the Object.
  objects_.push_back(std::move(object));

  void* self = instance.pointer();
  host_.run([&] {
    // The chain was gathered from the class upwards, so walking it backwards constructs
    // superclasses first.
    for (auto k = chain.rbegin(); k != chain.rend(); ++k)
      if ((*k)->constructor) reinterpret_cast<void (*)(void*)>((*k)->constructor)(self);
  });
  return instance;
}

const ClassDefinition* Classes::classOf(const void* instance) const {
  for (const auto& object : objects_)
    if (object->alive && object->memory.data() == instance) return object->record;
  return nullptr;
}

void* Classes::handler(const void* instance, const std::string& declaration) const {
  for (const auto& object : objects_)
    if (object->alive && object->memory.data() == instance) {
      auto it = object->handlers.find(declaration);
      return it == object->handlers.end() ? nullptr : it->second;
    }
  return nullptr;
}

void Classes::forgetDestroyed() {
  // This frees the memory as well, so remaining handles and instance pointers to those objects
  // become invalid.
  std::erase_if(objects_, [](const auto& object) { return !object->alive; });
}

const PropertyEntry& Classes::sharedProperty(const std::string& className,
                                             const std::string& name) const {
  ClassDefinition& c = record(className);
  for (std::uint64_t i = 0; c.sharedProperties && i < c.sharedPropertyCount; ++i)
    if (c.sharedProperties[i].name && name == c.sharedProperties[i].name)
      return c.sharedProperties[i];
  throw std::out_of_range(className + " has no shared property " + name);
}

// Declarations are compared as raw text here, not parsed, so spacing and case must match the
// registered one.
const MethodEntry& Classes::method(const ClassDefinition& record,
                                   const std::string& declaration) const {
  for (const ClassDefinition* c = &record; c; c = superclass(*c))
    for (std::uint64_t i = 0; c->methods && i < c->methodCount; ++i)
      if (c->methods[i].declaration && declaration == c->methods[i].declaration)
        return c->methods[i];
  throw std::out_of_range(std::string(record.name) + " has no member \"" + declaration + "\"");
}

}  // namespace hostsim
