/*
 * Turns the records a plugin registered into Declared values that describe them in words, flags
 * and notes. ReadDeclarations sets up one Memory and calls ReadRecord for each registration; that
 * picks a reader by kind, and modules come back to it for the records nested in them. The records'
 * pointers are followed through gMemory, and what cannot be read leaves a note while the reading
 * goes on. gMemory and gNotes are plain globals, so the helpers work only within a reading, and
 * only one thread may read at a time.
 */
#include "tools/inspector/declared.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "interface/entry_points.h"
#include "interface/other_records.h"
#include "interface/record_layout.h"
#include "interface/records.h"
#include "tools/inspector/memory.h"

namespace inspector {

std::string HexFlags(std::uint32_t flags) {
  // Room for the prefix, eight digits and the end: 255 gives 0xFF, the largest value 0xFFFFFFFF.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%X", flags);
  return buffer;
}

using namespace nstext;

// Keeps a null text apart from an empty one, which shows as nothing.
std::string Shown(const Text& text) { return text ? *text : "nil"; }

namespace {

// Where the reading of the current record notes what it could not read,
// and the memory it reads through (one for a whole reading, so that each
// page is asked of the system once).
std::vector<std::string>* gNotes = nullptr;
// Null outside a reading. The helpers below use it without a test, so they may be called only once
// ReadRecord has set it.
Memory* gMemory = nullptr;

std::string hexAddress(const void* p) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "0x%llX",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
  return buffer;
}

void note(const std::string& text) {
  // At most 20 notes for each ReadRecord call, since each has a list of its own; a record full of
  // bad pointers cannot flood the report.
  if (gNotes && gNotes->size() < 20) gNotes->push_back(text);
}

// A text of the record, read without trusting its pointer.
Text text(const char* t) {
  PeekedText peeked = gMemory->text(t);
  if (!peeked.readable) note("the text at " + hexAddress(t) + " cannot be read whole");
  return peeked.text;
}
std::string str(const char* t) { return Shown(text(t)); }

// Entries beyond this many are not read: a count this large is a fault the
// plugin's own checks report, and the array behind it is not trusted.
constexpr std::uint64_t kMostEntries = 100000;
// Nested records deeper than this are not followed (a module may nest itself).
constexpr int kMostDepth = 4;

// The entries of an array, as far as they can be read.
template <class T>
std::vector<T> entries(const T* array, std::uint64_t count, const char* what) {
  std::vector<T> out;
  // A null array gives no entries and no note, whatever its count says.
  if (!array) return out;
  // Capped before it becomes a size: a count of 5000000 asks for 100000 entries at most. The note
  // below still gives the count the record claims.
  const std::uint64_t n = count < kMostEntries ? count : kMostEntries;
  // The whole array in one block; where it cannot be read whole, entry by
  // entry up to the first that cannot.
  out.resize(static_cast<std::size_t>(n));
  // The bytes are copied straight over the elements, so T must be a plain struct or pointer.
  if (n && gMemory->read(array, out.data(), static_cast<std::size_t>(n) * sizeof(T))) return out;
  // The failed read may have filled part of the block, so the entries are collected afresh.
  out.clear();
  for (std::uint64_t i = 0; i < n; ++i) {
    T entry;
    if (!gMemory->readAt(array + i, entry)) {
      note(std::string("the ") + what + " at " + hexAddress(array) + " cannot be read past entry " +
           std::to_string(i) + " of " + std::to_string(count));
      break;
    }
    out.push_back(entry);
  }
  return out;
}

std::vector<Attribute> attributesOf(const AttributeEntry* attributes, std::uint64_t count) {
  std::vector<Attribute> out;
  for (const AttributeEntry& a : entries(attributes, count, "attributes"))
    out.push_back({text(a.name), text(a.value)});
  return out;
}

std::vector<Text> textsOf(const char* const* texts, std::uint64_t count) {
  std::vector<Text> out;
  for (const char* t : entries(texts, count, "texts")) out.push_back(text(t));
  return out;
}

// Compares the exact name, case included; an attribute whose name is null matches nothing.
bool hasAttribute(const std::vector<Attribute>& attributes, const char* name) {
  for (const Attribute& a : attributes)
    if (a.name == name) return true;
  return false;
}

// Each attribute other than Hidden (which the detail names on its own), as
// name = "value".
std::string attributeList(const std::vector<Attribute>& attributes) {
  std::string out;
  for (const Attribute& a : attributes) {
    if (a.name == "Hidden") continue;
    out += (out.empty() ? "" : ", ") + Shown(a.name) + " = \"" + Shown(a.value) + "\"";
  }
  return out;
}

std::string callbackState(Callback c) {
  if (!c) return "null";
  // A direct access marker is not null either, so there are three states. For a property, "direct"
  // means that param is an offset into the object's data.
  return isDirectAccess(c) ? "direct" : "set";
}

// " as " after the parameter list (any case): the member has a result. The
// list is the first parenthesis and what it encloses; a result type of
// its own parentheses ("as String()") comes after it.
bool hasResult(const std::string& declaration) {
  // Looking only behind the list keeps parameter types out of it: "Find(f as String)" has no
  // result, "Find(f as String) as Integer" has one. Without parentheses the whole declaration is
  // searched.
  std::size_t tail = 0;
  const std::size_t open = declaration.find('(');
  if (open != std::string::npos) {
    // Counts nesting, so that an array parameter such as "a() as String" does not end the list at
    // its own parenthesis.
    int depth = 0;
    for (std::size_t i = open; i < declaration.size(); ++i) {
      if (declaration[i] == '(') ++depth;
      if (declaration[i] == ')' && --depth == 0) {
        tail = i + 1;
        break;
      }
    }
    // The list is never closed, so nothing comes after it and no result is found.
    if (depth != 0) tail = declaration.size();
  }
  std::string lower;
  // The cast matters: tolower is undefined for negative values, which a plain char beyond ASCII
  // may have.
  for (std::size_t i = tail; i < declaration.size(); ++i)
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(declaration[i])));
  return lower.find(" as ") != std::string::npos;
}

// A method entry; `declarationOnly` for an interface's, which have no function.
Member method(const MethodEntry& m, bool shared, bool declarationOnly = false) {
  std::string declaration = str(m.declaration);
  Member member{"method", "", "flags " + HexFlags(m.flags), m.flags, shared, false};
  member.entry = "method";
  member.function = callbackState(m.function);
  member.setter = callbackState(m.setterFunction);
  member.attributes = attributesOf(m.attributes, m.attributeCount);
  // The two functions decide what the entry is. With both it is a computed property, with only a
  // setter a write-only one; otherwise it is a method, called Function or Sub by whether its
  // declaration has a result.
  if (m.function && m.setterFunction) {
    member.kind = "property";
    member.declaration = "Property " + declaration;
    member.detail += ", computed";
  } else if (!m.function && m.setterFunction) {
    member.kind = "property";
    member.declaration = "Property " + declaration;
    member.detail += ", write-only";
  } else {
    member.declaration = (hasResult(declaration) ? "Function " : "Sub ") + declaration;
    // Noted for a method that should have code; an interface's entry has none by nature.
    if (!m.function && !declarationOnly) member.detail += ", no function";
  }
  // Added last, so that it stands before each of the forms chosen above.
  if (shared) member.declaration = "Shared " + member.declaration;
  std::string more = attributeList(member.attributes);
  if (!more.empty()) member.detail += ", attributes " + more;
  return member;
}

Member property(const PropertyEntry& p, bool shared) {
  Member member{"property", "", "flags " + HexFlags(p.flags), p.flags, shared, false};
  member.declaration =
      std::string(shared ? "Shared " : "") + "Property " + str(p.name) + " As " + str(p.type);
  member.entry = "property";
  member.function = callbackState(p.getter);
  member.setter = callbackState(p.setter);
  // The host declares param as a 32-bit integer followed by padding; read
  // both words from the bytes, whatever width the field has here.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&p) + offsetof(PropertyEntry, param);
  std::memcpy(&member.param, bytes, 4);
  // Only the 64-bit layout has these four padding bytes; elsewhere they would belong to something
  // else, so the field keeps its default.
  if constexpr (nstext::kDataModel64) std::memcpy(&member.paramPadding, bytes + 4, 4);
  // Kept beside the text because a null group and an empty one would both read as "".
  member.hasGroup = p.group != nullptr;
  member.group = p.group ? str(p.group) : "";
  member.editor = p.editor != nullptr;
  for (const char* choice : entries(p.enumEntries, p.enumCount, "choices"))
    member.enumEntries.push_back(str(choice));
  member.attributes = attributesOf(p.attributes, p.attributeCount);

  // One direct accessor is enough to make param an offset.
  bool direct = isDirectAccess(p.getter) || isDirectAccess(p.setter);
  member.detail += p.setter ? ", read/write" : ", read-only";
  // Param has two meanings: 24 reads "direct at offset 24" here and "param 24" below. Offset 0 is
  // still named, while a param of 0 without direct access is left out.
  if (direct) member.detail += ", direct at offset " + std::to_string(member.param);
  if (!p.getter) member.detail += ", no getter";
  if (!direct && member.param) member.detail += ", param " + std::to_string(member.param);
  if (member.paramPadding)
    member.detail += ", padding after param " + HexFlags(member.paramPadding);
  if (!member.group.empty()) member.detail += ", group \"" + member.group + "\"";
  if (member.editor) member.detail += ", editor set";
  if (!member.enumEntries.empty()) {
    member.detail += ", choices";
    // The first choice follows after a space and the others after a comma, as in: choices "Left",
    // "Right".
    for (std::size_t i = 0; i < member.enumEntries.size(); ++i)
      member.detail += (i ? ", \"" : " \"") + member.enumEntries[i] + "\"";
  }
  member.hidden = hasAttribute(member.attributes, "Hidden");
  if (member.hidden) member.detail += ", hidden";
  std::string more = attributeList(member.attributes);
  if (!more.empty()) member.detail += ", attributes " + more;
  return member;
}

Member constant(const ConstantEntry& c) {
  std::string declaration = str(c.declaration);
  std::size_t eq = declaration.find('=');
  // Evens out the spaces around the first equals sign: "kMax=5" and "kMax  =  5" both become "kMax
  // = 5". Later equals signs belong to the value. A declaration without one is left as it is.
  if (eq != std::string::npos) {
    std::string name = declaration.substr(0, eq), value = declaration.substr(eq + 1);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!value.empty() && value.front() == ' ') value.erase(0, 1);
    declaration = name + " = " + value;
  }
  Member member{"constant", "Const " + declaration, "", c.flags, false, false};
  member.entry = "constant";
  member.attributes = attributesOf(c.attributes, c.attributeCount);
  // Named only when not zero, unlike the flags of methods and properties, which are always shown.
  if (c.flags) member.detail = "flags " + HexFlags(c.flags);
  std::string more = attributeList(member.attributes);
  if (!more.empty()) member.detail += (member.detail.empty() ? "" : ", ") + ("attributes " + more);
  member.hidden = hasAttribute(member.attributes, "Hidden");
  return member;
}

Member event(const EventEntry& e) {
  Member member{"event", "Event " + str(e.declaration), "", 0, false, false};
  member.entry = "event";
  member.attributes = attributesOf(e.attributes, e.attributeCount);
  std::string more = attributeList(member.attributes);
  if (!more.empty()) member.detail = "attributes " + more;
  member.hidden = hasAttribute(member.attributes, "Hidden");
  return member;
}

std::vector<Enum> enumsOf(const EnumEntry* enums, std::uint64_t count) {
  std::vector<Enum> out;
  for (const EnumEntry& e : entries(enums, count, "enums")) {
    out.push_back({text(e.name), text(e.type), e.flags, textsOf(e.fields, e.fieldCount),
                   attributesOf(e.attributes, e.attributeCount)});
  }
  return out;
}

std::vector<Structure> structuresOf(const StructureEntry* structures, std::uint64_t count) {
  std::vector<Structure> out;
  for (const StructureEntry& s : entries(structures, count, "structures")) {
    out.push_back({text(s.name), s.flags, textsOf(s.fields, s.fieldCount),
                   attributesOf(s.attributes, s.attributeCount)});
  }
  return out;
}

std::vector<Delegate> delegatesOf(const DelegateEntry* delegates, std::uint64_t count) {
  std::vector<Delegate> out;
  // The host's delegate entry is one declaration, "Name(parameters) as
  // Type": its name is what comes before the parameters.
  for (const DelegateEntry& d : entries(delegates, count, "delegates")) {
    // "Compare(a as Integer) as Boolean" gives the name "Compare" and the rest "(a as Integer) as
    // Boolean". Without a parenthesis the name is the whole text and the rest is empty; for a null
    // declaration both stay null.
    const Text whole = text(d.declaration);
    Text name = whole, rest;
    if (whole) {
      const std::size_t open = whole->find('(');
      name = whole->substr(0, open);
      while (!name->empty() && name->back() == ' ') name->pop_back();
      rest = open == std::string::npos ? std::string() : whole->substr(open);
    }
    out.push_back({name, rest, d.flags, attributesOf(d.attributes, d.attributeCount)});
  }
  return out;
}

std::vector<EventInstance> eventInstancesOf(const EventInstanceEntry* instances,
                                            std::uint64_t count) {
  std::vector<EventInstance> out;
  // Only whether an implementation is set is kept; it is not called.
  for (const EventInstanceEntry& e : entries(instances, count, "event instances"))
    out.push_back({text(e.name), e.implementation != nullptr});
  return out;
}

// The members every class-like record has, in the order the host lists them.
template <class Record>
void addMembers(Declared& d, const Record& r) {
  // Works for any record type with these field names. The order of the loops is the order of
  // d.members.
  for (const PropertyEntry& p : entries(r.properties, r.propertyCount, "properties"))
    d.members.push_back(property(p, false));
  for (const MethodEntry& m : entries(r.methods, r.methodCount, "methods"))
    d.members.push_back(method(m, false));
  for (const EventEntry& e : entries(r.events, r.eventCount, "events"))
    d.members.push_back(event(e));
  for (const ConstantEntry& c : entries(r.constants, r.constantCount, "constants"))
    d.members.push_back(constant(c));
  for (const PropertyEntry& p :
       entries(r.sharedProperties, r.sharedPropertyCount, "shared properties"))
    d.members.push_back(property(p, true));
  for (const MethodEntry& m : entries(r.sharedMethods, r.sharedMethodCount, "shared methods"))
    d.members.push_back(method(m, true));
  // noteAbsent compares this version, so the readers call it after addMembers.
  d.version = r.version;
  d.forSystemUse = r.forSystemUse;
  d.attributes = attributesOf(r.attributes, r.attributeCount);
  d.delegates = delegatesOf(r.delegates, r.delegateCount);
  d.enums = enumsOf(r.enums, r.enumCount);
}

// A copy of the record as far as its version defines it, by the interface's
// layout table (`name`, our struct's name there); the rest zero, so that
// nothing past the record's end is read. `versioned` false for a record
// whose first word is no record version.
template <class Record>
Record CopyOf(const void* record, const char* name, bool versioned = true) {
  // Starts as zeros, and only as many bytes are read as the version lays out. If a version defines
  // 80 of 120 bytes, the last 40 stay zero: their pointers are null and their counts 0, so the
  // lists they describe come out empty.
  Record copy{};
  // The version must be read first, on its own, because it decides how much may be read after it.
  std::uint32_t version = 0;
  if ((versioned && !gMemory->read(record, &version, sizeof version)) ||
      !gMemory->read(record, &copy,
                     versioned ? LaidOutBytes(name, sizeof(Record), version) : sizeof(Record))) {
    note("the record at " + hexAddress(record) + " cannot be read");
    // A read that failed may have left part of the record behind. Zeroed again, it gives the name
    // "nil" and no members.
    copy = Record{};
  }
  return copy;
}

// The names of the slots of a table of callbacks, as the interface's layout
// table names the fields of `record` (ours, or the host's where `host`),
// from the field at `firstOffset` on.
std::vector<const char*> SlotNamesOf(const char* record, std::size_t firstOffset, bool host) {
  std::vector<const char*> names;
  // The names come in the table's order and are later matched to slots by position, so the table
  // must list a record's fields by rising offset.
  for (const LayoutField& f : kLayoutFields)
    if (layout::Same(f.record, record) && f.offset >= firstOffset)
      names.push_back(host ? f.hostName : f.field);
  return names;
}

// A note per group of fields the record's version does not have.
void noteAbsent(Declared& d, RecordKind kind) {
  // A field that came with version 5 gives a note for a record of version 4 and none from 5 on.
  // These notes go straight into d.notes, so the limit in note() does not count them.
  for (const FieldFrom& f : kFieldsFrom)
    if (f.kind == kind && d.version < f.version)
      d.notes.push_back(std::string("no ") + f.fields +
                        ": the host reads them from record version " + std::to_string(f.version) +
                        " on, and this record has version " + std::to_string(d.version));
}

Declared readClass(const std::string& kind, const void* record) {
  const auto c = CopyOf<ClassDefinition>(record, "ClassDefinition");
  // A null super class becomes "", while a null name shows as "nil".
  Declared d{kind, str(c.name), c.superName ? str(c.superName) : "", c.flags, c.dataSize};
  addMembers(d, c);
  // Tells a null list of interfaces from an empty text, which d.interfaces alone cannot.
  d.hasInterfaces = c.interfaces != nullptr;
  d.interfaces = c.interfaces ? str(c.interfaces) : "";
  // The count as the record claims it, or 0 without an array; d.eventInstances may hold fewer if
  // some cannot be read.
  d.eventInstanceCount = c.eventInstances ? c.eventInstanceCount : 0;
  d.eventInstances = eventInstancesOf(c.eventInstances, c.eventInstanceCount);
  d.constructor = c.constructor ? "set" : "null";
  d.destructor = c.destructor ? "set" : "null";
  noteAbsent(d, RecordKind::kClass);
  return d;
}

// The behaviour slots a table sets, by the names the layout table gives its
// fields; `table` is read whole or not at all.
template <class Table>
void readSlots(Declared& d, const Table* table, const char* tableName) {
  if (!table) return;
  // Takes the table as nothing but callbacks: 320 bytes with 8-byte pointers make 40 slots. A
  // field of another kind would shift the slots behind it.
  constexpr int kSlots = static_cast<int>(sizeof(Table) / sizeof(Callback));
  Callback slots[kSlots] = {};
  if (!gMemory->read(table, slots, sizeof slots)) {
    note("the behaviour table at " + hexAddress(table) + " cannot be read");
    return;
  }
  // Name i belongs to slot i. A slot beyond the names is still listed, as an unknown one. The
  // index and the name are added together, so d.slots and d.slotNames stay in step.
  const std::vector<const char*> names = SlotNamesOf(tableName, 0, false);
  for (int i = 0; i < kSlots; ++i)
    if (slots[i])
      d.slots.push_back(i), d.slotNames.push_back(i < static_cast<int>(names.size())
                                                      ? names[static_cast<std::size_t>(i)]
                                                      : "unknown slot");
}

// A desktop or mobile control: the same fields under each record's own layout.
template <class Record>
Declared readControlOf(const void* record, const char* recordName, const char* kind,
                       const char* behaviourName) {
  const auto c = CopyOf<Record>(record, recordName);
  // The empty text stands where readClass puts the super class; the sizes and icons that follow it
  // are a control's own.
  Declared d{
      kind,          str(c.name),      "", c.flags, c.dataSize, c.defaultWidth, c.defaultHeight,
      c.paletteIcon, c.paletteIconDown};
  addMembers(d, c);
  d.hasInterfaces = c.interfaces != nullptr;
  d.interfaces = c.interfaces ? str(c.interfaces) : "";
  d.eventInstanceCount = c.eventInstances ? c.eventInstanceCount : 0;
  d.eventInstances = eventInstancesOf(c.eventInstances, c.eventInstanceCount);
  // The behaviour is a separate table behind a pointer. A null one leaves the slots empty without
  // a note.
  readSlots(d, c.behaviour, behaviourName);
  return d;
}

Declared readControl(const void* record) {
  Declared d =
      readControlOf<ControlDefinition>(record, "ControlDefinition", "control", "ControlBehaviour");
  noteAbsent(d, RecordKind::kControl);
  return d;
}

Declared readMobileControl(const void* record) {
  return readControlOf<MobileControlDefinition>(record, "MobileControlDefinition", "mobile control",
                                                "MobileControlBehaviour");
}

Declared readInterface(const void* record) {
  const auto e = CopyOf<InterfaceEntry>(record, "InterfaceEntry");
  Declared d{"interface", str(e.name)};
  d.version = e.version;
  // The last argument marks the entries as declarations only, so that a null function is not
  // remarked on.
  for (const MethodEntry& m : entries(e.methods, e.methodCount, "methods"))
    d.members.push_back(method(m, false, true));
  d.attributes = attributesOf(e.attributes, e.attributeCount);
  return d;
}

// The names of the callbacks a table of `n` slots has set.
void setFunctions(Declared& d, const Callback* table, int n, const char* const* names) {
  // The names must have at least n entries in the order of the table. Slots left null are skipped,
  // so d.slots keeps the original index of each name.
  for (int i = 0; i < n; ++i)
    if (table[i]) d.slots.push_back(i), d.slotNames.push_back(names[i]);
}

Declared readDatabase(const std::string& kind, const void* record) {
  Declared d{kind, ""};
  // Four kinds of record come here, and the last branch takes whatever is not an engine, a cursor
  // or a table: the connection.
  if (kind == "database engine") {
    const auto e = CopyOf<DatabaseEngineDefinition>(record, "DatabaseEngineDefinition");
    d.version = e.version;
    d.forSystemUse = e.forSystemUse;
    d.flagBytes = {e.flags1, e.flags2, e.flags3};
    Callback slots[kDatabaseEngineSlots];
    // Takes the callbacks from closeDatabase on as one array out of the copy. Their order in the
    // struct must match kDatabaseEngineFunctions, or the names would go to the wrong slots.
    CopySlots(e, offsetof(DatabaseEngineDefinition, closeDatabase), slots);
    setFunctions(d, slots, kDatabaseEngineSlots, kDatabaseEngineFunctions);
    // Any other version is noted, older or newer.
    if (e.version != kDatabaseInterfaceVersion)
      d.notes.push_back("the database interface version is " +
                        std::to_string(kDatabaseInterfaceVersion) +
                        ", and this engine has version " + std::to_string(e.version));
  } else if (kind == "database cursor") {
    const auto c = CopyOf<DatabaseCursorDefinition>(record, "DatabaseCursorDefinition");
    d.version = c.version;
    Callback slots[kDatabaseCursorSlots];
    CopySlots(c, offsetof(DatabaseCursorDefinition, closeCursor), slots);
    setFunctions(d, slots, kDatabaseCursorSlots, kDatabaseCursorFunctions);
  } else if (kind == "database table") {
    const auto t = CopyOf<DatabaseTableDefinition>(record, "DatabaseTableDefinition");
    d.version = t.version;
    Callback slots[kDatabaseTableSlots];
    CopySlots(t, offsetof(DatabaseTableDefinition, closeTable), slots);
    setFunctions(d, slots, kDatabaseTableSlots, kDatabaseTableFunctions);
  } else {
    // Its version is a pointer-wide word: no record version gates its fields.
    const auto c =
        CopyOf<DatabaseConnectionDefinition>(record, "DatabaseConnectionDefinition", false);
    // Here the host's names for the fields are used, not ours. The table must give at least the
    // three that setFunctions reads below.
    const std::vector<const char*> kNames = SlotNamesOf(
        "DatabaseConnectionDefinition", offsetof(DatabaseConnectionDefinition, connect), true);
    d.name = str(c.connectionType);
    // The pointer-wide word is cut to its low 32 bits.
    d.version = static_cast<std::uint32_t>(c.version);
    Callback all[3];
    CopySlots(c, offsetof(DatabaseConnectionDefinition, connect), all);
    setFunctions(d, all, 3, kNames.data());
    // Calls this function directly and not ReadRecord, so what cannot be read in the engine is
    // noted on the connection.
    if (c.engine) d.nested.push_back(readDatabase("database engine", c.engine));
  }
  return d;
}

Declared readGlobalMethod(const void* record) {
  // A method entry has no version to size it by, so it is read at its full size.
  const auto m = CopyOf<MethodEntry>(record, "MethodEntry", false);
  Declared d{"global method", str(m.declaration)};
  // The record is itself the method, so the declaration serves as the name and the entry becomes
  // the only member.
  d.members.push_back(method(m, false));
  return d;
}

Declared readModule(const void* record, int depth) {
  const auto m = CopyOf<ModuleDefinition>(record, "ModuleDefinition");
  Declared d{"module", str(m.name)};
  // A record too old to have the field leaves d.flags at its default.
  if (HasField(RecordKind::kModule, m.version, offsetof(ModuleDefinition, flags)))
    d.flags = m.flags;
  for (const MethodEntry& e : entries(m.methods, m.methodCount, "methods"))
    d.members.push_back(method(e, false));
  for (const PropertyEntry& p : entries(m.properties, m.propertyCount, "properties"))
    d.members.push_back(property(p, false));
  for (const ConstantEntry& c : entries(m.constants, m.constantCount, "constants"))
    d.members.push_back(constant(c));
  d.version = m.version;
  d.attributes = attributesOf(m.attributes, m.attributeCount);
  d.enums = enumsOf(m.enums, m.enumCount);
  d.structures = structuresOf(m.structures, m.structureCount);
  d.delegates = delegatesOf(m.delegates, m.delegateCount);
  noteAbsent(d, RecordKind::kModule);
  // A module that nests itself would never end otherwise. Counting from 0, the module at depth 4
  // still shows its own members, but its nested lists are left out, with a note only if one of
  // their counts is not zero.
  if (depth >= kMostDepth) {
    if (m.classCount || m.interfaceCount || m.moduleCount || m.controlCount || m.mobileControlCount)
      d.notes.push_back("nested records deeper than " + std::to_string(kMostDepth) +
                        " levels are not read");
    return d;
  }
  // The nested lists hold pointers to records; interfaces are records in place.
  auto nest = [&](const char* kind, const void* const* list, std::uint64_t count) {
    // Null pointers in the list are skipped. The others go through ReadRecord one level deeper,
    // each with notes of its own.
    for (const void* nested : entries(list, count, "nested records"))
      if (nested) d.nested.push_back(ReadRecord(kind, nested, depth + 1));
  };
  nest("class", reinterpret_cast<const void* const*>(m.classes), m.classCount);
  // Only the address of each entry is worked out here; readInterface does the reading, so an entry
  // that cannot be read leaves a note on this module. The same cap as in entries() holds the loop.
  for (std::uint64_t i = 0; m.interfaces && i < m.interfaceCount && i < kMostEntries; ++i)
    d.nested.push_back(readInterface(&m.interfaces[i]));
  nest("module", reinterpret_cast<const void* const*>(m.modules), m.moduleCount);
  nest("control", reinterpret_cast<const void* const*>(m.controls), m.controlCount);
  nest("mobile control", reinterpret_cast<const void* const*>(m.mobileControls),
       m.mobileControlCount);
  return d;
}

}  // namespace

const char* SlotName(int slot) {
  // Built at the first call and kept. A negative slot or one past the end gives the fallback text.
  static const std::vector<const char*> kNames = SlotNamesOf("ControlBehaviour", 0, false);
  return slot >= 0 && slot < static_cast<int>(kNames.size())
             ? kNames[static_cast<std::size_t>(slot)]
             : "unknown slot";
}

const char* MobileSlotName(int slot) {
  static const std::vector<const char*> kNames = SlotNamesOf("MobileControlBehaviour", 0, false);
  return slot >= 0 && slot < static_cast<int>(kNames.size())
             ? kNames[static_cast<std::size_t>(slot)]
             : "unknown slot";
}

Declared ReadRecord(const std::string& kind, const void* record, int depth) {
  std::vector<std::string> notes;
  // A module calls this function again for its nested records, so the outer list is kept and put
  // back. Otherwise the rest of the module's notes would go to a list that no longer exists.
  std::vector<std::string>* outer = gNotes;
  gNotes = &notes;
  Memory own;
  Memory* const outerMemory = gMemory;
  // A caller outside ReadDeclarations has no shared Memory, so this call lends its own. Nested
  // calls then find it set and share it.
  if (!gMemory) gMemory = &own;
  // The kind alone decides how the bytes are read, so it must fit the record. "database " has the
  // nine characters compared. A kind that none of the tests know is read as a mobile control.
  Declared d = kind == "class" || kind == "class extension" ? readClass(kind, record)
               // clang-format off
               : kind == "control"                          ? readControl(record)
               : kind == "module"                           ? readModule(record, depth)
               : kind == "interface"                        ? readInterface(record)
               : kind == "global method"                    ? readGlobalMethod(record)
               : kind.compare(0, 9, "database ") == 0       ? readDatabase(kind, record)
                                                      // clang-format on
                                                      : readMobileControl(record);
  // Both pointers go back before the locals they may point to are gone.
  gNotes = outer;
  gMemory = outerMemory;
  // These follow the notes that the readers put into d.notes themselves.
  d.notes.insert(d.notes.end(), notes.begin(), notes.end());
  return d;
}

std::vector<Declared> ReadDeclarations(const xojo_plugin_testkit::Host& host) {
  // Every kind (the host's own, interfaces, mobile controls, global methods,
  // database records) in the order it was registered.
  std::vector<Declared> declared;
  Memory memory;  // one for them all: each page is asked once
  gMemory = &memory;
  // A registration without a record is left out, so the result can be shorter than the host's
  // list.
  for (const xojo_plugin_testkit::Registration& r : host.registrations())
    if (r.record) declared.push_back(ReadRecord(r.kind, r.record));
  // Cleared before the local Memory goes, so that a later ReadRecord does not use a dead one.
  gMemory = nullptr;
  return declared;
}

xojo_plugin_testkit::HostOptions HostOf(double version, bool runtime) {
  xojo_plugin_testkit::HostOptions options;
  options.version = version;
  options.build =
      runtime ? xojo_plugin_testkit::Build::kApplication : xojo_plugin_testkit::Build::kIDE;
  return options;
}

// Fills in only what the host itself can tell. ChildReport adds the version, the plugin's name,
// the log and the file's version information.
Report ReadReport(const xojo_plugin_testkit::Host& host) {
  Report report;
  report.interfaceVersion = host.pluginInterfaceVersion();
  report.declared = ReadDeclarations(host);
  report.missing = host.missing();
  return report;
}

bool MissingOnlyHere(const xojo_plugin_testkit::Missing& missing) {
  // Whatever is not an entry point counts as missing only here. For an entry point, the list of
  // those that only a real host offers decides.
  return missing.kind != "entry point" || nstext::OfferedOnlyByARealHost(missing.name.c_str());
}

}  // namespace inspector
