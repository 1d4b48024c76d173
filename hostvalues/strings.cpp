// Host strings: zero-terminated text and counted buffers become host strings
// through the entry points the running host version offers. 8-bit text that
// is pure ASCII is narrowed to ASCII; UTF-16 and UTF-32 become UTF-8.
#include <cstring>

#include "core/log.h"
#include "core/plugin.h"
#include "hostvalues/guard.h"
#include "hostvalues/hostvalues.h"
#include "interface/host_versions.h"

namespace nstext {

namespace {

// The largest byte count the host's 32-bit count can carry.
constexpr std::uint64_t kMaxByteCount = 0x7FFFFFFF;
// UTF-32 text of fewer code points is converted on the stack.
constexpr std::uint64_t kStackCodePoints = 200;

// True when every byte is 0x7F or below.
bool IsAscii(const void* data, std::int64_t count) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (std::int64_t i = 0; i < count; ++i)
    if (bytes[i] > 0x7F) return false;
  return true;
}

// A new host string of `count` bytes in `encoding`, built the way the host
// version allows; null when the host could not build it. `count` is in
// 0..kMaxByteCount.
REALstring BuildWithEncoding(const void* data, std::int32_t count, std::uint32_t encoding) {
  if (gHostVersion >= host_version::kInterface10)
    return REALBuildStringWithEncoding(data, count, encoding);
  REALstring built = REALBuildString(data, count);
  if (built) REALSetStringEncoding(built, encoding);
  return built;
}

// The UTF-8 conversion of an intermediate string, which is released. A null
// intermediate gives null and is not handed to the host.
REALstring ConvertAndRelease(REALstring intermediate) {
  if (!intermediate) return nullptr;
  REALstring converted = REALConvertString(intermediate, kEncodingUTF8);
  REALUnlockString(intermediate);
  return converted;
}

// Steps of REALBuildUnicodeString after its null and count test, run under
// the guard. `byteCount` is positive.
REALstring BuildCounted(const void* data, std::int64_t byteCount, std::uint32_t encoding) {
  if (static_cast<std::uint64_t>(byteCount) > kMaxByteCount) {
    Debug(Trace, "Count too big for REALBuildUnicodeString.");
    return nullptr;
  }
  switch (encoding) {
    case kEncodingMacRoman:
    case kEncodingLatin1:
    case kEncodingWindowsLatin1:
    case kEncodingUnknown:
      if (IsAscii(data, byteCount)) encoding = kEncodingASCII;
      break;
    case kEncodingASCII:
    case kEncodingUTF8: break;
    case kEncodingUTF16:
      return REALBuildUnicodeStringUTF16(data, static_cast<std::uint64_t>(byteCount));
    case kEncodingUTF32:
      return REALBuildUnicodeStringUTF32(data, static_cast<std::uint64_t>(byteCount));
    default: Debug(TraceUInt, "Unknown encoding in REALBuildUnicodeString", encoding); break;
  }
  return BuildWithEncoding(data, static_cast<std::int32_t>(byteCount), encoding);
}

}  // namespace

// Needs a zero-terminated text or null. Warns (debug only) about UTF-16 and
// UTF-32, which a zero-terminated text cannot carry, and about non-ASCII
// bytes declared as ASCII; builds the string all the same.
REALstring CString2RB(const char* text, std::uint32_t encoding) {
  if (Debugging()) {
    if (encoding == kEncodingUTF16)
      Trace("Error: kREALTextEncodingUTF16 not useful for CString2RB!");
    else if (encoding == kEncodingUTF32)
      Trace("Error: kREALTextEncodingUTF32 not useful for CString2RB!");
  }
  if (!text) return nullptr;
  auto count = static_cast<std::int64_t>(std::strlen(text));
  if (Debugging() && encoding == kEncodingASCII && !IsAscii(text, count))
    TraceWith("Error: text is not ascii", text);
  return REALBuildUnicodeString(text, count, encoding);
}

// Needs `byteCount` readable bytes at `data`. Null data, a count of 0 or
// below, or above 2147483647 give null without a host call. 8-bit encodings
// holding only ASCII are built as ASCII; an unrecognised number is passed on
// unchanged. Never throws: a thrown exception becomes a pending host
// exception and the result is null.
REALstring REALBuildUnicodeString(const void* data, std::int64_t byteCount,
                                  std::uint32_t encoding) {
  if (!data || byteCount <= 0) return nullptr;
  return GuardHostCall([&] { return BuildCounted(data, byteCount, encoding); });
}

// Needs `byteCount` readable bytes of UTF-16 at `data`; returns a UTF-8 host
// string. The UTF-16 intermediate never reaches the caller. Null data or a
// count above 2147483647 gives null without a host call.
REALstring REALBuildUnicodeStringUTF16(const void* data, std::uint64_t byteCount) {
  if (!data || byteCount > kMaxByteCount) return nullptr;
  auto count = static_cast<std::int32_t>(byteCount);
  if (gHostVersion >= host_version::kInterface10)
    return ConvertAndRelease(REALBuildStringWithEncoding(data, count, kEncodingUTF16));
  REALstring intermediate = REALBuildString(data, count);
  if (!intermediate) {
    Debug(Trace, "Out of memory in REALBuildUnicodeStringUTF16.");
    return nullptr;
  }
  REALSetStringEncoding(intermediate, kEncodingUTF16);
  return ConvertAndRelease(intermediate);
}

// Needs `byteCount` readable bytes of UTF-32 at `data` (any alignment); one
// to three trailing bytes are ignored. Returns a UTF-8 host string. Before
// host 2013.0 the text is converted to UTF-16 here: on the stack below 200
// code points, in a block from 200 on, which is freed on every way out.
REALstring REALBuildUnicodeStringUTF32(const void* data, std::uint64_t byteCount) {
  if (!data || byteCount > kMaxByteCount) return nullptr;
  if (gHostVersion >= host_version::kInterface11)
    return ConvertAndRelease(
        REALBuildStringWithEncoding(data, static_cast<std::int32_t>(byteCount), kEncodingUTF32));

  const std::uint64_t codePoints = byteCount / 4;
  const std::uint64_t capacity = 2 * codePoints + 1;  // units, terminating zero included
  std::uint16_t onStack[2 * (kStackCodePoints - 1) + 1];
  BlockHolder block(codePoints >= kStackCodePoints
                        ? BlockAlloc(static_cast<std::int64_t>(capacity * sizeof(std::uint16_t)))
                        : nullptr);
  std::uint16_t* units = onStack;
  if (codePoints >= kStackCodePoints) {
    if (!block.get()) {
      Debug(Trace, "Out of memory in REALBuildUnicodeStringUTF32.");
      return nullptr;
    }
    units = static_cast<std::uint16_t*>(block.get());
  }
  std::uint64_t written =
      ConvertUTF32ToUTF16(static_cast<const std::uint32_t*>(data), codePoints, units);
  return REALBuildUnicodeStringUTF16(units, written * 2);
}

// Needs `codePoints` values at `source` (read bytewise, so any alignment
// will do) and room for 2 * codePoints + 1 units at `target`. Surrogates are
// dropped, values above 0x10FFFF become U+FFFD.
std::uint64_t ConvertUTF32ToUTF16(const std::uint32_t* source, std::uint64_t codePoints,
                                  std::uint16_t* target) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(source);
  std::uint64_t written = 0;
  for (std::uint64_t i = 0; i < codePoints; ++i) {
    std::uint32_t value;
    std::memcpy(&value, bytes + 4 * i, sizeof value);
    if (value <= 0xFFFF) {
      if (value < 0xD800 || value > 0xDFFF) target[written++] = static_cast<std::uint16_t>(value);
    } else if (value <= 0x10FFFF) {
      std::uint32_t d = value - 0x10000;
      target[written++] = static_cast<std::uint16_t>(0xD800 + (d >> 10));
      target[written++] = static_cast<std::uint16_t>(0xDC00 + (d & 0x3FF));
    } else {
      target[written++] = 0xFFFD;
    }
  }
  target[written] = 0;
  return written;
}

}  // namespace nstext
