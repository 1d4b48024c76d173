#include "core/plugin.h"
#include "registry/registry.h"

namespace nstext {

void CheckAndRegisterControl(ControlDefinition* record) {
  if (!record || !gpartname) return;
  record->version = static_cast<std::uint32_t>(gPluginInterfaceVersion);
  PluginRegisterControl(record);
}

}  // namespace nstext
