/*
 * Keeps the host's strings, objects, arrays and pending exception as reference-counted records,
 * which a plugin sees only as opaque handles. The constructor registers the entry functions with
 * the host; a call is journaled, its handles are looked up in the current host's Values, and
 * misuse goes to addError. A record whose count falls to zero stays in its map until forgetDead,
 * so a late use of its handle is recognised as dead. Arrays and the pending exception hold
 * references of their own, and leaks() subtracts these before it blames the plugin. Outside strict
 * mode addError returns, so code after it must still give a sensible answer.
 */
#include "hostsim/values.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "interface/host_classes.h"
#include "interface/other_records.h"

namespace hostsim {

namespace {

// Looked up anew at every call: the entry points are plain functions without an object of their
// own and must act on whichever host is current.
Values& V() { return Host::current().values(); }

// Shows the handle's address without looking it up, so dead and unknown handles can be journaled
// and named in errors as well.
std::string describe(REALstring s) { return hex(reinterpret_cast<std::uintptr_t>(s)); }
std::string describe(REALobject o) { return hex(reinterpret_cast<std::uintptr_t>(o)); }

// Journal form of bytes: printable ASCII as is, everything else as \xNN.
std::string escaped(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    // Backslash and quote are printable yet escaped too, as \x5C and \x22, so a quote inside the
    // text cannot be taken for its end. The loop variable is unsigned so that a byte such as 0xE9
    // compares as 233 and prints as E9 instead of turning negative.
    if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
      out += static_cast<char>(c);
    } else {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", c);
      out += code;
    }
  }
  return out + "\"";
}

// The bytes handed to a string builder; a negative count, or bytes at null,
// is misuse.
std::string bytesOf(const char* entry, const void* data, std::int32_t length) {
  // Both misuses are only reported here; where addError returns, the function goes on and answers
  // empty text. Zero bytes at null is no misuse and gives empty text as well.
  if (length < 0)
    V().addError(std::string(entry) + " with the negative length " + std::to_string(length));
  if (length > 0 && !data)
    V().addError(std::string(entry) + " with " + std::to_string(length) + " bytes at null");
  if (!data || length <= 0) return {};
  // The limit caps what is read from the caller's buffer, not what is reported: with a limit of
  // 16, a length of 1000000 copies 16 bytes while the journal shows 1000000.
  std::size_t copied = std::min(static_cast<std::size_t>(length), V().copyLimit());
  return std::string(static_cast<const char*>(data), copied);
}

// --- entry points ---------------------------------------------------------

REALstring EntryBuildString(const void* bytes, std::int32_t length) {
  std::string text = bytesOf(entry::REALBuildString::kName, bytes, length);
  // Journaled before the failure test below, so that a call made to fail still appears. The length
  // shown is the one passed, which may differ from the number of bytes copied.
  Host::current().record(entry::REALBuildString::kName,
                         [&] { return escaped(text) + ", " + std::to_string(length); });
  if (V().stringEntryFails(entry::REALBuildString::kName)) return nullptr;
  // This form is given no encoding, so the string carries 0. The last argument marks it as made by
  // the plugin, which is what makes leaks() account for it.
  return V().newString(std::move(text), 0, true);
}

REALstring EntryBuildStringWithEncoding(const void* bytes, std::int32_t length,
                                        std::uint32_t encoding) {
  std::string text = bytesOf(entry::REALBuildStringWithEncoding::kName, bytes, length);
  Host::current().record(entry::REALBuildStringWithEncoding::kName, [&] {
    return escaped(text) + ", " + std::to_string(length) + ", " + hex(encoding);
  });
  if (V().stringEntryFails(entry::REALBuildStringWithEncoding::kName)) return nullptr;
  return V().newString(std::move(text), encoding, true);
}

REALstring EntryConvertString(REALstring s, std::uint32_t encoding) {
  Host::current().record(entry::REALConvertString::kName,
                         [&] { return describe(s) + ", " + hex(encoding); });
  StringValue* source = V().liveString(s);
  // A dead source is reported even when the entry point is set to fail, because this test comes
  // first.
  if (!source) {
    V().addError(std::string(entry::REALConvertString::kName) + " of a dead string " + describe(s));
    return nullptr;
  }
  if (V().stringEntryFails(entry::REALConvertString::kName)) return nullptr;
  // Works on a copy, so the source keeps its bytes and encoding. Bytes change only on the way from
  // UTF-16 or UTF-32 to UTF-8; for other pairs the new string has the same bytes under the
  // requested encoding.
  std::string bytes = source->bytes;
  if (encoding == nstext::kEncodingUTF8) {
    if (source->encoding == nstext::kEncodingUTF16) bytes = Utf8FromUtf16(bytes);
    if (source->encoding == nstext::kEncodingUTF32) bytes = Utf8FromUtf32(bytes);
  }
  return V().newString(std::move(bytes), encoding, true);
}

void EntrySetStringEncoding(REALstring s, std::uint32_t encoding) {
  Host::current().record(entry::REALSetStringEncoding::kName,
                         [&] { return describe(s) + ", " + hex(encoding); });
  // Changes the label in place and leaves the bytes alone. The record is shared by every holder of
  // the handle, so all of them see the new encoding.
  if (StringValue* value = V().liveString(s))
    value->encoding = encoding;
  else
    V().addError(std::string(entry::REALSetStringEncoding::kName) + " of a dead string " +
                 describe(s));
}

// Unlocking or locking nil is harmless, as in a real host.
void EntryUnlockString(REALstring s) {
  Host::current().record(entry::REALUnlockString::kName, [&] { return describe(s); });
  // Null has to be filtered out here, since release() finds no record for it and would report
  // misuse.
  if (s) V().release(s);
}

void EntryUnlockObject(REALobject o) {
  Host::current().record(entry::REALUnlockObject::kName, [&] { return describe(o); });
  if (o) V().release(o);
}

void EntryLockString(REALstring s) {
  Host::current().record(entry::REALLockString::kName, [&] { return describe(s); });
  if (!s) return;
  // retain() silently ignores a handle that is not live, so the misuse has to be reported here.
  if (!V().liveString(s))
    return V().addError(std::string(entry::REALLockString::kName) +
                        " of a dead or unknown string " + describe(s));
  V().retain(s);
}

void EntryLockObject(REALobject o) {
  Host::current().record(entry::REALLockObject::kName, [&] { return describe(o); });
  if (!o) return;
  if (!V().liveObject(o))
    return V().addError(std::string(entry::REALLockObject::kName) +
                        " of a dead or unknown object " + describe(o));
  V().retain(o);
}

REALobject EntryNewInstance(const char* className) {
  Host::current().record(entry::PluginNewInstance::kName, [&] { return quoted(className); });
  if (!className)
    V().addError(std::string(entry::PluginNewInstance::kName) + " without a class name");
  // The null test must stand before knowsClass, which builds a std::string from the name. An
  // unknown class answers null without an error: asking for it is not misuse.
  if (!className || !V().knowsClass(className)) return nullptr;
  return V().newObject(className, true);
}

// False, with the name noted as missing, for a name the graphics object does
// not have; false for its read-only properties.
bool graphicsAccepts(const ObjectValue& object, const char* name) {
  // Objects of other classes take any property name. A null name passes here because the setters
  // refuse it before they ask.
  if (object.className != "Graphics" || !name) return true;
  if (!IsGraphicsProperty(name)) {
    Host::current().noteMissing("graphics property", name);
    return false;
  }
  return !IsReadOnlyGraphicsProperty(name);
}

// Setting a property again replaces its value and gives it a fresh, larger number. If ForeColor
// got 4 and DrawingColor then got 5, setting ForeColor once more gives it 6 and makes it the later
// one.
void store(ObjectValue& object, const char* name, PropertyValue value) {
  object.properties[name] = std::move(value);
  object.setOrder[name] = V().nextSetOrder();
}

int Answer(bool yes) { return BooleanAnswer(Host::current().options(), yes); }

// Common path of the setters whose value needs no lookup. T must be exactly one of PropertyValue's
// alternatives, because getProperty later finds the value by that same type; `shown` is the
// value's journal text, formatted by the caller, who knows its kind.
template <class T>
int setProperty(const char* entry, REALobject o, const char* name, T value, std::string shown) {
  Host::current().record(entry, [&] { return describe(o) + ", " + quoted(name) + ", " + shown; });
  ObjectValue* object = V().liveObject(o);
  if (!object) {
    V().addError(std::string(entry) + " on a dead object " + describe(o));
    return Answer(false);
  }
  if (!name) V().addError(std::string(entry) + " without a property name");
  // The order matters: setterFails builds a std::string from the name, so null must be ruled out
  // first, and a setter made to fail is refused before graphicsAccepts could note its name as
  // missing.
  if (!name || V().setterFails(name) || !graphicsAccepts(*object, name)) return Answer(false);
  store(*object, name, PropertyValue(value));
  return Answer(true);
}

int EntrySetString(REALobject o, const char* name, REALstring value) {
  // Starts as the empty alternative, which is what a nil string stores. The handle is resolved to
  // bytes here, so the property holds no reference and outlives the string. A dead string is
  // reported and, where addError returns, treated like nil.
  PropertyValue stored;
  std::string shown = "nil";
  if (value) {
    if (const StringValue* s = V().string(value)) {
      stored = s->bytes;
      shown = quoted(s->bytes.c_str());
    } else {
      V().addError(std::string(entry::REALSetPropValueString::kName) + " with a dead string " +
                   describe(value));
    }
  }
  Host::current().record(entry::REALSetPropValueString::kName,
                         [&] { return describe(o) + ", " + quoted(name) + ", " + shown; });
  ObjectValue* object = V().liveObject(o);
  if (!object) {
    V().addError(std::string(entry::REALSetPropValueString::kName) + " on a dead object " +
                 describe(o));
    return Answer(false);
  }
  if (!name)
    V().addError(std::string(entry::REALSetPropValueString::kName) + " without a property name");
  if (!name || V().setterFails(name) || !graphicsAccepts(*object, name)) return Answer(false);
  store(*object, name, stored);
  return Answer(true);
}

int EntrySetInteger(REALobject o, const char* name, nstext::HostInteger value) {
  // Widened to 64 bits whatever the width of HostInteger, so that the getter finds one integer
  // type in the variant.
  return setProperty(entry::REALSetPropValueInteger::kName, o, name, std::int64_t{value},
                     std::to_string(value));
}

int EntrySetBoolean(REALobject o, const char* name, bool value) {
  return setProperty(entry::REALSetPropValueBoolean::kName, o, name, value,
                     value ? "true" : "false");
}

int EntrySetColor(REALobject o, const char* name, std::uint32_t value) {
  // Wrapped in Colour so that the variant tells it from an integer: a property set as a colour is
  // not found by the integer getter.
  return setProperty(entry::REALSetPropValueColor::kName, o, name, Colour{value}, hex(value));
}

int EntrySetDouble(REALobject o, const char* name, double value) {
  char shown[64];
  std::snprintf(shown, sizeof shown, "%g", value);
  return setProperty(entry::REALSetPropValueDouble::kName, o, name, value, shown);
}

// The property getters: true with the value when the object has the property
// with a value of that kind; the graphics object's Width and Height always.
template <class T>
bool getProperty(const char* entry, REALobject o, const char* name, T* out) {
  Host::current().record(entry, [&] { return describe(o) + ", " + quoted(name); });
  ObjectValue* object = V().liveObject(o);
  if (!object) {
    V().addError(std::string(entry) + " on a dead object " + describe(o));
    return false;
  }
  // A null `out` is how the typed getters pass on that the plugin gave no place for the value; the
  // call is journaled by then and answers false.
  if (!name || !out) return false;
  if (object->className == "Graphics") {
    if (!IsGraphicsProperty(name)) {
      Host::current().noteMissing("graphics property", name);
      return false;
    }
    // Width and Height live in fields of the object, not in its property map, and can be read as
    // an integer or a double. For other types the branch is compiled out and the name falls
    // through to the map, where setters never store these two.
    if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, double>) {
      if (std::strcmp(name, "Width") == 0) return *out = static_cast<T>(object->width), true;
      if (std::strcmp(name, "Height") == 0) return *out = static_cast<T>(object->height), true;
    }
  }
  auto it = object->properties.find(name);
  if (it == object->properties.end()) return false;
  // The kind must match exactly, with no conversion: a property stored as the integer 5 answers
  // false to the double getter.
  if (auto v = std::get_if<T>(&it->second)) return *out = *v, true;
  return false;
}

// The getters answer whether they wrote the value, as noisy Booleans. The
// host's Integer is as wide as a pointer; values are kept as 64-bit.
int EntryGetInteger(REALobject o, const char* name, nstext::HostInteger* value) {
  // getProperty needs a 64-bit integer to match the stored type, so the value goes through a local
  // and is then cast to HostInteger. On failure the plugin's variable is left untouched.
  std::int64_t wide = 0;
  const bool got =
      getProperty(entry::REALGetPropValueInteger::kName, o, name, value ? &wide : nullptr);
  if (got) *value = static_cast<nstext::HostInteger>(wide);
  return Answer(got);
}

// The getters whose answer a plugin reads as a C long, where any set bit
// means success: the host's false is zero in the whole register.
nstext::HostLong LongAnswer(bool yes) { return yes ? 1 : 0; }

nstext::HostLong EntryGetDouble(REALobject o, const char* name, double* value) {
  return LongAnswer(getProperty(entry::REALGetPropValueDouble::kName, o, name, value));
}

// The Boolean arrives in the plugin's byte, written whether or not the
// property was found.
int EntryGetBoolean(REALobject o, const char* name, nstext::HostByteBoolean* value) {
  // A real bool, because getProperty matches by type and the plugin's byte type is not what the
  // setter stored.
  bool got = false;
  const bool found =
      getProperty(entry::REALGetPropValueBool::kName, o, name, value ? &got : nullptr);
  if (found) *value = got ? 1 : 0;
  return Answer(found);
}

int EntryGetColor(REALobject o, const char* name, std::uint32_t* value) {
  Colour colour{0};
  if (!getProperty(entry::REALGetPropValueColor::kName, o, name, &colour)) return Answer(false);
  *value = colour.value;
  return Answer(true);
}

// A new string the caller releases.
nstext::HostLong EntryGetString(REALobject o, const char* name, REALstring* value) {
  // The property keeps only bytes, so the new string is labelled UTF-8 whatever encoding the
  // string once set had. It counts as the plugin's, so leaks() lists it if it is never released. A
  // property set to nil holds no string and answers false.
  std::string bytes;
  if (!getProperty(entry::REALGetPropValueString::kName, o, name, value ? &bytes : nullptr))
    return LongAnswer(false);
  *value = V().newString(bytes, nstext::kEncodingUTF8, true);
  return LongAnswer(true);
}

void EntryRaiseException(REALobject o) {
  Host::current().record(entry::RuntimeRaiseException::kName, [&] { return describe(o); });
  V().raise(o);
}

// A new array of upperBound + 1 elements, each nil (strings, objects) or
// zero.
REALobject EntryCreateArray(std::int32_t elementType, nstext::HostInteger upperBound) {
  Host::current().record(entry::RuntimeArrayCreateSingleDimBoundedArray::kName, [&] {
    return std::to_string(elementType) + ", " + std::to_string(upperBound);
  });
  // A strict host with a profile holds the plugin to its rule for arrays.
  const Profile* profile = Host::current().options().profile;
  // This only reports the breach; the range test below applies to every host, with or without a
  // profile.
  if (Host::current().options().strict && profile && profile->allowsArray &&
      !profile->allowsArray(elementType, upperBound))
    V().addError(std::string(entry::RuntimeArrayCreateSingleDimBoundedArray::kName) + "(" +
                 std::to_string(elementType) + ", " + std::to_string(upperBound) +
                 ") outside the profile of " + profile->name + " (" + profile->arrays + ")");
  // An upper bound of -1 is valid and gives an empty array. The largest accepted is 16777215, one
  // below 1 << 24, which also bounds the memory allocated below.
  if (upperBound < -1 || upperBound >= 1 << 24) {
    V().addError(std::string(entry::RuntimeArrayCreateSingleDimBoundedArray::kName) + "(" +
                 std::to_string(elementType) + ", " + std::to_string(upperBound) +
                 ") with an upper bound no array has");
    return nullptr;
  }
  if (V().entryFails(entry::RuntimeArrayCreateSingleDimBoundedArray::kName)) return nullptr;
  REALobject array = V().newObject("Array", true);
  // Cannot be null: newObject has just given the array its one reference.
  ObjectValue* value = V().liveObject(array);
  value->isArray = true;
  value->elementType = elementType;
  value->upperBound = upperBound;
  // The alternative is named explicitly because a bare null does not say whether a string or an
  // object is meant, and releaseElement and leaks() go by the alternative. Codes other than
  // strings and objects start as a signed 64-bit zero.
  const Element none =
      elementType == nstext::kArrayOfStrings   ? Element(std::in_place_type<REALstring>, nullptr)
      : elementType == nstext::kArrayOfObjects ? Element(std::in_place_type<REALobject>, nullptr)
                                               : Element(std::in_place_type<std::int64_t>, 0);
  // One more than the upper bound: 9 gives 10 elements, -1 gives none.
  value->elements.assign(static_cast<std::size_t>(upperBound + 1), none);
  return array;
}

// Encodes one code point in one to four bytes, the first carrying the length and the others six
// bits each. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give E2 82
// AC.
void appendUtf8(std::string& out, std::uint32_t c) {
  // Surrogates and values past the last code point are replaced here, so both converters can pass
  // on whatever they decode.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

bool IsGraphicsProperty(const std::string& name) {
  static const std::set<std::string> kNames = {
      "ForeColor", "DrawingColor", "PenWidth", "PenHeight", "PenSize", "TextFont", "FontName",
      // clang-format off
      "TextSize",  "FontSize",     "Bold",     "Italic",    "Underline", "Transparency",
      "Width",     "Height"};
  // clang-format on
  return kNames.count(name) != 0;
}

bool IsReadOnlyGraphicsProperty(const std::string& name) {
  return name == "Width" || name == "Height";
}

std::string Utf8FromUtf16(const std::string& bytes) {
  std::string out;
  // Whole units only: an odd last byte is dropped.
  std::size_t n = bytes.size() / 2;
  // Puts the low byte first. The casts to unsigned char keep bytes from 0x80 up from being
  // sign-extended into the other half.
  auto unit = [&](std::size_t i) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                      (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  };
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t u = unit(i);
    // A pair is joined only when a low surrogate really follows; the i + 1 < n test comes before
    // the reads of the next unit. A surrogate left alone goes to appendUtf8 as it is and becomes
    // U+FFFD.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < n && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
      // For D83D DE00: 0x3D << 10 is 0xF400, plus 0x10000 is 0x1F400, plus 0x200 is 0x1F600. The
      // extra step of i then skips the low surrogate just used.
      u = 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
      ++i;
    }
    appendUtf8(out, u);
  }
  return out;
}

std::string Utf8FromUtf32(const std::string& bytes) {
  std::string out;
  // Stops before an incomplete last group, so one to three trailing bytes are ignored.
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
    std::uint32_t c = 0;
    // Runs from the last byte to the first because the units are little-endian: AC 20 00 00
    // becomes 0x20AC.
    for (int b = 3; b >= 0; --b) c = (c << 8) | static_cast<unsigned char>(bytes[i + b]);
    appendUtf8(out, c);
  }
  return out;
}

Values::Values(Host& host) : host_(host) {
  // The starting set for PluginNewInstance, joined by the interface's host classes and, if the
  // host has a profile, the profile's. knowClass and forgetClass change it afterwards.
  knownClasses_ = {"RuntimeException",
                   "PlatformNotSupportedException",
                   "UnsupportedOperationException",
                   "OutOfMemoryException",
                   "OutOfBoundsException",
                   "IllegalCastException",
                   "MenuItem",
                   "Graphics"};
  for (const char* name : nstext::kHostClasses) knownClasses_.insert(name);
  if (const Profile* profile = host_.options().profile)
    knownClasses_.insert(profile->classes.begin(), profile->classes.end());
  host_.provide<entry::REALBuildString>(&EntryBuildString);
  host_.provide<entry::REALBuildStringWithEncoding>(&EntryBuildStringWithEncoding);
  host_.provide<entry::REALConvertString>(&EntryConvertString);
  host_.provide<entry::REALSetStringEncoding>(&EntrySetStringEncoding);
  host_.provide<entry::REALUnlockString>(&EntryUnlockString);
  host_.provide<entry::REALUnlockObject>(&EntryUnlockObject);
  host_.provide<entry::REALLockString>(&EntryLockString);
  host_.provide<entry::REALLockObject>(&EntryLockObject);
  host_.provide<entry::PluginNewInstance>(&EntryNewInstance);
  host_.provide<entry::REALSetPropValueString>(&EntrySetString);
  host_.provide<entry::REALSetPropValueInteger>(&EntrySetInteger);
  host_.provide<entry::REALSetPropValueBoolean>(&EntrySetBoolean);
  host_.provide<entry::REALSetPropValueColor>(&EntrySetColor);
  host_.provide<entry::REALSetPropValueDouble>(&EntrySetDouble);
  host_.provide<entry::REALGetPropValueInteger>(&EntryGetInteger);
  host_.provide<entry::REALGetPropValueDouble>(&EntryGetDouble);
  host_.provide<entry::REALGetPropValueBool>(&EntryGetBoolean);
  host_.provide<entry::REALGetPropValueColor>(&EntryGetColor);
  host_.provide<entry::REALGetPropValueString>(&EntryGetString);
  host_.provide<entry::RuntimeRaiseException>(&EntryRaiseException);
  host_.provide<entry::RuntimeArrayCreateSingleDimBoundedArray>(&EntryCreateArray);
}

Values::~Values() = default;

REALstring Values::newString(std::string bytes, std::uint32_t encoding, bool byPlugin) {
  // Sharing applies only among live strings made by the plugin, so a string the host made for a
  // test never gains a plugin's reference. Both bytes and encoding must agree; the same bytes
  // under another encoding make a new string.
  if (shareStrings_ && byPlugin)
    for (auto& [key, shared] : strings_)
      if (shared->byPlugin && shared->refs > 0 && shared->encoding == encoding &&
          shared->bytes == bytes) {
        // The caller gets a handle it may already hold and owes one release for each time it was
        // answered.
        ++shared->refs;
        return reinterpret_cast<REALstring>(const_cast<void*>(key));
      }
  auto value = std::make_unique<StringValue>();
  value->bytes = std::move(bytes);
  value->encoding = encoding;
  value->refs = 1;
  value->byPlugin = byPlugin;
  const void* token = newToken();
  strings_[token] = std::move(value);
  return reinterpret_cast<REALstring>(const_cast<void*>(token));
}

REALstring Values::makeString(const std::string& bytes, std::uint32_t encoding) {
  return newString(bytes, encoding, false);
}

// Null, unknown and dead handles all answer null: the first two have no record, and a dead one has
// a record with no references left.
StringValue* Values::liveString(REALstring s) {
  auto it = strings_.find(s);
  return it != strings_.end() && it->second->refs > 0 ? it->second.get() : nullptr;
}

const StringValue* Values::string(REALstring s) const {
  auto it = strings_.find(s);
  return it != strings_.end() && it->second->refs > 0 ? it->second.get() : nullptr;
}

void Values::release(REALstring s) {
  // The count falls but the record stays, so a second release of the same handle arrives here as a
  // dead one and is reported.
  if (StringValue* value = liveString(s))
    --value->refs;
  else
    addError("release of a dead or unknown string " + describe(s));
}

void Values::addError(std::string error) {
  if (host_.options().strict) {
    // Said where the user sees it, not into the capture of the plugin's
    // lines (standard error is redirected while the plugin runs).
    host_.sayOnRealStderr("hostsim: misuse: " + error + "\n");
    std::abort();
  }
  // Reached only when the host is not strict; the caller then carries on after the misuse.
  errors_.push_back(std::move(error));
}

void Values::forgetDead() {
  // Only the records go. Their tokens stay allocated, so a forgotten handle's address is not given
  // to a new value, and using it is still reported as unknown.
  std::erase_if(strings_, [](const auto& entry) { return entry.second->refs <= 0; });
  std::erase_if(objects_, [](const auto& entry) { return entry.second->refs <= 0; });
  if (pending_ && !objects_.count(pending_)) pending_ = nullptr;
}

void Values::failStringEntry(const std::string& entryName) {
  // failEntry and entryFails use this same set, so clearing it restores those entry points too.
  failingStringEntries_.insert(entryName);
}
void Values::clearFailingStringEntries() { failingStringEntries_.clear(); }
bool Values::stringEntryFails(const std::string& entryName) const {
  return failingStringEntries_.count(entryName) != 0;
}

void Values::forgetClass(const std::string& className) { knownClasses_.erase(className); }
void Values::knowClass(const std::string& className) { knownClasses_.insert(className); }
bool Values::knowsClass(const std::string& className) const {
  return knownClasses_.count(className) != 0;
}

// Does not ask knowsClass: that test belongs to PluginNewInstance, and the host can make objects
// of any class name, such as "Array".
REALobject Values::newObject(const std::string& className, bool byPlugin) {
  auto value = std::make_unique<ObjectValue>();
  value->className = className;
  value->refs = 1;
  value->byPlugin = byPlugin;
  const void* token = newToken();
  objects_[token] = std::move(value);
  return reinterpret_cast<REALobject>(const_cast<void*>(token));
}

// What the plugin holds as a string or object: 32 zero bytes of their own,
// so that a plugin that writes through a handle harms nothing of the host's.
const void* Values::newToken() {
  // Four 64-bit words, zeroed by make_unique. They are kept until Values itself is destroyed,
  // which keeps every handle distinct for that long.
  tokens_.push_back(std::make_unique<std::uint64_t[]>(4));
  return tokens_.back().get();
}

REALobject Values::makeArray(std::int32_t elementType, std::vector<Element> elements) {
  REALobject array = newObject("Array", false);
  ObjectValue* value = liveObject(array);
  value->isArray = true;
  value->elementType = elementType;
  for (const Element& e : elements) {
    // The array takes references of its own, so the caller keeps those it had and still has to
    // release them. Null elements are ignored by retain().
    if (auto s = std::get_if<REALstring>(&e)) retain(*s);
    if (auto o = std::get_if<REALobject>(&e)) retain(*o);
  }
  value->elements = std::move(elements);
  // The signed cast comes before the subtraction, so an empty list gives -1 instead of a huge
  // unsigned number.
  value->upperBound = static_cast<std::int64_t>(value->elements.size()) - 1;
  return array;
}

int Values::liveStrings() const {
  int n = 0;
  for (const auto& [key, value] : strings_) n += value->refs > 0;
  return n;
}

void Values::retain(REALstring s) {
  if (StringValue* value = liveString(s)) ++value->refs;
}
void Values::retain(REALobject o) {
  if (ObjectValue* value = liveObject(o)) ++value->refs;
}
void Values::releaseElement(const Element& e) {
  // Nil elements are skipped because release() would report them as misuse; numbers and Booleans
  // hold no reference.
  if (auto s = std::get_if<REALstring>(&e); s && *s) release(*s);
  if (auto o = std::get_if<REALobject>(&e); o && *o) release(*o);
}

REALobject Values::makeObject(const std::string& className) { return newObject(className, false); }

ObjectValue* Values::liveObject(REALobject o) {
  auto it = objects_.find(o);
  return it != objects_.end() && it->second->refs > 0 ? it->second.get() : nullptr;
}

ObjectValue* Values::object(REALobject o) const {
  auto it = objects_.find(o);
  return it != objects_.end() && it->second->refs > 0 ? it->second.get() : nullptr;
}

// The last reference to an array releases its elements' references; the
// last one to a Database or a RowSet closes the plugin's database or cursor
// behind it, as a host does.
void Values::release(REALobject o) {
  ObjectValue* value = liveObject(o);
  if (!value) return addError("release of a dead or unknown object " + describe(o));
  // liveObject answers only for a positive count, so it cannot drop below zero here.
  if (--value->refs != 0) return;
  if (value->isArray) {
    // Moved into a local first, so the nested releases, which may reach other arrays, do not walk
    // a vector that still belongs to this record.
    std::vector<Element> elements = std::move(value->elements);
    value->elements.clear();
    for (const Element& e : elements) releaseElement(e);
  }
  // The class name decides which kind of record the untyped definition pointer is cast to, so the
  // two must be set together consistently. Objects without a definition have nothing to close.
  if (value->definition && value->className == "Database") {
    const auto* engine = static_cast<const nstext::DatabaseEngineDefinition*>(value->definition);
    auto* db = static_cast<nstext::PluginDatabase*>(value->pluginValue);
    // The count is already zero when the plugin's close function runs, so a use of this handle
    // inside it is seen as a use of a dead object.
    if (engine->closeDatabase) host_.run([&] { engine->closeDatabase(db); });
  } else if (value->definition && value->className == "RowSet") {
    const auto* cursor = static_cast<const nstext::DatabaseCursorDefinition*>(value->definition);
    auto* c = static_cast<nstext::PluginCursor*>(value->pluginValue);
    if (cursor->closeCursor) host_.run([&] { cursor->closeCursor(c); });
  }
  value->definition = nullptr;
}

void Values::failSetter(const std::string& propertyName) { failingSetters_.insert(propertyName); }
void Values::clearFailingSetters() { failingSetters_.clear(); }
bool Values::setterFails(const std::string& propertyName) const {
  return failingSetters_.count(propertyName) != 0;
}

void Values::raise(REALobject o) {
  ObjectValue* value = liveObject(o);
  // A dead object leaves an earlier pending exception in place and is not counted as raised.
  if (!value) {
    addError(std::string(entry::RuntimeRaiseException::kName) + " of a dead object " + describe(o));
    return;
  }
  // Only one exception is pending at a time, so the host's reference to the previous one is
  // dropped first. Should that be this same object with no other reference, its count goes from 1
  // to 0 and back to 1 below; `value` stays valid because release() does not erase the record.
  clearPendingException();
  ++value->refs;  // the host keeps the exception until it is delivered
  pending_ = o;
  ++raisedCount_;
}

std::optional<Raised> Values::pendingException() const {
  ObjectValue* value = object(pending_);
  if (!value) return std::nullopt;
  // Message and number keep these defaults unless the plugin stored them as a string and an
  // integer; a nil message stays empty.
  Raised raised{value->className, "", 0};
  auto message = value->properties.find("Message");
  if (message != value->properties.end())
    if (auto text = std::get_if<std::string>(&message->second)) raised.message = *text;
  auto number = value->properties.find("ErrorNumber");
  if (number != value->properties.end())
    if (auto n = std::get_if<std::int64_t>(&number->second)) raised.errorNumber = *n;
  return raised;
}

REALobject Values::takePendingException() {
  // The count is left as it is: the host's reference passes to the caller, who has to release it.
  // Clearing pending_ keeps clearPendingException from releasing it a second time.
  REALobject taken = object(pending_) ? pending_ : nullptr;
  pending_ = nullptr;
  return taken;
}

void Values::clearPendingException() {
  // If the plugin has already released its own reference, this one is the last and the object dies
  // here.
  if (pending_) release(pending_);
  pending_ = nullptr;
}

std::vector<std::string> Values::leaks() const { return leaks({}); }

std::vector<std::string> Values::leaks(const std::map<const void*, int>& heldForTest) const {
  std::vector<std::string> leaks;
  // References the host holds in live arrays are no leak.
  std::map<const void*, int> inArrays;
  // Only live arrays count, since a released one has given its references back. Nil elements are
  // counted under null, which no value has as its handle. A value held only by a leaked array is
  // therefore not listed beside that array.
  for (const auto& [key, value] : objects_)
    if (value->refs > 0 && value->isArray)
      for (const Element& e : value->elements) {
        if (auto s = std::get_if<REALstring>(&e)) ++inArrays[*s];
        if (auto o = std::get_if<REALobject>(&e)) ++inArrays[*o];
      }
  const auto arrayHeld = [&](const void* key) {
    auto it = inArrays.find(key);
    return it == inArrays.end() ? 0 : it->second;
  };
  for (const auto& [key, value] : strings_)
    if (value->byPlugin && value->refs - arrayHeld(key) > 0)
      leaks.push_back("string " + quoted(value->bytes.c_str()) + " with " +
                      std::to_string(value->refs) + " reference(s)");
  for (const auto& [key, value] : objects_) {
    auto kept = heldForTest.find(key);
    // Takes away every reference that is not the plugin's. An object with 3 references that is
    // pending and held once for the test leaves 3 - 1 - 1 = 1 and is listed with 1 reference;
    // without that last one it would not be listed.
    int held = value->refs - (key == pending_ ? 1 : 0) -
               (kept == heldForTest.end() ? 0 : kept->second) - arrayHeld(key);
    if (value->byPlugin && held > 0)
      leaks.push_back("object of " + value->className + " with " + std::to_string(held) +
                      " reference(s)");
  }
  return leaks;
}

}  // namespace hostsim
