// The records this plugin declares none of, which other plugins hand the
// host and tools read: event instances, structures, delegates, interfaces,
// mobile controls, the database records, and the records that travel with
// a call (string and text data, a picture's description, a font style, a
// column or cursor update). Laid out like the records of records.h: the
// pointer's width for pointers, counts and host-written words, 32-bit fields
// staying 32-bit, each field naturally aligned. interface/record_layout.h
// pins every field and size of both data models.
//
// And the record versions: a record grows at its end, so a record of an
// older version ends before the fields a later version added, and nothing
// past its end may be read. kFieldsFrom names the first version of each
// field that has not always been there; RecordBytes gives how much of a
// record of a given version exists. Both are checked against the layout
// table's version column.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "interface/records.h"
#include "interface/types.h"

namespace nstext {

// A class's own handlers of the events of its superclass: the event's name
// and the function the host calls when the event is raised.
struct EventInstanceEntry {
  const char* name;
  Callback implementation;
};

struct StructureEntry {
  const char* name;
  std::uint32_t flags;
  NSTEXT_PADDING(flagsPadding)
  const char** fields;  // declarations: "x as Integer", "name as String * 20"
  HostWord fieldCount;
  HostWord attributeCount;
  AttributeEntry* attributes;
};

// A delegate type: its whole declaration, "Name(x as Integer) as Boolean".
struct DelegateEntry {
  const char* declaration;
  std::uint32_t flags;
  NSTEXT_PADDING(flagsPadding)
  HostWord attributeCount;
  AttributeEntry* attributes;
};

// An interface, registered on its own (PluginRegisterInterface) or nested
// in a module: its methods are declarations only (no function).
struct InterfaceEntry {
  std::uint32_t version;
  NSTEXT_PADDING(versionPadding)
  const char* name;
  MethodEntry* methods;
  HostWord methodCount;
  AttributeEntry* attributes;
  HostWord attributeCount;
};

// A mobile control's callback table: 17 pointer-sized slots.
using MobilePointerFunction = bool (*)(REALcontrolInstance, REALobject position,
                                       REALobject pointerEvent) noexcept;
using ControlNativeViewFunction = void* (*)(REALcontrolInstance) noexcept;
struct MobileControlBehaviour {
  ControlLifecycleFunction initializer;       // 0
  ControlLifecycleFunction finalizer;         // 1
  ControlNativeViewFunction handleGetter;     // 2: the native view
  ControlDrawFunction redrawFunction;         // 3: the layout editor's picture
  MobilePointerFunction pointerDownFunction;  // 4
  MobilePointerFunction pointerUpFunction;    // 5
  MobilePointerFunction pointerDragFunction;  // 6
  void* reserved1;                            // 7 to 16
  void* reserved2;
  void* reserved3;
  void* reserved4;
  void* reserved5;
  void* reserved6;
  void* reserved7;
  void* reserved8;
  void* reserved9;
  void* reserved10;
};
inline constexpr int kMobileBehaviourSlots = 17;
inline constexpr int kMobileSlotInitializer = 0;
inline constexpr int kMobileSlotFinalizer = 1;
inline constexpr int kMobileSlotHandleGetter = 2;
inline constexpr int kMobileSlotRedraw = 3;
inline constexpr int kMobileSlotPointerDown = 4;
inline constexpr int kMobileSlotPointerUp = 5;
inline constexpr int kMobileSlotPointerDrag = 6;

// The fields of a mobile control are those of a desktop control, behaviour
// table aside.
struct MobileControlDefinition {
  std::uint32_t version;
  NSTEXT_PADDING(versionPadding)
  const char* name;
  HostWord dataSize;
  std::uint32_t flags;
  std::uint32_t paletteIcon;
  std::uint32_t paletteIconDown;
  std::uint32_t defaultWidth;
  std::uint32_t defaultHeight;
  NSTEXT_PADDING(heightPadding)
  PropertyEntry* properties;
  HostWord propertyCount;
  MethodEntry* methods;
  HostWord methodCount;
  EventEntry* events;
  HostWord eventCount;
  MobileControlBehaviour* behaviour;
  HostWord forSystemUse;
  EventInstanceEntry* eventInstances;
  HostWord eventInstanceCount;
  const char* interfaces;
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
// cursor of its results (how rows are read), a table record, and the
// connection class a project creates. The engine and cursor are tables of
// callbacks by slot; the plugin's own connection and cursor values
// (PluginDatabase, PluginCursor) are what the host hands back to them.

inline constexpr std::uint32_t kDatabaseInterfaceVersion = 2;

struct DatabaseDate {
  std::int16_t year, month, day;
};
struct DatabaseTime {
  std::int16_t hour, minute, second;
};
struct DatabaseTimeStamp {
  std::int16_t year, month, day, hour, minute, second;
};

// A new table's column, one of a list.
struct NewColumn {
  NewColumn* nextColumn;
  REALstring columnName;
  HostInteger columnType;
  HostInteger allowNull;
  REALstring columnTypeString;
};

// A value of a new row, one of a list.
struct ColumnValue {
  ColumnValue* nextColumn;
  REALstring columnName;
  REALstring columnValue;
  std::int32_t columnType;
  NSTEXT_PADDING(typePadding)
};

// A condition tree of a selection.
struct ColumnConstraints {
  ColumnConstraints* left;
  ColumnConstraints* right;
  std::int32_t columnOperation;
  std::int32_t columnComparison;
  REALstring column;
  REALstring value;
};

struct ColumnToGet {
  ColumnToGet* next;
  REALstring column;
};

// One field's new value, by table field and record key (bytes with lengths).
struct FieldUpdate {
  FieldUpdate* next;
  char* tableField;
  std::uint32_t tableFieldLen;
  NSTEXT_PADDING(tableFieldPadding)
  char* recordKey;
  std::uint32_t recordKeyLen;
  NSTEXT_PADDING(recordKeyPadding)
  REALstring value;
};

// One column's new value in the cursor's row; `type` from record version 11.
struct CursorUpdate {
  CursorUpdate* next;
  std::int32_t fieldIndex;
  NSTEXT_PADDING(fieldIndexPadding)
  REALstring columnValue;
  std::int32_t type;
  NSTEXT_PADDING(typePadding)
};

// The engine's slots, each of its own type.
using DbCloseFunction = void (*)(PluginDatabase*) noexcept;
using DbCursorFunction = REALdbCursor (*)(PluginDatabase*) noexcept;
using DbCursorOfFunction = REALdbCursor (*)(PluginDatabase*, REALstring) noexcept;
using DbStringFunction = void (*)(PluginDatabase*, REALstring) noexcept;
using DbCreateTableFunction = void (*)(PluginDatabase*, REALstring, NewColumn*, unsigned char*,
                                       int) noexcept;
using DbAddRecordFunction = void (*)(PluginDatabase*, REALstring, ColumnValue*) noexcept;
using DbSelectFunction = REALdbCursor (*)(PluginDatabase*, REALstring, REALarray) noexcept;
using DbUpdateFieldsFunction = void (*)(PluginDatabase*, FieldUpdate*) noexcept;
using DbAddColumnFunction = void (*)(PluginDatabase*, REALstring, NewColumn*) noexcept;
using DbErrorCodeFunction = HostLong (*)(PluginDatabase*) noexcept;
using DbErrorTextFunction = REALstring (*)(PluginDatabase*) noexcept;
using DbTypesFunction = void (*)(std::int32_t**, char**, std::size_t*) noexcept;
using DbTwoStringsFunction = void (*)(PluginDatabase*, REALstring, REALstring) noexcept;
using DbThreeStringsFunction = void (*)(PluginDatabase*, REALstring, REALstring,
                                        REALstring) noexcept;
using DbFourStringsFunction = void (*)(PluginDatabase*, REALstring, REALstring, REALstring,
                                       REALstring) noexcept;
using DbFiveStringsFunction = void (*)(PluginDatabase*, REALstring, REALstring, REALstring,
                                       REALstring, REALstring) noexcept;
using DbPrepareFunction = REALobject (*)(PluginDatabase*, REALstring) noexcept;
using DbExecuteFunction = void (*)(PluginDatabase*, REALstring, REALarray) noexcept;
using DbAddRowFunction = HostInteger (*)(PluginDatabase*, REALstring, ColumnValue*,
                                         REALstring) noexcept;

struct DatabaseEngineDefinition {
  std::uint32_t version;      // kDatabaseInterfaceVersion
  std::uint8_t forSystemUse;  // the host's
  std::uint8_t flags1, flags2, flags3;
  DbCloseFunction closeDatabase;                // 0
  DbCursorFunction getTableSchemaCursor;        // 1
  DbCursorOfFunction getFieldSchemaCursor;      // 2
  DbCursorOfFunction directSQLSelect;           // 3
  DbStringFunction directSQLExecute;            // 4
  DbCreateTableFunction createTable;            // 5
  DbAddRecordFunction addTableRecord;           // 6
  DbSelectFunction selectSQL;                   // 7
  DbUpdateFieldsFunction updateFields;          // 8
  DbAddColumnFunction addTableColumn;           // 9
  DbCursorOfFunction getDatabaseIndexes;        // 10
  DbErrorCodeFunction getLastErrorCode;         // 11
  DbErrorTextFunction getLastErrorString;       // 12
  DbCloseFunction commit;                       // 13
  DbCloseFunction rollback;                     // 14
  DbCloseFunction beginTransaction;             // 15
  DbTypesFunction getSupportedTypes;            // 16
  DbStringFunction dropTable;                   // 17
  DbTwoStringsFunction dropColumn;              // 18
  DbTwoStringsFunction alterTableName;          // 19
  DbThreeStringsFunction alterColumnName;       // 20
  DbFourStringsFunction alterColumnType;        // 21
  DbFiveStringsFunction alterColumnConstraint;  // 22
  DbPrepareFunction prepareStatement;           // 23
  DbExecuteFunction executeSQL;                 // 24
  DbAddRowFunction addRowWithReturnValue;       // 25
};

// The names of the engine's, the cursor's and the table's slots, in order:
// a host calls them by position, a test by these names.
// clang-format off
inline constexpr const char* kDatabaseEngineFunctions[] = {
    "closeDatabase",     "getTableSchemaCursor", "getFieldSchemaCursor", "directSQLSelect",
    "directSQLExecute",  "createTable",          "addTableRecord",       "SelectSQL",
    "updateFields",      "addTableColumn",       "getDatabaseIndexes",   "getLastErrorCode",
    "getLastErrorString", "commit",              "rollback",             "BeginTransaction",
    "getSupportedTypes", "dropTable",            "dropColumn",           "alterTableName",
    "alterColumnName",   "alterColumnType",      "alterColumnConstraint", "PrepareStatement",
    "ExecuteSQL",        "AddRowWithReturnValue"};

struct DatabaseTableDefinition {
  std::uint32_t version;
  NSTEXT_PADDING(versionPadding)
  HostWord forSystemUse;
  Callback closeTable;   // 0
  Callback tableCursor;  // 1
};
// clang-format on
inline constexpr const char* kDatabaseTableFunctions[] = {"closeTable", "tableCursor"};

using CursorCloseFunction = void (*)(PluginCursor*) noexcept;
using CursorCountFunction = int (*)(PluginCursor*) noexcept;
using CursorColumnNameFunction = REALstring (*)(PluginCursor*, int) noexcept;
using CursorColumnValueFunction = void (*)(PluginCursor*, int, void** value, unsigned char* type,
                                           int* length) noexcept;
using CursorTestFunction = bool (*)(PluginCursor*) noexcept;
using CursorFieldKeyFunction = bool (*)(PluginCursor*, int, void**, int*, void**, int*) noexcept;
using CursorUpdateFunction = void (*)(PluginCursor*, CursorUpdate*) noexcept;
using CursorColumnTypeFunction = int (*)(PluginCursor*, int) noexcept;

struct DatabaseCursorDefinition {
  std::uint32_t version;
  NSTEXT_PADDING(versionPadding)
  HostWord forSystemUse;
  CursorCloseFunction closeCursor;              // 0
  CursorCountFunction cursorColumnCount;        // 1
  CursorColumnNameFunction cursorColumnName;    // 2
  CursorCountFunction cursorRowCount;           // 3
  CursorColumnValueFunction cursorColumnValue;  // 4
  CursorCloseFunction cursorReleaseValue;       // 5
  CursorTestFunction cursorNextRow;             // 6
  CursorCloseFunction cursorDelete;             // 7
  CursorCloseFunction cursorDeleteAll;          // 8
  CursorFieldKeyFunction cursorFieldKey;        // 9
  CursorUpdateFunction cursorUpdate;            // 10
  CursorCloseFunction cursorEdit;               // 11
  CursorCloseFunction cursorPrevRow;            // 12
  CursorCloseFunction cursorFirstRow;           // 13
  CursorCloseFunction cursorLastRow;            // 14
  CursorColumnTypeFunction cursorColumnType;    // 15
  CursorTestFunction cursorIsBOF;               // 16
  CursorTestFunction cursorIsEOF;               // 17
  void* reserved18;                             // 18
};
// clang-format off
inline constexpr const char* kDatabaseCursorFunctions[] = {
    "closeCursor",     "cursorColumnCount", "cursorColumnName", "cursorRowCount", "cursorColumnValue",
    "cursorReleaseValue", "cursorNextRow",  "cursorDelete",     "cursorDeleteAll", "cursorFieldKey",
    "cursorUpdate",    "cursorEdit",        "cursorPrevRow",    "cursorFirstRow", "cursorLastRow",
    "cursorColumnType", "CursorIsBOF",      "CursorIsEOF"};

inline constexpr int kDatabaseEngineSlots = static_cast<int>(std::size(kDatabaseEngineFunctions));
inline constexpr int kDatabaseCursorSlots = static_cast<int>(std::size(kDatabaseCursorFunctions));
inline constexpr int kDatabaseTableSlots = static_cast<int>(std::size(kDatabaseTableFunctions));

// The callback slots of an engine, cursor or table record, in slot order
// (they follow one another, each a pointer), copied out untyped.
template <class Record, int N>
void CopySlots(const Record& record, std::size_t firstSlotOffset, Callback (&slots)[N]) {
  std::memcpy(slots, reinterpret_cast<const unsigned char*>(&record) + firstSlotOffset, sizeof slots);
}

// The Database subclass a project creates by name, and the engine behind
// it: connect answers the plugin's connection for a text of settings (or
// null, with lastError saying why).
struct DatabaseConnectionDefinition {
  HostInteger version;  // kDatabaseInterfaceVersion
  const char* connectionType;
  DatabaseEngineDefinition* engine;
  void* (*connect)(const char* settings, std::size_t length) noexcept;
  void (*disconnect)(void* connection) noexcept;
  const char* (*lastError)(void* connection) noexcept;
};
// clang-format on

// ---- records that travel with a call ----

// A string's bytes as PluginGetStringData fills them in; the plugin hands
// the record back to PluginDisposeStringData.
struct StringData {
  const void* data;
  HostWord length;
  std::uint32_t encoding;
  NSTEXT_PADDING(encodingPadding)
  const void* private1;  // the host's
  std::uint32_t private2;
  NSTEXT_PADDING(private2Padding)
};

// A Text's bytes in a named encoding, as PluginGetTextData answers them.
struct TextData {
  const void* data;
  HostWord size;
  const char* encoding;
};

// A picture as native data: built from one, or locked into one.
struct PictureDescription {
  std::uint32_t pictureType;
  NSTEXT_PADDING(typePadding)
  void* pictureData;
  std::int32_t width;
  std::int32_t height;
  std::int32_t depth;
  HostByteBoolean transparent;
};

struct Point16 {
  std::int16_t v, h;
};

// A data binding a control offers.
struct BindingDescription {
  const char* szInterface;
  const char* szDescription;
  const char* szPart;
};

// The font of a graphics object (REALGetGraphicsFontStyle, REALSetGraphicsStyle).
struct FontStyle {
  std::uint32_t version;
  NSTEXT_PADDING(versionPadding)
  REALstring fontName;
  std::uint32_t fontSize;
  std::uint32_t color;
  std::uint8_t bold;
  std::uint8_t italic;
  std::uint8_t underline;
  std::uint8_t fontUnit;
};

// Records of the Mac editions, laid out here for tools that read them.
struct MacRect {
  std::int16_t top, left, bottom, right;
};
struct MacPoint {
  int v, h;
};
struct MacRGBColor {
  std::uint16_t red, green, blue;
};
// The Cocoa view callbacks a Mac host hands a control (AppKit types as
// pointers of our own).
struct CocoaViewCallbacks {
  HostWord version;  // a C long of LP64 macOS
  Callback mouseDown;
  Callback mouseDragged;
  Callback mouseUp;
  Callback scrollWheel;
  Callback keyDown;
  Callback keyUp;
  Callback resetCursorRects;
  Callback menuForEvent;
  Callback draggingEntered;
  Callback draggingUpdated;
  Callback draggingExited;
  Callback performDragOperation;
  Callback paint;
};

}  // namespace nstext

#include "interface/record_layout.h"
