#include "core/plugin.h"

namespace nstext {

Resolver gResolver = nullptr;
double gHostVersion = 0.0;
std::int32_t gPluginInterfaceVersion = 9;
const char* gpartname = nullptr;

std::int32_t InterfaceVersionFor(double hostVersion) {
  if (hostVersion >= 2013.04) return 13;
  if (hostVersion >= 2013.03) return 12;
  if (hostVersion >= 2013.0) return 11;
  if (hostVersion >= 2012.0) return 10;
  return 9;  // also 0.0 and NaN, for which every comparison fails
}

void AttachHost(Resolver resolver) {
  gResolver = resolver;
  gHostVersion = 0.0;
  if (resolver) {
    if (auto version = reinterpret_cast<double (*)()>(resolver("REALGetRBVersion")))
      gHostVersion = version();
  }
  gPluginInterfaceVersion = InterfaceVersionFor(gHostVersion);
}

}  // namespace nstext
