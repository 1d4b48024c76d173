// Class extensions: checked, then registered as they are on old and very new
// hosts, or rewritten into a generated extension module on the hosts in
// between.
#include <cstdint>
#include <cstddef>
#include <cstring>

#include "core/host.h"
#include "core/log.h"
#include "core/platform.h"
#include "core/plugin.h"
#include "registry/extension_module.h"
#include "registry/limits.h"
#include "registry/registry.h"

namespace nstext {

namespace {

// Host versions that take the extension record itself.
constexpr double kFirstModuleHost = 2013.0;
constexpr double kFirstClassExtensionHostAgain = 3000.0;

// The presence rule: a member kind an extension must not have is reported
// when its count is not zero or its array is set.
void CheckAbsent(const char* message, const char* name, std::uint64_t count, const void* array) {
  if (count != 0 || array) LogError(message, name, Shown(count));
}

void WarnPresent(const char* message, const char* name, std::uint64_t count) {
  if (count != 0) LogError(message, name, Shown(count));
}

// A text measured before it is written: up to five pieces joined without
// separator.
class Pieces {
 public:
  void add(const char* text, std::size_t length) {
    pieces_[count_++] = {text, length};
    length_ += length;
  }
  template <std::size_t N>
  void add(const char (&literal)[N]) {
    add(literal, N - 1);
  }
  std::size_t length() const { return length_; }  // terminating zero not counted
  // Writes the text and its terminating zero at `out`, which has room for
  // length() + 1 characters; returns `out`.
  char* write(char* out) const {
    char* end = out;
    for (int i = 0; i < count_; ++i) {
      std::memcpy(end, pieces_[i].text, pieces_[i].length);
      end += pieces_[i].length;
    }
    *end = '\0';
    return out;
  }

 private:
  struct Piece {
    const char* text;
    std::size_t length;
  };
  Piece pieces_[5];
  int count_ = 0;
  std::size_t length_ = 0;
};

// A setter form is always this much longer than its getter form: the ")"
// gives way to ", assigns value" and a ")" ends the text, or "(assigns
// value" and a closing ")" go in, or "(assigns value)" goes at the end.
constexpr std::size_t kSetterGrowth = 15;

// The getter form of a declaration; kTooLong when it would not fit a work
// buffer. `classLength` is strlen(className).
RewriteStatus ExtensionForm(const char* declaration, const char* className,
                            std::size_t classLength, Pieces& form) {
  if (!declaration || !className) return RewriteStatus::kNoText;
  const std::size_t declarationLength = std::strlen(declaration);
  if (declarationLength >= kDeclarationCapacity) return RewriteStatus::kTooLong;
  const std::size_t nameLength = std::strcspn(declaration, "( ");
  const char* stop = declaration + nameLength;
  const char* end = declaration + declarationLength;
  form.add(declaration, nameLength);
  form.add("(extends ref as ");
  form.add(className, classLength);
  if (*stop == '(') {
    const char* list = stop + 1;
    const char* first = list;
    while (*first == ' ') ++first;
    if (*first == ')') {  // an empty list takes the one parameter alone
      form.add(first, static_cast<std::size_t>(end - first));
    } else {
      form.add(", ");
      form.add(list, static_cast<std::size_t>(end - list));
    }
  } else {
    form.add(")");
    form.add(stop, static_cast<std::size_t>(end - stop));  // empty when nothing follows
  }
  return form.length() < kDeclarationCapacity ? RewriteStatus::kDone : RewriteStatus::kTooLong;
}

// The ")" that closes the first "(" of `text` (parameters such as "a() as
// Integer" nest), the first ")" when there is no "(", or null.
const char* ClosingParenthesis(const char* text) {
  const char* firstClose = nullptr;
  int depth = 0;
  for (const char* c = text; *c; ++c) {
    if (*c == '(') {
      ++depth;
    } else if (*c == ')') {
      if (depth > 0 && --depth == 0) return c;
      if (!firstClose) firstClose = c;  // counts only when no "(" follows
    }
  }
  return depth > 0 ? nullptr : firstClose;
}

// The setter form of a getter form `text` of `length` characters; kTooLong
// when it would not fit a work buffer.
RewriteStatus SetterForm(const char* text, std::size_t length, Pieces& form) {
  if (length >= kDeclarationCapacity) return RewriteStatus::kTooLong;
  const char* end = text + length;
  if (const char* close = ClosingParenthesis(text)) {
    form.add(text, static_cast<std::size_t>(close - text));
    form.add(", assigns value");
    form.add(close + 1, static_cast<std::size_t>(end - (close + 1)));
    form.add(")");
  } else if (const char* blank = std::strchr(text, ' ')) {
    // A list that was opened and never closed.
    form.add(text, static_cast<std::size_t>(blank - text));
    form.add("(assigns value");
    form.add(blank, static_cast<std::size_t>(end - blank));
    form.add(")");
  } else {
    form.add(text, length);
    form.add("(assigns value)");
  }
  return form.length() < kDeclarationCapacity ? RewriteStatus::kDone : RewriteStatus::kTooLong;
}

// The measured text written to a text of its own on the runtime library's
// heap.
char* WriteResult(const Pieces& form, RewriteStatus formed, RewriteStatus* status) {
  char* text = nullptr;
  if (formed == RewriteStatus::kDone) {
    text = platform::AllocateText(form.length() + 1);
    if (text)
      form.write(text);
    else
      formed = RewriteStatus::kNoMemory;
  }
  if (status) *status = formed;
  return text;
}

// What BuildExtensionModule has made so far: the module record, its method
// array and the one block that holds every text of the module (its
// declarations and its name). All of it is released on every way out unless
// handed over with take().
class ModuleParts {
 public:
  ModuleParts() = default;
  ~ModuleParts() {
    if (texts_) platform::FreeText(texts_);
    if (methods_) BlockFree(methods_);
    if (module_) BlockFree(module_);
  }
  ModuleParts(const ModuleParts&) = delete;
  ModuleParts& operator=(const ModuleParts&) = delete;

  bool allocateModule() {
    module_ = static_cast<ModuleDefinition*>(BlockAlloc(sizeof(ModuleDefinition)));
    return module_ != nullptr;
  }
  bool allocateMethods(std::uint64_t count) {
    if (count == 0 || count > static_cast<std::uint64_t>(INT64_MAX) / sizeof(MethodEntry))
      return false;
    methods_ = static_cast<MethodEntry*>(
        BlockAlloc(static_cast<std::int64_t>(count * sizeof(MethodEntry))));
    return methods_ != nullptr;
  }
  // Room for `size` characters of text, handed out in turn by text().
  bool allocateTexts(std::size_t size) {
    texts_ = platform::AllocateText(size);
    next_ = texts_;
    return texts_ != nullptr;
  }
  // The next `size` characters of the text block.
  char* text(std::size_t size) {
    char* text = next_;
    next_ += size;
    return text;
  }
  // Appends a generated method with a declaration from the text block.
  void add(const MethodEntry& source, Callback function, const char* declaration) {
    methods_[filled_++] = {
        .function = function,
        .setterFunction = nullptr,
        .declaration = declaration,
        .flags = source.flags | kExtensionMethodScope,
        .attributeCount = source.attributeCount,
        .attributes = source.attributes,
    };
  }
  std::uint64_t filled() const { return filled_; }
  ModuleDefinition* module() const { return module_; }
  MethodEntry* methods() const { return methods_; }
  ModuleDefinition* take() {
    ModuleDefinition* taken = module_;
    module_ = nullptr;
    methods_ = nullptr;
    texts_ = nullptr;
    filled_ = 0;
    return taken;
  }

 private:
  ModuleDefinition* module_ = nullptr;
  MethodEntry* methods_ = nullptr;
  char* texts_ = nullptr;
  char* next_ = nullptr;
  std::uint64_t filled_ = 0;
};

std::uint64_t CountGeneratedMethods(const ClassDefinition& record) {
  std::uint64_t count = 0;
  if (!record.methods) return 0;  // reported by the count rule; never read through
  for (std::uint64_t i = 0; i < record.methodCount; ++i) {
    if (record.methods[i].function) ++count;
    if (record.methods[i].setterFunction) ++count;
  }
  return count;
}

// What becomes of one method of an extension record in its module.
enum class Fate {
  kNothing,        // neither function nor setter: nothing to generate
  kNoDeclaration,  // left out with a line
  kTooLong,        // left out with a line: a form would not fit its work buffer
  kGenerated,      // `getter` holds its getter form
};

Fate FateOf(const MethodEntry& source, const char* owner, std::size_t ownerLength,
            Pieces& getter) {
  if (!source.function && !source.setterFunction) return Fate::kNothing;
  if (!source.declaration) return Fate::kNoDeclaration;
  if (ExtensionForm(source.declaration, owner, ownerLength, getter) != RewriteStatus::kDone)
    return Fate::kTooLong;
  if (source.setterFunction && getter.length() + kSetterGrowth >= kDeclarationCapacity)
    return Fate::kTooLong;
  return Fate::kGenerated;
}

// Room a generated method's declarations take in the text block, zeros
// included.
std::size_t TextRoom(const MethodEntry& source, const Pieces& getter) {
  std::size_t room = getter.length() + 1;
  if (source.setterFunction) room += getter.length() + kSetterGrowth + 1;
  return room;
}

void ReportTooLong(const char* owner, const char* declaration, const char* module) {
  LogError(
      "Error: The method %s.%s does not fit in %d characters once rewritten; it is left out of "
      "the module %s.",
      owner, declaration, static_cast<int>(kDeclarationCapacity - 1), module);
}

}  // namespace

char* RewriteExtensionDeclaration(const char* declaration, const char* className,
                                  RewriteStatus* status) {
  Pieces form;
  RewriteStatus formed =
      ExtensionForm(declaration, className, className ? std::strlen(className) : 0, form);
  return WriteResult(form, formed, status);
}

char* RewriteSetterDeclaration(const char* text, RewriteStatus* status) {
  Pieces form;
  RewriteStatus formed = text ? SetterForm(text, std::strlen(text), form) : RewriteStatus::kNoText;
  return WriteResult(form, formed, status);
}

void BuildExtensionModule(const ClassDefinition& record, PropertyEntry* moduleProperty) {
  if (record.methodCount == 0) return;
  if (!record.name) {
    // No class to extend: a declaration must not name one that was made up.
    LogError("Error: A class extension without name gets no module.");
    return;
  }
  const char* owner = record.name;
  const std::size_t ownerLength = std::strlen(owner);

  Pieces name;
  name.add(owner, ownerLength);
  name.add(Text(gpartname), std::strlen(Text(gpartname)));
  name.add("ExtensionQZV");
  if (name.length() >= kModuleNameCapacity) {
    LogError(
        "Error: The module name for the class extension %s would be longer than %d characters; "
        "no module is built.",
        owner, static_cast<int>(kModuleNameCapacity - 1));
    return;
  }
  char moduleName[kModuleNameCapacity];
  name.write(moduleName);

  ModuleParts parts;
  if (!parts.allocateModule()) {
    Trace("Warning: Failed to allocate memory for module definition.");
    return;
  }
  if (!parts.allocateMethods(CountGeneratedMethods(record))) {
    Trace("Warning: Failed to allocate memory for method definitions.");
    return;
  }

  // Measure every text first, so that they all go into one block.
  std::size_t room = name.length() + 1;
  bool anyGenerated = false;
  for (std::uint64_t i = 0; i < record.methodCount; ++i) {
    const MethodEntry& source = record.methods[i];
    Pieces getter;
    switch (FateOf(source, owner, ownerLength, getter)) {
      case Fate::kNothing:
        break;
      case Fate::kNoDeclaration:
        LogError("Error: The method %s.%d has no declaration; it is left out of the module %s.",
                 owner, Shown(i), moduleName);
        break;
      case Fate::kTooLong:
        ReportTooLong(owner, source.declaration, moduleName);
        break;
      case Fate::kGenerated:
        room += TextRoom(source, getter);
        anyGenerated = true;
        break;
    }
  }
  if (!anyGenerated) return;  // every method was left out, each with its line
  if (!parts.allocateTexts(room)) return;

  for (std::uint64_t i = 0; i < record.methodCount; ++i) {
    const MethodEntry& source = record.methods[i];
    Pieces getterForm;
    if (FateOf(source, owner, ownerLength, getterForm) != Fate::kGenerated) continue;
    const char* getter = getterForm.write(parts.text(getterForm.length() + 1));
    if (source.setterFunction) {
      Pieces setterForm;
      SetterForm(getter, getterForm.length(), setterForm);
      parts.add(source, source.setterFunction,
                setterForm.write(parts.text(setterForm.length() + 1)));
    }
    if (source.function) parts.add(source, source.function, getter);
  }

  ModuleDefinition& module = *parts.module();
  module.name = name.write(parts.text(name.length() + 1));
  module.version = static_cast<std::uint32_t>(gPluginInterfaceVersion);
  module.methods = parts.methods();
  module.methodCount = parts.filled();
  module.properties = moduleProperty;
  module.propertyCount = moduleProperty ? 1 : 0;
  module.flags = kFlagConsoleSafe;
  CheckAndRegisterModule(parts.take());
}

// Checks an extension record and writes every finding; then, on hosts below
// 2013.0 or from 3000.0, registers the record itself (version set, dataSize
// left as it is), and on the hosts in between builds and registers its
// extension module, carrying `moduleProperty`, instead, leaving the record
// with the host unseen. Only a null record or a missing plugin name stops,
// with one line, leaving the record untouched.
void CheckAndRegisterClassExtension(ClassDefinition* record, PropertyEntry* moduleProperty) {
  if (!record) {
    LogError("Error: A class extension registered is nil.");
    return;
  }
  const char* name = Text(record->name);
  if (!gpartname) {
    LogError("Error: gpartname is nil!? %s", name);
    return;
  }
  if (record->version != kCurrentRecordVersion)
    LogError("Error: The class extension %s has the wrong kCurrentREALControlVersion: %d vs. %d",
             name, static_cast<int>(record->version), static_cast<int>(kCurrentRecordVersion));
  if (!record->name) LogError("Error: A class extension without name.");
  if (record->superName)
    LogError("Error: A class extension can't have super name: %s", record->superName);
  if (record->dataSize != 0)
    LogError("Error: The class extension %s has the dataSize value: %d", name,
             Shown(record->dataSize));
  if (record->forSystemUse != 0)
    LogError("Error: The class extension %s has the wrong forSystemUse value: %d", name,
             Shown(record->forSystemUse));

  CheckArrayCount(name, record->propertyCount, record->properties, kCountLimit,
                  "Error: The class extension %s has the wrong propertyCount value: %d");
  CheckArrayCount(name, record->methodCount, record->methods, kCountLimit,
                  "Error: The class extension %s has the wrong methodCount value: %d");

  CheckAbsent("Error: The class extension %s has events: %d", name, record->eventCount,
              record->events);
  CheckAbsent("Error: The class extension %s has event instances: %d", name,
              record->eventInstanceCount, record->eventInstances);
  CheckAbsent("Error: The class extension %s has constants: %d", name, record->constantCount,
              record->constants);
  CheckAbsent("Error: The class extension %s has shared Properties: %d", name,
              record->sharedPropertyCount, record->sharedProperties);
  CheckAbsent("Error: The class extension %s has shared Methods: %d", name,
              record->sharedMethodCount, record->sharedMethods);

  CheckArrayCount(name, record->attributeCount, record->attributes, kCountLimit,
                  "Error: The class extension %s has wrong attributes: %d");

  CheckAbsent("Error: The class extension %s has delegates %d", name, record->delegateCount,
              record->delegates);
  CheckAbsent("Error: The class extension %s has enums: %d", name, record->enumCount,
              record->enums);

  CheckMethods(name, record->methods, record->methodCount);
  CheckProperties(name, record->properties, record->propertyCount);
  CheckConstants(name, record->constants, record->constantCount);
  CheckEvents(name, record->events, record->eventCount);
  CheckMethods(name, record->sharedMethods, record->sharedMethodCount);
  CheckProperties(name, record->sharedProperties, record->sharedPropertyCount);

  WarnPresent("Warning: The class extension %s has the propertyCount value: %d", name,
              record->propertyCount);
  WarnPresent("Warning: The class extension %s has the constantCount value: %d", name,
              record->constantCount);
  WarnPresent("Warning: The class extension %s has the eventCount value: %d", name,
              record->eventCount);
  WarnPresent("Warning: The class extension %s has the sharedProperties value: %d", name,
              record->sharedPropertyCount);
  WarnPresent("Warning: The class extension %s has the sharedMethods value: %d", name,
              record->sharedMethodCount);

  if (record->name && record->name[0] >= 'a' && record->name[0] <= 'z')
    LogError("Error: The class extension name %s does not start with capital letter.", name);

  CheckConsoleSafety(*record);
  CheckPropertyOffsets(name, record->properties, record->propertyCount, record->dataSize);
  AdaptClassFlags(*record);

  if (gHostVersion < kFirstModuleHost || gHostVersion >= kFirstClassExtensionHostAgain) {
    record->version = static_cast<std::uint32_t>(gPluginInterfaceVersion);
    PluginRegisterClassExtension(record);
  } else {
    BuildExtensionModule(*record, moduleProperty);
  }
}

}  // namespace nstext
