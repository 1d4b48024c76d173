// What the registration routines share inside registry/: the count limits,
// how a "%d" shows a 64-bit value, and the rounding of instance sizes.
#pragma once

#include <cstdint>
#include <limits>

#include "interface/types.h"

namespace nstext {

inline constexpr HostWord kCountLimit = 1000;
inline constexpr HostWord kRecordConstantLimit = 2000;  // classes and controls
inline constexpr HostWord kDataSizeAlignment = 16;

// What a "%d" shows of a count, index, offset or size: its low 32 bits as a
// signed number.
inline int Shown(HostWord value) {
  return static_cast<int>(static_cast<std::int32_t>(value));
}

// The next multiple of 16; a size with no such multiple in the record's
// word (64 or 32 bits) stays as it is rather than wrapping to 0.
inline HostWord RoundedDataSize(HostWord size) {
  const HostWord rest = size % kDataSizeAlignment;
  if (rest == 0) return size;
  const HostWord step = kDataSizeAlignment - rest;
  return size > std::numeric_limits<HostWord>::max() - step ? size : size + step;
}

}  // namespace nstext
