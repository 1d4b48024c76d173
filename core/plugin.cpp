/*
 * Holds the start-up state the plugin shares: AttachHost stores the resolver, asks the host for
 * its version and maps that to an interface version from 9 to 13.
 */
#include "core/plugin.h"

#include "interface/entry_points.h"
#include "interface/host_versions.h"

namespace nstext {

Resolver gResolver = nullptr;
double gHostVersion = 0.0;
std::int32_t gPluginInterfaceVersion = 9;
const char* gpartname = nullptr;

std::int32_t InterfaceVersionFor(double hostVersion) {
  if (hostVersion >= host_version::kInterface13) return 13;
  if (hostVersion >= host_version::kInterface12) return 12;
  if (hostVersion >= host_version::kInterface11) return 11;
  if (hostVersion >= host_version::kInterface10) return 10;
  return 9;  // also 0.0 and NaN, for which every comparison fails
}

void AttachHost(Resolver resolver) {
  gResolver = resolver;
  // Cleared first, so that attaching a second host that cannot tell its version does not keep the
  // first one's number.
  gHostVersion = 0.0;
  if (resolver) {
    using Version = entry::REALGetRBVersion;
    if (auto version = reinterpret_cast<Version::Signature*>(resolver(Version::kName)))
      gHostVersion = version();
  }
  gPluginInterfaceVersion = InterfaceVersionFor(gHostVersion);
}

}  // namespace nstext
