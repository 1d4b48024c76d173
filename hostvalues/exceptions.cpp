// Host exceptions: the one way failures reach the user's code. A raise
// creates a host exception object by class name, sets its message and error
// number, hands it to the host and releases the library's references; it
// returns normally and the host delivers the exception afterwards.
#include <cstring>
#include <iterator>
#include <new>
#include <stdexcept>
#include <typeinfo>

#include "core/host.h"
#include "core/log.h"
#include "hostvalues/guard.h"
#include "hostvalues/hostvalues.h"

namespace nstext {

namespace {

constexpr const char* kFallbackClass = "RuntimeException";

template <class T>
bool Is(const std::exception& caught) {
  return dynamic_cast<const T*>(&caught) != nullptr;
}
bool Any(const std::exception&) { return true; }

// One row per family of standard exceptions; the first row that matches
// wins, and the last matches every std::exception.
struct Translation {
  bool (*matches)(const std::exception&);
  const char* prefix;
  const char* hostClass;
};

// clang-format off
constexpr Translation kTranslations[] = {
    {Is<std::bad_alloc>,        "Failed to allocate memory",   "OutOfMemoryException"},
    {Is<std::range_error>,      "C++ reports range error",     "OutOfBoundsException"},
    {Is<std::out_of_range>,     "C++ reports range error",     "OutOfBoundsException"},
    {Is<std::overflow_error>,   "C++ reports overflow error",  "OutOfBoundsException"},
    {Is<std::underflow_error>,  "C++ reports underflow error", "OutOfBoundsException"},
    {Is<std::bad_cast>,         "C++ Illegal Cast Exception",  "IllegalCastException"},
    {Any,                       "C++ Exception",               "RuntimeException"},
};
// clang-format on

const Translation& TranslationFor(const std::exception& caught) {
  for (const Translation& row : kTranslations)
    if (row.matches(caught)) return row;
  return kTranslations[std::size(kTranslations) - 1];
}

}  // namespace

// Needs zero-terminated texts or null. The message goes to the host as UTF-8;
// an empty or null message leaves "Message" nil. Never fails towards the
// caller.
void RaiseHostException(const char* className, const char* message) {
  REALstring text = CString2RB(message, kEncodingUTF8);
  RaiseHostExceptionWithString(className, text, 0);
  if (text) REALUnlockString(text);
}

// `message` stays owned by the caller. A class the host does not know (or a
// null name) falls back to RuntimeException; when the host knows neither,
// nothing is raised.
void RaiseHostExceptionWithString(const char* className, REALstring message,
                                  HostInteger errorNumber) {
  REALobject exception = className ? PluginNewInstance(className) : nullptr;
  if (!exception) exception = PluginNewInstance(kFallbackClass);
  if (!exception) return;
  REALSetPropValueString(exception, "Message", message);
  REALSetPropValueInteger(exception, "ErrorNumber", errorNumber);
  RuntimeRaiseException(exception);
  REALUnlockObject(exception);
}

// Raises the host exception that matches the caught exception's type, with
// the row's prefix followed by ": " and what(), or by "." when what() is
// empty or null. Should the message itself not fit in memory, the bare
// prefix is raised. The message is built in block memory, not in a
// std::string, so that no part of the library can throw while it handles a
// thrown exception (and the string's throwing paths stay out of the binary).
void TranslateStdException(const std::exception& caught) {
  const Translation& row = TranslationFor(caught);
  const char* what = caught.what();
  if (!what) what = "";
  const std::size_t prefix = std::strlen(row.prefix);
  const std::size_t rest = std::strlen(what);
  const char* tail = *what ? ": " : ".";
  const std::size_t size = prefix + 2 + rest + 1;  // the longer tail, the terminating zero
  BlockHolder block(size > rest ? BlockAlloc(static_cast<std::int64_t>(size)) : nullptr);
  if (auto* message = static_cast<char*>(block.get())) {
    std::memcpy(message, row.prefix, prefix);
    std::memcpy(message + prefix, tail, std::strlen(tail));
    if (*what) std::memcpy(message + prefix + 2, what, rest);
    RaiseHostException(row.hostClass, message);  // the block is zero-filled: terminated
  } else {
    RaiseHostException(row.hostClass, row.prefix);
  }
}

void RaiseUnnamedException() {
  Debug(Trace, "Unnamed C++ Exception.");
  RaiseHostException("RuntimeException", "Sorry, but there was an unnamed C++ Exception.");
}

}  // namespace nstext
