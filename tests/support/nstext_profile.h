// NSText's own rules beyond the host's interface, which its suites and
// fuzzers hold it to on a simulated host (hostsim::Options::profile): it
// makes only empty arrays of strings or objects, and its declarations name
// the family's NSRangeQZV, which a host with the family's other plugins
// knows. The plugin test kit's host has no profile: it serves any plugin.
#pragma once

#include <cstdint>

#include "hostsim/host.h"
#include "interface/types.h"

namespace testsupport {

inline bool NSTextMakesThisArray(std::int32_t elementType, nstext::HostInteger upperBound) {
  return (elementType == nstext::kArrayOfStrings || elementType == nstext::kArrayOfObjects) &&
         upperBound == -1;
}

inline const hostsim::Profile kNSTextProfile{
    .name = "NSText",
    .classes = {"NSRangeQZV"},
    .allowsArray = &NSTextMakesThisArray,
    .arrays = "only empty arrays of strings or objects",
};

}  // namespace testsupport
