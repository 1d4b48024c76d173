// What the registration routines share inside registry/: the count limits,
// how a "%d" shows a 64-bit value, the rounding of instance sizes, the rules
// over a record's count-and-array fields as data, and the one pass that
// reports members by their flags.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

#include "core/log.h"
#include "interface/records.h"
#include "interface/types.h"
#include "registry/registry.h"

namespace nstext {

inline constexpr HostWord kCountLimit = 1000;
inline constexpr HostWord kRecordConstantLimit = 2000;  // classes and controls
inline constexpr HostWord kDataSizeAlignment = 16;

// What a "%d" shows of a count, index, offset or size: its low 32 bits as a
// signed number.
inline int Shown(HostWord value) { return static_cast<int>(static_cast<std::int32_t>(value)); }

// The next multiple of 16; a size with no such multiple in the record's
// word (64 or 32 bits) stays as it is rather than wrapping to 0.
inline HostWord RoundedDataSize(HostWord size) {
  const HostWord rest = size % kDataSizeAlignment;
  if (rest == 0) return size;
  const HostWord step = kDataSizeAlignment - rest;
  return size > std::numeric_limits<HostWord>::max() - step ? size : size + step;
}

// The count rule's verdict. True, with the value to show, when the array is
// present without a count (0), absent with a count, or the count exceeds the
// limit (the count).
inline bool CountFinding(HostWord count, const void* array, HostWord limit, int& shown) {
  if (count == 0) {
    shown = 0;
    return array != nullptr;
  }
  shown = Shown(count);
  return array == nullptr || count > limit;
}

// --- count-and-array fields as data ----------------------------------------

// One rule over a count-and-array pair of a record, with its message (the
// record's name and a "%d" for the value):
//   kCounted  the count rule with a limit (as CheckArrayCount);
//   kAbsent   a kind the record must not have: written when the count is not
//             zero or the array is set, with the count;
//   kPresent  a warning written when the count is not zero, with the count.
template <class Record>
struct FieldRule {
  enum Kind : std::uint8_t { kCounted, kAbsent, kPresent } kind;
  HostWord Record::*count;
  const void* (*array)(const Record&);
  HostWord limit;
  const char* message;
};

namespace rules {
template <class M>
struct RecordOf;
template <class R, class T>
struct RecordOf<T R::*> {
  using type = R;
};
template <auto Array, class Record>
const void* ArrayOf(const Record& record) {
  return record.*Array;
}
}  // namespace rules

template <auto Count, auto Array, class Record = typename rules::RecordOf<decltype(Count)>::type>
constexpr FieldRule<Record> Counted(HostWord limit, const char* message) {
  return {FieldRule<Record>::kCounted, Count, &rules::ArrayOf<Array, Record>, limit, message};
}
template <auto Count, auto Array, class Record = typename rules::RecordOf<decltype(Count)>::type>
constexpr FieldRule<Record> Absent(const char* message) {
  return {FieldRule<Record>::kAbsent, Count, &rules::ArrayOf<Array, Record>, 0, message};
}
template <auto Count, class Record = typename rules::RecordOf<decltype(Count)>::type>
constexpr FieldRule<Record> Present(const char* message) {
  return {FieldRule<Record>::kPresent, Count, nullptr, 0, message};
}

// Runs the rules of the table `Rules` in order over `record`, named `name`
// in the lines; each rule is expanded where it is checked, as if written
// out by hand.
template <const auto& Rules, std::size_t I, class Record>
void CheckField(const Record& record, const char* name) {
  constexpr const auto& rule = Rules[I];
  const HostWord count = record.*rule.count;
  if constexpr (rule.kind == FieldRule<Record>::kCounted) {
    int shown = 0;  // CheckArrayCount, written out
    if (CountFinding(count, rule.array(record), rule.limit, shown))
      LogError(rule.message, name, shown);
  } else if constexpr (rule.kind == FieldRule<Record>::kAbsent) {
    if (count != 0 || rule.array(record)) LogError(rule.message, name, Shown(count));
  } else {
    if (count != 0) LogError(rule.message, name, Shown(count));
  }
}

template <const auto& Rules, class Record>
void CheckFields(const Record& record, const char* name) {
  [&]<std::size_t... I>(std::index_sequence<I...>) { (CheckField<Rules, I>(record, name), ...); }
  (std::make_index_sequence<std::size(Rules)>{});
}

// --- members by their flags -------------------------------------------------

// What a member is called in a line: a method by its declaration, a property
// by its name.
inline const char* MemberName(const MethodEntry& m) { return m.declaration; }
inline const char* MemberName(const PropertyEntry& p) { return p.name; }

// Writes `message`, the owner and the member's name (TracePair) for every
// member of the array whose flags `Wrong` picks, but one named `except`
// (exactly, when given). A null array is not read.
template <bool (*Wrong)(std::uint32_t flags), class Entry>
[[gnu::always_inline]] inline void ReportMembers(const char* message, const char* owner,
                                                 const Entry* entries, HostWord count,
                                                 const char* except = nullptr) {
  if (!entries) return;
  for (HostWord i = 0; i < count; ++i) {
    if (!Wrong(entries[i].flags)) continue;
    const char* member = MemberName(entries[i]);
    if (except && member && std::strcmp(member, except) == 0) continue;
    TracePair(message, owner, member);
  }
}

// A member is console-safe when, of the target bits, exactly ConsoleSafe is set.
inline bool IsConsoleSafeMember(std::uint32_t flags) {
  return (flags & kTargetMask) == kFlagConsoleSafe;
}

}  // namespace nstext
