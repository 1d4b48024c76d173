// Class extensions: checked, then registered as they are on old and very new
// hosts, or rewritten into a generated extension module on the hosts in
// between.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/host.h"
#include "core/log.h"
#include "core/platform.h"
#include "core/plugin.h"
#include "interface/host_versions.h"
#include "registry/extension_module.h"
#include "registry/registry.h"
#include "registry/rules.h"

namespace nstext {

namespace {

// The member kinds a class extension may and may not have, in the order of
// the lines; then what it should not have, as warnings.
using C = ClassDefinition;
// clang-format off
constexpr FieldRule<C> kExtensionFields[] = {
    Counted<&C::propertyCount, &C::properties>(kCountLimit, "Error: The class extension %s has the wrong propertyCount value: %d"),
    Counted<&C::methodCount, &C::methods>(kCountLimit, "Error: The class extension %s has the wrong methodCount value: %d"),
    Absent<&C::eventCount, &C::events>("Error: The class extension %s has events: %d"),
    Absent<&C::eventInstanceCount, &C::eventInstances>("Error: The class extension %s has event instances: %d"),
    Absent<&C::constantCount, &C::constants>("Error: The class extension %s has constants: %d"),
    Absent<&C::sharedPropertyCount, &C::sharedProperties>("Error: The class extension %s has shared Properties: %d"),
    Absent<&C::sharedMethodCount, &C::sharedMethods>("Error: The class extension %s has shared Methods: %d"),
    Counted<&C::attributeCount, &C::attributes>(kCountLimit, "Error: The class extension %s has wrong attributes: %d"),
    Absent<&C::delegateCount, &C::delegates>("Error: The class extension %s has delegates %d"),
    Absent<&C::enumCount, &C::enums>("Error: The class extension %s has enums: %d"),
};
// clang-format on
// clang-format off
constexpr FieldRule<C> kExtensionWarnings[] = {
    Present<&C::propertyCount>("Warning: The class extension %s has the propertyCount value: %d"),
    Present<&C::constantCount>("Warning: The class extension %s has the constantCount value: %d"),
    Present<&C::eventCount>("Warning: The class extension %s has the eventCount value: %d"),
    Present<&C::sharedPropertyCount>("Warning: The class extension %s has the sharedProperties value: %d"),
    Present<&C::sharedMethodCount>("Warning: The class extension %s has the sharedMethods value: %d"),
};
// clang-format on

// Appends `literal` (without its zero) at `out`; returns the end.
template <std::size_t N>
char* Put(char* out, const char (&literal)[N]) {
  std::memcpy(out, literal, N - 1);
  return out + (N - 1);
}

char* Put(char* out, const char* text, std::size_t length) {
  std::memcpy(out, text, length);
  return out + length;
}

constexpr char kExtendsRef[] = "(extends ref as ";

}  // namespace

char* GetterForm::write(char* out) const {
  char* end = Put(out, declaration, nameLength);
  end = Put(end, kExtendsRef);
  end = Put(end, className, classLength);
  end = Put(end, joint, jointLength);
  end = Put(end, tail, tailLength);
  *end = '\0';
  return out;
}

// The setter form grows by kSetterGrowth: the ")" gives way to ", assigns
// value" and a ")" ends the text, or "(assigns value" and a closing ")" go
// in, or "(assigns value)" goes at the end.
static_assert(sizeof(", assigns value") - 1 == kSetterGrowth);
static_assert(sizeof("(assigns value)") - 1 == kSetterGrowth);

RewriteStatus MeasureGetter(const char* declaration, const char* className, std::size_t classLength,
                            GetterForm& form) {
  if (!declaration || !className) return RewriteStatus::kNoText;
  const std::size_t declarationLength = std::strlen(declaration);
  if (declarationLength >= kDeclarationCapacity) return RewriteStatus::kTooLong;
  const std::size_t nameLength = std::strcspn(declaration, "( ");
  const char* stop = declaration + nameLength;
  form = {.declaration = declaration,
          .nameLength = nameLength,
          .className = className,
          .classLength = classLength,
          .joint = ")",
          .jointLength = 1,
          .tail = stop,
          .tailLength = declarationLength - nameLength,
          .length = 0};
  if (*stop == '(') {
    const char* first = stop + 1;
    while (*first == ' ') ++first;
    if (*first == ')') {  // an empty list takes the one parameter alone
      form.jointLength = 0;
      form.tail = first;
    } else {
      form.joint = ", ";
      form.jointLength = 2;
      form.tail = stop + 1;
    }
    form.tailLength = declarationLength - static_cast<std::size_t>(form.tail - declaration);
  }
  form.length =
      nameLength + (sizeof kExtendsRef - 1) + classLength + form.jointLength + form.tailLength;
  return form.length < kDeclarationCapacity ? RewriteStatus::kDone : RewriteStatus::kTooLong;
}

namespace {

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

}  // namespace

char* WriteSetter(const char* text, std::size_t length, char* out) {
  const char* end = text + length;
  char* at;
  if (const char* close = ClosingParenthesis(text)) {
    at = Put(out, text, static_cast<std::size_t>(close - text));
    at = Put(at, ", assigns value");
    at = Put(at, close + 1, static_cast<std::size_t>(end - (close + 1)));
    at = Put(at, ")");
  } else if (const char* blank = static_cast<const char*>(std::memchr(text, ' ', length))) {
    // A list that was opened and never closed.
    at = Put(out, text, static_cast<std::size_t>(blank - text));
    at = Put(at, "(assigns value");
    at = Put(at, blank, static_cast<std::size_t>(end - blank));
    at = Put(at, ")");
  } else {
    at = Put(out, text, length);
    at = Put(at, "(assigns value)");
  }
  *at = '\0';
  return out;
}

bool SetterFits(std::size_t length) { return length + kSetterGrowth < kDeclarationCapacity; }

namespace {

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
  for (HostWord i = 0; i < record.methodCount; ++i) {
    if (record.methods[i].function) ++count;
    if (record.methods[i].setterFunction) ++count;
  }
  return count;
}

// What becomes of one method of an extension record in its module.
enum class Fate : unsigned char {
  kNothing,        // neither function nor setter: nothing to generate
  kNoDeclaration,  // left out with a line
  kTooLong,        // left out with a line: a form would not fit its work buffer
  kGenerated,      // `getter` holds its measured getter form
};

Fate FateOf(const MethodEntry& source, const char* owner, std::size_t ownerLength,
            GetterForm& getter) {
  if (!source.function && !source.setterFunction) return Fate::kNothing;
  if (!source.declaration) return Fate::kNoDeclaration;
  if (MeasureGetter(source.declaration, owner, ownerLength, getter) != RewriteStatus::kDone)
    return Fate::kTooLong;
  if (source.setterFunction && !SetterFits(getter.length)) return Fate::kTooLong;
  return Fate::kGenerated;
}

// The fates of a record's methods, for a first pass over them in order and
// a second one; those of the first few are worked out only once.
class Fates {
 public:
  Fates(const ClassDefinition& record, const char* owner, std::size_t ownerLength)
      : record_(record), owner_(owner), ownerLength_(ownerLength) {}
  // The fate of method `i`; `getter` then shows its measured getter form
  // (when kGenerated) until the next call.
  Fate of(HostWord i, const GetterForm*& getter) {
    if (i >= kRemembered) {
      getter = &spare_;
      return FateOf(record_.methods[i], owner_, ownerLength_, spare_);
    }
    if (i >= known_) {
      fates_[i] = FateOf(record_.methods[i], owner_, ownerLength_, forms_[i]);
      known_ = i + 1;
    }
    getter = &forms_[i];
    return fates_[i];
  }

 private:
  static constexpr HostWord kRemembered = 8;
  const ClassDefinition& record_;
  const char* owner_;
  std::size_t ownerLength_;
  HostWord known_ = 0;
  Fate fates_[kRemembered];
  GetterForm forms_[kRemembered];
  GetterForm spare_;
};

void ReportTooLong(const char* owner, const char* declaration, const char* module) {
  LogError(
      "Error: The method %s.%s does not fit in %d characters once rewritten; it is left out of "
      "the module %s.",
      owner, declaration, static_cast<int>(kDeclarationCapacity - 1), module);
}

}  // namespace

void BuildExtensionModule(const ClassDefinition& record, PropertyEntry* moduleProperty) {
  if (record.methodCount == 0) return;
  if (!record.name) {
    // No class to extend: a declaration must not name one that was made up.
    LogError("Error: A class extension without name gets no module.");
    return;
  }
  const char* owner = record.name;
  const std::size_t ownerLength = std::strlen(owner);
  const char* partName = Text(gpartname);
  const std::size_t partLength = std::strlen(partName);
  constexpr char kSuffix[] = "ExtensionQZV";
  const std::size_t nameLength = ownerLength + partLength + (sizeof kSuffix - 1);
  if (nameLength >= kModuleNameCapacity) {
    LogError(
        "Error: The module name for the class extension %s would be longer than %d characters; "
        "no module is built.",
        owner, static_cast<int>(kModuleNameCapacity - 1));
    return;
  }
  char moduleName[kModuleNameCapacity];
  *Put(Put(Put(moduleName, owner, ownerLength), partName, partLength), kSuffix) = '\0';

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
  Fates fates(record, owner, ownerLength);
  std::size_t room = nameLength + 1;
  bool anyGenerated = false;
  for (HostWord i = 0; i < record.methodCount; ++i) {
    const MethodEntry& source = record.methods[i];
    const GetterForm* getter;
    switch (fates.of(i, getter)) {
      case Fate::kNothing: break;
      case Fate::kNoDeclaration:
        LogError("Error: The method %s.%d has no declaration; it is left out of the module %s.",
                 owner, Shown(i), moduleName);
        break;
      case Fate::kTooLong: ReportTooLong(owner, source.declaration, moduleName); break;
      case Fate::kGenerated:
        room += getter->length + 1;
        if (source.setterFunction) room += getter->length + kSetterGrowth + 1;
        anyGenerated = true;
        break;
    }
  }
  if (!anyGenerated) return;  // every method was left out, each with its line
  if (!parts.allocateTexts(room)) return;

  for (HostWord i = 0; i < record.methodCount; ++i) {
    const MethodEntry& source = record.methods[i];
    const GetterForm* form;
    if (fates.of(i, form) != Fate::kGenerated) continue;
    const char* getter = form->write(parts.text(form->length + 1));
    if (source.setterFunction)
      parts.add(source, source.setterFunction,
                WriteSetter(getter, form->length, parts.text(form->length + kSetterGrowth + 1)));
    if (source.function) parts.add(source, source.function, getter);
  }

  ModuleDefinition& module = *parts.module();
  module.name =
      static_cast<char*>(std::memcpy(parts.text(nameLength + 1), moduleName, nameLength + 1));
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

  CheckFields<kExtensionFields>(*record, name);

  CheckMethods(name, record->methods, record->methodCount);
  CheckProperties(name, record->properties, record->propertyCount);
  CheckConstants(name, record->constants, record->constantCount);
  CheckEvents(name, record->events, record->eventCount);
  CheckMethods(name, record->sharedMethods, record->sharedMethodCount);
  CheckProperties(name, record->sharedProperties, record->sharedPropertyCount);

  CheckFields<kExtensionWarnings>(*record, name);

  if (record->name && record->name[0] >= 'a' && record->name[0] <= 'z')
    LogError("Error: The class extension name %s does not start with capital letter.", name);

  CheckConsoleSafety(*record);
  CheckPropertyOffsets(name, record->properties, record->propertyCount, record->dataSize);
  AdaptClassFlags(*record);

  // Hosts before the first that takes modules, and from the one that would
  // take class extensions again, take the extension record itself.
  if (gHostVersion < host_version::kInterface11 ||
      gHostVersion >= host_version::kClassExtensionsAgain) {
    record->version = static_cast<std::uint32_t>(gPluginInterfaceVersion);
    PluginRegisterClassExtension(record);
  } else {
    BuildExtensionModule(*record, moduleProperty);
  }
}

}  // namespace nstext
