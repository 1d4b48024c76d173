// What the registration routines share inside registry/: the count limits,
// how a "%d" shows a 64-bit value, and the rounding of instance sizes.
#pragma once

#include <cstdint>

namespace nstext {

inline constexpr std::uint64_t kCountLimit = 1000;
inline constexpr std::uint64_t kRecordConstantLimit = 2000;  // classes and controls
inline constexpr std::uint64_t kDataSizeAlignment = 16;

// What a "%d" shows of a count, index, offset or size: its low 32 bits as a
// signed number.
inline int Shown(std::uint64_t value) {
  return static_cast<int>(static_cast<std::int32_t>(value));
}

// The next multiple of 16; a size with no such multiple in 64 bits stays as
// it is rather than wrapping to 0.
inline std::uint64_t RoundedDataSize(std::uint64_t size) {
  const std::uint64_t rest = size % kDataSizeAlignment;
  if (rest == 0) return size;
  const std::uint64_t step = kDataSizeAlignment - rest;
  return size > UINT64_MAX - step ? size : size + step;
}

}  // namespace nstext
