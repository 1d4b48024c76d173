// The host as the start-up found it, and the plugin's name. Written once by
// REALPluginMain and InitPluginIdentity, read afterwards.
#pragma once

#include <cstdint>

#include "core/host.h"

namespace nstext {

extern Resolver gResolver;
extern double gHostVersion;                   // 0.0 when the host does not say
extern std::int32_t gPluginInterfaceVersion;  // 9..13
extern const char* gpartname;                 // null until InitPluginIdentity

inline constexpr const char* kPluginName = "NSText";

// Plugin-interface version expected by a host of the given version.
std::int32_t InterfaceVersionFor(double hostVersion);

// Steps 1 to 3 of REALPluginMain: store the resolver, learn the host version
// and derive the interface version. Tests of the linked sources use it to
// attach a simulated host without running the start-up sequence.
void AttachHost(Resolver resolver);

}  // namespace nstext
