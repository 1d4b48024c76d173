#include "core/plugin.h"
#include "registry/registry.h"

namespace nstext {

void CheckAndRegisterClassExtension(ClassDefinition* record) {
  if (!record || !gpartname) return;
  record->version = static_cast<std::uint32_t>(gPluginInterfaceVersion);
  PluginRegisterClassExtension(record);
}

}  // namespace nstext
