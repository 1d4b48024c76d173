// The host's plain types: the resolver, the opaque values the plugin only
// hands back, a control's bounds, and the numbers the host gives meaning to
// (text encodings, array element types).
#pragma once
// Also guarded by name: the plugin test kit installs a copy of this header
// in a namespace of its own (kit/CMakeLists.txt), with a guard of its own.
#ifndef NSTEXT_INTERFACE_TYPES_H
#define NSTEXT_INTERFACE_TYPES_H

#include <cstdint>

namespace nstext {

// The host's Integer: as wide as a pointer (64-bit on 64-bit targets, 32-bit
// on 32-bit ones). Every callback parameter, result, property value and host
// call that the host declares as Integer uses it; mouse coordinates and
// modifiers are 32-bit everywhere and do not.
using HostInteger = std::intptr_t;

// A pointer-wide unsigned word of the records: counts, sizes, and the words
// the host writes (forSystemUse, an event's hostSlot key).
using HostWord = std::uintptr_t;

// The host's Booleans: an int whose low byte counts, whatever the bits above.
using HostBoolean = int;
constexpr bool IsTrue(std::uint32_t hostBoolean) { return (hostBoolean & 0xFF) != 0; }

// An ASCII letter in lower case; every other byte as it is.
constexpr char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// `text` is `lowerCaseWord` but for the case of its ASCII letters; the word
// is given in lower case.
constexpr bool EqualsIgnoringAsciiCase(const char* text, const char* lowerCaseWord) {
  for (; *text && *lowerCaseWord; ++text, ++lowerCaseWord)
    if (AsciiLower(*text) != *lowerCaseWord) return false;
  return *text == *lowerCaseWord;
}

// Which of the host's two data models this target has.
inline constexpr bool kDataModel64 = sizeof(HostWord) == 8;

// Answers the address of a host entry point by name, or null.
using Resolver = void* (*)(const char* name);

// Opaque host values: the plugin only hands them back to the host.
struct HostString;
struct HostObject;
struct HostClass;
struct ControlInstance;
struct HostText;
struct HostDatabase;
struct HostCursor;
using REALstring = HostString*;
using REALobject = HostObject*;
using REALclassRef = HostClass*;  // a class as the host knows it
using REALcontrolInstance = ControlInstance*;
using REALtext = const HostText*;      // the host's Text, immutable
using REALdbDatabase = HostDatabase*;  // a Database object around a plugin's database
using REALdbCursor = HostCursor*;      // a RowSet around a plugin's cursor
// Objects the host gives a type name of their own, all objects alike.
using REALarray = REALobject;
using REALgraphics = REALobject;
using REALpicture = REALobject;
using REALmemoryBlock = REALobject;
using REALfolderItem = REALobject;
using REALwindow = REALobject;
using REALsocket = REALobject;
using REALappleEvent = REALobject;

// The plugin's own values, which the host only hands back to it: a database
// engine's connection, a cursor, a table.
struct PluginDatabase;
struct PluginCursor;
struct PluginTable;

// A Boolean of one byte (signed), as records and parameters carry it.
using HostByteBoolean = signed char;
// C's long: 32-bit on Windows (also 64-bit Windows), pointer-wide elsewhere.
// Several getters answer one, and any set bit of it counts as true.
using HostLong = long;
// A Color (0x00RRGGBB) and a Currency (a 64-bit count of ten-thousandths).
using HostColor = std::uint32_t;
using HostCurrency = std::int64_t;
// A handle of the platform's own (a window, a device context, a CFString):
// pointer-wide, never read here.
using PlatformHandle = void*;

// A control's bounds as the host writes them.
struct Rect16 {
  std::int16_t top, left, bottom, right;
};
static_assert(sizeof(Rect16) == 8);

// Text encoding numbers.
inline constexpr std::uint32_t kEncodingMacRoman = 0x0000;
inline constexpr std::uint32_t kEncodingLatin1 = 0x0201;
inline constexpr std::uint32_t kEncodingWindowsLatin1 = 0x0500;
inline constexpr std::uint32_t kEncodingUnknown = 0xFFFF;
inline constexpr std::uint32_t kEncodingASCII = 0x0600;
inline constexpr std::uint32_t kEncodingUTF8 = 0x08000100;
inline constexpr std::uint32_t kEncodingUTF16 = 0x0100;
inline constexpr std::uint32_t kEncodingUTF32 = 0x0C000100;

// Element-type codes of RuntimeArrayCreateSingleDimBoundedArray.
inline constexpr std::int32_t kArrayOfStrings = 3;
inline constexpr std::int32_t kArrayOfObjects = 4;

}  // namespace nstext

#endif  // NSTEXT_INTERFACE_TYPES_H
