// The host's entry points, written once: every name the resolver is asked
// for by the plugins of this host (NSText and those built on the host's
// plugin SDK alike), each with its C signature in our types, the host
// version it needs, what a plugin's glue makes of its absence, and whether
// the simulated host models it. Our types carry the data model (HostInteger
// and HostWord are pointer-wide, HostLong is C's long), so one signature
// serves both data models; `fallback32` names the entry point that the
// glue of a 32-bit build asks for instead when this one is missing. The
// plugin's cached wrappers (core/), the simulated host's functions and
// trampolines (hostsim/), the inspector and the fixtures' glue are all
// made from these rows, so plugin and host cannot disagree on a signature.
//
// NSTEXT_HOST_ENTRY_POINTS(X) calls, for every entry point,
//   X(id, name, group, since, result, parameters, arguments, use, model, absent, fallback32)
// where `result parameters` is its function type and `arguments` names the
// parameters in order (for the wrappers NSText has), and
//   group    strings, text, objects, classes, arrays, controls, events,
//            graphics, pictures, memoryblocks, database, threads, runtime,
//            registration or other (sockets, Apple events, files, the
//            platform's handles)
//   since    the host version from which this form is called (0.0: every
//            host); an entry point whose signature changed with the host
//            version has a row per form, under one name
//   use      how NSText reaches it:
//              WRAPPED  through a cached wrapper called `id`, with the same
//                       parameters; when the host lacks the entry point the
//                       wrapper answers its neutral result: nothing, null,
//                       or false for a Boolean
//              CACHED   through a cache slot whose wrapper is written by hand
//              STARTUP  once at start-up, straight from the resolver
//              NONE     not at all
//   model    MODELLED by the simulated host, or LISTED: a real host offers
//            it and the simulated host does not, so a plugin asking for it
//            gets null and the name is recorded as missing
//   absent   what a plugin's glue answers when the host lacks it: NOTHING,
//            NIL, ZERO, FALSE, MINUS_ONE (no task), TWO (a picture type),
//            UTF8 (the encoding number), or CRASH (called unchecked)
// The host's Booleans come back as an int whose low byte counts
// (HostBoolean); a wrapper answers them as bool. Those answered as HostLong
// count as true for any set bit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/host_versions.h"
#include "interface/other_records.h"
#include "interface/records.h"
#include "interface/types.h"

namespace nstext {

// A background task the host runs now and then (PluginRegisterBackgroundTask).
using BackgroundTask = void (*)(void* data) noexcept;

// The rows NSText reaches come first, in the order its wrappers were first
// written; then every other row.
// clang-format off
#define NSTEXT_HOST_ENTRY_POINTS(X) \
  X(REALGetRBVersion, "REALGetRBVersion", runtime, 0.0, double, (), (), STARTUP, MODELLED, ZERO, nullptr) \
  X(RegisterPluginVersion, "RegisterPluginVersion", registration, 0.0, void, (std::int32_t version), (version), STARTUP, MODELLED, CRASH, nullptr) \
  X(REALBuildString, "REALBuildString", strings, 0.0, REALstring, (const void* bytes, std::int32_t length), (bytes, length), WRAPPED, MODELLED, NIL, nullptr) \
  X(REALBuildStringWithEncoding, "REALBuildStringWithEncoding", strings, 0.0, REALstring, (const void* bytes, std::int32_t length, std::uint32_t encoding), (bytes, length, encoding), WRAPPED, MODELLED, NIL, nullptr) \
  X(REALConvertString, "REALConvertString", strings, 0.0, REALstring, (REALstring string, std::uint32_t encoding), (string, encoding), WRAPPED, MODELLED, NIL, nullptr) \
  X(REALSetStringEncoding, "REALSetStringEncoding", strings, 0.0, void, (REALstring string, std::uint32_t encoding), (string, encoding), WRAPPED, MODELLED, NOTHING, nullptr) \
  X(REALUnlockString, "REALUnlockString", strings, 0.0, void, (REALstring string), (string), WRAPPED, MODELLED, NOTHING, nullptr) \
  X(REALUnlockObject, "REALUnlockObject", objects, 0.0, void, (REALobject object), (object), WRAPPED, MODELLED, NOTHING, nullptr) \
  X(PluginNewInstance, "PluginNewInstance", objects, 0.0, REALobject, (const char* className), (className), WRAPPED, MODELLED, NIL, nullptr) \
  X(REALSetPropValueString, "REALSetPropValueString", objects, 0.0, HostBoolean, (REALobject object, const char* name, REALstring value), (object, name, value), WRAPPED, MODELLED, FALSE, nullptr) \
  X(REALSetPropValueInteger, "REALSetPropValueInteger", objects, 0.0, HostBoolean, (REALobject object, const char* name, HostInteger value), (object, name, value), WRAPPED, MODELLED, FALSE, "REALSetPropValueInt") \
  X(REALSetPropValueBoolean, "REALSetPropValueBoolean", objects, 0.0, HostBoolean, (REALobject object, const char* name, bool value), (object, name, value), WRAPPED, MODELLED, FALSE, nullptr) \
  X(REALSetPropValueColor, "REALSetPropValueColor", objects, 0.0, HostBoolean, (REALobject object, const char* name, std::uint32_t value), (object, name, value), WRAPPED, MODELLED, FALSE, "REALSetPropValueInt") \
  X(REALSetPropValueDouble, "REALSetPropValueDouble", objects, 0.0, HostBoolean, (REALobject object, const char* name, double value), (object, name, value), WRAPPED, MODELLED, FALSE, nullptr) \
  X(RuntimeRaiseException, "RuntimeRaiseException", runtime, 0.0, void, (REALobject exception), (exception), WRAPPED, MODELLED, NOTHING, nullptr) \
  X(RuntimeArrayCreateSingleDimBoundedArray, "RuntimeArrayCreateSingleDimBoundedArray", arrays, 0.0, REALobject, (std::int32_t elementType, HostInteger upperBound), (elementType, upperBound), WRAPPED, MODELLED, NIL, nullptr) \
  X(REALLoadObjectMethod, "REALLoadObjectMethod", objects, 0.0, void*, (REALobject object, const char* declaration), (object, declaration), WRAPPED, MODELLED, NIL, nullptr) \
  X(RuntimeGraphicsDrawStringInteger, "RuntimeGraphicsDrawString", graphics, 0.0, void, (REALobject graphics, REALstring text, HostInteger x, HostInteger y, HostInteger width), (graphics, text, x, y, width), CACHED, MODELLED, NOTHING, nullptr) \
  X(RuntimeGraphicsDrawStringDouble, "RuntimeGraphicsDrawString", graphics, host_version::kDoubleGraphics, void, (REALobject graphics, REALstring text, double x, double y, double width), (graphics, text, x, y, width), CACHED, MODELLED, NOTHING, nullptr) \
  X(GetControlBounds, "GetControlBounds", controls, 0.0, void, (REALcontrolInstance instance, Rect16* bounds), (instance, bounds), WRAPPED, MODELLED, NOTHING, nullptr) \
  X(GetEventInstance, "GetEventInstance", events, 0.0, void*, (REALcontrolInstance instance, HostWord key), (instance, key), CACHED, MODELLED, NIL, nullptr) \
  X(REALinRuntime, "REALinRuntime", runtime, 0.0, HostBoolean, (), (), WRAPPED, MODELLED, FALSE, nullptr) \
  X(PluginRegisterClass, "PluginRegisterClass", registration, 0.0, void, (ClassDefinition* record), (record), WRAPPED, MODELLED, NOTHING, nullptr) \
  X(PluginRegisterClassExtension, "PluginRegisterClassExtension", registration, 0.0, void, (ClassDefinition* record), (record), WRAPPED, MODELLED, NOTHING, nullptr) \
  X(PluginRegisterControl, "PluginRegisterControl", registration, 0.0, void, (ControlDefinition* record), (record), WRAPPED, MODELLED, NOTHING, nullptr) \
  X(PluginRegisterModule, "PluginRegisterModule", registration, 0.0, void, (ModuleDefinition* record), (record), WRAPPED, MODELLED, NOTHING, nullptr) \
  X(PluginGetStringData, "PluginGetStringData", strings, 0.0, HostBoolean, (REALstring, std::uint32_t, StringData*), (), NONE, MODELLED, FALSE, nullptr) \
  X(PluginDisposeStringData, "PluginDisposeStringData", strings, 0.0, void, (StringData*), (), NONE, MODELLED, NOTHING, nullptr) \
  X(REALGetStringCFString, "REALGetStringCFString", strings, 0.0, PlatformHandle, (REALstring, HostByteBoolean), (), NONE, LISTED, NIL, nullptr) \
  X(PluginGetPluginData, "PluginGetPluginData", objects, 0.0, void*, (REALobject, REALclassRef), (), NONE, LISTED, NIL, nullptr) \
  X(RuntimeObjectIsa, "RuntimeObjectIsa", objects, 0.0, HostBoolean, (REALobject, REALclassRef), (), NONE, MODELLED, FALSE, nullptr) \
  X(PluginCallFunctionWithExceptionHandler, "PluginCallFunctionWithExceptionHandler", runtime, 0.0, REALobject, (void (*)(void*), void*), (), NONE, MODELLED, NIL, nullptr) \
  X(RuntimeStringCompare, "RuntimeStringCompare", strings, 0.0, HostInteger, (REALstring, REALstring), (), NONE, MODELLED, ZERO, nullptr) \
  X(RuntimeAddString, "RuntimeAddString", strings, 0.0, REALstring, (REALstring, REALstring), (), NONE, MODELLED, NIL, nullptr) \
  X(PluginGetDelegateInvoker, "PluginGetDelegateInvoker", objects, 0.0, void*, (REALobject), (), NONE, LISTED, NIL, nullptr) \
  X(REALGetSystemTextEncoding, "REALGetSystemTextEncoding", strings, 0.0, std::uint32_t, (), (), NONE, MODELLED, UTF8, nullptr) \
  X(PluginRegisterBackgroundTask, "PluginRegisterBackgroundTask", threads, 0.0, std::int32_t, (BackgroundTask, std::uint32_t, void*), (), NONE, MODELLED, MINUS_ONE, nullptr) \
  X(PluginUnregisterBackgroundTask, "PluginUnregisterBackgroundTask", threads, 0.0, void, (std::int32_t), (), NONE, MODELLED, NOTHING, nullptr) \
  X(PluginRegisterMobileControl, "PluginRegisterMobileControl", registration, 0.0, void, (MobileControlDefinition*), (), NONE, MODELLED, NOTHING, nullptr) \
  X(PluginRegisterDBEngine, "PluginRegisterDBEngine", registration, 0.0, void, (DatabaseEngineDefinition*), (), NONE, MODELLED, NOTHING, nullptr) \
  X(PluginRegisterDBTable, "PluginRegisterDBTable", registration, 0.0, void, (DatabaseTableDefinition*), (), NONE, MODELLED, NOTHING, nullptr) \
  X(PluginRegisterDBCursor, "PluginRegisterDBCursor", registration, 0.0, void, (DatabaseCursorDefinition*), (), NONE, MODELLED, NOTHING, nullptr) \
  X(PluginDefaultControlFont, "PluginDefaultControlFont", controls, 0.0, REALstring, (), (), NONE, LISTED, NIL, nullptr) \
  X(PluginDefaultControlFontSize, "PluginDefaultControlFontSize", controls, 0.0, std::uint32_t, (), (), NONE, LISTED, ZERO, nullptr) \
  X(StringGetCString, "StringGetCString", strings, 0.0, void*, (REALstring), (), NONE, MODELLED, NIL, nullptr) \
  X(REALLockObject, "REALLockObject", objects, 0.0, void, (REALobject), (), NONE, MODELLED, NOTHING, nullptr) \
  X(REALLockString, "REALLockString", strings, 0.0, void, (REALstring), (), NONE, MODELLED, NOTHING, nullptr) \
  X(PluginLockText, "PluginLockText", text, 0.0, void, (REALtext), (), NONE, LISTED, NOTHING, nullptr) \
  X(PluginUnlockText, "PluginUnlockText", text, 0.0, void, (REALtext), (), NONE, LISTED, NOTHING, nullptr) \
  X(PluginBuildText, "PluginBuildText", text, 0.0, REALtext, (const void*, std::size_t, const char*), (), NONE, LISTED, NIL, nullptr) \
  X(PluginCompareText, "PluginCompareText", text, 0.0, HostInteger, (REALtext, REALtext, HostInteger), (), NONE, LISTED, ZERO, nullptr) \
  X(PluginConcatenateText, "PluginConcatenateText", text, 0.0, REALtext, (REALtext, REALtext), (), NONE, LISTED, NIL, nullptr) \
  X(PluginNewVariantText, "PluginNewVariantText", objects, 0.0, REALobject, (REALtext), (), NONE, LISTED, NIL, nullptr) \
  X(PluginGetPropValueText, "PluginGetPropValueText", objects, 0.0, HostBoolean, (REALobject, const char*, REALtext*), (), NONE, LISTED, FALSE, nullptr) \
  X(PluginGetTextData, "PluginGetTextData", text, 0.0, TextData*, (REALtext, const char*, HostByteBoolean), (), NONE, LISTED, NIL, nullptr) \
  X(PluginDisposeTextData, "PluginDisposeTextData", text, 0.0, void, (TextData*), (), NONE, LISTED, NOTHING, nullptr) \
  X(PluginCopyTextCFString, "PluginCopyTextCFString", text, 0.0, PlatformHandle, (REALtext), (), NONE, LISTED, NIL, nullptr) \
  X(REALBuildPictureFromPictureDescription, "REALBuildPictureFromPictureDescription", pictures, 0.0, REALpicture, (PictureDescription*, HostByteBoolean), (), NONE, LISTED, NIL, nullptr) \
  X(lockPictureDescription, "lockPictureDescription", pictures, 0.0, void, (REALpicture, PictureDescription*), (), NONE, LISTED, NOTHING, nullptr) \
  X(unlockPictureDescription, "unlockPictureDescription", pictures, 0.0, void, (REALpicture), (), NONE, LISTED, NOTHING, nullptr) \
  X(REALdbCursorFromDBCursor, "REALdbCursorFromDBCursor", database, 0.0, REALdbCursor, (PluginCursor*, DatabaseCursorDefinition*), (), NONE, MODELLED, NIL, nullptr) \
  X(NewRowSetFromDBCursor, "NewRowSetFromDBCursor", database, 0.0, REALdbCursor, (PluginCursor*, DatabaseCursorDefinition*), (), NONE, MODELLED, NIL, nullptr) \
  X(REALdbDatabaseFromDBDatabase, "REALdbDatabaseFromDBDatabase", database, 0.0, REALdbDatabase, (PluginDatabase*, DatabaseEngineDefinition*), (), NONE, MODELLED, NIL, nullptr) \
  X(REALBuildAppleEvent, "REALBuildAppleEvent", other, 0.0, REALappleEvent, (PlatformHandle, HostByteBoolean), (), NONE, LISTED, NIL, nullptr) \
  X(REALBuildAEDescList, "REALBuildAEDescList", other, 0.0, REALappleEvent, (PlatformHandle, HostByteBoolean), (), NONE, LISTED, NIL, nullptr) \
  X(REALBuildAEObjSpecifier, "REALBuildAEObjSpecifier", other, 0.0, REALappleEvent, (PlatformHandle, HostByteBoolean), (), NONE, LISTED, NIL, nullptr) \
  X(REALAccessAppleEvent, "REALAccessAppleEvent", other, 0.0, PlatformHandle, (REALappleEvent), (), NONE, LISTED, NIL, nullptr) \
  X(REALAccessAppleEventReply, "REALAccessAppleEventReply", other, 0.0, PlatformHandle, (REALappleEvent), (), NONE, LISTED, NIL, nullptr) \
  X(RegisterDataSourceInterface, "RegisterDataSourceInterface", database, 0.0, void, (const char*, Callback), (), NONE, LISTED, NOTHING, nullptr) \
  X(RegisterDataSource, "RegisterDataSource", database, 0.0, void, (const char*, Callback), (), NONE, LISTED, NOTHING, nullptr) \
  X(RegisterDatabaseConnection, "RegisterDatabaseConnection", registration, 0.0, void, (DatabaseConnectionDefinition*), (), NONE, MODELLED, NOTHING, nullptr) \
  X(DesignAddDataSource, "DesignAddDataSource", database, 0.0, void, (const char*, const char*, void*, int), (), NONE, LISTED, NOTHING, nullptr) \
  X(REALBuildPictureFromDIB, "REALBuildPictureFromDIB", pictures, 0.0, REALpicture, (PlatformHandle, HostByteBoolean), (), NONE, LISTED, NIL, nullptr) \
  X(RuntimeUBound, "RuntimeUBound", arrays, 0.0, HostInteger, (void*), (), NONE, MODELLED, ZERO, nullptr) \
  X(RuntimeDirectReadStructureArray, "RuntimeDirectReadStructureArray", arrays, 0.0, void, (REALarray, HostInteger, void*), (), NONE, LISTED, NOTHING, nullptr) \
  X(PluginStructureFromVariant, "PluginStructureFromVariant", objects, 0.0, HostBoolean, (REALobject, void*, std::size_t), (), NONE, LISTED, FALSE, nullptr) \
  X(REALYieldToRB, "REALYieldToRB", threads, 0.0, void, (), (), NONE, MODELLED, NOTHING, nullptr) \
  X(pluginObjectType, "pluginObjectType", classes, 0.0, REALclassRef, (const char*), (), NONE, MODELLED, NIL, nullptr) \
  X(CreateInstance, "CreateInstance", objects, 0.0, REALobject, (REALclassRef), (), NONE, MODELLED, NIL, nullptr) \
  X(PluginNewInstanceOfClass, "PluginNewInstanceOfClass", objects, 0.0, REALobject, (ClassDefinition*), (), NONE, LISTED, NIL, nullptr) \
  X(PluginRegisterInterface, "PluginRegisterInterface", registration, 0.0, void, (InterfaceEntry*), (), NONE, MODELLED, NOTHING, nullptr) \
  X(REALGetDBHost, "REALGetDBHost", database, 0.0, REALstring, (REALdbDatabase), (), NONE, LISTED, NIL, nullptr) \
  X(REALGetDBDatabaseName, "REALGetDBDatabaseName", database, 0.0, REALstring, (REALdbDatabase), (), NONE, LISTED, NIL, nullptr) \
  X(REALGetDBPassword, "REALGetDBPassword", database, 0.0, REALstring, (REALdbDatabase), (), NONE, LISTED, NIL, nullptr) \
  X(REALGetDBUserName, "REALGetDBUserName", database, 0.0, REALstring, (REALdbDatabase), (), NONE, LISTED, NIL, nullptr) \
  X(REALGetDBFromREALdbDatabase, "REALGetDBFromREALdbDatabase", database, 0.0, PluginDatabase*, (REALdbDatabase), (), NONE, MODELLED, NIL, nullptr) \
  X(REALConstructDBDatabase, "REALConstructDBDatabase", database, 0.0, void, (REALdbDatabase, PluginDatabase*, DatabaseEngineDefinition*), (), NONE, LISTED, NOTHING, nullptr) \
  X(REALDBConnectionDialogCreate, "REALDBConnectionDialogCreate", database, 0.0, void*, (), (), NONE, LISTED, ZERO, nullptr) \
  X(REALDBConnectionDialogAddField, "REALDBConnectionDialogAddField", database, 0.0, void, (void*, REALstring, REALstring, HostByteBoolean), (), NONE, LISTED, NOTHING, nullptr) \
  X(REALDBConnectionDialogShow, "REALDBConnectionDialogShow", database, 0.0, REALstring, (void*, REALstring), (), NONE, LISTED, NIL, nullptr) \
  X(REALDBConnectionDialogDelete, "REALDBConnectionDialogDelete", database, 0.0, void, (void*), (), NONE, LISTED, NOTHING, nullptr) \
  X(REALBuildPictureFromBuffer, "REALBuildPictureFromBuffer", pictures, 0.0, REALpicture, (std::uint32_t, std::uint32_t, std::int32_t, void*, std::uint32_t), (), NONE, LISTED, NIL, nullptr) \
  X(REALInDebugMode, "REALInDebugMode", runtime, 0.0, HostBoolean, (), (), NONE, MODELLED, FALSE, nullptr) \
  X(REALStripAmpersands, "REALStripAmpersands", strings, 0.0, void, (REALstring*), (), NONE, LISTED, NOTHING, nullptr) \
  X(REALGetProjectFolder, "REALGetProjectFolder", other, 0.0, REALobject, (), (), NONE, LISTED, NIL, nullptr) \
  X(REALLoadGlobalMethod, "REALLoadGlobalMethod", runtime, 0.0, void*, (const char*, const char*), (), NONE, MODELLED, NIL, nullptr) \
  X(PluginLoadSharedMethod, "PluginLoadSharedMethod", classes, 0.0, void*, (REALclassRef, const char*), (), NONE, LISTED, NIL, nullptr) \
  X(REALGetPropValueInt, "REALGetPropValueInt", objects, 0.0, HostLong, (REALobject, const char*, std::int32_t*), (), NONE, LISTED, FALSE, nullptr) \
  X(REALGetPropValueString, "REALGetPropValueString", objects, 0.0, HostLong, (REALobject, const char*, REALstring*), (), NONE, MODELLED, FALSE, nullptr) \
  X(REALGetPropValueDouble, "REALGetPropValueDouble", objects, 0.0, HostLong, (REALobject, const char*, double*), (), NONE, MODELLED, FALSE, nullptr) \
  X(REALGetPropValueObject, "REALGetPropValueObject", objects, 0.0, HostLong, (REALobject, const char*, REALobject*), (), NONE, MODELLED, FALSE, nullptr) \
  X(REALGetPropValuePtr, "REALGetPropValuePtr", objects, 0.0, HostLong, (REALobject, const char*, void**), (), NONE, LISTED, FALSE, nullptr) \
  X(REALGetPropValueCString, "REALGetPropValueCString", objects, 0.0, HostLong, (REALobject, const char*, const char**), (), NONE, LISTED, FALSE, nullptr) \
  X(REALGetPropValueWString, "REALGetPropValueWString", objects, 0.0, HostLong, (REALobject, const char*, const wchar_t**), (), NONE, LISTED, FALSE, nullptr) \
  X(REALGetPropValuePString, "REALGetPropValuePString", objects, 0.0, HostLong, (REALobject, const char*, const unsigned char**), (), NONE, LISTED, FALSE, nullptr) \
  X(REALGetPropValueCFStringRef, "REALGetPropValueCFStringRef", objects, 0.0, HostLong, (REALobject, const char*, PlatformHandle*), (), NONE, LISTED, FALSE, nullptr) \
  X(REALSetDBIsConnected, "REALSetDBIsConnected", database, 0.0, void, (REALdbDatabase, HostByteBoolean), (), NONE, LISTED, NOTHING, nullptr) \
  X(StringToVariant, "StringToVariant", objects, 0.0, REALobject, (REALstring), (), NONE, LISTED, NIL, nullptr) \
  X(PluginStructureToVariant, "PluginStructureToVariant", objects, 0.0, REALobject, (const void*, std::size_t), (), NONE, LISTED, NIL, nullptr) \
  X(PtrToVariant, "PtrToVariant", objects, 0.0, REALobject, (void*), (), NONE, LISTED, NIL, nullptr) \
  X(CStringToVariant, "CStringToVariant", objects, 0.0, REALobject, (const char*), (), NONE, LISTED, NIL, nullptr) \
  X(WStringToVariant, "WStringToVariant", objects, 0.0, REALobject, (const wchar_t*), (), NONE, LISTED, NIL, nullptr) \
  X(PStringToVariant, "PStringToVariant", objects, 0.0, REALobject, (const unsigned char*), (), NONE, LISTED, NIL, nullptr) \
  X(OSTypeToVariant, "OSTypeToVariant", objects, 0.0, REALobject, (std::uint32_t), (), NONE, LISTED, NIL, nullptr) \
  X(CFStringRefToVariant, "CFStringRefToVariant", objects, 0.0, REALobject, (PlatformHandle), (), NONE, LISTED, NIL, nullptr) \
  X(Int32ToVariant, "Int32ToVariant", objects, 0.0, REALobject, (std::int32_t), (), NONE, LISTED, NIL, nullptr) \
  X(IntegerToVariant, "IntegerToVariant", objects, 0.0, REALobject, (HostInteger), (), NONE, LISTED, NIL, "Int32ToVariant") \
  X(DoubleToVariant, "DoubleToVariant", objects, 0.0, REALobject, (double), (), NONE, LISTED, NIL, nullptr) \
  X(BooleanToVariant, "BooleanToVariant", objects, 0.0, REALobject, (HostByteBoolean), (), NONE, LISTED, NIL, nullptr) \
  X(ColorToVariant, "ColorToVariant", objects, 0.0, REALobject, (HostColor), (), NONE, LISTED, NIL, nullptr) \
  X(REALSetPropValueInt, "REALSetPropValueInt", objects, 0.0, HostBoolean, (REALobject, const char*, std::int32_t), (), NONE, LISTED, FALSE, nullptr) \
  X(REALSetPropValueObject, "REALSetPropValueObject", objects, 0.0, HostBoolean, (REALobject, const char*, REALobject), (), NONE, MODELLED, FALSE, nullptr) \
  X(REALGetCursorFromREALdbCursor, "REALGetCursorFromREALdbCursor", database, 0.0, PluginCursor*, (REALdbCursor), (), NONE, MODELLED, NIL, nullptr) \
  X(REALLockPictureDescription, "REALLockPictureDescription", pictures, 0.0, HostBoolean, (REALpicture, PictureDescription*, std::uint32_t), (), NONE, LISTED, FALSE, nullptr) \
  X(UInt32ToVariant, "UInt32ToVariant", objects, 0.0, REALobject, (std::uint32_t), (), NONE, LISTED, NIL, nullptr) \
  X(Int64ToVariant, "Int64ToVariant", objects, 0.0, REALobject, (std::int64_t), (), NONE, LISTED, NIL, nullptr) \
  X(UInt64ToVariant, "UInt64ToVariant", objects, 0.0, REALobject, (std::uint64_t), (), NONE, LISTED, NIL, nullptr) \
  X(SingleToVariant, "SingleToVariant", objects, 0.0, REALobject, (float), (), NONE, LISTED, NIL, nullptr) \
  X(CurrencyToVariant, "CurrencyToVariant", objects, 0.0, REALobject, (HostCurrency), (), NONE, LISTED, NIL, nullptr) \
  X(REALGetPropValueInt64, "REALGetPropValueInt64", objects, 0.0, HostBoolean, (REALobject, const char*, std::int64_t*), (), NONE, LISTED, FALSE, nullptr) \
  X(REALGetPropValueUInt64, "REALGetPropValueUInt64", objects, 0.0, HostBoolean, (REALobject, const char*, std::uint64_t*), (), NONE, LISTED, FALSE, nullptr) \
  X(REALGetPropValueUInt32, "REALGetPropValueUInt32", objects, 0.0, HostBoolean, (REALobject, const char*, std::uint32_t*), (), NONE, LISTED, FALSE, nullptr) \
  X(REALGetPropValueUInt16, "REALGetPropValueUInt16", objects, 0.0, HostBoolean, (REALobject, const char*, std::uint16_t*), (), NONE, LISTED, FALSE, nullptr) \
  X(REALGetPropValueInt16, "REALGetPropValueInt16", objects, 0.0, HostBoolean, (REALobject, const char*, std::int16_t*), (), NONE, LISTED, FALSE, nullptr) \
  X(REALGetPropValueInt8, "REALGetPropValueInt8", objects, 0.0, HostBoolean, (REALobject, const char*, char*), (), NONE, LISTED, FALSE, nullptr) \
  X(REALGetPropValueUInt8, "REALGetPropValueUInt8", objects, 0.0, HostBoolean, (REALobject, const char*, unsigned char*), (), NONE, LISTED, FALSE, nullptr) \
  X(REALGetPropValueBool, "REALGetPropValueBool", objects, 0.0, HostBoolean, (REALobject, const char*, HostByteBoolean*), (), NONE, MODELLED, FALSE, nullptr) \
  X(REALGetPropValueSingle, "REALGetPropValueSingle", objects, 0.0, HostBoolean, (REALobject, const char*, float*), (), NONE, LISTED, FALSE, nullptr) \
  X(REALGetPropValueColor, "REALGetPropValueColor", objects, 0.0, HostBoolean, (REALobject, const char*, HostColor*), (), NONE, MODELLED, FALSE, "REALGetPropValueInt") \
  X(REALGetPropValueCurrency, "REALGetPropValueCurrency", objects, 0.0, HostBoolean, (REALobject, const char*, HostCurrency*), (), NONE, LISTED, FALSE, "REALGetPropValueInt64") \
  X(REALGetPropValueInteger, "REALGetPropValueInteger", objects, 0.0, HostBoolean, (REALobject, const char*, HostInteger*), (), NONE, MODELLED, FALSE, "REALGetPropValueInt") \
  X(REALGetPropValueUInteger, "REALGetPropValueUInteger", objects, 0.0, HostBoolean, (REALobject, const char*, HostWord*), (), NONE, LISTED, FALSE, "REALGetPropValueUInt32") \
  X(REALSetPropValueCurrency, "REALSetPropValueCurrency", objects, 0.0, HostBoolean, (REALobject, const char*, HostCurrency), (), NONE, LISTED, FALSE, "REALSetPropValueInt64") \
  X(REALSetPropValueInt64, "REALSetPropValueInt64", objects, 0.0, HostBoolean, (REALobject, const char*, std::int64_t), (), NONE, LISTED, FALSE, nullptr) \
  X(REALSetPropValueUInteger, "REALSetPropValueUInteger", objects, 0.0, HostBoolean, (REALobject, const char*, HostWord), (), NONE, LISTED, FALSE, "REALSetPropValueUInt32") \
  X(REALSetPropValueUInt32, "REALSetPropValueUInt32", objects, 0.0, HostBoolean, (REALobject, const char*, std::uint32_t), (), NONE, LISTED, FALSE, nullptr) \
  X(REALSetPropValueUInt64, "REALSetPropValueUInt64", objects, 0.0, HostBoolean, (REALobject, const char*, std::uint64_t), (), NONE, LISTED, FALSE, nullptr) \
  X(REALSetPropValueInt16, "REALSetPropValueInt16", objects, 0.0, HostBoolean, (REALobject, const char*, std::int16_t), (), NONE, LISTED, FALSE, nullptr) \
  X(REALSetPropValueUInt16, "REALSetPropValueUInt16", objects, 0.0, HostBoolean, (REALobject, const char*, std::uint16_t), (), NONE, LISTED, FALSE, nullptr) \
  X(REALSetPropValueInt8, "REALSetPropValueInt8", objects, 0.0, HostBoolean, (REALobject, const char*, char), (), NONE, LISTED, FALSE, nullptr) \
  X(REALSetPropValueSingle, "REALSetPropValueSingle", objects, 0.0, HostBoolean, (REALobject, const char*, float), (), NONE, LISTED, FALSE, nullptr) \
  X(REALSetPropValuePtr, "REALSetPropValuePtr", objects, 0.0, HostBoolean, (REALobject, const char*, void*), (), NONE, LISTED, FALSE, nullptr) \
  X(REALSetPropValueCString, "REALSetPropValueCString", objects, 0.0, HostBoolean, (REALobject, const char*, const char*), (), NONE, LISTED, FALSE, nullptr) \
  X(REALSetPropValueWString, "REALSetPropValueWString", objects, 0.0, HostBoolean, (REALobject, const char*, const wchar_t*), (), NONE, LISTED, FALSE, nullptr) \
  X(REALSetPropValuePString, "REALSetPropValuePString", objects, 0.0, HostBoolean, (REALobject, const char*, const unsigned char*), (), NONE, LISTED, FALSE, nullptr) \
  X(REALSetPropValueCFStringRef, "REALSetPropValueCFStringRef", objects, 0.0, HostBoolean, (REALobject, const char*, PlatformHandle), (), NONE, LISTED, FALSE, nullptr) \
  X(PluginSetPropValueText, "PluginSetPropValueText", objects, 0.0, HostBoolean, (REALobject, const char*, REALtext), (), NONE, LISTED, FALSE, nullptr) \
  X(PluginColorArrayInsertProc, "PluginColorArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(RuntimeArrayDirectGetInsertProc, "RuntimeArrayDirectGetInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, nullptr) \
  X(PluginIntegerArrayInsertProc, "PluginIntegerArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginUIntegerArrayInsertProc, "PluginUIntegerArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginBooleanArrayInsertProc, "PluginBooleanArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginCurrencyArrayInsertProc, "PluginCurrencyArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginInt64ArrayInsertProc, "PluginInt64ArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginInt32ArrayInsertProc, "PluginInt32ArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginInt16ArrayInsertProc, "PluginInt16ArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginInt8ArrayInsertProc, "PluginInt8ArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginUInt64ArrayInsertProc, "PluginUInt64ArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginUInt32ArrayInsertProc, "PluginUInt32ArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginUInt16ArrayInsertProc, "PluginUInt16ArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginUInt8ArrayInsertProc, "PluginUInt8ArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginSingleArrayInsertProc, "PluginSingleArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginDoubleArrayInsertProc, "PluginDoubleArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginStringArrayInsertProc, "PluginStringArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginTextArrayInsertProc, "PluginTextArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, LISTED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginObjectArrayInsertProc, "PluginObjectArrayInsertProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetInsertProc") \
  X(PluginColorArrayGetProc, "PluginColorArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(RuntimeArrayDirectGetGetProc, "RuntimeArrayDirectGetGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, nullptr) \
  X(PluginIntegerArrayGetProc, "PluginIntegerArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginUIntegerArrayGetProc, "PluginUIntegerArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginBooleanArrayGetProc, "PluginBooleanArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginCurrencyArrayGetProc, "PluginCurrencyArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginInt64ArrayGetProc, "PluginInt64ArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginInt32ArrayGetProc, "PluginInt32ArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginInt16ArrayGetProc, "PluginInt16ArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginInt8ArrayGetProc, "PluginInt8ArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginUInt64ArrayGetProc, "PluginUInt64ArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginUInt32ArrayGetProc, "PluginUInt32ArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginUInt16ArrayGetProc, "PluginUInt16ArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginUInt8ArrayGetProc, "PluginUInt8ArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginSingleArrayGetProc, "PluginSingleArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginDoubleArrayGetProc, "PluginDoubleArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginStringArrayGetProc, "PluginStringArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginTextArrayGetProc, "PluginTextArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, LISTED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginObjectArrayGetProc, "PluginObjectArrayGetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetGetProc") \
  X(PluginColorArraySetProc, "PluginColorArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(RuntimeArrayDirectGetSetProc, "RuntimeArrayDirectGetSetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, nullptr) \
  X(PluginIntegerArraySetProc, "PluginIntegerArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginUIntegerArraySetProc, "PluginUIntegerArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginBooleanArraySetProc, "PluginBooleanArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginCurrencyArraySetProc, "PluginCurrencyArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginInt64ArraySetProc, "PluginInt64ArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginInt32ArraySetProc, "PluginInt32ArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginInt16ArraySetProc, "PluginInt16ArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginInt8ArraySetProc, "PluginInt8ArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginUInt64ArraySetProc, "PluginUInt64ArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginUInt32ArraySetProc, "PluginUInt32ArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginUInt16ArraySetProc, "PluginUInt16ArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginUInt8ArraySetProc, "PluginUInt8ArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginSingleArraySetProc, "PluginSingleArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginDoubleArraySetProc, "PluginDoubleArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginStringArraySetProc, "PluginStringArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginTextArraySetProc, "PluginTextArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, LISTED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(PluginObjectArraySetProc, "PluginObjectArraySetProc", arrays, 0.0, void*, (REALarray), (), NONE, MODELLED, NIL, "RuntimeArrayDirectGetSetProc") \
  X(REALGetStringEncoding, "REALGetStringEncoding", strings, 0.0, std::uint32_t, (REALstring), (), NONE, MODELLED, ZERO, nullptr) \
  X(StringToOSType, "StringToOSType", strings, 0.0, std::uint32_t, (REALstring), (), NONE, LISTED, ZERO, nullptr) \
  X(REALGetGraphicsOrigin, "REALGetGraphicsOrigin", graphics, 0.0, void, (REALgraphics, std::int32_t*, std::int32_t*), (), NONE, LISTED, NOTHING, nullptr) \
  X(REALSetGraphicsOrigin, "REALSetGraphicsOrigin", graphics, 0.0, void, (REALgraphics, std::int32_t, std::int32_t), (), NONE, LISTED, NOTHING, nullptr) \
  X(REALSetAccelerator, "REALSetAccelerator", controls, 0.0, void, (REALcontrolInstance, REALstring), (), NONE, LISTED, NOTHING, nullptr) \
  X(REALGetControlGraphics, "REALGetControlGraphics", graphics, 0.0, REALgraphics, (REALcontrolInstance), (), NONE, LISTED, NIL, nullptr) \
  X(PluginDefaultControlCaption, "PluginDefaultControlCaption", controls, 0.0, REALstring, (), (), NONE, LISTED, NIL, nullptr) \
  X(PluginRegisterStructure, "PluginRegisterStructure", registration, 0.0, void, (StructureEntry*), (), NONE, LISTED, NOTHING, nullptr) \
  X(PluginRegisterEnum, "PluginRegisterEnum", registration, 0.0, void, (EnumEntry*), (), NONE, LISTED, NOTHING, nullptr) \
  X(RuntimeGraphicsDrawLineInteger, "RuntimeGraphicsDrawLine", graphics, 0.0, void, (REALgraphics, HostInteger, HostInteger, HostInteger, HostInteger), (), NONE, LISTED, NOTHING, nullptr) \
  X(RuntimeGraphicsDrawLineDouble, "RuntimeGraphicsDrawLine", graphics, host_version::kDoubleGraphics, void, (REALgraphics, double, double, double, double), (), NONE, LISTED, NOTHING, nullptr) \
  X(PluginRegisterMethod, "PluginRegisterMethod", registration, 0.0, void, (MethodEntry*), (), NONE, MODELLED, NOTHING, nullptr) \
  X(StringGetPString, "StringGetPString", strings, 0.0, unsigned char*, (REALstring), (), NONE, LISTED, NIL, nullptr) \
  X(GetInterfaceRoutine, "GetInterfaceRoutine", objects, 0.0, Callback, (REALobject, const char*, const char*), (), NONE, LISTED, NIL, nullptr) \
  X(REALPictureClearCache, "REALPictureClearCache", pictures, 0.0, void, (REALpicture), (), NONE, LISTED, NOTHING, nullptr) \
  X(drawPicturePrimitive, "drawPicturePrimitive", pictures, 0.0, void, (PlatformHandle, REALpicture, const Rect16*, int), (), NONE, LISTED, NOTHING, nullptr) \
  X(GetControlVisible, "GetControlVisible", controls, 0.0, HostBoolean, (REALcontrolInstance), (), NONE, MODELLED, FALSE, nullptr) \
  X(REALGetControlEnabled, "REALGetControlEnabled", controls, 0.0, HostBoolean, (REALcontrolInstance), (), NONE, MODELLED, FALSE, nullptr) \
  X(SetControlVisible, "SetControlVisible", controls, 0.0, void, (REALcontrolInstance, HostByteBoolean), (), NONE, MODELLED, NOTHING, nullptr) \
  X(REALGetWin32Charset, "REALGetWin32Charset", other, 0.0, int, (), (), NONE, LISTED, ZERO, nullptr) \
  X(FolderItemFromPath, "FolderItemFromPath", other, 0.0, REALfolderItem, (const char*), (), NONE, LISTED, NIL, nullptr) \
  X(REALpathFromFolderItem, "REALpathFromFolderItem", other, 0.0, REALstring, (REALfolderItem), (), NONE, LISTED, NIL, nullptr) \
  X(REALGraphicsDC, "REALGraphicsDC", graphics, 0.0, PlatformHandle, (REALgraphics), (), NONE, LISTED, NIL, nullptr) \
  X(REALGraphicsReleaseDC, "REALGraphicsReleaseDC", graphics, 0.0, void, (REALgraphics), (), NONE, LISTED, NOTHING, nullptr) \
  X(GetControlHWND, "GetControlHWND", controls, 0.0, PlatformHandle, (REALcontrolInstance), (), NONE, LISTED, NIL, nullptr) \
  X(REALInvalidateControl, "REALInvalidateControl", controls, 0.0, void, (REALcontrolInstance), (), NONE, MODELLED, NOTHING, nullptr) \
  X(REALInvalidateControlRect, "REALInvalidateControlRect", controls, 0.0, void, (REALcontrolInstance, int, int, int, int), (), NONE, MODELLED, NOTHING, nullptr) \
  X(REALSetSpecialBackground, "REALSetSpecialBackground", controls, 0.0, void, (REALcontrolInstance, std::uint32_t*), (), NONE, LISTED, NOTHING, nullptr) \
  X(getControlWindow, "getControlWindow", controls, 0.0, REALwindow, (REALcontrolInstance), (), NONE, LISTED, NIL, nullptr) \
  X(REALGetWindowHandle, "REALGetWindowHandle", controls, 0.0, PlatformHandle, (REALwindow), (), NONE, LISTED, NIL, nullptr) \
  X(REALGetControlHandle, "REALGetControlHandle", controls, 0.0, PlatformHandle, (REALcontrolInstance), (), NONE, LISTED, NIL, nullptr) \
  X(PluginMarkSocketUsage, "PluginMarkSocketUsage", other, 0.0, void, (), (), NONE, LISTED, NOTHING, nullptr) \
  X(socketDirectConnect, "socketDirectConnect", other, 0.0, void, (REALsocket, REALstring, int), (), NONE, LISTED, NOTHING, nullptr) \
  X(socketClose, "socketClose", other, 0.0, void, (REALsocket), (), NONE, LISTED, NOTHING, nullptr) \
  X(pluginSocketReadAll, "pluginSocketReadAll", other, 0.0, REALstring, (REALsocket), (), NONE, LISTED, NIL, nullptr) \
  X(pluginSocketRead, "pluginSocketRead", other, 0.0, REALstring, (REALsocket, int), (), NONE, LISTED, NIL, nullptr) \
  X(SocketWrite, "SocketWrite", other, 0.0, void, (REALsocket, REALstring), (), NONE, LISTED, NOTHING, nullptr) \
  X(socketLastErrorCode, "socketLastErrorCode", other, 0.0, int, (REALsocket, int), (), NONE, LISTED, ZERO, nullptr) \
  X(pluginSocketLookahead, "pluginSocketLookahead", other, 0.0, REALstring, (REALsocket, int), (), NONE, LISTED, NIL, nullptr) \
  X(socketLocalAddressGetter, "socketLocalAddressGetter", other, 0.0, REALstring, (REALsocket), (), NONE, LISTED, NIL, nullptr) \
  X(socketPoll, "socketPoll", other, 0.0, void, (REALsocket), (), NONE, LISTED, NOTHING, nullptr) \
  X(socketGetEvents, "socketGetEvents", other, 0.0, int, (REALsocket, int), (), NONE, LISTED, ZERO, nullptr) \
  X(RuntimeMsgBox, "RuntimeMsgBox", runtime, 0.0, void, (REALstring), (), NONE, LISTED, NOTHING, nullptr) \
  X(controlEnabledSetter, "controlEnabledSetter", controls, 0.0, void, (REALcontrolInstance, HostInteger, HostByteBoolean), (), NONE, MODELLED, NOTHING, nullptr) \
  X(ctlPosGetter, "ctlPosGetter", controls, 0.0, HostInteger, (REALcontrolInstance, HostInteger), (), NONE, MODELLED, ZERO, nullptr) \
  X(ctlPosSetter, "ctlPosSetter", controls, 0.0, void, (REALcontrolInstance, HostInteger, HostInteger), (), NONE, MODELLED, NOTHING, nullptr) \
  X(pluginPictureGraphicsGetter, "pluginPictureGraphicsGetter", pictures, 0.0, REALgraphics, (REALpicture), (), NONE, LISTED, NIL, nullptr) \
  X(newPicture, "newPicture", pictures, 0.0, REALpicture, (HostInteger, HostInteger, HostInteger), (), NONE, LISTED, NIL, nullptr) \
  X(newMemoryBlock, "newMemoryBlock", memoryblocks, 0.0, REALmemoryBlock, (int), (), NONE, MODELLED, NIL, nullptr) \
  X(memoryBlockGetPtr, "memoryBlockGetPtr", memoryblocks, 0.0, void*, (REALmemoryBlock), (), NONE, MODELLED, NIL, nullptr) \
  X(memoryBlockGetSize, "memoryBlockGetSize", memoryblocks, 0.0, HostInteger, (REALmemoryBlock), (), NONE, MODELLED, ZERO, nullptr) \
  X(PtrToMemoryBlock, "PtrToMemoryBlock", memoryblocks, 0.0, REALmemoryBlock, (void*), (), NONE, MODELLED, NIL, nullptr) \
  X(RuntimeDirectReadIntArray, "RuntimeDirectReadIntArray", arrays, 0.0, int, (REALarray, HostInteger), (), NONE, LISTED, ZERO, nullptr) \
  X(RuntimeDirectReadStringArray, "RuntimeDirectReadStringArray", arrays, 0.0, REALstring, (REALarray, HostInteger), (), NONE, LISTED, NIL, nullptr) \
  X(RuntimeDirectReadObjectArray, "RuntimeDirectReadObjectArray", arrays, 0.0, REALobject, (REALarray, HostInteger), (), NONE, LISTED, NIL, nullptr) \
  X(GetTabPanelVisible, "GetTabPanelVisible", controls, 0.0, HostBoolean, (REALcontrolInstance), (), NONE, LISTED, FALSE, nullptr) \
  X(REALGetControlFocus, "REALGetControlFocus", controls, 0.0, HostBoolean, (REALcontrolInstance), (), NONE, MODELLED, FALSE, nullptr) \
  X(REALSetControlFocus, "REALSetControlFocus", controls, 0.0, void, (REALcontrolInstance, HostByteBoolean), (), NONE, MODELLED, NOTHING, nullptr) \
  X(REALGetControlParent, "REALGetControlParent", controls, 0.0, REALcontrolInstance, (REALcontrolInstance), (), NONE, MODELLED, NIL, nullptr) \
  X(REALGetControlName, "REALGetControlName", controls, 0.0, REALstring, (REALcontrolInstance), (), NONE, MODELLED, NIL, nullptr) \
  X(REALGetFontEncoding, "REALGetFontEncoding", strings, 0.0, std::uint32_t, (const char*), (), NONE, LISTED, ZERO, nullptr) \
  X(REALGetPictureMask, "REALGetPictureMask", pictures, 0.0, REALpicture, (REALpicture, HostByteBoolean), (), NONE, LISTED, NIL, nullptr) \
  X(REALGetStringSystemStr, "REALGetStringSystemStr", strings, 0.0, void, (REALstring, HostByteBoolean, unsigned char*), (), NONE, LISTED, NOTHING, nullptr) \
  X(REALGetGraphicsFontStyle, "REALGetGraphicsFontStyle", graphics, 0.0, void, (REALgraphics, FontStyle*), (), NONE, LISTED, NOTHING, nullptr) \
  X(REALSetGraphicsStyle, "REALSetGraphicsStyle", graphics, 0.0, void, (REALgraphics, FontStyle*), (), NONE, LISTED, NOTHING, nullptr) \
  X(RuntimeGraphicsStringWidthInteger, "RuntimeGraphicsStringWidth", graphics, 0.0, HostInteger, (REALgraphics, REALstring), (), NONE, LISTED, ZERO, nullptr) \
  X(RuntimeGraphicsStringWidthDouble, "RuntimeGraphicsStringWidth", graphics, host_version::kDoubleStringWidth, double, (REALgraphics, REALstring), (), NONE, LISTED, ZERO, nullptr) \
  X(RuntimeGraphicsStringHeightInteger, "RuntimeGraphicsStringHeight", graphics, 0.0, HostInteger, (REALgraphics, REALstring, HostInteger), (), NONE, LISTED, ZERO, nullptr) \
  X(RuntimeGraphicsStringHeightDouble, "RuntimeGraphicsStringHeight", graphics, host_version::kDoubleGraphics, double, (REALgraphics, REALstring, double), (), NONE, LISTED, ZERO, nullptr) \
  X(RuntimeGraphicsTextHeightInteger, "RuntimeGraphicsTextHeight", graphics, 0.0, HostInteger, (REALgraphics), (), NONE, LISTED, ZERO, nullptr) \
  X(RuntimeGraphicsTextHeightDouble, "RuntimeGraphicsTextHeight", graphics, host_version::kDoubleGraphics, double, (REALgraphics), (), NONE, LISTED, ZERO, nullptr) \
  X(RuntimeGraphicsTextAscentInteger, "RuntimeGraphicsTextAscent", graphics, 0.0, HostInteger, (REALgraphics), (), NONE, LISTED, ZERO, nullptr) \
  X(RuntimeGraphicsTextAscentDouble, "RuntimeGraphicsTextAscent", graphics, host_version::kDoubleGraphics, double, (REALgraphics), (), NONE, LISTED, ZERO, nullptr) \
  X(pluginSocketListen, "pluginSocketListen", other, 0.0, void, (REALsocket), (), NONE, LISTED, NOTHING, nullptr) \
  X(REALDrawPicturePrimitive, "REALDrawPicturePrimitive", pictures, 0.0, void, (REALgraphics, REALpicture, const Rect16*, int), (), NONE, LISTED, NOTHING, nullptr) \
  X(REALGraphicsGdkDrawable, "REALGraphicsGdkDrawable", graphics, 0.0, void*, (REALgraphics), (), NONE, LISTED, NIL, nullptr) \
  X(REALGetControlGraphicsWithDC, "REALGetControlGraphicsWithDC", graphics, 0.0, REALgraphics, (REALcontrolInstance, PlatformHandle), (), NONE, LISTED, NIL, nullptr) \
  X(REALCopyPictureCGImage, "REALCopyPictureCGImage", pictures, 0.0, PlatformHandle, (REALpicture), (), NONE, LISTED, NIL, nullptr) \
  X(PluginPictureGetType, "PluginPictureGetType", pictures, 0.0, HostInteger, (REALpicture), (), NONE, LISTED, TWO, nullptr) \
  X(GetRBScriptResolver, "GetRBScriptResolver", classes, 0.0, void*, (const char*), (), NONE, LISTED, ZERO, nullptr) \
  X(PluginAddEventHandler, "PluginAddEventHandler", events, 0.0, HostBoolean, (REALobject, REALstring, void*), (), NONE, LISTED, FALSE, nullptr) \
  X(PluginRemoveEventHandler, "PluginRemoveEventHandler", events, 0.0, HostBoolean, (REALobject, REALstring, void*), (), NONE, LISTED, FALSE, nullptr) \
  X(PluginIsEventHandled, "PluginIsEventHandled", events, 0.0, HostBoolean, (REALobject, REALstring), (), NONE, LISTED, FALSE, nullptr) \
  X(IsDarkMode, "IsDarkMode", runtime, 0.0, HostBoolean, (), (), NONE, LISTED, FALSE, nullptr) \
  X(IsXojoThread, "IsXojoThread", threads, 0.0, HostBoolean, (), (), NONE, MODELLED, FALSE, nullptr) \
  X(IsXojoMainThread, "IsXojoMainThread", threads, 0.0, HostBoolean, (), (), NONE, MODELLED, FALSE, nullptr) \
  X(UseNativeControlSizes, "UseNativeControlSizes", controls, 0.0, HostBoolean, (), (), NONE, LISTED, FALSE, nullptr) \
  X(UsesWinUI, "UsesWinUI", controls, 0.0, HostBoolean, (), (), NONE, LISTED, FALSE, nullptr) \
  X(PluginGetCocoaViewCallbacks, "PluginGetCocoaViewCallbacks", controls, 0.0, const CocoaViewCallbacks*, (), (), NONE, LISTED, NIL, nullptr)

// clang-format on

// Asked of the second resolver, the one GetRBScriptResolver answers (same
// columns): a class's properties by index.
// clang-format off
#define NSTEXT_SCRIPT_RESOLVER_ENTRY_POINTS(X) \
  X(REALCountClassProperties, "REALCountClassProperties", classes, 0.0, HostInteger, (void*), (), NONE, LISTED, ZERO, nullptr) \
  X(RuntimeClassOf, "RuntimeClassOf", classes, 0.0, void*, (REALobject), (), NONE, LISTED, ZERO, nullptr) \
  X(REALGetClassProperty, "REALGetClassProperty", classes, 0.0, HostBoolean, (void*, std::uint32_t, void**, void**, HostLong*, REALstring*), (), NONE, LISTED, FALSE, nullptr)
// clang-format on

// Framework methods a plugin's glue loads by their declaration through
// REALLoadGlobalMethod instead of asking the resolver:
//   X(id, declaration, result, parameters)
// clang-format off
#define NSTEXT_HOST_FRAMEWORK_METHODS(X) \
  X(LenB, "LenB( s as string ) as integer", HostInteger, (REALstring))
// clang-format on

// One type per framework method, `framework::id`: its declaration and its
// function type.
namespace framework {
// clang-format off
#define NSTEXT_FRAMEWORK_METHOD_TYPE(id, declaration, result, parameters) \
  struct id {                                                           \
    static constexpr const char* kDeclaration = declaration;           \
    using Signature = result parameters;                                \
  };
// clang-format on
NSTEXT_HOST_FRAMEWORK_METHODS(NSTEXT_FRAMEWORK_METHOD_TYPE)
#undef NSTEXT_FRAMEWORK_METHOD_TYPE
}  // namespace framework

// The enumerators are the words of the table's use column with a k in front, since the row macros
// paste k##use; the spelling cannot follow the usual mixed case without touching each row.
// STARTUP, for example, becomes EntryUse::kSTARTUP. A new word in the column needs an enumerator
// here and also a macro named NSTEXT_IN_PLUGIN_LIST_ plus that word further down. Rows marked NONE
// leave their parameters unnamed and their arguments column empty, so turning one into WRAPPED
// means naming both first, because a wrapper has to forward its parameters by name.
enum class EntryUse : std::uint8_t { kWRAPPED, kCACHED, kSTARTUP, kNONE };
// Pasted from the absent column in the same way, as k##absent. Pasting takes the word before macro
// expansion, so a platform header that defines FALSE as a macro still yields kFALSE here and not
// k0. The enumerators only name an answer; they hold no value of the entry point's own result
// type, so code that acts on them has to turn each one into a value of that type. For WRAPPED rows
// the column is NOTHING, NIL or FALSE, which matches the neutral results the wrappers give.
enum class EntryAbsent : std::uint8_t {
  // For entry points that return void: the call is skipped and there is no result to make up. A
  // caller cannot learn from such a call that nothing happened. RegisterPluginVersion is the one
  // void row that does not use it, being marked CRASH.
  kNOTHING,
  // For results that are a string, an object, a handle or some other pointer. The caller sees the
  // same null that it would see from a host call that answered null, so a null result alone does
  // not prove that the entry point is missing.
  kNIL,
  // Mostly for numeric results, whatever their type: double for REALGetRBVersion, HostInteger for
  // RuntimeUBound, std::uint32_t for REALGetStringEncoding. A few rows with a void* result use it
  // too, such as GetRBScriptResolver and RuntimeClassOf, where it amounts to a null pointer. Code
  // that produces the value must therefore go by the row's Signature and not assume an integer.
  // For RuntimeUBound, zero is also the upper bound of an array with one element, so the answer
  // does not mean an empty array.
  kZERO,
  // Used by each row whose result is HostBoolean, and by the older property getters that answer
  // HostLong, such as REALGetPropValueInt. For the getters that write through a pointer it means
  // that the call failed, and nothing has been written to the caller's variable; the caller has to
  // give that variable a value beforehand or test the result before reading it.
  kFALSE,
  // PluginRegisterBackgroundTask is the row that uses this. Its result is a signed std::int32_t,
  // so minus one can be told apart from zero, which is why the row is not simply marked ZERO.
  // PluginUnregisterBackgroundTask takes a number of the same type and is marked NOTHING, so on a
  // host that lacks both, registering answers minus one and handing that number back does nothing.
  kMINUS_ONE,
  // PluginPictureGetType is the row that uses this. The answer is an ordinary value of its
  // HostInteger result and not a failure mark, so a caller cannot tell a host without the entry
  // point from one that really answered two. Marking the row ZERO instead would report a different
  // picture type.
  kTWO,
  // REALGetSystemTextEncoding is the row that uses this: without the entry point, the system's
  // encoding is taken to be UTF-8. The enumerator only stands for the encoding number, which is
  // not kept in this table, so a consumer must supply it as a std::uint32_t.
  // REALGetStringEncoding, which asks about one string and not about the system, answers ZERO when
  // it is absent.
  kUTF8,
  kCRASH
};

// One type per entry point, `entry::id`: its name, its function type, how
// NSText reaches it, and the other columns.
namespace entry {
// clang-format off
#define NSTEXT_ENTRY_POINT_TYPE(id, name, group, since, result, parameters, arguments, use, model, absent, fallback) \
  struct id {                                                                                                      \
    static constexpr const char* kName = name;                                                                     \
    static constexpr const char* kGroup = #group;                                                                  \
    static constexpr double kSince = since;                                                                        \
    using Signature = result parameters;                                                                           \
    static constexpr EntryUse kUse = EntryUse::k##use;                                                             \
    static constexpr bool kModelled = sizeof(#model) == sizeof("MODELLED");                                        \
    static constexpr EntryAbsent kAbsent = EntryAbsent::k##absent;                                                 \
    static constexpr const char* kFallback32 = fallback;                                                           \
  };
// clang-format on
NSTEXT_HOST_ENTRY_POINTS(NSTEXT_ENTRY_POINT_TYPE)
NSTEXT_SCRIPT_RESOLVER_ENTRY_POINTS(NSTEXT_ENTRY_POINT_TYPE)
#undef NSTEXT_ENTRY_POINT_TYPE
}  // namespace entry

// Every entry point's type, in table order, for code that walks them all.
template <class... E>
struct EntryPointList {};
// Each row contributes a comma followed by its type, so the rows can stand one after another with
// nothing between them. The leading comma needs something in front of the first row, which is the
// void in the alias below. As in each macro handed to the table, all eleven columns must be
// accepted even though only id is used; a parenthesised list such as (REALstring string,
// std::uint32_t encoding) counts as one argument, while a bare comma in the result column would
// split it in two. The entry types must already be declared when the list is expanded.
#define NSTEXT_ENTRY_POINT_IN_LIST(id, name, group, since, result, parameters, arguments, use, \
                                   model, absent, fallback)                                    \
  , entry::id
// The unnamed first parameter takes the void and drops it, leaving the row types alone in E.
// EntryPointListOf<void, entry::A, entry::B>::type would be EntryPointList<entry::A, entry::B>,
// and with no rows at all EntryPointListOf<void>::type is still a valid empty list. EntryPointList
// itself has no members, so it can be passed by value to a function template that deduces the pack
// from it. AllEntryPoints is filled from the host table only: the rows of the script resolver have
// types in entry and rows in kEntryPointRows, but a walk over this list does not meet them.
template <class, class... E>
struct EntryPointListOf {
  using type = EntryPointList<E...>;
};
using AllEntryPoints =
    EntryPointListOf<void NSTEXT_HOST_ENTRY_POINTS(NSTEXT_ENTRY_POINT_IN_LIST)>::type;
#undef NSTEXT_ENTRY_POINT_IN_LIST

// The entry points NSText reaches (its use is not NONE), in table order.
#define NSTEXT_IN_PLUGIN_LIST_WRAPPED(id) , entry::id
// Same text as for WRAPPED: what matters to this list is that NSText reaches the entry point, not
// by which way. Both forms of RuntimeGraphicsDrawString come through here and stay two separate
// types, because the list is keyed by id and not by resolver name. Code that needs a generated
// wrapper has to look at kUse, since the wrappers of these rows are written by hand.
#define NSTEXT_IN_PLUGIN_LIST_CACHED(id) , entry::id
// Rows asked for once at start-up belong in the list too, although no wrapper exists for them.
// REALGetRBVersion and RegisterPluginVersion arrive this way and, being the first two rows of the
// table, they open the list.
#define NSTEXT_IN_PLUGIN_LIST_STARTUP(id) , entry::id
// Expands to nothing, not even a comma, so a skipped row leaves no gap in the template arguments.
// With a row that is WRAPPED followed by one that is NONE, the arguments read void, entry::First
// and then end. This works only because the comma belongs to the row that is kept; a comma written
// after each row would leave a stray one at the end of the list.
#define NSTEXT_IN_PLUGIN_LIST_NONE(id)
// The preprocessor has no comparison of words, so the choice is made by building a macro name: use
// is pasted onto the prefix and the resulting macro is then called with id. For GetEventInstance,
// CACHED gives NSTEXT_IN_PLUGIN_LIST_CACHED(GetEventInstance), which becomes a comma and
// entry::GetEventInstance; for IsDarkMode, NONE gives the empty macro and the row vanishes. A use
// word without a macro of its own leaves an unknown name in the template arguments, and the build
// stops there. The helper macros must stay defined until PluginEntryPoints has been expanded,
// hence the undefs after it.
#define NSTEXT_ENTRY_POINT_IN_PLUGIN_LIST(id, name, group, since, result, parameters, arguments, \
                                          use, model, absent, fallback)                          \
  NSTEXT_IN_PLUGIN_LIST_##use(id)
using PluginEntryPoints =
    EntryPointListOf<void NSTEXT_HOST_ENTRY_POINTS(NSTEXT_ENTRY_POINT_IN_PLUGIN_LIST)>::type;
#undef NSTEXT_ENTRY_POINT_IN_PLUGIN_LIST
#undef NSTEXT_IN_PLUGIN_LIST_WRAPPED
#undef NSTEXT_IN_PLUGIN_LIST_CACHED
#undef NSTEXT_IN_PLUGIN_LIST_STARTUP
#undef NSTEXT_IN_PLUGIN_LIST_NONE

// One row of the table as data.
struct EntryPointRow {
  // The resolver name, pointing at a string literal that lives as long as the program. It is not a
  // unique key: the graphics calls that changed from integers to doubles, such as
  // RuntimeGraphicsDrawString and RuntimeGraphicsTextAscent, have two rows under one name, and the
  // id that tells them apart is not kept here. The row macros fill this structure by position, so
  // its members must stay in the order of their braces; exchanging two members of the same type,
  // such as this one and group, would still compile and would quietly mix up the data.
  const char* name;
  // The word of the group column turned into a string, so the row that says runtime holds
  // "runtime". Being a pointer to a literal, it has to be compared by its characters: two rows of
  // one group need not share an address. Nothing checks the spelling, so a mistyped word would
  // simply form a new group.
  const char* group;
  // Zero means that there is no lower limit. Where a name has two rows, the integer form has 0.0
  // and comes first, and the double form carries the version at which the signature changed. A
  // host older than host_version::kDoubleGraphics is therefore called through the first
  // RuntimeGraphicsDrawString row, and one at or past it through the second. Calling the wrong
  // form would pass the coordinates in the wrong type, since the resolver is asked for the same
  // name in both cases. RuntimeGraphicsStringWidth changes at a constant of its own,
  // kDoubleStringWidth.
  double since;
  // Tells how NSText reaches the entry point and says nothing about whether a host offers it: many
  // rows are NONE and still MODELLED, because the simulated host also serves other plugins. The
  // rows of the script resolver are all NONE.
  EntryUse use;
  // Found by comparing the sizes of two string literals, which is a constant expression where
  // comparing their text with strcmp is not. MODELLED takes 9 bytes with its terminator and LISTED
  // takes 7, so the first gives true and the second false. The test sees only the length, so the
  // words of the model column must keep different lengths, and a new word of eight letters would
  // count as modelled. The same expression gives kModelled in the entry types, and the two have to
  // change together.
  bool modelled;
  // Describes the glue's answer when the resolver gives null for this name. With a 32-bit build
  // the name in fallback32 is tried first, so this answer applies only once that one is missing
  // too.
  EntryAbsent absent;
  // Null when there is no substitute, so test it before reading it as a string. Otherwise it is
  // the resolver name of another row in the table, and that row has no fallback of its own, so one
  // step is enough and no chain has to be followed. REALSetPropValueInteger, for example, leads to
  // REALSetPropValueInt, whose row holds null. The substitute need not share the model column: in
  // this example the first is MODELLED and the second LISTED, so the simulated host offers only
  // the first. It suits 32-bit builds because HostInteger is then as wide as the substitute's
  // std::int32_t.
  const char* fallback32;
  // Not a column of the tables: the two row macros below write it as a constant, false for the
  // host table and true for the script resolver's. GetRBScriptResolver itself has false, as it is
  // asked of the first resolver. FindEntryPoint searches both kinds of row without looking at this
  // flag, so a caller that must know which resolver to ask has to read it from the row it gets
  // back.
  bool secondResolver;  // asked of the resolver GetRBScriptResolver answers
};
// The columns that can be data, in one array built at compile time; the signature stays behind in
// the entry types, as a type cannot be stored in a row. The first row becomes {"REALGetRBVersion",
// "runtime", 0.0, EntryUse::kSTARTUP, true, EntryAbsent::kZERO, nullptr, false}. Each row macro
// ends in a comma, which an initialiser list also allows after the last row. Being inline, the
// array is one object for the whole program, so pointers to its rows can be compared across source
// files. Its order is the table order, on which FindEntryPoint relies.
inline constexpr EntryPointRow kEntryPointRows[] = {
#define NSTEXT_ENTRY_POINT_ROW(id, name, group, since, result, parameters, arguments, use, model, \
                               absent, fallback)                                                  \
  {name,                                                                                          \
   #group,                                                                                        \
   since,                                                                                         \
   EntryUse::k##use,                                                                              \
   sizeof(#model) == sizeof("MODELLED"),                                                          \
   EntryAbsent::k##absent,                                                                        \
   fallback,                                                                                      \
   false},
#define NSTEXT_SECOND_RESOLVER_ROW(id, name, group, since, result, parameters, arguments, use, \
                                   model, absent, fallback)                                    \
  {name,                                                                                       \
   #group,                                                                                     \
   since,                                                                                      \
   EntryUse::k##use,                                                                           \
   sizeof(#model) == sizeof("MODELLED"),                                                       \
   EntryAbsent::k##absent,                                                                     \
   fallback,                                                                                   \
   true},
    NSTEXT_HOST_ENTRY_POINTS(NSTEXT_ENTRY_POINT_ROW)
        NSTEXT_SCRIPT_RESOLVER_ENTRY_POINTS(NSTEXT_SECOND_RESOLVER_ROW)
#undef NSTEXT_ENTRY_POINT_ROW
#undef NSTEXT_SECOND_RESOLVER_ROW
};

namespace entries_detail {
// Compares two strings by their characters, case included, and stands in for strcmp because that
// cannot be called in a constant expression and FormsAgree runs at compile time. Both pointers
// must be non-null and end in a zero byte. The loop walks both strings while they agree and the
// first has not ended. It needs no separate test for the end of the second: a terminator there
// against a letter in the first is already a mismatch, so neither string is read past its end.
constexpr bool SameName(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  // Both stop positions hold the same character only when both are terminators, so this one test
  // covers a mismatch and a prefix alike. "ctlPosGetter" and "ctlPosSetter" stop after six letters
  // at G and S, which gives false. "REALSetPropValueInt" and "REALSetPropValueInteger" stop after
  // 19 letters at a terminator and an e, again false; answering true whenever the first string
  // ended would let a short name match a longer one. Two empty strings are equal.
  return *a == *b;
}
}  // namespace entries_detail

// The first row of that resolver name, or null: a name no host offers.
constexpr const EntryPointRow* FindEntryPoint(const char* name) {
  // Takes the first match in table order, so "RuntimeGraphicsDrawString" gives the integer form
  // with since 0.0 and never the double form; code that wants the form for a given host version
  // has to walk the rows itself. The loop variable must stay a reference: the function returns its
  // address, and with a copy that would point at a local that is gone on return. The row returned
  // belongs to the table and stays valid for the whole run. The name must not be null, as its
  // characters are read at once.
  for (const EntryPointRow& row : kEntryPointRows)
    if (entries_detail::SameName(row.name, name)) return &row;
  // Reached after all rows of both tables have been compared, so an unknown name costs the longest
  // search. An empty name ends here too, since no row has one. Callers must test for null before
  // using the result, except where the name was taken from the table itself, as in FormsAgree.
  return nullptr;
}

// Whether a real host offers the entry point of this name though the
// simulated host does not.
constexpr bool OfferedOnlyByARealHost(const char* name) {
  // Looks at the first row of the name only. That is enough for a name with two forms because the
  // assertion at the end makes sure that they carry the same model word. The names of the script
  // resolver are searched as well: "RuntimeClassOf" is LISTED and so answers true.
  const EntryPointRow* row = FindEntryPoint(name);
  // The null test has to come first, since the row is read right after it. "IsDarkMode" is LISTED
  // and gives true; "newMemoryBlock" is MODELLED and gives false; a name that is in neither table
  // gives false as well. A false answer therefore does not mean that the simulated host has the
  // entry point, only that the name is not one of those known to be missing from it. A caller that
  // must tell these two apart should use FindEntryPoint and look at the row.
  return row && !row->modelled;
}

// Every row of one name agrees on whether it is modelled.
constexpr bool FormsAgree() {
  // Holds each row against the first row of its name. If all of them agree with the first they
  // agree with one another, so no pairs need comparing, and a name with one row is compared with
  // itself. The result of FindEntryPoint can be read without a null test because the name comes
  // from the table and must be found. If RuntimeGraphicsDrawStringDouble were changed to LISTED
  // alone, the search would return the integer row, true would differ from false, and the function
  // would answer false. Only the model column is checked; since and the signature are meant to
  // differ between forms.
  for (const EntryPointRow& a : kEntryPointRows)
    if (FindEntryPoint(a.name)->modelled != a.modelled) return false;
  // Reached only when no row disagreed. The search inside the loop makes the work grow with the
  // square of the number of rows, all of it done by the compiler; compilers limit the steps of a
  // constant evaluation, so a much longer table could run into that limit before any rule is
  // broken.
  return true;
}
// Stops the build when the forms of one name carry different model words, in each source file that
// includes this header. Without it, OfferedOnlyByARealHost would go by the first form and silently
// ignore the other. To move such a name from LISTED to MODELLED, change all of its rows in one go.
// The assertion has to come after the table and the functions it calls, as these must be fully
// defined before they can be evaluated at compile time.
static_assert(FormsAgree());

}  // namespace nstext
