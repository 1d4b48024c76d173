#include "core/plugin.h"
#include "registry/registry.h"

namespace nstext {

void CheckAndRegisterClass(ClassDefinition* record) {
  if (!record || !gpartname) return;
  record->version = static_cast<std::uint32_t>(gPluginInterfaceVersion);
  PluginRegisterClass(record);
}

void CheckAndRegisterModule(ModuleDefinition* record) {
  if (!record || !gpartname) return;
  record->version = static_cast<std::uint32_t>(gPluginInterfaceVersion);
  PluginRegisterModule(record);
}

}  // namespace nstext
