#include "hostsim/extensions.h"

#include <cstring>
#include <stdexcept>
#include <string_view>

namespace hostsim {

namespace {

// The member name of a declaration: everything before its first "(" or blank.
std::string_view MemberName(std::string_view declaration) {
  // With neither character present, find_first_of gives npos and the whole declaration is the
  // name.
  return declaration.substr(0, declaration.find_first_of("( "));
}

// Whether a class extension's method serves the access.
bool ExtensionEntryMatches(const nstext::MethodEntry& entry, const std::string& member,
                           Access access) {
  // The null test must come first, since a string_view cannot be built from a null pointer.
  if (!entry.declaration || MemberName(entry.declaration) != member) return false;
  return access == Access::kRead ? entry.function != nullptr : entry.setterFunction != nullptr;
}

// Whether a module's method extends `hostClass` with `member` for the
// access: "member(extends ref as Class)..." reads, "member(extends ref as
// Class, ..., assigns value as T)" assigns.
bool ModuleEntryMatches(const nstext::MethodEntry& entry, const std::string& hostClass,
                        const std::string& member, Access access) {
  if (!entry.declaration || !entry.function) return false;
  std::string_view declaration = entry.declaration;
  const std::string head = member + "(extends ref as " + hostClass;
  if (declaration.substr(0, head.size()) != head) return false;
  std::string_view rest = declaration.substr(head.size());
  // The class name must end here: for class "Text", a declaration extending "TextArea" leaves
  // "Area)" and is refused.
  if (rest.empty() || (rest[0] != ')' && rest[0] != ',')) return false;
  // A module entry is called through the same function field for both accesses, so only the text
  // tells them apart: ", assigns value as String)" marks an assignment.
  bool assigns = rest.find(", assigns value") != std::string_view::npos;
  return assigns == (access == Access::kAssign);
}

}  // namespace

ExtensionMember findExtensionMember(const Host& host, const std::string& hostClass,
                                    const std::string& member, Access access) {
  for (const Registration& r : host.registrations()) {
    if (r.kind != Registration::kClassExtension || r.name != hostClass) continue;
    auto* record = static_cast<const nstext::ClassDefinition*>(r.record);
    for (std::uint64_t i = 0; record->methods && i < record->methodCount; ++i) {
      const nstext::MethodEntry& entry = record->methods[i];
      if (ExtensionEntryMatches(entry, member, access))
        return {access == Access::kRead ? entry.function : entry.setterFunction, &entry,
                Registration::kClassExtension, r.name};
    }
  }
  // Reached also when an extension declares the member but has a null callback for this access, so
  // a module can supply the missing half.
  for (const Registration& r : host.registrations()) {
    if (r.kind != Registration::kModule) continue;
    auto* module = static_cast<const nstext::ModuleDefinition*>(r.record);
    for (std::uint64_t i = 0; module->methods && i < module->methodCount; ++i) {
      const nstext::MethodEntry& entry = module->methods[i];
      if (ModuleEntryMatches(entry, hostClass, member, access))
        return {entry.function, &entry, Registration::kModule, r.name};
    }
  }
  // The null function makes the result test false, which read and assign check before calling.
  return {};
}

bool HostControl::untouched() const {
  for (unsigned char byte : storage_)
    if (byte != 0) return false;
  return true;
}

nstext::REALobject HostControl::read(const Host& host, const std::string& member) {
  ExtensionMember found = findExtensionMember(host, className_, member, Access::kRead);
  if (!found) throw std::runtime_error(className_ + "." + member + ": no such member to read");
  using Getter = nstext::REALobject (*)(nstext::REALcontrolInstance);
  // The cast fixes the call's shape, so the member's getter must take just the instance and return
  // an object.
  return reinterpret_cast<Getter>(found.function)(instance());
}

void HostControl::assign(const Host& host, const std::string& member, nstext::REALobject value) {
  ExtensionMember found = findExtensionMember(host, className_, member, Access::kAssign);
  if (!found) throw std::runtime_error(className_ + "." + member + ": no such member to assign");
  using Setter = void (*)(nstext::REALcontrolInstance, nstext::REALobject);
  reinterpret_cast<Setter>(found.function)(instance(), value);
}

}  // namespace hostsim
