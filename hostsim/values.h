// Values facet of the simulated host: host strings, host objects (exceptions,
// arrays and any other class the host knows), property setters, the pending
// exception, and leak accounting.
//
// Every value lives until the Host dies, so a release of a dead value is
// detected (and listed in errors()) instead of being undefined behaviour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "hostsim/host.h"
#include "interface/types.h"

namespace hostsim {

using nstext::REALobject;
using nstext::REALstring;

struct StringValue {
  std::string bytes;
  std::uint32_t encoding = 0;
  int refs = 0;
  bool byPlugin = false;  // made by an entry point the plugin called
  std::string cString;    // the bytes and a NUL, for StringGetCString
};

// One element of a host array: an integer of any width (kept signed or
// unsigned as stored), a real, a Boolean, a string or an object (each
// holding the host's reference).
using Element = std::variant<std::int64_t, std::uint64_t, double, bool, REALstring, REALobject>;

// What a property setter stored: nothing (a null string), a string's bytes,
// an integer, a Boolean, a colour or a double.
struct Colour {
  std::uint32_t value;
  bool operator==(const Colour&) const = default;
};
using PropertyValue = std::variant<std::monostate, std::string, std::int64_t, bool, Colour, double>;

struct ObjectValue {
  std::string className;
  int refs = 0;
  bool byPlugin = false;
  std::map<std::string, PropertyValue> properties;
  // When each property was last set (a running number), so that of two
  // names for one thing (ForeColor and DrawingColor) the later one counts.
  std::map<std::string, std::uint64_t> setOrder;
  // Graphics objects: the read-only Width and Height.
  std::int64_t width = 0, height = 0;
  // Arrays made by RuntimeArrayCreateSingleDimBoundedArray (or by a test):
  // the element-type code they were made with and their elements (the
  // upper bound is one less than their count).
  bool isArray = false;
  std::int32_t elementType = 0;
  std::int64_t upperBound = 0;
  std::vector<Element> elements;
  // Memory blocks: their bytes (8-byte aligned), or the outside memory a
  // block made by PtrToMemoryBlock stands for.
  bool isMemoryBlock = false;
  std::vector<std::uint64_t> block;
  std::size_t blockSize = 0;
  void* outside = nullptr;
  // Database and RowSet objects around a plugin's connection or cursor.
  void* pluginValue = nullptr;
  const void* definition = nullptr;  // its engine or cursor record
};

// The element-type codes the host's arrays are made with, as far as the
// interface fixes them; an array of another code takes the elements its
// typed accessors store.
inline constexpr std::int32_t kArrayOfUnknown = -1;

// The properties of the host's graphics object, by name; Width and Height
// are read-only. Setting any other name on a graphics object fails, and the
// host notes the name as missing.
bool IsGraphicsProperty(const std::string& name);
bool IsReadOnlyGraphicsProperty(const std::string& name);

// A raised exception as the user's code would see it.
struct Raised {
  std::string className;
  std::string message;  // "Message" as UTF-8 bytes; empty when set to nil
  std::int64_t errorNumber = 0;
  bool operator==(const Raised&) const = default;
};

class Values {
 public:
  explicit Values(Host& host);
  ~Values();

  // --- strings -------------------------------------------------------------
  // A string made by the host itself (for a test), holding one reference.
  REALstring makeString(const std::string& bytes, std::uint32_t encoding = nstext::kEncodingUTF8);
  // The live string behind a reference, or null (null, unknown or released).
  const StringValue* string(REALstring s) const;
  // Releases one reference, as REALUnlockString does (for results that a
  // callback handed to the host).
  void release(REALstring s);
  // The string-building entry points copy at most this many bytes of the
  // buffer they are given (the journal still shows the count as passed), so
  // a test can pass a count far beyond a small buffer. Default: no limit.
  void limitCopies(std::size_t maxBytes) { copyLimit_ = maxBytes; }
  std::size_t copyLimit() const { return copyLimit_; }
  // The string entry points named here (REALBuildString,
  // REALBuildStringWithEncoding, REALConvertString) answer null, as a host
  // out of memory would; the call is still journaled.
  void failStringEntry(const std::string& entryName);
  void clearFailingStringEntries();
  bool stringEntryFails(const std::string& entryName) const;
  // The same for any entry point that answers a value:
  // RuntimeArrayCreateSingleDimBoundedArray answers null, GetEventInstance
  // no handler. The call is still journaled and its arguments checked.
  void failEntry(const std::string& entryName) { failStringEntry(entryName); }
  bool entryFails(const std::string& entryName) const { return stringEntryFails(entryName); }
  // The string-building entry points answer a live string the plugin made
  // with the same bytes and encoding, with one more reference, instead of a
  // new one (a host that shares its strings).
  void shareStrings(bool on) { shareStrings_ = on; }

  // --- objects -------------------------------------------------------------
  // Classes PluginNewInstance can create; by default the host's own (its
  // exception classes, MenuItem, Graphics and the others of
  // interface/host_classes.h) and those of the host's profile.
  void forgetClass(const std::string& className);
  void knowClass(const std::string& className);
  bool knowsClass(const std::string& className) const;
  // An object made by the host itself, holding one reference.
  REALobject makeObject(const std::string& className);
  ObjectValue* object(REALobject o) const;  // null when not live
  void release(REALobject o);
  // An array made by the host for a test, holding one reference, with these
  // elements (strings and objects hold a reference each).
  REALobject makeArray(std::int32_t elementType, std::vector<Element> elements);
  // How many strings are live (any maker, any holder).
  int liveStrings() const;

  // Property setters named here answer false and store nothing.
  void failSetter(const std::string& propertyName);
  void clearFailingSetters();

  // --- exceptions ----------------------------------------------------------
  // The exception the plugin raised last and the host has not delivered yet.
  std::optional<Raised> pendingException() const;
  int raisedCount() const { return raisedCount_; }
  // Delivers the pending exception: the host drops its reference.
  void clearPendingException();
  // Hands the pending exception over with the host's reference (none: null).
  REALobject takePendingException();

  // --- accounting ----------------------------------------------------------
  // Values the plugin made and still holds a reference to (a pending
  // exception is held by the host and does not count).
  std::vector<std::string> leaks() const;
  // The same, but for the references to objects that the host keeps on
  // behalf of a test (`heldForTest`, by handle: how many), which are the
  // host's and no leak.
  std::vector<std::string> leaks(const std::map<const void*, int>& heldForTest) const;
  // Misuse the host saw: releases of dead or unknown values, and the like.
  // A strict host (Options::strict) prints the first and aborts.
  const std::vector<std::string>& errors() const { return errors_; }
  void addError(std::string error);
  // Forgets every value without references (see Host::forgetDead).
  void forgetDead();

  // --- used by the entry points --------------------------------------------
  REALstring newString(std::string bytes, std::uint32_t encoding, bool byPlugin);
  REALobject newObject(const std::string& className, bool byPlugin);
  StringValue* liveString(REALstring s);
  ObjectValue* liveObject(REALobject o);
  bool setterFails(const std::string& propertyName) const;
  void raise(REALobject o);
  void retain(REALstring s);
  void retain(REALobject o);
  void releaseElement(const Element& e);
  std::uint64_t nextSetOrder() { return ++setCounter_; }

 private:
  Host& host_;
  // By handle: a token of its own for every value, never the value itself.
  std::map<const void*, std::unique_ptr<StringValue>> strings_;
  std::map<const void*, std::unique_ptr<ObjectValue>> objects_;
  std::vector<std::unique_ptr<std::uint64_t[]>> tokens_;
  const void* newToken();
  std::set<std::string> knownClasses_;
  std::set<std::string> failingSetters_;
  std::set<std::string> failingStringEntries_;
  REALobject pending_ = nullptr;
  std::size_t copyLimit_ = static_cast<std::size_t>(-1);
  bool shareStrings_ = false;
  int raisedCount_ = 0;
  std::uint64_t setCounter_ = 0;
  std::vector<std::string> errors_;
};

// UTF-8 from UTF-16 or UTF-32 code units (little-endian); invalid units
// become U+FFFD.
std::string Utf8FromUtf16(const std::string& bytes);
std::string Utf8FromUtf32(const std::string& bytes);

}  // namespace hostsim
