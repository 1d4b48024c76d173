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

// Why a rewrite gave no text.
enum class RewriteStatus {
  kDone,      // a new text was returned
  kNoText,    // the declaration (or class name) was missing
  kTooLong,   // the rewritten form would not fit the work buffer
  kNoMemory,  // the copy could not be allocated
};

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

// The declaration with "extends ref as <className>" as its first parameter:
// "name as T" -> "name(extends ref as C) as T", "name(a) as T" ->
// "name(extends ref as C, a) as T", "name" -> "name(extends ref as C)",
// and an empty list "name() as T" -> "name(extends ref as C) as T".
// Returns a new text on the runtime library's heap (release it with
// platform::FreeText), or null with the reason in `status`.
char* RewriteExtensionDeclaration(const char* declaration, const char* className,
                                  RewriteStatus* status = nullptr);

// The setter form of a text made by RewriteExtensionDeclaration: the result
// type becomes an "assigns value" last parameter, "name(extends ref as C) as
// T" -> "name(extends ref as C, assigns value as T)". Same result contract.
char* RewriteSetterDeclaration(const char* text, RewriteStatus* status = nullptr);

}  // namespace nstext
