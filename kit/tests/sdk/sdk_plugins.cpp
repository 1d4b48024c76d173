// Fixture plugins written the way most plugins of this host are, over our
// glue (glue.h), one binary per kind, chosen by a compile definition:
//   SDK_CLASSES   a class that locks and keeps strings, reads their bytes,
//                 raises the host's exceptions and has a direct-access
//                 String property; a class with an event; a global method
//   SDK_CONTROL   a control that keeps its data at instance + forSystemUse
//                 and raises an event when clicked
//   SDK_MODULE    a module with a structure, an enum and a delegate, whose
//                 methods read, make and change host arrays and use a
//                 memory block
//   SDK_DATABASE  a database engine with a cursor, a connection, and a
//                 module method that answers a database
//   SDK_MOBILE    a mobile control keeping its data at instance +
//                 forSystemUse
//   SDK_BROKEN    records whose fields point nowhere (a class's methods, a
//                 control's name, an event's declaration) beside a sound
//                 module
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "glue.h"

using namespace sdkglue;

namespace {

// The instance data of a class or control: where the host said it is.
template <class Data, class Record>
Data* DataOf(void* instance, const Record& record) {
  // forSystemUse is a byte offset, so it is added to a byte pointer before the cast: an instance
  // at 0x1000 with an offset of 48 has its data at 0x1030. It is read from the record on each
  // call, so callers must pass the same static record that was registered, not a copy.
  return reinterpret_cast<Data*>(static_cast<unsigned char*>(instance) + record.forSystemUse);
}

// Each call makes a string whose reference the caller owns; Words below gives it back, ColumnName
// passes it on to the host. Nil when the host lacks the entry point. Only some of the plugin kinds
// call it, hence maybe_unused.
[[maybe_unused]] REALstring Text(const char* utf8) {
  return REALBuildString(utf8, static_cast<int>(std::strlen(utf8)), kEncodingUTF8);
}

}  // namespace

#if defined(SDK_CLASSES)

namespace {

// The host sets aside this many bytes per instance (dataSize below). kept holds a reference of the
// plugin's own.
struct NoteData {
  REALstring kept;
  REALstring title;  // direct access: the host reads and writes it
};
// Declared ahead because Note needs the record's offset, while the record needs the method table,
// which names functions that call Note.
extern ClassDefinition sNote;
NoteData* Note(void* self) { return DataOf<NoteData>(self, sNote); }

// The lock takes a reference for the instance, which the next Keep or Destroy gives back, so the
// string outlives the call that passed it in.
void Keep(void* self, REALstring s) noexcept {
  REALUnlockString(Note(self)->kept);  // nil the first time
  REALLockString(s);
  Note(self)->kept = s;
}
// Without the extra lock the caller's release would use up the reference the instance still counts
// on.
REALstring Kept(void* self) noexcept {
  REALLockString(Note(self)->kept);  // the caller's reference
  return Note(self)->kept;
}
// Counts bytes, not characters: "é" in UTF-8 answers 2.
HostInteger Length(void*, REALstring s) noexcept {
  std::size_t bytes = 0;
  const void* data = REALGetStringContents(s, &bytes);
  // A nil string also yields nil contents, so it is told apart here: nil answers 0, and -1 is left
  // for a string whose bytes the host did not give.
  return data || !s ? static_cast<HostInteger>(bytes) : -1;
}
// Also 0 when the host lacks the entry point.
HostInteger Encoding(void*, REALstring s) noexcept {
  return static_cast<HostInteger>(REALGetStringEncoding(s));
}
// The bytes converted for the plugin and handed back.
REALstring Copied(void*, REALstring s) noexcept {
  // Zeroed first, then filled by the host only if the conversion succeeds; on failure the function
  // leaves early, so only data that was obtained is disposed of.
  StringData data{};
  if (!REALGetStringData(s, kEncodingUTF8, &data)) return nullptr;
  // The copy has to be built before the disposal, since data.data points at bytes that go back to
  // the host there. Length and encoding come from the converted data, not from s.
  REALstring copy = REALBuildString(static_cast<const char*>(data.data),
                                    static_cast<int>(data.length), data.encoding);
  REALDisposeStringData(&data);
  return copy;
}
// The raise is expected to return here rather than unwind: the plugin's own reference to the
// exception is released on the line after it, and the function is noexcept.
void Fail(void*, REALstring message) noexcept {
  REALobject e = REALnewInstanceWithClass(REALGetClassRef("NilObjectException"));
  REALSetPropValueString(e, "Message", message);
  REALRaiseException(e);
  REALUnlockObject(e);
}
// A class the host does not know gives a nil reference, for which REALnewInstanceWithClass answers
// nil without asking the host. The test then skips both the raise and the release, and the method
// returns with nothing raised.
void FailUnknown(void*) noexcept {
  REALobject e = REALnewInstanceWithClass(REALGetClassRef("NoSuchException"));
  if (e) REALRaiseException(e), REALUnlockObject(e);
}
// A new instance of the class of that name, or nil when the host knows none.
REALobject Made(void*, REALstring name) noexcept {
  std::size_t bytes = 0;
  const char* text = static_cast<const char*>(REALGetStringContents(name, &bytes));
  // The string is built from pointer and count, so the name reaches the host null-terminated
  // whether or not the contents were. The temporary lives until the whole expression ends, which
  // covers the lookup.
  return REALnewInstanceWithClass(REALGetClassRef(std::string(text ? text : "", bytes).c_str()));
}
// Services a test supplies itself: a message box, the default font, a
// Variant around a string.
void Say(void*, REALstring s) noexcept { REALMsgBox(s); }
// Nil when the host lacks the service, as with Boxed below; Say then does nothing.
REALstring DefaultFont(void*) noexcept { return REALDefaultControlFont(); }
REALobject Boxed(void*, REALstring s) noexcept { return REALNewVariantString(s); }
// A String getter hands over a reference, so it is released even though only the yes or no is
// wanted. reason starts as nil so that the release has a defined value when the getter writes
// nothing.
bool HasReason(void*, REALobject o) noexcept {
  REALstring reason = nullptr;
  const bool got = REALGetPropValueString(o, "Reason", &reason);
  REALUnlockString(reason);
  return got;
}
bool IsException(void*, REALobject o) noexcept {
  return REALObjectIsA(o, REALGetClassRef("RuntimeException"));
}
// An exception raised inside a callback comes back to the caller; its
// message, or nil when none was raised.
void RaiseInside(void* message) {
  // The message comes through the callback's untyped data pointer, which Caught passed as a plain
  // REALstring.
  REALobject e = REALnewInstanceWithClass(REALGetClassRef("OutOfBoundsException"));
  REALSetPropValueString(e, "Message", static_cast<REALstring>(message));
  REALRaiseException(e);
  REALUnlockObject(e);
}
// The host runs RaiseInside during the call and answers the exception it raised. The reference the
// getter puts in text passes to the caller, so the message stays valid after the exception is
// released.
REALstring Caught(void*, REALstring message) noexcept {
  REALobject e = REALCallFunctionWithExceptionHandler(RaiseInside, message);
  REALstring text = nullptr;
  if (e) REALGetPropValueString(e, "Message", &text);
  REALUnlockObject(e);
  return text;
}
// A background task that counts its runs.
HostInteger sTicks = 0;
// -1 is also what the glue answers when registration is not possible. Only one id is kept, so each
// StartTicking should be matched by a StopTicking before the next.
std::int32_t sTask = -1;
// step is the pointer given at registration, here sStep, which is static because the task may run
// long after StartTicking has returned. With a step of 1, four runs add 4 to sTicks.
void Tick(void* step) noexcept { sTicks += *static_cast<HostInteger*>(step); }
HostInteger sStep = 1;
void StartTicking(void*) noexcept { sTask = REALRegisterBackgroundTask(Tick, 10, &sStep); }
void StopTicking(void*) noexcept { REALUnregisterBackgroundTask(sTask); }
// The total over all runs since the plugin was loaded; starting or stopping the task does not
// reset it.
HostInteger Ticks(void*) noexcept { return sTicks; }
// Gives back the reference taken by the last Keep; kept is nil if there was none.
void Destroy(void* self) noexcept { REALUnlockString(Note(self)->kept); }

// The functions take the instance as their first parameter, which the declarations leave out:
// Length(void*, REALstring) is declared as Length(s as String). The remaining parameters must
// agree in order and type.
MethodEntry sNoteMethods[] = {
    {.function = NSTEXT_CALLBACK(Keep), .declaration = "Keep(s as String)"},
    {.function = NSTEXT_CALLBACK(Kept), .declaration = "Kept() as String"},
    {.function = NSTEXT_CALLBACK(Length), .declaration = "Length(s as String) as Integer"},
    {.function = NSTEXT_CALLBACK(Encoding), .declaration = "Encoding(s as String) as Integer"},
    {.function = NSTEXT_CALLBACK(Copied), .declaration = "Copied(s as String) as String"},
    {.function = NSTEXT_CALLBACK(Fail), .declaration = "Fail(message as String)"},
    {.function = NSTEXT_CALLBACK(FailUnknown), .declaration = "FailUnknown()"},
    {.function = NSTEXT_CALLBACK(Made), .declaration = "Made(name as String) as Object"},
    {.function = NSTEXT_CALLBACK(Say), .declaration = "Say(s as String)"},
    {.function = NSTEXT_CALLBACK(DefaultFont), .declaration = "DefaultFont() as String"},
    {.function = NSTEXT_CALLBACK(Boxed), .declaration = "Boxed(s as String) as Variant"},
    {.function = NSTEXT_CALLBACK(HasReason),
     .declaration = "HasReason(e as RuntimeException) as Boolean"},
    {.function = NSTEXT_CALLBACK(IsException),
     .declaration = "IsException(o as Object) as Boolean"},
    {.function = NSTEXT_CALLBACK(Caught), .declaration = "Caught(message as String) as String"},
    {.function = NSTEXT_CALLBACK(StartTicking), .declaration = "StartTicking()"},
    {.function = NSTEXT_CALLBACK(StopTicking), .declaration = "StopTicking()"},
    {.function = NSTEXT_CALLBACK(Ticks), .declaration = "Ticks() as Integer"},
};
// With direct access there are no functions to call, so param carries the field's offset in the
// instance data: one pointer in, after kept. offsetof keeps it right if the fields move.
PropertyEntry sNoteProperties[] = {
    {.name = "Title",
     .type = "String",
     .getter = NSTEXT_DIRECT_ACCESS,
     .setter = NSTEXT_DIRECT_ACCESS,
     .param = static_cast<std::int32_t>(offsetof(NoteData, title))},
};
// Fields not named stay zero from the initialiser. propertyCount is written by hand and must
// follow the property table; methodCount follows its table by itself.
ClassDefinition sNote = [] {
  ClassDefinition c{};
  c.version = kPluginVersion;
  c.name = "Note";
  c.dataSize = sizeof(NoteData);
  c.destructor = NSTEXT_CALLBACK(Destroy);
  c.properties = sNoteProperties;
  c.propertyCount = 1;
  c.methods = sNoteMethods;
  c.methodCount = std::size(sNoteMethods);
  return c;
}();

// A class that raises its event when told to: the user's handler answers.
EventEntry sTickerEvents[] = {{.declaration = "Tick(n as Integer) as Boolean"}};
// The entry must be the very one registered, as the host's key is looked up in it. When the user
// has written no handler the answer is false; otherwise the handler gets the instance first, then
// n, and its answer is passed on.
bool Fire(void* self, HostInteger n) noexcept {
  void* handler = REALGetEventInstance(static_cast<REALcontrolInstance>(self), &sTickerEvents[0]);
  return handler && reinterpret_cast<bool (*)(void*, HostInteger)>(handler)(self, n);
}
MethodEntry sTickerMethods[] = {
    {.function = NSTEXT_CALLBACK(Fire), .declaration = "Fire(n as Integer) as Boolean"}};
// No dataSize: a Ticker keeps nothing of its own per instance.
ClassDefinition sTicker = [] {
  ClassDefinition c{};
  c.version = kPluginVersion;
  c.name = "Ticker";
  c.methods = sTickerMethods;
  c.methodCount = 1;
  c.events = sTickerEvents;
  c.eventCount = 1;
  return c;
}();

// A global method has no instance, so its first parameter is already the declared one: Twice(21)
// answers 42.
HostInteger Twice(HostInteger x) noexcept { return 2 * x; }
MethodEntry sTwice{.function = NSTEXT_CALLBACK(Twice),
                   .declaration = "Twice(x as Integer) as Integer"};

}  // namespace

// Runs from REALPluginMain, after the resolver is stored and the version stated; the register
// calls find the host through that resolver and would do nothing without it.
void PluginEntry() {
  REALRegisterClass(&sNote);
  REALRegisterClass(&sTicker);
  REALRegisterMethod(&sTwice);
}

#elif defined(SDK_CONTROL)

namespace {

// Open sets only value, so the count of clicks relies on the host handing over the data zeroed.
struct DialData {
  HostInteger value;
  HostInteger clicks;
};
extern ControlDefinition sDial;
DialData* Dial(REALcontrolInstance self) { return DataOf<DialData>(self, sDial); }

EventEntry sDialEvents[] = {{.declaration = "Turned(value as Integer)"}};
void Open(REALcontrolInstance self) noexcept { Dial(self)->value = 5; }
// The first click after Open takes value from 5 to 15 and raises Turned(15). Both fields change
// before the handler is called, so a handler that reads Value or Clicks sees the new state. The
// answer is true with or without a handler.
bool Click(REALcontrolInstance self, std::int32_t, std::int32_t, std::int32_t) noexcept {
  DialData* d = Dial(self);
  ++d->clicks;
  d->value += 10;
  if (void* handler = REALGetEventInstance(self, &sDialEvents[0]))
    reinterpret_cast<void (*)(REALcontrolInstance, HostInteger)>(handler)(self, d->value);
  return true;
}
// The unnamed integer is unused but has to stay: in the setter it stands between the instance and
// the new value.
HostInteger GetValue(REALcontrolInstance self, HostInteger) noexcept { return Dial(self)->value; }
void SetValue(REALcontrolInstance self, HostInteger, HostInteger v) noexcept {
  Dial(self)->value = v;
}
HostInteger Clicks(REALcontrolInstance self) noexcept { return Dial(self)->clicks; }
// Hidden, disabled, moved and widened, and redrawn: what the host says after.
REALstring Tuck(REALcontrolInstance self) noexcept {
  REALSetControlVisible(self, false);
  REALSetControlEnabled(self, false);
  // Selector 0 is the left edge, 2 the width. The width is read back from the host and doubled, so
  // a dial still at its default 40 becomes 80.
  REALSetControlPosition(self, 0, 7);
  REALSetControlPosition(self, 2, REALGetControlPosition(self, 2) * 2);
  REALInvalidateControl(self);
  // The name is the sign of success, nil means the control still reports itself visible. A host
  // without the visibility getter counts as hidden here, because the glue then answers false.
  return REALGetControlVisible(self) ? nullptr : REALGetControlName(self);
}

// Callbacks not named here are left nil. Static, because the control's record holds a pointer to
// it.
ControlBehaviour sBehaviour{.initializer = Open, .clickFunction = Click};
PropertyEntry sDialProperties[] = {
    {.name = "Value",
     .type = "Integer",
     .getter = NSTEXT_CALLBACK(GetValue),
     .setter = NSTEXT_CALLBACK(SetValue)},
};
MethodEntry sDialMethods[] = {
    {.function = NSTEXT_CALLBACK(Clicks), .declaration = "Clicks() as Integer"},
    {.function = NSTEXT_CALLBACK(Tuck), .declaration = "Tuck() as String"}};
ControlDefinition sDial = [] {
  ControlDefinition c{};
  c.version = kPluginVersion;
  c.name = "Dial";
  c.dataSize = sizeof(DialData);
  c.defaultWidth = 40;
  c.defaultHeight = 40;
  c.properties = sDialProperties;
  c.propertyCount = 1;
  c.methods = sDialMethods;
  c.methodCount = std::size(sDialMethods);
  c.events = sDialEvents;
  c.eventCount = 1;
  c.behaviour = &sBehaviour;
  return c;
}();

}  // namespace

void PluginEntry() { REALRegisterControl(&sDial); }

#elif defined(SDK_MODULE)

namespace {

const char* sSizeFields[] = {"Width as Double", "Height as Double"};
StructureEntry sStructures[] = {{.name = "Size", .fields = sSizeFields, .fieldCount = 2}};
// Each entry is source text, so an explicit value is written inside the string, as for TopRight.
const char* sCorners[] = {"TopLeft", "TopRight = 2"};
EnumEntry sEnums[] = {{.name = "Corner", .type = "Integer", .fields = sCorners, .fieldCount = 2}};
DelegateEntry sDelegates[] = {{.declaration = "Measure(s as String) as Integer"}};

// The upper bound is the last index, not the count: {4, 5, 6} has bound 2 and sums to 15, and an
// empty array has bound -1, so the loop does not run. v is reset for each element, so one that
// cannot be read adds 0.
HostInteger Sum(REALarray values) noexcept {
  HostInteger total = 0;
  for (HostInteger i = 0, last = REALGetArrayUBound(values); i <= last; ++i) {
    HostInteger v = 0;
    REALGetArrayValueInteger(values, i, &v);
    total += v;
  }
  return total;
}
// Two words inserted, then the first replaced.
REALarray Words() noexcept {
  // An upper bound of -1 makes an empty array; inserting at 0 and then at 1 appends, and the
  // result is {"first", "beta"}.
  REALarray words = REALCreateArray(kArrayOfStrings, -1);
  const char* texts[] = {"alpha", "beta"};
  for (HostInteger i = 0; i < 2; ++i) {
    REALstring s = Text(texts[i]);
    REALInsertArrayValueString(words, i, s);
    // Releases only the reference Text made; the array is counted on to hold its own.
    REALUnlockString(s);
  }
  REALstring first = Text("first");
  REALSetArrayValueString(words, 0, first);
  REALUnlockString(first);
  return words;
}
// Works in place on the caller's array: {1.5, 2} scaled by 2 becomes {3, 4}.
void Scale(REALarray values, double factor) noexcept {
  for (HostInteger i = 0, last = REALGetArrayUBound(values); i <= last; ++i) {
    double v = 0;
    REALGetArrayValueDouble(values, i, &v);
    REALSetArrayValueDouble(values, i, v * factor);
  }
}
// A memory block written through its pointer: its size, or -1.
HostInteger Block(HostInteger size) noexcept {
  REALmemoryBlock block = REALNewMemoryBlock(static_cast<int>(size));
  auto* bytes = static_cast<unsigned char*>(REALMemoryBlockGetPtr(block));
  // Covers both a block that was not made and a host that gives no pointer.
  if (!bytes) return -1;
  std::memset(bytes, 0xAB, static_cast<std::size_t>(size));
  // The size is asked for before the release, since the block may be gone after it.
  const HostInteger got = REALMemoryBlockGetSize(block);
  REALUnlockObject(block);
  return got;
}

// Declared as taking an Object, so the array arrives as a plain object reference. Bound plus one
// is the count: 2 gives 3, and -1 for an empty array gives 0.
HostInteger Count(REALobject values) noexcept { return REALGetArrayUBound(values) + 1; }
// An array made with its size, its first element set.
REALarray Blanks(HostInteger n) noexcept {
  // For n = 3 the bound is 2, which makes three elements. n must be at least 1 for element 0 to
  // exist.
  REALarray blanks = REALCreateArray(kArrayOfStrings, n - 1);
  REALstring x = Text("x");
  REALSetArrayValueString(blanks, 0, x);
  REALUnlockString(x);
  return blanks;
}

// An extension of the host's Dictionary, as a module's methods: a tag read
// and assigned (-1 for a nil Dictionary).
HostInteger sTag = 0;
// There is a single tag for the whole plugin, not one per Dictionary: a value assigned through one
// is read back through any other. Assigning through nil changes nothing.
HostInteger Tag(REALobject d) noexcept { return d ? sTag : -1; }
void SetTag(REALobject d, HostInteger value) noexcept {
  if (d) sTag = value;
}

// The two Tag entries form a pair, one read as a value and one called by assignment. Module
// methods get no instance; the extended Dictionary arrives as the first argument.
MethodEntry sMethods[] = {
    {.function = NSTEXT_CALLBACK(Tag), .declaration = "Tag(extends d as Dictionary) as Integer"},
    {.function = NSTEXT_CALLBACK(SetTag),
     .declaration = "Tag(extends d as Dictionary, assigns value as Integer)"},
    {.function = NSTEXT_CALLBACK(Sum), .declaration = "Sum(values() as Integer) as Integer"},
    {.function = NSTEXT_CALLBACK(Count), .declaration = "Count(values as Object) as Integer"},
    {.function = NSTEXT_CALLBACK(Blanks), .declaration = "Blanks(n as Integer) as String()"},
    {.function = NSTEXT_CALLBACK(Words), .declaration = "Words() as String()"},
    {.function = NSTEXT_CALLBACK(Scale),
     .declaration = "Scale(values() as Double, factor as Double)"},
    {.function = NSTEXT_CALLBACK(Block), .declaration = "Block(size as Integer) as Integer"},
};
ModuleDefinition sShapes = [] {
  ModuleDefinition m{};
  m.version = kPluginVersion;
  m.name = "Shapes";
  m.methods = sMethods;
  m.methodCount = std::size(sMethods);
  m.structures = sStructures;
  m.structureCount = 1;
  m.enums = sEnums;
  m.enumCount = 1;
  m.delegates = sDelegates;
  m.delegateCount = 1;
  return m;
}();

}  // namespace

void PluginEntry() { REALRegisterModule(&sShapes); }

#elif defined(SDK_DATABASE)

// The interface only passes pointers to this type, so the plugin defines its contents. A new one
// is zeroed, which leaves lastSql empty until the first Select.
struct nstext::PluginDatabase {
  char lastSql[64];
};
struct nstext::PluginCursor {
  int row;
};

namespace {

extern DatabaseCursorDefinition sCursor;

// Ends the life of a database made by Open, which gave it to the host along with this engine.
void CloseDatabase(PluginDatabase* db) noexcept { delete db; }
REALdbCursor Select(PluginDatabase* db, REALstring sql) noexcept {
  std::size_t n = 0;
  const void* bytes = REALGetStringContents(sql, &n);
  // The precision limits the read to the string's n bytes, so no terminator is needed in the
  // source. The buffer keeps at most 63 bytes and its own terminator; longer SQL is cut.
  std::snprintf(db->lastSql, sizeof db->lastSql, "%.*s", static_cast<int>(n),
                bytes ? static_cast<const char*>(bytes) : "");
  // The cursor passes to the host, which ends it through CloseCursor.
  return REALdbCursorFromDBCursor(new PluginCursor{0}, &sCursor);
}
// 7 stands until a Select has stored some SQL, then 0.
HostLong ErrorCode(PluginDatabase* db) noexcept { return db->lastSql[0] ? 0 : 7; }

void CloseCursor(PluginCursor* c) noexcept { delete c; }
int ColumnCount(PluginCursor*) noexcept { return 2; }
// Columns count from 0; any index but 0 is answered with "name".
REALstring ColumnName(PluginCursor*, int column) noexcept {
  return Text(column == 0 ? "id" : "name");
}
// The 3 here must match the limit in NextRow and IsEOF.
int RowCount(PluginCursor*) noexcept { return 3; }
// Steps first, then tests. A new cursor stands on row 0, so the calls answer true (row 1), true
// (row 2), then false (row 3), and from there IsEOF is true.
bool NextRow(PluginCursor* c) noexcept { return ++c->row < 3; }
bool IsEOF(PluginCursor* c) noexcept { return c->row >= 3; }

// Database records state the database interface's version, not kPluginVersion.
DatabaseEngineDefinition sEngine = [] {
  DatabaseEngineDefinition e{};
  e.version = kDatabaseInterfaceVersion;
  e.closeDatabase = CloseDatabase;
  e.directSQLSelect = Select;
  e.getLastErrorCode = ErrorCode;
  return e;
}();
DatabaseCursorDefinition sCursor = [] {
  DatabaseCursorDefinition c{};
  c.version = kDatabaseInterfaceVersion;
  c.closeCursor = CloseCursor;
  c.cursorColumnCount = ColumnCount;
  c.cursorColumnName = ColumnName;
  c.cursorRowCount = RowCount;
  c.cursorNextRow = NextRow;
  c.cursorIsEOF = IsEOF;
  return c;
}();
// Ignores its arguments and always answers a fresh database. It travels as an untyped pointer, so
// Disconnect must cast it back to the same type to delete it.
void* Connect(const char*, std::size_t) noexcept { return new PluginDatabase{}; }
void Disconnect(void* connection) noexcept { delete static_cast<PluginDatabase*>(connection); }
// Filled by position, so the order must follow the record's fields.
DatabaseConnectionDefinition sConnection{
    kDatabaseInterfaceVersion, "DemoDatabase", &sEngine, Connect, Disconnect, nullptr};

// The database is tied to sEngine, through which the host later selects, asks for errors and
// closes it.
REALdbDatabase Open() noexcept {
  return REALdbDatabaseFromDBDatabase(new PluginDatabase{}, &sEngine);
}
MethodEntry sMethods[] = {{.function = NSTEXT_CALLBACK(Open), .declaration = "Open() as Database"}};
ModuleDefinition sDemo = [] {
  ModuleDefinition m{};
  m.version = kPluginVersion;
  m.name = "Demo";
  m.methods = sMethods;
  m.methodCount = 1;
  return m;
}();

}  // namespace

// The engine is registered before the connection that points to it, and the module whose method
// hands out databases comes last.
void PluginEntry() {
  REALRegisterDBEngine(&sEngine);
  REALRegisterDBCursor(&sCursor);
  REALRegisterDatabaseConnection(&sConnection);
  REALRegisterModule(&sDemo);
}

#elif defined(SDK_MOBILE)

namespace {

struct BadgeData {
  HostInteger count;
};
extern MobileControlDefinition sBadge;
// Count answers 3 once the host has run this initializer, which shows that both found the same
// instance data.
void Open(REALcontrolInstance self) noexcept { DataOf<BadgeData>(self, sBadge)->count = 3; }
HostInteger Count(REALcontrolInstance self) noexcept {
  return DataOf<BadgeData>(self, sBadge)->count;
}
MobileControlBehaviour sBehaviour{.initializer = Open};
MethodEntry sMethods[] = {
    {.function = NSTEXT_CALLBACK(Count), .declaration = "Count() as Integer"}};
MobileControlDefinition sBadge = [] {
  MobileControlDefinition c{};
  // The mobile record states a version of its own; REALPluginMain still states kPluginVersion for
  // the plugin as a whole.
  c.version = 15;
  c.name = "Badge";
  c.dataSize = sizeof(BadgeData);
  c.defaultWidth = 24;
  c.defaultHeight = 24;
  c.methods = sMethods;
  c.methodCount = 1;
  c.behaviour = &sBehaviour;
  return c;
}();

}  // namespace

void PluginEntry() { REALRegisterMobileControl(&sBadge); }

#elif defined(SDK_BROKEN)

namespace {

// An address no process maps: the first page.
template <class T>
T* Nowhere() {
  // 16 rather than 0, so the pointer passes a test for nil and fails only when it is read.
  return reinterpret_cast<T*>(std::uintptr_t{16});
}

// Name and version are readable; only the method table, said to hold two entries, is not.
ClassDefinition sNoMethods = [] {
  ClassDefinition c{};
  c.version = kPluginVersion;
  c.name = "NoMethods";
  c.methods = Nowhere<MethodEntry>();
  c.methodCount = 2;
  return c;
}();
ControlDefinition sNoName = [] {
  ControlDefinition c{};
  c.version = kPluginVersion;
  c.name = Nowhere<const char>();
  c.dataSize = 8;
  return c;
}();
// One level deeper than the others: the event table itself can be read, but the declaration its
// entry points to cannot.
EventEntry sBadEvents[] = {{.declaration = Nowhere<const char>()}};
ClassDefinition sBadEvent = [] {
  ClassDefinition c{};
  c.version = kPluginVersion;
  c.name = "BadEvent";
  c.events = sBadEvents;
  c.eventCount = 1;
  return c;
}();
// Answers a fixed value, so a call shows that the module works beside the broken records.
HostInteger One() noexcept { return 1; }
MethodEntry sSoundMethods[] = {
    {.function = NSTEXT_CALLBACK(One), .declaration = "One() as Integer"}};
ModuleDefinition sSound = [] {
  ModuleDefinition m{};
  m.version = kPluginVersion;
  m.name = "Sound";
  m.methods = sSoundMethods;
  m.methodCount = 1;
  return m;
}();

}  // namespace

// The sound module goes last, so One() can be reached only if the host got past the three broken
// records before it.
void PluginEntry() {
  REALRegisterClass(&sNoMethods);
  REALRegisterControl(&sNoName);
  REALRegisterClass(&sBadEvent);
  REALRegisterModule(&sSound);
}

#endif
