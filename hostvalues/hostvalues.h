// Host strings and host exceptions: the one way the plugin hands text and
// failures to the host. Nothing here throws.
#pragma once

#include <cstdint>
#include <exception>

#include "core/host.h"

namespace nstext {

// A new host string owned by the caller, or null (null or empty text, or the
// host could not build it).
REALstring CString2RB(const char* text, std::uint32_t encoding);
REALstring REALBuildUnicodeString(const void* data, std::int64_t byteCount, std::uint32_t encoding);
REALstring REALBuildUnicodeStringUTF16(const void* data, std::uint64_t byteCount);
REALstring REALBuildUnicodeStringUTF32(const void* data, std::uint64_t byteCount);
// Writes UTF-16 units and a terminating zero unit into `target` (room for
// two units per code point plus one); returns the units before the zero.
std::uint64_t ConvertUTF32ToUTF16(const std::uint32_t* source, std::uint64_t codePoints,
                                  std::uint16_t* target);

// Raise a host exception of `className` (falling back to RuntimeException)
// with error number 0. Returns normally; the exception is then pending.
void RaiseHostException(const char* className, const char* message);
void RaiseHostExceptionWithString(const char* className, REALstring message,
                                  HostInteger errorNumber);
void TranslateStdException(const std::exception& caught);

}  // namespace nstext
