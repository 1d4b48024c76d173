// The start-up sequence that REALPluginMain runs after attaching the host.
#pragma once

namespace nstext {

// Stores the plugin name, applies the QZVDEBUG rule and, in the IDE with the
// trace on, writes the start-up line; warns about a name with a space.
void InitPluginIdentity(const char* name);

// Every registration in its fixed order, each behind its host-version gate.
// No step looks at the outcome of an earlier one.
void PluginStartup();

}  // namespace nstext
