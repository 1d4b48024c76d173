// The records and entries this plugin declares none of, which tools read
// from other plugins: structures, delegates, interfaces and mobile
// controls, laid out field by field like the records of records.h (the
// pointer's width for pointers, counts and host-written words, 32-bit
// fields staying 32-bit) and pinned for both data models below.
//
// And the record versions: a record grows at its end, so a record of an
// older version ends before the fields a later version added, and nothing
// past its end may be read. kFieldsFrom names the first version of each
// field that has not always been there; RecordBytes gives how much of a
// record of a given version exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "interface/records.h"

namespace nstext {

struct StructureEntry {
  const char* name;
  const char** fields;  // declarations: "x as Integer", "name as String * 20"
  HostWord fieldCount;
  std::uint32_t flags;
  HostWord attributeCount;
  AttributeEntry* attributes;
};

struct DelegateEntry {
  const char* name;
  const char* declaration;  // the parameters and result: "(x as Integer) as Boolean"
  std::uint32_t flags;
  HostWord attributeCount;
  AttributeEntry* attributes;
};

// An interface, registered on its own (PluginRegisterInterface) or nested
// in a module: its methods are declarations only (no function).
struct InterfaceEntry {
  std::uint32_t version;
  const char* name;
  MethodEntry* methods;
  HostWord methodCount;
  AttributeEntry* attributes;
  HostWord attributeCount;
};

// A mobile control's callback table: pointer-sized slots.
struct MobileControlBehaviour {
  ControlLifecycleFunction initializer;      // 0
  ControlLifecycleFunction finalizer;        // 1
  ControlHandleFunction handleGetter;        // 2: the native view
  ControlLifecycleFunction openFunction;     // 3
  ControlLifecycleFunction closeFunction;    // 4
  ControlDrawFunction drawFunction;          // 5: the layout editor's picture
  Callback reserved[10];                     // 6 to 15
};
inline constexpr int kMobileBehaviourSlots = 16;
inline constexpr int kMobileSlotDraw = 5;

struct MobileControlDefinition {
  std::uint32_t version;
  const char* name;
  HostWord dataSize;
  std::uint32_t flags;
  std::uint32_t defaultWidth;
  std::uint32_t defaultHeight;
  PropertyEntry* properties;
  HostWord propertyCount;
  MethodEntry* methods;
  HostWord methodCount;
  EventEntry* events;
  HostWord eventCount;
  MobileControlBehaviour* behaviour;
  HostWord forSystemUse;
  AttributeEntry* attributes;
  HostWord attributeCount;
  ConstantEntry* constants;
  HostWord constantCount;
  PropertyEntry* sharedProperties;
  HostWord sharedPropertyCount;
  MethodEntry* sharedMethods;
  HostWord sharedMethodCount;
  DelegateEntry* delegates;
  HostWord delegateCount;
  EnumEntry* enums;
  HostWord enumCount;
};

// ---- database plugins ----
// A database plugin registers an engine (what a connection can do), the
// cursor and table of its results (how rows are read), and the connection
// class a project creates, each a table of callbacks by position. The
// engine's version is the database interface version.

inline constexpr std::uint32_t kDatabaseInterfaceVersion = 2;

// The callbacks of each table, by position; kDatabase*Functions name them.
inline constexpr const char* kDatabaseEngineFunctions[] = {
    "closeDatabase",        "tableCursor",          "fieldSchemaCursor",   "directSQLSelect",
    "directSQLExecute",     "createTable",          "addTableRecord",      "addTableColumn",
    "indexSchemaCursor",    "lastErrorCode",        "lastErrorText",       "commit",
    "rollback",             "property",             "supportedTypes",      "dropTable",
    "dropColumn",           "renameTable",          "renameColumn",        "alterColumnType",
    "alterColumnConstraint", "prepareStatement",    "bindValue",           "executePrepared",
    "beginTransaction",     "connect"};
inline constexpr const char* kDatabaseCursorFunctions[] = {
    "closeCursor",  "columnCount",   "columnName",  "rowCount",   "columnValue", "releaseValue",
    "nextRow",      "deleteRow",     "updateRow",   "isBOF",      "isEOF",       "firstRow",
    "lastRow",      "previousRow",   "columnType",  "isNull"};
inline constexpr const char* kDatabaseTableFunctions[] = {
    "closeTable", "columnCount", "columnName", "columnType", "rowCount", "openCursor", "addRow", "deleteRow"};

inline constexpr int kDatabaseEngineSlots = static_cast<int>(std::size(kDatabaseEngineFunctions));
inline constexpr int kDatabaseCursorSlots = static_cast<int>(std::size(kDatabaseCursorFunctions));
inline constexpr int kDatabaseTableSlots = static_cast<int>(std::size(kDatabaseTableFunctions));

struct DatabaseEngineDefinition {
  std::uint32_t version;       // kDatabaseInterfaceVersion
  std::uint32_t forSystemUse;  // the host's
  std::uint8_t flags1, flags2, flags3;
  Callback functions[kDatabaseEngineSlots];
};

struct DatabaseCursorDefinition {
  Callback functions[kDatabaseCursorSlots];
};

struct DatabaseTableDefinition {
  Callback functions[kDatabaseTableSlots];
};

// The Database subclass a project creates, and the engine behind it.
struct DatabaseConnectionDefinition {
  std::uint32_t version;  // kDatabaseInterfaceVersion
  const char* className;
  DatabaseEngineDefinition* engine;
  Callback connect;
  Callback disconnect;
};

// ---- fields by record version ----

enum class RecordKind : std::uint8_t { kClass, kControl, kModule };

struct FieldFrom {
  RecordKind kind;
  std::size_t offset;     // where the first field of that version begins
  std::uint32_t version;  // the first record version that has it
  const char* fields;     // what begins there, in words
};

inline constexpr FieldFrom kFieldsFrom[] = {
    {RecordKind::kClass, offsetof(ClassDefinition, delegates), 11, "delegates"},
    {RecordKind::kClass, offsetof(ClassDefinition, enums), 12, "enums"},
    {RecordKind::kControl, offsetof(ControlDefinition, delegates), 11, "delegates"},
    {RecordKind::kControl, offsetof(ControlDefinition, enums), 12, "enums"},
    {RecordKind::kModule, offsetof(ModuleDefinition, delegates), 11, "delegates"},
    {RecordKind::kModule, offsetof(ModuleDefinition, classes), 13,
     "nested classes, interfaces, modules or controls"},
    {RecordKind::kModule, offsetof(ModuleDefinition, flags), 14, "flags word or mobile controls"},
};

inline constexpr std::size_t WholeRecordBytes(RecordKind kind) {
  return kind == RecordKind::kClass     ? sizeof(ClassDefinition)
         : kind == RecordKind::kControl ? sizeof(ControlDefinition)
                                        : sizeof(ModuleDefinition);
}

// The bytes a record of this kind and version has: up to the first field
// that its version lacks.
inline constexpr std::size_t RecordBytes(RecordKind kind, std::uint32_t version) {
  std::size_t bytes = WholeRecordBytes(kind);
  for (const FieldFrom& f : kFieldsFrom)
    if (f.kind == kind && version < f.version && f.offset < bytes) bytes = f.offset;
  return bytes;
}

// Whether a record of this version has the field at `offset`.
inline constexpr bool HasField(RecordKind kind, std::uint32_t version, std::size_t offset) {
  return offset < RecordBytes(kind, version);
}

// Records grow at their end only: a later field never comes from an
// earlier version than one before it.
inline constexpr bool GrowsAtTheEnd() {
  for (const FieldFrom& a : kFieldsFrom)
    for (const FieldFrom& b : kFieldsFrom)
      if (a.kind == b.kind && a.offset < b.offset && a.version > b.version) return false;
  return true;
}
static_assert(GrowsAtTheEnd());
static_assert(RecordBytes(RecordKind::kModule, 13) == offsetof(ModuleDefinition, flags));
static_assert(RecordBytes(RecordKind::kModule, 14) == sizeof(ModuleDefinition));
static_assert(!HasField(RecordKind::kControl, 10, offsetof(ControlDefinition, delegateCount)));

// ---- the layout, byte for byte, per data model ----
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
static_assert(sizeof(StructureEntry) == 48);
static_assert(offsetof(StructureEntry, fields) == 8);
static_assert(offsetof(StructureEntry, fieldCount) == 16);
static_assert(offsetof(StructureEntry, flags) == 24);
static_assert(offsetof(StructureEntry, attributeCount) == 32);
static_assert(offsetof(StructureEntry, attributes) == 40);

static_assert(sizeof(DelegateEntry) == 40);
static_assert(offsetof(DelegateEntry, declaration) == 8);
static_assert(offsetof(DelegateEntry, flags) == 16);
static_assert(offsetof(DelegateEntry, attributeCount) == 24);
static_assert(offsetof(DelegateEntry, attributes) == 32);

static_assert(sizeof(InterfaceEntry) == 48);
static_assert(offsetof(InterfaceEntry, name) == 8);
static_assert(offsetof(InterfaceEntry, methods) == 16);
static_assert(offsetof(InterfaceEntry, methodCount) == 24);
static_assert(offsetof(InterfaceEntry, attributes) == 32);
static_assert(offsetof(InterfaceEntry, attributeCount) == 40);

static_assert(kDatabaseEngineSlots == 26 && kDatabaseCursorSlots == 16 && kDatabaseTableSlots == 8);
static_assert(sizeof(DatabaseEngineDefinition) == 16 + 26 * 8);
static_assert(offsetof(DatabaseEngineDefinition, forSystemUse) == 4);
static_assert(offsetof(DatabaseEngineDefinition, flags1) == 8);
static_assert(offsetof(DatabaseEngineDefinition, flags3) == 10);
static_assert(offsetof(DatabaseEngineDefinition, functions) == 16);
static_assert(sizeof(DatabaseCursorDefinition) == 16 * 8);
static_assert(sizeof(DatabaseTableDefinition) == 8 * 8);
static_assert(sizeof(DatabaseConnectionDefinition) == 40);
static_assert(offsetof(DatabaseConnectionDefinition, className) == 8);
static_assert(offsetof(DatabaseConnectionDefinition, engine) == 16);
static_assert(offsetof(DatabaseConnectionDefinition, connect) == 24);
static_assert(offsetof(DatabaseConnectionDefinition, disconnect) == 32);

static_assert(sizeof(MobileControlBehaviour) == kMobileBehaviourSlots * 8);
static_assert(offsetof(MobileControlBehaviour, drawFunction) == kMobileSlotDraw * 8);

static_assert(sizeof(MobileControlDefinition) == 200);
static_assert(offsetof(MobileControlDefinition, name) == 8);
static_assert(offsetof(MobileControlDefinition, dataSize) == 16);
static_assert(offsetof(MobileControlDefinition, flags) == 24);
static_assert(offsetof(MobileControlDefinition, defaultWidth) == 28);
static_assert(offsetof(MobileControlDefinition, defaultHeight) == 32);
static_assert(offsetof(MobileControlDefinition, properties) == 40);
static_assert(offsetof(MobileControlDefinition, propertyCount) == 48);
static_assert(offsetof(MobileControlDefinition, methods) == 56);
static_assert(offsetof(MobileControlDefinition, methodCount) == 64);
static_assert(offsetof(MobileControlDefinition, events) == 72);
static_assert(offsetof(MobileControlDefinition, eventCount) == 80);
static_assert(offsetof(MobileControlDefinition, behaviour) == 88);
static_assert(offsetof(MobileControlDefinition, forSystemUse) == 96);
static_assert(offsetof(MobileControlDefinition, attributes) == 104);
static_assert(offsetof(MobileControlDefinition, attributeCount) == 112);
static_assert(offsetof(MobileControlDefinition, constants) == 120);
static_assert(offsetof(MobileControlDefinition, constantCount) == 128);
static_assert(offsetof(MobileControlDefinition, sharedProperties) == 136);
static_assert(offsetof(MobileControlDefinition, sharedPropertyCount) == 144);
static_assert(offsetof(MobileControlDefinition, sharedMethods) == 152);
static_assert(offsetof(MobileControlDefinition, sharedMethodCount) == 160);
static_assert(offsetof(MobileControlDefinition, delegates) == 168);
static_assert(offsetof(MobileControlDefinition, delegateCount) == 176);
static_assert(offsetof(MobileControlDefinition, enums) == 184);
static_assert(offsetof(MobileControlDefinition, enumCount) == 192);
#elif UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(StructureEntry) == 24);
static_assert(offsetof(StructureEntry, fields) == 4);
static_assert(offsetof(StructureEntry, fieldCount) == 8);
static_assert(offsetof(StructureEntry, flags) == 12);
static_assert(offsetof(StructureEntry, attributeCount) == 16);
static_assert(offsetof(StructureEntry, attributes) == 20);

static_assert(sizeof(DelegateEntry) == 20);
static_assert(offsetof(DelegateEntry, declaration) == 4);
static_assert(offsetof(DelegateEntry, flags) == 8);
static_assert(offsetof(DelegateEntry, attributeCount) == 12);
static_assert(offsetof(DelegateEntry, attributes) == 16);

static_assert(sizeof(InterfaceEntry) == 24);
static_assert(offsetof(InterfaceEntry, name) == 4);
static_assert(offsetof(InterfaceEntry, methods) == 8);
static_assert(offsetof(InterfaceEntry, methodCount) == 12);
static_assert(offsetof(InterfaceEntry, attributes) == 16);
static_assert(offsetof(InterfaceEntry, attributeCount) == 20);

static_assert(kDatabaseEngineSlots == 26 && kDatabaseCursorSlots == 16 && kDatabaseTableSlots == 8);
static_assert(sizeof(DatabaseEngineDefinition) == 12 + 26 * 4);
static_assert(offsetof(DatabaseEngineDefinition, forSystemUse) == 4);
static_assert(offsetof(DatabaseEngineDefinition, flags1) == 8);
static_assert(offsetof(DatabaseEngineDefinition, flags3) == 10);
static_assert(offsetof(DatabaseEngineDefinition, functions) == 12);
static_assert(sizeof(DatabaseCursorDefinition) == 16 * 4);
static_assert(sizeof(DatabaseTableDefinition) == 8 * 4);
static_assert(sizeof(DatabaseConnectionDefinition) == 20);
static_assert(offsetof(DatabaseConnectionDefinition, className) == 4);
static_assert(offsetof(DatabaseConnectionDefinition, engine) == 8);
static_assert(offsetof(DatabaseConnectionDefinition, connect) == 12);
static_assert(offsetof(DatabaseConnectionDefinition, disconnect) == 16);

static_assert(sizeof(MobileControlBehaviour) == kMobileBehaviourSlots * 4);
static_assert(offsetof(MobileControlBehaviour, drawFunction) == kMobileSlotDraw * 4);

static_assert(sizeof(MobileControlDefinition) == 104);
static_assert(offsetof(MobileControlDefinition, name) == 4);
static_assert(offsetof(MobileControlDefinition, dataSize) == 8);
static_assert(offsetof(MobileControlDefinition, flags) == 12);
static_assert(offsetof(MobileControlDefinition, defaultWidth) == 16);
static_assert(offsetof(MobileControlDefinition, defaultHeight) == 20);
static_assert(offsetof(MobileControlDefinition, properties) == 24);
static_assert(offsetof(MobileControlDefinition, propertyCount) == 28);
static_assert(offsetof(MobileControlDefinition, methods) == 32);
static_assert(offsetof(MobileControlDefinition, methodCount) == 36);
static_assert(offsetof(MobileControlDefinition, events) == 40);
static_assert(offsetof(MobileControlDefinition, eventCount) == 44);
static_assert(offsetof(MobileControlDefinition, behaviour) == 48);
static_assert(offsetof(MobileControlDefinition, forSystemUse) == 52);
static_assert(offsetof(MobileControlDefinition, attributes) == 56);
static_assert(offsetof(MobileControlDefinition, attributeCount) == 60);
static_assert(offsetof(MobileControlDefinition, constants) == 64);
static_assert(offsetof(MobileControlDefinition, constantCount) == 68);
static_assert(offsetof(MobileControlDefinition, sharedProperties) == 72);
static_assert(offsetof(MobileControlDefinition, sharedPropertyCount) == 76);
static_assert(offsetof(MobileControlDefinition, sharedMethods) == 80);
static_assert(offsetof(MobileControlDefinition, sharedMethodCount) == 84);
static_assert(offsetof(MobileControlDefinition, delegates) == 88);
static_assert(offsetof(MobileControlDefinition, delegateCount) == 92);
static_assert(offsetof(MobileControlDefinition, enums) == 96);
static_assert(offsetof(MobileControlDefinition, enumCount) == 100);
#endif

}  // namespace nstext
