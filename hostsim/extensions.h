// The members the plugin adds to the host's own classes (TextField, TextArea,
// Label, ...), found the way the host finds them: in a class extension
// registered for the class, or in a registered module whose method takes an
// "extends ref as <class>" first parameter. A HostControl stands for an
// instance of such a class, so that a test can call the members against it.
#pragma once

#include <string>

#include "hostsim/host.h"
#include "interface/types.h"

namespace hostsim {

enum class Access { kRead, kAssign };

// A member as the host would call it, and where the host found it.
struct ExtensionMember {
  nstext::Callback function = nullptr;  // null: no registration adds the member
  const nstext::MethodEntry* entry = nullptr;
  Registration::Kind kind = Registration::kClassExtension;  // or kModule
  std::string owner;                                        // name of the class extension or module
  explicit operator bool() const { return function != nullptr; }
};

// Reading or assigning `member` on an instance of `hostClass`. Class
// extensions of the class are searched first, then every module in
// registration order; the first match wins.
ExtensionMember findExtensionMember(const Host& host, const std::string& hostClass,
                                    const std::string& member, Access access);

// An instance of one of the host's own controls. The plugin receives its
// address as the instance; its storage is the host's and stays zero.
class HostControl {
 public:
  explicit HostControl(std::string className) : className_(std::move(className)) {}
  const std::string& className() const { return className_; }
  nstext::REALcontrolInstance instance() {
    return reinterpret_cast<nstext::REALcontrolInstance>(storage_);
  }
  // Whether the host's storage is still untouched.
  bool untouched() const;

  // Reads or assigns `member` through the callback the host finds for it.
  // Throws std::runtime_error when no registration adds the member.
  nstext::REALobject read(const Host& host, const std::string& member);
  void assign(const Host& host, const std::string& member, nstext::REALobject value);

 private:
  std::string className_;
  alignas(16) unsigned char storage_[64] = {};
};

}  // namespace hostsim
