// The entry points of the host's interface beyond the first groups, as
// a real host answers them: strings read and compared, objects by class,
// host arrays of every element type with their typed accessors, memory
// blocks, the database's Database and RowSet objects, threads and the
// runtime. Each checks what it is handed and names misuse with its
// arguments; a nil handle is answered as a host answers it, never followed.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "hostsim/classes.h"
#include "hostsim/controls.h"
#include "hostsim/host.h"
#include "hostsim/values.h"
#include "interface/entry_points.h"
#include "interface/host_classes.h"

namespace hostsim {

namespace {

using nstext::HostBoolean;
using nstext::HostByteBoolean;
using nstext::HostInteger;
using nstext::HostLong;
using nstext::HostWord;
using nstext::REALarray;
using nstext::REALclassRef;

// Entry points are plain functions whose signatures carry no host argument, so each one finds its
// host here at the time of the call. Nothing is cached, which lets a test end one Host and create
// another without stale references.
Host& H() { return Host::current(); }
Values& V() { return H().values(); }
std::string describe(const void* p) { return hex(reinterpret_cast<std::uintptr_t>(p)); }
// The answer is a whole int of which only the low byte counts. With the default noise 0x5A5A5A00,
// false is 0x5A5A5A00 and true is 0x5A5A5A01, so a plugin that tests the full int takes false for
// true. Return Boolean answers through here rather than as a plain 0 or 1, or that mistake goes
// unnoticed.
HostBoolean Answer(bool yes) { return BooleanAnswer(H().options(), yes); }

// A live string, or null with the misuse named (nil is left to the caller).
StringValue* stringArgument(const char* entry, REALstring s) {
  // Null comes back for nil and for a dead handle alike, but only the dead one adds an error.
  // Callers therefore need just one null check and then give their nil answer in both cases.
  StringValue* value = V().liveString(s);
  if (!value && s) V().addError(std::string(entry) + " of a dead or unknown string " + describe(s));
  return value;
}
// The object counterpart of stringArgument, with the same contract: nil is quiet, a dead or
// unknown handle is reported, and both give null. Arrays and memory blocks have stricter checks of
// their own, arrayArgument and blockArgument.
ObjectValue* objectArgument(const char* entry, REALobject o) {
  ObjectValue* value = V().liveObject(o);
  if (!value && o) V().addError(std::string(entry) + " of a dead or unknown object " + describe(o));
  return value;
}

// --- strings ----------------------------------------------------------------

void* EntryStringGetCString(REALstring s) {
  // The call is journaled before its argument is checked, here and in the other entry points, so a
  // misused call still shows up in calls(). The lambda runs only while the journal is kept, so it
  // must have no side effects the call depends on.
  H().record(entry::StringGetCString::kName, [&] { return describe(s); });
  StringValue* value = stringArgument(entry::StringGetCString::kName, s);
  if (!value) return nullptr;
  // The copy lives in the string's own record because the plugin keeps the pointer after this
  // function returns; a local copy would dangle. Each call refreshes it from the bytes.
  value->cString = value->bytes;  // the bytes with a NUL after them, alive as long as the string
  return value->cString.data();
}

std::uint32_t EntryGetStringEncoding(REALstring s) {
  H().record(entry::REALGetStringEncoding::kName, [&] { return describe(s); });
  StringValue* value = stringArgument(entry::REALGetStringEncoding::kName, s);
  return value ? value->encoding : 0;
}

// LenB, the one framework method the glue loads by name: a string's byte
// count (0 for nil).
HostInteger FrameworkLenB(REALstring s) {
  H().record("LenB", [&] { return describe(s); });
  StringValue* value = stringArgument("LenB", s);
  return value ? static_cast<HostInteger>(value->bytes.size()) : 0;
}

// The framework methods by their declaration, whatever the blanks and case;
// any other is missing.
void* EntryLoadGlobalMethod(const char* module, const char* declaration) {
  // The module name goes into the journal only; the lookup below rests on the declaration alone.
  H().record(entry::REALLoadGlobalMethod::kName,
             [&] { return quoted(module) + ", " + quoted(declaration); });
  if (!declaration) {
    V().addError(std::string(entry::REALLoadGlobalMethod::kName) + " without a declaration");
    return nullptr;
  }
  // Both sides go through MethodSignature, so the table's declaration and the plugin's are
  // normalised the same way before they are compared.
  if (MethodSignature(declaration) == MethodSignature(nstext::framework::LenB::kDeclaration)) {
    nstext::framework::LenB::Signature* lenB = &FrameworkLenB;  // of exactly its type
    return reinterpret_cast<void*>(lenB);
  }
  // An unknown method is not counted as misuse: it goes to the missing list, where a test can see
  // what the plugin asked for, and the plugin gets null.
  H().noteMissing("framework method", declaration);
  return nullptr;
}

// The string's bytes in the encoding asked for (UTF-8 converted from UTF-16
// and UTF-32, the bytes as they are otherwise), in a record the plugin hands
// back to PluginDisposeStringData.
HostBoolean EntryGetStringData(REALstring s, std::uint32_t encoding, nstext::StringData* out) {
  H().record(entry::PluginGetStringData::kName, [&] { return describe(s) + ", " + hex(encoding); });
  // The record is checked before the string, so a call that is wrong in both reports the missing
  // record only. On either failure nothing is written to the caller's record, and the false answer
  // is the only sign.
  if (!out) {
    V().addError(std::string(entry::PluginGetStringData::kName) + " without a record to fill");
    return Answer(false);
  }
  StringValue* value = stringArgument(entry::PluginGetStringData::kName, s);
  if (!value) return Answer(false);
  // A copy, since the conversions below replace the text and the string's own bytes must stay as
  // they are.
  std::string bytes = value->bytes;
  // The two tests exclude each other, as value->encoding does not change between them. A UTF-8
  // string asked for as UTF-8, or a request for another encoding, falls through both with its
  // bytes untouched.
  if (encoding == nstext::kEncodingUTF8 && value->encoding == nstext::kEncodingUTF16)
    bytes = Utf8FromUtf16(bytes);
  if (encoding == nstext::kEncodingUTF8 && value->encoding == nstext::kEncodingUTF32)
    bytes = Utf8FromUtf32(bytes);
  // The copy goes on the heap so that data stays valid after the plugin releases the string
  // itself. Its owner is the record: private1 keeps the std::string pointer that
  // EntryDisposeStringData deletes, so a record that is not handed back leaks.
  auto* copy = new std::string(std::move(bytes));
  *out = {};
  // Taken from the heap copy and not from the local, which has been moved from.
  out->data = copy->data();
  out->length = copy->size();
  out->encoding = encoding;
  out->private1 = copy;
  return Answer(true);
}

void EntryDisposeStringData(nstext::StringData* data) {
  H().record(entry::PluginDisposeStringData::kName, [&] { return describe(data); });
  if (!data) return;
  // The cast must name the type allocated in EntryGetStringData, or the delete is undefined.
  // Clearing the record afterwards leaves private1 null, so disposing of the same record twice
  // deletes null the second time, which does nothing.
  delete static_cast<const std::string*>(data->private1);
  *data = {};
}

// Orders two strings by their raw bytes, without regard to encoding, locale or case: "B" sorts
// before "a" because 0x42 is less than 0x61. Nil counts as the empty string, so nil and "" compare
// equal.
HostInteger EntryStringCompare(REALstring a, REALstring b) {
  H().record(entry::RuntimeStringCompare::kName, [&] { return describe(a) + ", " + describe(b); });
  StringValue* x = stringArgument(entry::RuntimeStringCompare::kName, a);
  StringValue* y = stringArgument(entry::RuntimeStringCompare::kName, b);
  // The conditional yields a temporary string in either case, and binding it to a const reference
  // keeps it alive to the end of the function.
  const std::string& l = x ? x->bytes : std::string();
  const std::string& r = y ? y->bytes : std::string();
  const int c = l.compare(r);
  // std::string::compare promises only the sign of its result, so it is reduced to exactly -1, 0
  // or 1.
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Joins the bytes as they are, with no conversion between encodings. The result takes the encoding
// of the first string that is there: nil + b has b's, and nil + nil is an empty UTF-8 string
// rather than nil. A dead argument is reported and then counts as nil.
REALstring EntryAddString(REALstring a, REALstring b) {
  H().record(entry::RuntimeAddString::kName, [&] { return describe(a) + ", " + describe(b); });
  StringValue* x = stringArgument(entry::RuntimeAddString::kName, a);
  StringValue* y = stringArgument(entry::RuntimeAddString::kName, b);
  return V().newString((x ? x->bytes : "") + (y ? y->bytes : ""),
                       x   ? x->encoding
                       : y ? y->encoding
                           : nstext::kEncodingUTF8,
                       true);
}

std::uint32_t EntrySystemTextEncoding() {
  H().record(entry::REALGetSystemTextEncoding::kName);
  return nstext::kEncodingUTF8;
}

// --- objects ----------------------------------------------------------------

// A new object of the class a class reference names (a plugin's class is an
// instance of its record, the host's classes objects of their name).
REALobject EntryCreateInstance(REALclassRef ref) {
  // Unlike the string calls, a nil class is misuse here, since there is no object that could be
  // made from it.
  H().record(entry::CreateInstance::kName, [&] { return describe(ref); });
  if (!ref) {
    V().addError(std::string(entry::CreateInstance::kName) + " of a nil class");
    return nullptr;
  }
  // An empty name is how ClassNameOf says that the reference is no class, so it must be tested
  // before newObject gets it.
  const std::string name = ClassNameOf(H(), ref);
  if (name.empty()) {
    V().addError(std::string(entry::CreateInstance::kName) + " of something that is no class " +
                 describe(ref));
    return nullptr;
  }
  return V().newObject(name, true);
}

HostLong EntryGetPropObject(REALobject o, const char* name, REALobject* out) {
  H().record(entry::REALGetPropValueObject::kName,
             [&] { return describe(o) + ", " + quoted(name); });
  (void)objectArgument(entry::REALGetPropValueObject::kName, o);
  (void)out;
  // Zero says that the property was not found. The out pointer is left unwritten, so a caller must
  // look at the answer before it reads the object.
  return 0;  // the host's objects here have no object properties
}

HostBoolean EntrySetPropObject(REALobject o, const char* name, REALobject value) {
  H().record(entry::REALSetPropValueObject::kName,
             [&] { return describe(o) + ", " + quoted(name) + ", " + describe(value); });
  (void)objectArgument(entry::REALSetPropValueObject::kName, o);
  // Refused to match EntryGetPropObject. The value is neither kept nor retained, so the caller's
  // reference count stays as it was.
  return Answer(false);
}

// --- arrays -----------------------------------------------------------------

ObjectValue* arrayArgument(const char* entry, REALarray a) {
  // Stricter than objectArgument: nil is reported too, and so is a live object that is not an
  // array. The callers below answer zero, null or nothing after it.
  ObjectValue* value = V().liveObject(a);
  if (!value || !value->isArray) {
    V().addError(std::string(entry) + " of something that is not a live array " + describe(a));
    return nullptr;
  }
  return value;
}

HostInteger EntryUBound(void* a) {
  H().record(entry::RuntimeUBound::kName, [&] { return describe(a); });
  ObjectValue* array = arrayArgument(entry::RuntimeUBound::kName, static_cast<REALarray>(a));
  // Counted from the elements themselves: three elements give 2 and an empty array gives -1. The 0
  // for a bad handle is therefore also the bound of a one-element array, and only the error list
  // tells them apart.
  return array ? static_cast<HostInteger>(array->elements.size()) - 1 : 0;
}

// Stored and read back as their kind: signed and unsigned integers, reals,
// Booleans, strings and objects (which the array holds a reference to).
template <class T>
Element ToElement(T v) {
  // Each C type is widened to one of a few stored kinds: an int16 of -5 becomes a 64-bit -5, a
  // uint8 of 200 an unsigned 64-bit 200. The order of the tests matters, because std::is_signed is
  // true for float and double as well, so reals must be caught before the signed branch or they
  // would lose their fraction. in_place_type names the alternative outright instead of leaving the
  // choice to overload resolution.
  if constexpr (std::is_same_v<T, REALstring> || std::is_same_v<T, REALobject>)
    return Element(std::in_place_type<T>, v);
  else if constexpr (std::is_same_v<T, HostByteBoolean>)
    return Element(std::in_place_type<bool>, v != 0);
  else if constexpr (std::is_floating_point_v<T>)
    return Element(std::in_place_type<double>, static_cast<double>(v));
  else if constexpr (std::is_signed_v<T>)
    return Element(std::in_place_type<std::int64_t>, static_cast<std::int64_t>(v));
  else
    return Element(std::in_place_type<std::uint64_t>, static_cast<std::uint64_t>(v));
}
template <class T>
T FromElement(const Element& e) {
  // Strings and objects are matched by exact kind, and any other stored kind reads as nil, so a
  // number is never turned into a handle.
  if constexpr (std::is_same_v<T, REALstring> || std::is_same_v<T, REALobject>) {
    auto p = std::get_if<T>(&e);
    return p ? *p : nullptr;
  } else {
    // A number is cast from whatever kind is stored, so a getter of another type still answers:
    // 300 read through the UInt8 getter gives 44 (300 - 256), and 3.7 read through the Integer
    // getter gives 3.
    return std::visit(
        [](const auto& x) -> T {
          using X = std::decay_t<decltype(x)>;
          // Without this branch the cast from a handle to a number would not compile, as visit
          // instantiates the lambda for every alternative. At run time a handle read as a number
          // gives zero.
          if constexpr (std::is_pointer_v<X>)
            return T{};
          else
            return static_cast<T>(x);
        },
        e);
  }
}

// Takes a reference for strings and objects. For other types the body compiles to nothing, which
// lets the accessors call it for every T.
template <class T>
void Hold(const T& v) {
  if constexpr (std::is_same_v<T, REALstring> || std::is_same_v<T, REALobject>)
    if (v) V().retain(v);
}

// Inserting may also name the place just past the end. With three elements, indexes 0 to 2 serve
// all accessors, while 3 is accepted for an insert (an append) and refused for a get or set.
bool InBounds(const char* entry, const ObjectValue& array, HostInteger index, bool insert) {
  const auto n = static_cast<HostInteger>(array.elements.size());
  if (index >= 0 && (index < n || (insert && index == n))) return true;
  V().addError(std::string(entry) + " at index " + std::to_string(index) + " of an array of " +
               std::to_string(n) + " element(s)");
  return false;
}

// kName is a template argument because the accessor's signature leaves no room for a name: each
// element type gets its own instance, which journals and reports under its own label. A bad array
// or index answers T{}, that is zero or nil.
template <class T, const char* kName>
T ArrayGetter(REALarray a, HostInteger index) {
  H().record(kName, [&] { return describe(a) + ", " + std::to_string(index); });
  ObjectValue* array = arrayArgument(kName, a);
  if (!array || !InBounds(kName, *array, index, false)) return T{};
  T v = FromElement<T>(array->elements[static_cast<std::size_t>(index)]);
  Hold(v);  // a string or object answered is the caller's reference
  return v;
}
// Index is a parameter of its own because the setters do not all take the same index type: the
// Single one takes a HostLong, the others a HostInteger.
template <class T, class Index, const char* kName>
void ArraySetter(REALarray a, T value, Index index) {
  H().record(kName,
             [&] { return describe(a) + ", " + std::to_string(static_cast<long long>(index)); });
  ObjectValue* array = arrayArgument(kName, a);
  if (!array || !InBounds(kName, *array, static_cast<HostInteger>(index), false)) return;
  // The new value is retained before the old one is released. If the slot already holds this very
  // value and has its last reference, releasing first would kill it before it was stored again.
  Hold(value);
  // The slot gets its new element before the old one is released, so the array does not refer to a
  // released value at any point.
  Element old = std::exchange(array->elements[static_cast<std::size_t>(index)], ToElement(value));
  V().releaseElement(old);
}
template <class T, const char* kName>
void ArrayInserter(REALarray a, HostInteger index, T value) {
  H().record(kName, [&] { return describe(a) + ", " + std::to_string(index); });
  ObjectValue* array = arrayArgument(kName, a);
  if (!array || !InBounds(kName, *array, index, true)) return;
  // The array takes a reference of its own; the caller keeps the one it came with and still has to
  // release it.
  Hold(value);
  array->elements.insert(array->elements.begin() + index, ToElement(value));
  // upperBound is stored apart from the elements and has to follow every change of size: an insert
  // into three elements leaves four and a bound of 3.
  array->upperBound = static_cast<std::int64_t>(array->elements.size()) - 1;
}

// An entry point answering the accessor of its element type: called with
// the array (checked), answering the function, or nil for something else.
template <const char* kEntry, void* (*kAccessor)()>
void* AccessorOf(REALarray a) {
  // The array is only checked for being alive and an array. Its element type is not compared with
  // the accessor's, and FromElement copes with a mismatch on reading.
  H().record(kEntry, [&] { return describe(a); });
  return arrayArgument(kEntry, a) ? kAccessor() : nullptr;
}

// F is a template argument so that naming it instantiates the accessor; the cast then gives the
// untyped pointer that the entry points hand out. The plugin must call it with exactly the
// accessor's signature.
template <auto F>
void* Address() {
  return reinterpret_cast<void*>(F);
}

// The element types and their C types, as the typed accessors pass them.
// clang-format off
#define HOSTSIM_ARRAY_TYPES(X)                                  \
  X(Color, nstext::HostColor, HostInteger)                      \
  X(Integer, HostInteger, HostInteger)                          \
  X(UInteger, HostWord, HostInteger)                            \
  X(Boolean, HostByteBoolean, HostInteger)                      \
  X(Currency, nstext::HostCurrency, HostInteger)                \
  X(Int64, std::int64_t, HostInteger)                           \
  X(Int32, std::int32_t, HostInteger)                           \
  X(Int16, std::int16_t, HostInteger)                           \
  X(Int8, signed char, HostInteger)                             \
  X(UInt64, std::uint64_t, HostInteger)                         \
  X(UInt32, std::uint32_t, HostInteger)                         \
  X(UInt16, std::uint16_t, HostInteger)                         \
  X(UInt8, unsigned char, HostInteger)                          \
  X(Single, float, HostLong)                                    \
  X(Double, double, HostInteger)                                \
  X(String, REALstring, HostInteger)                            \
  X(Object, REALobject, HostInteger)
// clang-format on

// clang-format off
#define HOSTSIM_ARRAY_ACCESSORS(Name, T, SetIndex)                                                        \
  constexpr char k##Name##Get[] = "array getter (" #Name ")";                                              \
  constexpr char k##Name##Set[] = "array setter (" #Name ")";                                              \
  constexpr char k##Name##Insert[] = "array inserter (" #Name ")";                                         \
  void* Name##GetAccessor() { return Address<&ArrayGetter<T, k##Name##Get>>(); }                           \
  void* Name##SetAccessor() { return Address<&ArraySetter<T, SetIndex, k##Name##Set>>(); }                \
  void* Name##InsertAccessor() { return Address<&ArrayInserter<T, k##Name##Insert>>(); }
// clang-format on
HOSTSIM_ARRAY_TYPES(HOSTSIM_ARRAY_ACCESSORS)
#undef HOSTSIM_ARRAY_ACCESSORS

// The 32-bit glue's fallbacks answer the accessor of the array's own
// element type: strings and objects by their codes, else by what it holds.
std::string KindOfArray(const ObjectValue& array) {
  // The type codes come first because they also settle an empty array, which has no element to
  // look at.
  if (array.elementType == nstext::kArrayOfStrings) return "String";
  if (array.elementType == nstext::kArrayOfObjects) return "Object";
  if (!array.elements.empty()) {
    // The first element stands for the whole array. Only the widened kind is known by now, so a
    // Single array answers "Double", and signed and unsigned integers of any width end as
    // "Integer".
    const Element& e = array.elements.front();
    if (std::holds_alternative<double>(e)) return "Double";
    if (std::holds_alternative<bool>(e)) return "Boolean";
    if (std::holds_alternative<REALstring>(e)) return "String";
    if (std::holds_alternative<REALobject>(e)) return "Object";
  }
  return "Integer";
}
// One body serves the three fallback entry points, with kWhich choosing both the name to report
// and the accessor to hand out.
template <int kWhich>  // 0 get, 1 set, 2 insert
void* GenericAccessor(REALarray a) {
  const char* entry = kWhich == 0   ? entry::RuntimeArrayDirectGetGetProc::kName
                      : kWhich == 1 ? entry::RuntimeArrayDirectGetSetProc::kName
                                    : entry::RuntimeArrayDirectGetInsertProc::kName;
  H().record(entry, [&] { return describe(a); });
  ObjectValue* array = arrayArgument(entry, a);
  if (!array) return nullptr;
  const std::string kind = KindOfArray(*array);
// Expands to one test per line of HOSTSIM_ARRAY_TYPES, comparing the kind with the type's name as
// text. The strings KindOfArray returns must therefore be spelled as in that table, or the chain
// falls through to null.
#define HOSTSIM_GENERIC(Name, T, SetIndex)     \
  if (kind == #Name)                           \
    return kWhich == 0   ? Name##GetAccessor() \
           : kWhich == 1 ? Name##SetAccessor() \
                         : Name##InsertAccessor();
  HOSTSIM_ARRAY_TYPES(HOSTSIM_GENERIC)
#undef HOSTSIM_GENERIC
  return nullptr;
}

// --- memory blocks ------------------------------------------------------------

REALobject EntryNewMemoryBlock(int bytes) {
  H().record(entry::newMemoryBlock::kName, [&] { return std::to_string(bytes); });
  // Checked while still a signed int: cast to size_t, a negative size would become a huge one.
  if (bytes < 0) {
    V().addError(std::string(entry::newMemoryBlock::kName) + " of " + std::to_string(bytes) +
                 " bytes");
    return nullptr;
  }
  REALobject block = V().newObject("MemoryBlock", true);
  // Used without a null check, because the object was created on the line before and is live.
  ObjectValue* value = V().liveObject(block);
  value->isMemoryBlock = true;
  value->blockSize = static_cast<std::size_t>(bytes);
  // Rounds up to units of eight bytes and adds one: 9 bytes give (9 + 7) / 8 + 1 = 3 units. The
  // extra unit means that even a block of 0 bytes has storage and so a pointer that is not null.
  // blockSize keeps the size asked for.
  value->block.assign((value->blockSize + 7) / 8 + 1, 0);
  return block;
}

REALobject EntryPtrToMemoryBlock(void* p) {
  H().record(entry::PtrToMemoryBlock::kName, [&] { return describe(p); });
  REALobject block = V().newObject("MemoryBlock", true);
  ObjectValue* value = V().liveObject(block);
  value->isMemoryBlock = true;
  // The memory stays the caller's: only its address is kept, so it must outlive the use of the
  // block. No length comes with a bare pointer, so blockSize is not set here.
  value->outside = p;
  return block;
}

// Like arrayArgument, this reports nil as well as dead handles and objects of another kind.
ObjectValue* blockArgument(const char* entry, REALobject b) {
  ObjectValue* value = V().liveObject(b);
  if (!value || !value->isMemoryBlock) {
    V().addError(std::string(entry) + " of something that is not a live memory block " +
                 describe(b));
    return nullptr;
  }
  return value;
}

void* EntryMemoryBlockGetPtr(REALobject b) {
  H().record(entry::memoryBlockGetPtr::kName, [&] { return describe(b); });
  ObjectValue* block = blockArgument(entry::memoryBlockGetPtr::kName, b);
  if (!block) return nullptr;
  // A block around outside memory answers that address; any other answers its own storage, which
  // lives in the object's record.
  return block->outside ? block->outside : static_cast<void*>(block->block.data());
}

HostInteger EntryMemoryBlockGetSize(REALobject b) {
  H().record(entry::memoryBlockGetSize::kName, [&] { return describe(b); });
  ObjectValue* block = blockArgument(entry::memoryBlockGetSize::kName, b);
  return block ? static_cast<HostInteger>(block->blockSize) : 0;
}

// --- database -------------------------------------------------------------------

nstext::REALdbDatabase EntryDatabaseFrom(nstext::PluginDatabase* db,
                                         nstext::DatabaseEngineDefinition* engine) {
  H().record(entry::REALdbDatabaseFromDBDatabase::kName,
             [&] { return describe(db) + ", " + describe(engine); });
  if (!engine) {
    V().addError(std::string(entry::REALdbDatabaseFromDBDatabase::kName) + " without an engine");
    return nullptr;
  }
  REALobject object = V().newObject("Database", true);
  ObjectValue* value = V().liveObject(object);
  // The plugin's pointer is stored as it is and not followed; EntryDatabaseOf hands the same
  // pointer back. A null database is accepted, only the engine is required.
  value->pluginValue = db;
  value->definition = engine;
  // The database reference is the object handle under another type. EntryDatabaseOf casts it back,
  // so the two casts must stay a pair.
  return reinterpret_cast<nstext::REALdbDatabase>(object);
}

// Two entry points make a RowSet in the same way; E supplies the name, so that each is journaled
// and reported as the one the plugin called.
template <class E>
nstext::REALdbCursor CursorFrom(nstext::PluginCursor* cursor,
                                nstext::DatabaseCursorDefinition* definition) {
  H().record(E::kName, [&] { return describe(cursor) + ", " + describe(definition); });
  if (!definition) {
    V().addError(std::string(E::kName) + " without a cursor definition");
    return nullptr;
  }
  REALobject object = V().newObject("RowSet", true);
  ObjectValue* value = V().liveObject(object);
  value->pluginValue = cursor;
  value->definition = definition;
  return reinterpret_cast<nstext::REALdbCursor>(object);
}

// The way back from EntryDatabaseFrom. Nil gives null without an error; a dead reference gives
// null with one.
nstext::PluginDatabase* EntryDatabaseOf(nstext::REALdbDatabase db) {
  H().record(entry::REALGetDBFromREALdbDatabase::kName, [&] { return describe(db); });
  ObjectValue* value =
      objectArgument(entry::REALGetDBFromREALdbDatabase::kName, reinterpret_cast<REALobject>(db));
  return value ? static_cast<nstext::PluginDatabase*>(value->pluginValue) : nullptr;
}

// The way back from CursorFrom, whichever of its two entry points made the RowSet.
nstext::PluginCursor* EntryCursorOf(nstext::REALdbCursor c) {
  H().record(entry::REALGetCursorFromREALdbCursor::kName, [&] { return describe(c); });
  ObjectValue* value =
      objectArgument(entry::REALGetCursorFromREALdbCursor::kName, reinterpret_cast<REALobject>(c));
  return value ? static_cast<nstext::PluginCursor*>(value->pluginValue) : nullptr;
}

// --- threads and the runtime ------------------------------------------------------

std::int32_t EntryRegisterTask(nstext::BackgroundTask task, std::uint32_t period, void* data) {
  // The period is written to the journal only. Tasks run when the test calls
  // Host::runBackgroundTasks, not by a clock, which keeps their timing in the test's hands.
  H().record(entry::PluginRegisterBackgroundTask::kName, [&] {
    return describe(reinterpret_cast<void*>(task)) + ", " + std::to_string(period) + ", " +
           describe(data);
  });
  if (!task) {
    V().addError(std::string(entry::PluginRegisterBackgroundTask::kName) + " without a task");
    return -1;
  }
  return H().addBackgroundTask(task, data);
}
void EntryUnregisterTask(std::int32_t id) {
  H().record(entry::PluginUnregisterBackgroundTask::kName, [&] { return std::to_string(id); });
  if (!H().removeBackgroundTask(id))
    V().addError(std::string(entry::PluginUnregisterBackgroundTask::kName) + " of the task " +
                 std::to_string(id) + ", which is not registered");
}

// Runs the callback; an exception it raises is not the host's to deliver
// but handed to the caller, with the reference it must release.
REALobject EntryCallWithExceptionHandler(void (*callback)(void*), void* data) {
  H().record(entry::PluginCallFunctionWithExceptionHandler::kName,
             [&] { return describe(reinterpret_cast<void*>(callback)) + ", " + describe(data); });
  if (!callback) {
    V().addError(std::string(entry::PluginCallFunctionWithExceptionHandler::kName) +
                 " without a function");
    return nullptr;
  }
  // Raised exceptions are counted before and after the callback, so only one raised during it is
  // taken. An exception already pending from earlier leaves the count equal and stays where it is.
  const int before = V().raisedCount();
  callback(data);
  return V().raisedCount() != before ? V().takePendingException() : nullptr;
}

// Nothing else runs in the meantime: the yield leaves its mark in the journal and returns at once.
void EntryYield() { H().record(entry::REALYieldToRB::kName); }
HostBoolean EntryIsHostThread() {
  H().record(entry::IsXojoThread::kName);
  return Answer(true);  // every call reaches the plugin on a thread of the host's
}
HostBoolean EntryIsMainThread() {
  H().record(entry::IsXojoMainThread::kName);
  return Answer(true);
}
// The answer is false whatever Options::runtime says.
HostBoolean EntryInDebugMode() {
  H().record(entry::REALInDebugMode::kName);
  return Answer(false);
}

}  // namespace

// Each provide<E> takes a pointer of exactly E's signature, so a function that drifts from the
// interface's table fails to compile. It also becomes the default that Host::restore goes back to.
// The array table adds three entry points for each of its 17 element types, 51 in all, with names
// pasted together from the type's name.
void ProvideInterface(Host& host) {
  host.provide<entry::StringGetCString>(&EntryStringGetCString);
  host.provide<entry::REALGetStringEncoding>(&EntryGetStringEncoding);
  host.provide<entry::REALLoadGlobalMethod>(&EntryLoadGlobalMethod);
  host.provide<entry::PluginGetStringData>(&EntryGetStringData);
  host.provide<entry::PluginDisposeStringData>(&EntryDisposeStringData);
  host.provide<entry::RuntimeStringCompare>(&EntryStringCompare);
  host.provide<entry::RuntimeAddString>(&EntryAddString);
  host.provide<entry::REALGetSystemTextEncoding>(&EntrySystemTextEncoding);
  host.provide<entry::CreateInstance>(&EntryCreateInstance);
  host.provide<entry::REALGetPropValueObject>(&EntryGetPropObject);
  host.provide<entry::REALSetPropValueObject>(&EntrySetPropObject);
  host.provide<entry::RuntimeUBound>(&EntryUBound);
// clang-format off
#define HOSTSIM_PROVIDE_ACCESSORS(Name, T, SetIndex)                                                              \
  {                                                                                                               \
    static constexpr char kGet[] = "Plugin" #Name "ArrayGetProc";                                                 \
    static constexpr char kSet[] = "Plugin" #Name "ArraySetProc";                                                 \
    static constexpr char kInsert[] = "Plugin" #Name "ArrayInsertProc";                                           \
    host.provide<entry::Plugin##Name##ArrayGetProc>(&AccessorOf<kGet, &Name##GetAccessor>);                       \
    host.provide<entry::Plugin##Name##ArraySetProc>(&AccessorOf<kSet, &Name##SetAccessor>);                       \
    host.provide<entry::Plugin##Name##ArrayInsertProc>(&AccessorOf<kInsert, &Name##InsertAccessor>);              \
  }
  // clang-format on
  HOSTSIM_ARRAY_TYPES(HOSTSIM_PROVIDE_ACCESSORS)
#undef HOSTSIM_PROVIDE_ACCESSORS
  host.provide<entry::RuntimeArrayDirectGetGetProc>(&GenericAccessor<0>);
  // The number must agree with the order in GenericAccessor: 0 get, 1 set, 2 insert. The three
  // share one signature, so the compiler would not notice a swap.
  host.provide<entry::RuntimeArrayDirectGetSetProc>(&GenericAccessor<1>);
  host.provide<entry::RuntimeArrayDirectGetInsertProc>(&GenericAccessor<2>);
  host.provide<entry::newMemoryBlock>(&EntryNewMemoryBlock);
  host.provide<entry::PtrToMemoryBlock>(&EntryPtrToMemoryBlock);
  host.provide<entry::memoryBlockGetPtr>(&EntryMemoryBlockGetPtr);
  host.provide<entry::memoryBlockGetSize>(&EntryMemoryBlockGetSize);
  host.provide<entry::REALdbDatabaseFromDBDatabase>(&EntryDatabaseFrom);
  // The same template under two names; a plugin may find either one, and each can be removed on
  // its own.
  host.provide<entry::REALdbCursorFromDBCursor>(&CursorFrom<entry::REALdbCursorFromDBCursor>);
  host.provide<entry::NewRowSetFromDBCursor>(&CursorFrom<entry::NewRowSetFromDBCursor>);
  host.provide<entry::REALGetDBFromREALdbDatabase>(&EntryDatabaseOf);
  host.provide<entry::REALGetCursorFromREALdbCursor>(&EntryCursorOf);
  host.provide<entry::REALYieldToRB>(&EntryYield);
  host.provide<entry::PluginRegisterBackgroundTask>(&EntryRegisterTask);
  host.provide<entry::PluginUnregisterBackgroundTask>(&EntryUnregisterTask);
  host.provide<entry::PluginCallFunctionWithExceptionHandler>(&EntryCallWithExceptionHandler);
  host.provide<entry::IsXojoThread>(&EntryIsHostThread);
  host.provide<entry::IsXojoMainThread>(&EntryIsMainThread);
  host.provide<entry::REALInDebugMode>(&EntryInDebugMode);
}

}  // namespace hostsim
