/*
 * Plays the plugin host for a fuzzed library: it resolves entry point names to its own functions,
 * checks the arguments they receive, and aborts with a message on misuse. Strings, objects and
 * control instances live in tables keyed by handle, with reference counts or an alive flag, so a
 * stale or foreign handle is recognised. gBehaviour decides which entries are missing, return null
 * or fail. Registration fills in event slots and data offsets that later event lookups and offset
 * queries read, and these outlast a single input. CheckAllReleased looks for leaks and must run
 * before EndInput, which empties the value and control tables.
 */
#include "fuzz/hostile_host.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <unordered_map>

#include "core/plugin.h"

namespace hostile {

// Consulted again on every call, so changing it between inputs takes effect without resolving the
// entries anew. EndInput leaves it as it is.
Behaviour gBehaviour;
double gStartupVersion = 2021.03;

// Ends the process, and callers rely on that: Live, for instance, dereferences its lookup result
// straight after the null check that leads here.
void Finding(const char* format, ...) {
  std::fprintf(stderr, "hostile host: ");
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
  std::fprintf(stderr, "\n");
  std::abort();
}

namespace {

// --- values ------------------------------------------------------------------

// One host string or object. Its handle is the Value's own address, or the
// first byte of its buffer for a class instance. Dead values stay in the
// table until the input ends, so no handle is reused while the library could
// still hold it.
struct Value {
  bool isString = false;
  // Starts at one, the reference that belongs to whoever asked for the value. At zero the value is
  // dead but still in the table.
  int refs = 1;
  std::string className;
  std::string bytes;
  // Decides which properties Accepts allows and whether the DrawLine methods can be loaded.
  bool graphics = false;
  // Set only for class instances made by NewInstanceBuffer; for the others it is null and the
  // handle is the Value itself.
  std::unique_ptr<unsigned char[]> memory;
  std::map<std::string, const void*> held;  // strings that string properties keep
};

// Owning the values through unique_ptr keeps their addresses fixed when the table rehashes, which
// matters because such an address can be the handle. The static is built on first use, so
// initialisation order between source files does not matter.
std::unordered_map<const void*, std::unique_ptr<Value>>& Values() {
  static std::unordered_map<const void*, std::unique_ptr<Value>> values;
  return values;
}

const void* Add(std::unique_ptr<Value> value) {
  // The handle has to be taken before the move below, which leaves value null.
  const void* handle = value->memory ? static_cast<const void*>(value->memory.get())
                                     : static_cast<const void*>(value.get());
  Values()[handle] = std::move(value);
  return handle;
}

// Finds dead values too, so a caller that needs a live one must look at refs itself or go through
// Live.
Value* Find(const void* handle) {
  auto it = Values().find(handle);
  return it == Values().end() ? nullptr : it->second.get();
}

// Runs its checks from the general to the specific: null, unknown handle, wrong kind, then already
// released. Each gets its own message, and the reference returned is to a value with at least one
// reference left.
Value& Live(const void* handle, bool isString, const char* what) {
  if (!handle) Finding("%s: a null %s", what, isString ? "string" : "object");
  Value* v = Find(handle);
  if (!v) Finding("%s: %p is no %s this host made", what, handle, isString ? "string" : "object");
  if (v->isString != isString)
    Finding("%s: %p is a%s, not a%s", what, handle, v->isString ? " string" : "n object",
            isString ? " string" : "n object");
  if (v->refs <= 0)
    Finding("%s: the %s %p was already released", what, isString ? "string" : "object", handle);
  return *v;
}

Value& LiveString(REALstring s, const char* what) { return Live(s, true, what); }
Value& LiveObject(REALobject o, const char* what) { return Live(o, false, what); }

// Going through Live first turns a release too many into a finding instead of a negative count.
// When the last reference goes, the strings the object's properties hold are released as well;
// strings hold nothing themselves, so the recursion ends one level down.
void Unref(const void* handle, bool isString, const char* what) {
  Value& v = Live(handle, isString, what);
  if (--v.refs == 0) {
    for (auto& [name, held] : v.held) Unref(held, true, "a released object's property");
    v.held.clear();
  }
}

// While set, it accounts for one reference on the exception object. Raising another exception,
// delivering this one or EndInput clears or replaces it.
const void* gPendingException = nullptr;

// --- controls and events -------------------------------------------------------

std::unordered_map<const void*, std::unique_ptr<ControlState>>& Controls() {
  static std::unordered_map<const void*, std::unique_ptr<ControlState>> controls;
  return controls;
}

std::vector<HandlerCall> gHandlerCalls;
Answered gAnswered;

// Each registered event entry gets a key and a two-word host record whose
// second word is that key; its hostSlot holds the record's address. The
// library passes the slot itself from interface version 10 on and the
// record's second word at version 9, so both identify the entry here, and
// the interface version can change with every input.
struct EventKey {
  const nstext::EventEntry* entry;
};
// Holds two keys per entry, the small number and the record's address, both leading to the same
// EventKey. It is not cleared between inputs because the registered records keep their slots.
std::unordered_map<nstext::HostWord, EventKey> gEventKeys;
// The records are separate heap blocks, so growing this vector does not move them and the
// addresses stored in hostSlot stay valid.
std::vector<std::unique_ptr<nstext::HostWord[]>> gSlotRecords;
constexpr nstext::HostWord kSlotRecordMarker = static_cast<nstext::HostWord>(0x51A7'0000'51A7'0000ULL);

void FillEventSlots(nstext::EventEntry* events, std::uint64_t count) {
  if (!events) return;
  for (std::uint64_t i = 0; i < count; ++i) {
    nstext::EventEntry& entry = events[i];
    const auto slot = reinterpret_cast<nstext::HostWord>(entry.hostSlot);
    // An entry reached through a second record already has a known slot. Giving it a new one would
    // change the hostSlot that the first registration set up.
    if (entry.hostSlot && gEventKeys.count(slot)) continue;  // a desktop twin's shared entry
    // Counts from 1, so zero is never handed out as a key: the first entry gets 1, the second 2.
    const nstext::HostWord key = gSlotRecords.size() + 1;
    gSlotRecords.push_back(std::make_unique<nstext::HostWord[]>(2));
    gSlotRecords.back()[0] = kSlotRecordMarker;
    gSlotRecords.back()[1] = key;
    entry.hostSlot = gSlotRecords.back().get();
    gEventKeys[key] = {&entry};
    gEventKeys[reinterpret_cast<std::uintptr_t>(entry.hostSlot)] = {&entry};
  }
}

bool StartsWith(const char* text, const char* prefix) {
  return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Turns a declaration into an event index by its beginning, so parameter names and types after the
// prefix do not matter. The index also selects the bit in a control's handlers mask and the
// element of kHandlers, so all three must keep the same order. Returns -1 for a null or unlisted
// declaration.
int ForwardedEvent(const char* declaration) {
  static const char* const kPrefixes[kEventCount] = {"EnableMenuItems",     "MenuAction(",
                                                     "ScaleFactorChanged(", "MouseDown(",
                                                     "MouseDrag(",          "MouseUp("};
  for (unsigned i = 0; i < kEventCount; ++i)
    if (StartsWith(declaration, kPrefixes[i])) return static_cast<int>(i);
  return -1;
}

// --- registrations ---------------------------------------------------------------

// Never destroyed: like a real host, it keeps the records it was handed (and
// with them the generated modules) until the process is gone.
Registered& gRegistered = *new Registered;
// Filled at registration and read again when a subclass registers, so offsets add up along a chain
// of superclasses.
std::unordered_map<const ClassDefinition*, std::uint64_t> gDataOffsets;

// Past the object header for a class without registered superclass, after its superclass's
// data else.
std::uint64_t DataOffsetFor(const ClassDefinition* record) {
  // The superclass is found by name among classes registered so far, so it has to be registered
  // first; otherwise the class is placed right after the header. With a superclass at
  // kObjectHeader that has 16 bytes of data, the subclass starts at kObjectHeader + 16, and a
  // further subclass adds that one's dataSize in turn.
  if (record->superName)
    for (const ClassDefinition* c : gRegistered.classes)
      if (c != record && c->name && std::strcmp(c->name, record->superName) == 0)
        return RegisteredDataOffset(c) + c->dataSize;
  return kObjectHeader;
}

// --- answers ----------------------------------------------------------------------

bool Missing(Entry e) {
  // A set missing bit settles the matter without drawing from the coin. A flickering entry draws
  // on each query, so it can be present when resolved and absent when called, or differ between
  // two lookups.
  if ((gBehaviour.missing >> e) & 1) return true;
  return ((gBehaviour.flickering >> e) & 1) && gBehaviour.coin && gBehaviour.coin();
}
bool Null(NullResult n) { return (gBehaviour.nullResults >> n) & 1; }
// Bits count from kSetString, so bit 0 is the string setter. Only setter entries may be passed,
// since an earlier one would make the shift count wrong.
bool Failing(Entry setter) { return (gBehaviour.failingSetters >> (setter - kSetString)) & 1; }

// Only the low byte carries the answer; the upper 24 bits are noise, so a caller that tests the
// whole int is misled. With noise 0x1200, yes gives 0x1201 and no gives 0x1200; with noise 0x1234,
// yes gives 0x1234 and no still 0x1200.
int Answer(bool yes) {
  const std::uint32_t high = gBehaviour.answerNoise & ~0xFFu;
  const std::uint32_t low = gBehaviour.answerNoise & 0xFFu;
  return static_cast<int>(yes ? high | (low ? low : 1u) : high);
}

// Bit i belongs to the i-th name in kExceptionClasses, and bit 31 to every class name outside that
// list.
bool Knows(const char* className) {
  for (unsigned i = 0; i < std::size(kExceptionClasses); ++i)
    if (std::strcmp(className, kExceptionClasses[i]) == 0)
      return (gBehaviour.knownClasses >> i) & 1;
  return (gBehaviour.knownClasses >> 31) & 1;
}

// The properties the host's objects have, by the setter that reaches them.
bool Accepts(const Value& object, const char* name, Entry setter) {
  auto is = [name](const char* n) { return std::strcmp(name, n) == 0; };
  if (object.graphics) {
    switch (setter) {
      case kSetString: return is("TextFont");
      case kSetInteger: return is("TextSize");
      case kSetBoolean: return is("Bold") || is("Italic") || is("Underline");
      case kSetColor: return is("ForeColor");
      case kSetDouble: return is("TextSize") || is("FontSize");
      default: return false;
    }
  }
  if (setter == kSetString) return is("Message");
  if (setter == kSetInteger) return is("ErrorNumber");
  return false;
}

// Validates the arguments every setter gets and answers as the host would.
int Set(Entry setter, REALobject object, const char* name, const char* what) {
  Value& o = LiveObject(object, what);
  if (!name) Finding("%s: no property name", what);
  // Both argument checks come before the configured failures, so a bad call is reported even when
  // the entry would have answered no anyway.
  if (Missing(setter)) return 0;
  if (Failing(setter)) return Answer(false);
  return Answer(Accepts(o, name, setter));
}

// --- entry points -----------------------------------------------------------------

double GetRBVersion() { return gStartupVersion; }
void RegisterPluginVersion(std::int32_t) {}

// A new string, or a live one with the same bytes when the host shares them.
REALstring Shared(const std::string& bytes) {
  // Sharing adds a reference to the existing string, so each call still has to be matched by its
  // own release. Dead strings are skipped, since returning one would hand out a handle that counts
  // as released.
  if (gBehaviour.sharesStrings)
    for (auto& [handle, v] : Values())
      if (v->isString && v->refs > 0 && v->bytes == bytes) {
        ++v->refs;
        return static_cast<REALstring>(const_cast<void*>(handle));
      }
  return NewString(bytes);
}

// The bytes the library hands over, read in full.
std::string Bytes(const void* bytes, std::int32_t length, const char* what) {
  // A null pointer is accepted only together with length 0, which gives an empty string. Copying
  // all the bytes makes a length beyond the caller's buffer visible to a memory checker.
  if (length < 0) Finding("%s: negative length %d", what, length);
  if (length > 0 && !bytes) Finding("%s: %d bytes at null", what, length);
  return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(length));
}

REALstring BuildStringEntry(const void* bytes, std::int32_t length) {
  // Read before the null results are considered, so the arguments are checked whatever the answer
  // will be.
  const std::string text = Bytes(bytes, length, "REALBuildString");
  if (Missing(kBuildString) || Null(kNullBuildString)) return nullptr;
  return Shared(text);
}

REALstring BuildStringWithEncodingEntry(const void* bytes, std::int32_t length, std::uint32_t) {
  const std::string text = Bytes(bytes, length, "REALBuildStringWithEncoding");
  if (Missing(kBuildStringWithEncoding) || Null(kNullBuildStringWithEncoding)) return nullptr;
  return Shared(text);
}

// The argument keeps its reference, and the result is a further one the caller must release. With
// sharing on, the result can be the same handle: a string with one reference then has two and
// needs two unlocks.
REALstring ConvertStringEntry(REALstring string, std::uint32_t) {
  Value& s = LiveString(string, "REALConvertString");
  if (Missing(kConvertString) || Null(kNullConvertString)) return nullptr;
  return Shared(s.bytes);
}

void SetStringEncodingEntry(REALstring string, std::uint32_t) {
  LiveString(string, "REALSetStringEncoding");
}

void UnlockStringEntry(REALstring string) { Unref(string, true, "REALUnlockString"); }

void UnlockObjectEntry(REALobject object) { Unref(object, false, "REALUnlockObject"); }

REALobject NewInstanceEntry(const char* className) {
  if (!className) Finding("PluginNewInstance: no class name");
  // An unknown class gives the same null as a missing entry, so the caller cannot tell the two
  // apart.
  if (Missing(kNewInstance) || !Knows(className)) return nullptr;
  return NewObject(className);
}

int SetStringEntry(REALobject object, const char* name, REALstring value) {
  // A null value is allowed and clears the property; anything else must be a live string even if
  // the setter then refuses it.
  if (value) LiveString(value, "REALSetPropValueString");
  const int answer = Set(kSetString, object, name, "REALSetPropValueString");
  // Tests the low byte alone, because Answer puts noise into the rest. The references change only
  // when the property was accepted.
  if ((answer & 0xFF) != 0) {
    Value& o = *Find(object);
    const void*& held = o.held[name];
    // The new reference is taken before the old one is dropped. If the same string is set again
    // and the property holds its only reference, the count goes 1, 2, 1; the other order would
    // reach 0 and kill it.
    if (value) ++Find(value)->refs;
    if (held) Unref(held, true, "a replaced string property");
    held = value;
    // A null left in the map would reach Unref when the object dies and be reported as a null
    // string.
    if (!held) o.held.erase(name);
  }
  return answer;
}

int SetIntegerEntry(REALobject object, const char* name, nstext::HostInteger) {
  return Set(kSetInteger, object, name, "REALSetPropValueInteger");
}

int SetBooleanEntry(REALobject object, const char* name, bool) {
  return Set(kSetBoolean, object, name, "REALSetPropValueBoolean");
}

int SetColorEntry(REALobject object, const char* name, std::uint32_t) {
  return Set(kSetColor, object, name, "REALSetPropValueColor");
}

int SetDoubleEntry(REALobject object, const char* name, double) {
  return Set(kSetDouble, object, name, "REALSetPropValueDouble");
}

// The host keeps its own reference to the pending exception until it
// delivers it; a second raise replaces the first.
void RaiseExceptionEntry(REALobject exception) {
  LiveObject(exception, "RuntimeRaiseException");
  if (Missing(kRaiseException)) return;
  // Counted up before the previous exception is dropped, so raising the same object twice works:
  // from 1 to 2 on the first raise, then 3 and back to 2. The caller's own reference remains for
  // the caller to release.
  ++Find(exception)->refs;
  if (gPendingException) Unref(gPendingException, false, "a replaced pending exception");
  gPendingException = exception;
}

REALobject CreateArrayEntry(std::int32_t elementType, nstext::HostInteger upperBound) {
  if (elementType != nstext::kArrayOfStrings && elementType != nstext::kArrayOfObjects)
    Finding("RuntimeArrayCreateSingleDimBoundedArray: element type %d", elementType);
  // Only an upper bound of -1, an array with no elements, is accepted. The result is a plain
  // object whose class name records the element type.
  if (upperBound != -1)
    Finding("RuntimeArrayCreateSingleDimBoundedArray: upper bound %lld",
            static_cast<long long>(upperBound));
  if (Missing(kCreateArray) || Null(kNullArray)) return nullptr;
  return NewObject(elementType == nstext::kArrayOfStrings ? "String()" : "Object()");
}

constexpr const char* kDrawLineDouble =
    "DrawLine( x1 as Double, y1 as Double, x2 as Double, y2 as Double )";
constexpr const char* kDrawLineInteger =
    "DrawLine( x1 as Integer, y1 as Integer, x2 as Integer, y2 as Integer )";

// The object is checked again at the call, because the method pointer may outlive the object it
// was loaded from or be used on another one.
void DrawLineDouble(REALobject graphics, double, double, double, double) {
  if (!LiveObject(graphics, "DrawLine (Double)").graphics)
    Finding("DrawLine (Double) on an object that offers no such method");
}

void DrawLineInteger(REALobject graphics, nstext::HostInteger, nstext::HostInteger, nstext::HostInteger,
                     nstext::HostInteger) {
  if (!LiveObject(graphics, "DrawLine (Integer)").graphics)
    Finding("DrawLine (Integer) on an object that offers no such method");
}

// The declaration must match character for character, spaces included. The two overloads can be
// withheld separately, so a caller may find only the integer form, only the double form or
// neither.
void* LoadObjectMethodEntry(REALobject object, const char* declaration) {
  Value& o = LiveObject(object, "REALLoadObjectMethod");
  if (!declaration) Finding("REALLoadObjectMethod: no declaration");
  if (Missing(kLoadObjectMethod) || !o.graphics) return nullptr;
  if (std::strcmp(declaration, kDrawLineDouble) == 0)
    return Null(kNullDrawLineDouble) ? nullptr : reinterpret_cast<void*>(&DrawLineDouble);
  if (std::strcmp(declaration, kDrawLineInteger) == 0)
    return Null(kNullDrawLineInteger) ? nullptr : reinterpret_cast<void*>(&DrawLineInteger);
  return nullptr;
}

void CheckDrawString(REALobject graphics, REALstring text, const char* what) {
  LiveObject(graphics, what);
  LiveString(text, what);
}

void DrawStringIntegerEntry(REALobject graphics, REALstring text, nstext::HostInteger,
                            nstext::HostInteger, nstext::HostInteger) {
  // Resolve chooses the form by the same version limit. Checking again here catches a pointer kept
  // from an earlier host version and used after gHostVersion has changed.
  if (nstext::gHostVersion >= 2018.02)
    Finding("RuntimeGraphicsDrawString: the integer form at host %f", nstext::gHostVersion);
  CheckDrawString(graphics, text, "RuntimeGraphicsDrawString (integer)");
}

void DrawStringDoubleEntry(REALobject graphics, REALstring text, double, double, double) {
  if (nstext::gHostVersion < 2018.02)
    Finding("RuntimeGraphicsDrawString: the double form at host %f", nstext::gHostVersion);
  CheckDrawString(graphics, text, "RuntimeGraphicsDrawString (double)");
}

void GetControlBoundsEntry(REALcontrolInstance instance, Rect16* bounds) {
  ControlState& c = LiveControl(instance, "GetControlBounds");
  if (!bounds) Finding("GetControlBounds: no rectangle");
  // The request is counted and boundsWritten reset before the entry can turn out missing. The
  // harness can thus tell a request left unanswered, with the rectangle untouched, from one that
  // was filled in.
  ++gAnswered.boundsAsked;
  gAnswered.boundsWritten = false;
  if (Missing(kGetControlBounds)) return;
  *bounds = c.bounds;
  gAnswered.boundsWritten = true;
  gAnswered.bounds = c.bounds;
}

// The user's handlers, with exactly the types the library calls them with.
int MouseDownHandler(REALcontrolInstance instance, nstext::HostInteger x, nstext::HostInteger y,
                     nstext::HostInteger modifiers) {
  ControlState& c = LiveControl(instance, "MouseDown handler");
  // Handlers log their arguments in call order, so the harness can compare what arrived with what
  // it sent.
  gHandlerCalls.push_back({kMouseDown, instance, x, y, modifiers});
  // The return value comes from the control's state, which lets the harness check that the library
  // passes it on.
  return c.mouseDownAnswer;
}

void MouseDragHandler(REALcontrolInstance instance, nstext::HostInteger x, nstext::HostInteger y) {
  LiveControl(instance, "MouseDrag handler");
  gHandlerCalls.push_back({kMouseDrag, instance, x, y});
}

void MouseUpHandler(REALcontrolInstance instance, nstext::HostInteger x, nstext::HostInteger y) {
  LiveControl(instance, "MouseUp handler");
  gHandlerCalls.push_back({kMouseUp, instance, x, y});
}

void EnableMenuItemsHandler(REALcontrolInstance instance) {
  LiveControl(instance, "EnableMenuItems handler");
  gHandlerCalls.push_back({kEnableMenuItems, instance});
}

int MenuActionHandler(REALcontrolInstance instance, REALobject item) {
  ControlState& c = LiveControl(instance, "MenuAction handler");
  HandlerCall call{kMenuAction, instance};
  // Stored as received, without a check that it is a live object.
  call.item = item;
  gHandlerCalls.push_back(call);
  return c.menuActionAnswer;
}

void ScaleFactorHandler(REALcontrolInstance instance, double factor) {
  LiveControl(instance, "ScaleFactorChanged handler");
  HandlerCall call{kScaleFactorChanged, instance};
  call.factor = factor;
  gHandlerCalls.push_back(call);
}

void* const kHandlers[kEventCount] = {
    reinterpret_cast<void*>(&EnableMenuItemsHandler), reinterpret_cast<void*>(&MenuActionHandler),
    reinterpret_cast<void*>(&ScaleFactorHandler),     reinterpret_cast<void*>(&MouseDownHandler),
    reinterpret_cast<void*>(&MouseDragHandler),       reinterpret_cast<void*>(&MouseUpHandler),
};

// The key must be one this host gave an entry of the instance's own record.
void* GetEventInstanceEntry(REALcontrolInstance instance, nstext::HostWord key) {
  ControlState& c = LiveControl(instance, "GetEventInstance");
  auto it = gEventKeys.find(key);
  if (it == gEventKeys.end())
    Finding("GetEventInstance: key %llx was never given to an event",
            static_cast<unsigned long long>(key));
  const nstext::EventEntry* entry = it->second.entry;
  // The entry must lie within this control's own event array: with three events, indexes 0 to 2
  // pass and the address just past the last does not. A key belonging to another control's event
  // is therefore reported.
  if (!c.record->events || entry < c.record->events ||
      entry >= c.record->events + c.record->eventCount)
    Finding("GetEventInstance: the event \"%s\" is not one of %s's", entry->declaration,
            c.record->name);
  // Counts each valid lookup, including those answered with null; gAnswered.handlers counts only
  // the lookups that returned a handler.
  ++gAnswered.lookups;
  if (Missing(kGetEventInstance) || Null(kNullEventInstance)) return nullptr;
  const int event = ForwardedEvent(entry->declaration);
  // No handler comes back for an event outside the forwarded list or one whose bit is clear in
  // this control's mask, as if the user had not implemented it.
  if (event < 0 || !((c.handlers >> event) & 1)) return nullptr;
  ++gAnswered.handlers;
  return kHandlers[event];
}

int InRuntimeEntry() {
  if (Missing(kInRuntime)) return 0;
  return Answer(gBehaviour.runtime);
}

void RegisterClassEntry(ClassDefinition* record) {
  if (!record) Finding("PluginRegisterClass: no record");
  // The offset is computed before the record joins the class list, and is also written into the
  // record, where the library can read it.
  gDataOffsets[record] = DataOffsetFor(record);
  record->forSystemUse = gDataOffsets[record];
  FillEventSlots(record->events, record->eventCount);
  gRegistered.classes.push_back(record);
}

void RegisterClassExtensionEntry(ClassDefinition* record) {
  if (!record) Finding("PluginRegisterClassExtension: no record");
  // Extensions are only recorded; they get neither a data offset nor event slots.
  gRegistered.extensions.push_back(record);
}

void RegisterControlEntry(ControlDefinition* record) {
  if (!record) Finding("PluginRegisterControl: no record");
  FillEventSlots(record->events, record->eventCount);
  gRegistered.controls.push_back(record);
}

void RegisterModuleEntry(ModuleDefinition* record) {
  if (!record) Finding("PluginRegisterModule: no record");
  gRegistered.modules.push_back(record);
}

template <class F>
void* Address(F* f) {
  return reinterpret_cast<void*>(f);
}

struct Row {
  const char* name;
  int entry;  // an Entry, or -1 for one that is always there
  void* address;
};

// Entries marked -1 stay available under every behaviour: version, registration and unlocking,
// without which references could not be given back.
const Row kRows[] = {
    {"REALGetRBVersion", -1, Address(GetRBVersion)},
    {"RegisterPluginVersion", -1, Address(RegisterPluginVersion)},
    {"REALBuildString", kBuildString, Address(BuildStringEntry)},
    {"REALBuildStringWithEncoding", kBuildStringWithEncoding,
     Address(BuildStringWithEncodingEntry)},
    {"REALConvertString", kConvertString, Address(ConvertStringEntry)},
    {"REALSetStringEncoding", kSetStringEncoding, Address(SetStringEncodingEntry)},
    {"REALUnlockString", -1, Address(UnlockStringEntry)},
    {"REALUnlockObject", -1, Address(UnlockObjectEntry)},
    {"PluginNewInstance", kNewInstance, Address(NewInstanceEntry)},
    {"REALSetPropValueString", kSetString, Address(SetStringEntry)},
    {"REALSetPropValueInteger", kSetInteger, Address(SetIntegerEntry)},
    {"REALSetPropValueBoolean", kSetBoolean, Address(SetBooleanEntry)},
    {"REALSetPropValueColor", kSetColor, Address(SetColorEntry)},
    {"REALSetPropValueDouble", kSetDouble, Address(SetDoubleEntry)},
    {"RuntimeRaiseException", kRaiseException, Address(RaiseExceptionEntry)},
    {"RuntimeArrayCreateSingleDimBoundedArray", kCreateArray, Address(CreateArrayEntry)},
    {"REALLoadObjectMethod", kLoadObjectMethod, Address(LoadObjectMethodEntry)},
    {"GetControlBounds", kGetControlBounds, Address(GetControlBoundsEntry)},
    {"GetEventInstance", kGetEventInstance, Address(GetEventInstanceEntry)},
    {"REALinRuntime", kInRuntime, Address(InRuntimeEntry)},
    {"PluginRegisterClass", -1, Address(RegisterClassEntry)},
    {"PluginRegisterClassExtension", -1, Address(RegisterClassExtensionEntry)},
    {"PluginRegisterControl", -1, Address(RegisterControlEntry)},
    {"PluginRegisterModule", -1, Address(RegisterModuleEntry)},
};

}  // namespace

void* Resolve(const char* name) {
  if (!name) Finding("the resolver was asked for no name");
  // One name, two signatures: a host below 2018.02 offers the integer form.
  // The library asks for each form only at a host version that uses it.
  if (std::strcmp(name, "RuntimeGraphicsDrawString") == 0) {
    if (Missing(kDrawString)) return nullptr;
    return nstext::gHostVersion < 2018.02 ? Address(DrawStringIntegerEntry)
                                          : Address(DrawStringDoubleEntry);
  }
  for (const Row& row : kRows)
    if (std::strcmp(name, row.name) == 0)
      return row.entry >= 0 && Missing(static_cast<Entry>(row.entry)) ? nullptr : row.address;
  return nullptr;
}

REALstring NewString(const std::string& bytes) {
  auto v = std::make_unique<Value>();
  v->isString = true;
  v->bytes = bytes;
  return static_cast<REALstring>(const_cast<void*>(Add(std::move(v))));
}

REALobject NewObject(const std::string& className, bool graphics) {
  auto v = std::make_unique<Value>();
  v->className = className;
  v->graphics = graphics;
  return static_cast<REALobject>(const_cast<void*>(Add(std::move(v))));
}

REALobject NewInstanceBuffer(const std::string& className, std::size_t size) {
  auto v = std::make_unique<Value>();
  v->className = className;
  // The buffer's address becomes the handle, so data offsets can be applied to the instance
  // pointer directly.
  v->memory = std::make_unique<unsigned char[]>(size);  // zero-filled
  return static_cast<REALobject>(const_cast<void*>(Add(std::move(v))));
}

unsigned char* InstanceBytes(REALobject instance) {
  // Null for objects made by NewObject, which have no buffer.
  return LiveObject(instance, "the harness").memory.get();
}

void Release(const void* value, const char* what) {
  // Takes the kind from the value itself, so the harness can release strings and objects alike. A
  // value already dead is still found here and reported by Unref.
  Value* v = Find(value);
  if (!v) Finding("%s: %p is no value this host made", what, value);
  Unref(value, v->isString, what);
}

bool IsLiveValue(const void* value) {
  Value* v = Find(value);
  return v && v->refs > 0;
}

void DeliverPendingException() {
  if (!gPendingException) return;
  const void* exception = gPendingException;
  // Cleared first, since Unref may drop the last reference and the pointer must not go on naming a
  // dead object.
  gPendingException = nullptr;
  Unref(exception, false, "delivering the pending exception");
}

void CheckAllReleased() {
  // The host's own reference to a pending exception has to go first, or it would be counted as a
  // leak.
  DeliverPendingException();
  for (auto& [handle, v] : Values())
    if (v->refs != 0)
      Finding("the %s %p (%s) was not released: %d reference(s) left",
              v->isString ? "string" : "object", handle,
              v->isString ? v->bytes.c_str() : v->className.c_str(), v->refs);
}

REALcontrolInstance NewControl(ControlDefinition* record) {
  auto c = std::make_unique<ControlState>();
  c->record = record;
  // Zeroed space for the header plus the control's data. Its address is the handle and stays put,
  // because the vector is never resized and the state that owns it moves only as a pointer.
  c->memory.assign(kControlHeader + static_cast<std::size_t>(record->dataSize), 0);
  auto handle = reinterpret_cast<REALcontrolInstance>(c->memory.data());
  Controls()[handle] = std::move(c);
  return handle;
}

ControlState& LiveControl(REALcontrolInstance instance, const char* what) {
  if (!instance) Finding("%s: a null control instance", what);
  auto it = Controls().find(instance);
  if (it == Controls().end()) Finding("%s: %p is no control instance", what, (void*)instance);
  if (!it->second->alive) Finding("%s: the control %p was finalized", what, (void*)instance);
  return *it->second;
}

// The control stays in the table with its memory, so a later use, or finalizing it twice, is
// reported as a finalized control rather than an unknown one.
void EndControl(REALcontrolInstance instance) { LiveControl(instance, "finalizing").alive = false; }

std::vector<HandlerCall>& HandlerCalls() { return gHandlerCalls; }

Answered& Answers() { return gAnswered; }

const Registered& Registrations() { return gRegistered; }

std::uint64_t RegisteredDataOffset(const ClassDefinition* record) {
  auto it = gDataOffsets.find(record);
  // A class that was never registered is treated like one without a superclass.
  return it == gDataOffsets.end() ? kObjectHeader : it->second;
}

void EndInput() {
  // Dropped without a release, because the object it names is destroyed on the next line. Nothing
  // here looks for leaks, and registrations, event keys and data offsets stay for the next input.
  gPendingException = nullptr;
  Values().clear();
  Controls().clear();
  gHandlerCalls.clear();
  gAnswered = {};
}

}  // namespace hostile
