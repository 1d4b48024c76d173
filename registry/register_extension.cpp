// Class extensions: checked, then registered as they are on old and very new
// hosts, or rewritten into a generated extension module on the hosts in
// between.
#include <cstdint>
#include <cstdio>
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

bool Fits(int written, std::size_t capacity) {
  return written >= 0 && static_cast<std::size_t>(written) < capacity;
}

// The getter form of a declaration in `out`; kTooLong when it would not fit.
RewriteStatus FormatExtensionDeclaration(char (&out)[kDeclarationCapacity],
                                         const char* declaration, const char* className) {
  if (!declaration || !className) return RewriteStatus::kNoText;
  // The rewritten form is always longer than the declaration, which also
  // keeps the name length below INT_MAX for "%.*s".
  if (std::strlen(declaration) >= kDeclarationCapacity) return RewriteStatus::kTooLong;
  const int nameLength = static_cast<int>(std::strcspn(declaration, "( "));
  const char* stop = declaration + nameLength;
  int written;
  if (*stop == '(') {
    const char* list = stop + 1;
    const char* first = list;
    while (*first == ' ') ++first;
    if (*first == ')')  // an empty list takes the one parameter alone
      written = std::snprintf(out, sizeof out, "%.*s(extends ref as %s%s", nameLength, declaration,
                              className, first);
    else
      written = std::snprintf(out, sizeof out, "%.*s(extends ref as %s, %s", nameLength,
                              declaration, className, list);
  } else if (*stop == ' ') {
    written = std::snprintf(out, sizeof out, "%.*s(extends ref as %s)%s", nameLength, declaration,
                            className, stop);
  } else {
    written = std::snprintf(out, sizeof out, "%s(extends ref as %s)", declaration, className);
  }
  return Fits(written, sizeof out) ? RewriteStatus::kDone : RewriteStatus::kTooLong;
}

// The ")" that closes the first "(" of `text` (parameters such as "a() as
// Integer" nest), the first ")" when there is no "(", or null.
const char* ClosingParenthesis(const char* text) {
  const char* open = std::strchr(text, '(');
  if (!open) return std::strchr(text, ')');
  int depth = 0;
  for (const char* c = open; *c; ++c) {
    if (*c == '(') ++depth;
    if (*c == ')' && --depth == 0) return c;
  }
  return nullptr;
}

// The setter form of a getter form in `out`; kTooLong when it would not fit.
RewriteStatus FormatSetterDeclaration(char (&out)[kDeclarationCapacity], const char* text) {
  if (!text) return RewriteStatus::kNoText;
  if (std::strlen(text) >= kDeclarationCapacity) return RewriteStatus::kTooLong;
  int written;
  if (const char* close = ClosingParenthesis(text)) {
    written = std::snprintf(out, sizeof out, "%.*s, assigns value%s)",
                            static_cast<int>(close - text), text, close + 1);
  } else if (const char* blank = std::strchr(text, ' ')) {
    // A list that was opened and never closed.
    written = std::snprintf(out, sizeof out, "%.*s(assigns value%s)",
                            static_cast<int>(blank - text), text, blank);
  } else {
    written = std::snprintf(out, sizeof out, "%s(assigns value)", text);
  }
  return Fits(written, sizeof out) ? RewriteStatus::kDone : RewriteStatus::kTooLong;
}

// The formatted text copied to the runtime library's heap.
char* CopyResult(const char* buffer, RewriteStatus formatted, RewriteStatus* status) {
  char* copy = nullptr;
  if (formatted == RewriteStatus::kDone) {
    copy = platform::DuplicateText(buffer);
    if (!copy) formatted = RewriteStatus::kNoMemory;
  }
  if (status) *status = formatted;
  return copy;
}

// A text on the runtime library's heap, released on every way out of its
// scope unless taken.
class HeapText {
 public:
  explicit HeapText(char* text) : text_(text) {}
  ~HeapText() { platform::FreeText(text_); }
  HeapText(const HeapText&) = delete;
  HeapText& operator=(const HeapText&) = delete;
  const char* get() const { return text_; }
  char* take() {
    char* text = text_;
    text_ = nullptr;
    return text;
  }

 private:
  char* text_;
};

// What BuildExtensionModule has made so far: the module record, its method
// array and every text they hold. All of it is released on every way out
// unless handed over with take().
class ModuleParts {
 public:
  ModuleParts() = default;
  ~ModuleParts() {
    if (methods_) {
      for (std::uint64_t i = 0; i < filled_; ++i)
        platform::FreeText(const_cast<char*>(methods_[i].declaration));
      BlockFree(methods_);
    }
    if (module_) {
      platform::FreeText(const_cast<char*>(module_->name));
      BlockFree(module_);
    }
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
  // Appends a generated method that owns `declaration`.
  void add(const MethodEntry& source, Callback function, char* declaration) {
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
    filled_ = 0;
    return taken;
  }

 private:
  ModuleDefinition* module_ = nullptr;
  MethodEntry* methods_ = nullptr;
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

void ReportTooLong(const char* owner, const char* declaration, const char* module) {
  LogError(
      "Error: The method %s.%s does not fit in %d characters once rewritten; it is left out of "
      "the module %s.",
      owner, declaration, static_cast<int>(kDeclarationCapacity - 1), module);
}

}  // namespace

char* RewriteExtensionDeclaration(const char* declaration, const char* className,
                                  RewriteStatus* status) {
  char buffer[kDeclarationCapacity] = {};
  RewriteStatus formatted = FormatExtensionDeclaration(buffer, declaration, className);
  return CopyResult(buffer, formatted, status);
}

char* RewriteSetterDeclaration(const char* text, RewriteStatus* status) {
  char buffer[kDeclarationCapacity] = {};
  RewriteStatus formatted = FormatSetterDeclaration(buffer, text);
  return CopyResult(buffer, formatted, status);
}

void BuildExtensionModule(const ClassDefinition& record, PropertyEntry* moduleProperty) {
  if (record.methodCount == 0) return;
  if (!record.name) {
    // No class to extend: a declaration must not name one that was made up.
    LogError("Error: A class extension without name gets no module.");
    return;
  }
  const char* owner = record.name;

  char moduleName[kModuleNameCapacity] = {};
  int written = std::snprintf(moduleName, sizeof moduleName, "%s%s%s", owner, Text(gpartname),
                              "ExtensionQZV");
  if (!Fits(written, sizeof moduleName)) {
    LogError(
        "Error: The module name for the class extension %s would be longer than %d characters; "
        "no module is built.",
        owner, static_cast<int>(kModuleNameCapacity - 1));
    return;
  }

  ModuleParts parts;
  if (!parts.allocateModule()) {
    Trace("Warning: Failed to allocate memory for module definition.");
    return;
  }
  if (!parts.allocateMethods(CountGeneratedMethods(record))) {
    Trace("Warning: Failed to allocate memory for method definitions.");
    return;
  }

  for (std::uint64_t i = 0; i < record.methodCount; ++i) {
    const MethodEntry& source = record.methods[i];
    if (!source.function && !source.setterFunction) continue;
    if (!source.declaration) {
      LogError("Error: The method %s.%d has no declaration; it is left out of the module %s.",
               owner, Shown(i), moduleName);
      continue;
    }
    RewriteStatus status;
    HeapText getter(RewriteExtensionDeclaration(source.declaration, owner, &status));
    if (status == RewriteStatus::kNoMemory) return;
    if (status != RewriteStatus::kDone) {
      ReportTooLong(owner, source.declaration, moduleName);
      continue;
    }
    if (source.setterFunction) {
      char* setter = RewriteSetterDeclaration(getter.get(), &status);
      if (status == RewriteStatus::kNoMemory) return;
      if (status != RewriteStatus::kDone) {
        ReportTooLong(owner, source.declaration, moduleName);
        continue;
      }
      parts.add(source, source.setterFunction, setter);
    }
    if (source.function) parts.add(source, source.function, getter.take());
  }
  if (parts.filled() == 0) return;  // every method was left out, each with its line

  ModuleDefinition& module = *parts.module();
  module.name = platform::DuplicateText(moduleName);
  if (!module.name) return;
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
