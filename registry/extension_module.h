// Extension modules: the methods of a class extension rewritten into a
// module whose methods extend the class through an "extends ref as" first
// parameter. Hosts from 2013.0 up to (not including) 3000.0 take these
// instead of class extensions.
#pragma once

#include <cstddef>

#include "interface/records.h"

namespace nstext {

// Work buffers, terminating zero included: a generated declaration holds at
// most 999 characters, a module name at most 99.
inline constexpr std::size_t kDeclarationCapacity = 1000;
inline constexpr std::size_t kModuleNameCapacity = 100;

// Why a declaration has no rewritten form.
enum class RewriteStatus {
  kDone,     // the form is measured and fits
  kNoText,   // the declaration (or class name) was missing
  kTooLong,  // the rewritten form would not fit the work buffer
};

// The getter form of a declaration, "extends ref as <class>" its first
// parameter, measured before it is written: the member name, "(extends ref
// as ", the class name, a joint (", ", ")" or nothing) and the rest of the
// declaration. "name as T" -> "name(extends ref as C) as T", "name(a) as T"
// -> "name(extends ref as C, a) as T", "name" -> "name(extends ref as C)",
// and an empty list "name() as T" -> "name(extends ref as C) as T".
struct GetterForm {
  const char* declaration;
  std::size_t nameLength;
  const char* className;
  std::size_t classLength;
  const char* joint;
  std::size_t jointLength;
  const char* tail;
  std::size_t tailLength;
  std::size_t length;  // terminating zero not counted

  // Writes the text and its zero at `out` (room for length + 1); returns `out`.
  char* write(char* out) const;
};

// Measures the getter form of `declaration` for the class `className`
// (`classLength` = strlen(className)): kDone when it fits a work buffer.
RewriteStatus MeasureGetter(const char* declaration, const char* className, std::size_t classLength,
                            GetterForm& form);

// A setter form is always this much longer than the text it is made from.
inline constexpr std::size_t kSetterGrowth = 15;

// Whether the setter form of a text of `length` characters fits a work
// buffer.
bool SetterFits(std::size_t length);

// Writes the setter form of `text` (`length` characters, a getter form
// above): the result type becomes an "assigns value" last parameter,
// "name(extends ref as C) as T" -> "name(extends ref as C, assigns value as
// T)", with its zero, at `out` (room for length + kSetterGrowth + 1);
// returns `out`.
char* WriteSetter(const char* text, std::size_t length, char* out);

// Builds the module "<extension name><plugin name>ExtensionQZV" from the
// methods of a checked extension record and registers it through
// CheckAndRegisterModule: one generated method per function and one per
// setter (the setter first), each flagged as an extension method, carrying
// `moduleProperty` (the shared property `Debugging`, one entry) by reference;
// a null `moduleProperty` gives a module without properties. Reads the
// record, never changes it. A method whose rewritten declaration would not fit its work buffer is
// left out, and a module whose name would not fit is not built, each with an
// "Error:" line; nothing handed to the host is ever cut short. Registers
// nothing when the record has no methods or no name, when no method could be
// rewritten, or when memory runs out; everything built for the module so far
// is then released. The module, once registered, is never freed.
void BuildExtensionModule(const ClassDefinition& record, PropertyEntry* moduleProperty);

}  // namespace nstext
