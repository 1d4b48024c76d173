// Every record of the host's interface, field by field, as the host lays it
// out on each data model: written once, from what programs built on each
// data model printed, and checked here against our own structs, so that
// neither a field of ours nor a fact of this table can drift unnoticed.
//
// NSTEXT_RECORD_LAYOUT(F, T) calls, for each field,
//   F(Type, field, hostName, since, offset64, size64, offset32, size32)
// (our struct and field; the field's name in the host's records; the record
// version from which the field exists, 0 for always; its offset and size on
// the 64-bit and on the 32-bit data model), and for each record after its
// fields
//   T(Type, hostName, size64, size32, align64, align32).
// The opaque types (the host's strings, objects, classes, Texts, arrays,
// databases and cursors, and the plugin's own database, cursor and table
// values) have no layout: types.h declares them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "interface/records.h"
#include "interface/types.h"

namespace nstext {

// clang-format off
#define NSTEXT_RECORD_LAYOUT(F, T) \
  F(Rect16, top, "top", 0, 0, 2, 0, 2) \
  F(Rect16, left, "left", 0, 2, 2, 2, 2) \
  F(Rect16, bottom, "bottom", 0, 4, 2, 4, 2) \
  F(Rect16, right, "right", 0, 6, 2, 6, 2) \
  T(Rect16, "Rect", 8, 8, 2, 2) \
  F(AttributeEntry, name, "mName", 0, 0, 8, 0, 4) \
  F(AttributeEntry, value, "mValue", 0, 8, 8, 4, 4) \
  T(AttributeEntry, "REALattribute", 16, 8, 8, 4) \
  F(MethodEntry, function, "function", 0, 0, 8, 0, 4) \
  F(MethodEntry, setterFunction, "setterFunction", 0, 8, 8, 4, 4) \
  F(MethodEntry, declaration, "declaration", 0, 16, 8, 8, 4) \
  F(MethodEntry, flags, "mFlags", 0, 24, 4, 12, 4) \
  F(MethodEntry, attributeCount, "attributeCount", 0, 32, 8, 16, 4) \
  F(MethodEntry, attributes, "attributes", 0, 40, 8, 20, 4) \
  T(MethodEntry, "REALmethodDefinition", 48, 24, 8, 4) \
  F(PropertyEntry, group, "group", 0, 0, 8, 0, 4) \
  F(PropertyEntry, name, "name", 0, 8, 8, 4, 4) \
  F(PropertyEntry, type, "type", 0, 16, 8, 8, 4) \
  F(PropertyEntry, flags, "flags", 0, 24, 4, 12, 4) \
  F(PropertyEntry, getter, "getter", 0, 32, 8, 16, 4) \
  F(PropertyEntry, setter, "setter", 0, 40, 8, 20, 4) \
  F(PropertyEntry, param, "param", 0, 48, 4, 24, 4) \
  F(PropertyEntry, editor, "editor", 0, 56, 8, 28, 4) \
  F(PropertyEntry, enumCount, "enumCount", 0, 64, 8, 32, 4) \
  F(PropertyEntry, enumEntries, "enumEntries", 0, 72, 8, 36, 4) \
  F(PropertyEntry, attributeCount, "attributeCount", 0, 80, 8, 40, 4) \
  F(PropertyEntry, attributes, "attributes", 0, 88, 8, 44, 4) \
  T(PropertyEntry, "REALproperty", 96, 48, 8, 4) \
  F(EventEntry, declaration, "declaration", 0, 0, 8, 0, 4) \
  F(EventEntry, hostSlot, "forSystemUse", 0, 8, 8, 4, 4) \
  F(EventEntry, attributeCount, "attributeCount", 0, 16, 8, 8, 4) \
  F(EventEntry, attributes, "attributes", 0, 24, 8, 12, 4) \
  T(EventEntry, "REALevent", 32, 16, 8, 4) \
  F(EventInstanceEntry, name, "name", 0, 0, 8, 0, 4) \
  F(EventInstanceEntry, implementation, "implementation", 0, 8, 8, 4, 4) \
  T(EventInstanceEntry, "REALeventInstance", 16, 8, 8, 4) \
  F(ConstantEntry, declaration, "declaration", 0, 0, 8, 0, 4) \
  F(ConstantEntry, reserved, "reserved1", 0, 8, 8, 4, 4) \
  F(ConstantEntry, flags, "mFlags", 0, 16, 4, 8, 4) \
  F(ConstantEntry, attributeCount, "attributeCount", 0, 24, 8, 12, 4) \
  F(ConstantEntry, attributes, "attributes", 0, 32, 8, 16, 4) \
  T(ConstantEntry, "REALconstant", 40, 20, 8, 4) \
  F(StructureEntry, name, "name", 0, 0, 8, 0, 4) \
  F(StructureEntry, flags, "mFlags", 0, 8, 4, 4, 4) \
  F(StructureEntry, fields, "fields", 0, 16, 8, 8, 4) \
  F(StructureEntry, fieldCount, "numFields", 0, 24, 8, 12, 4) \
  F(StructureEntry, attributeCount, "attributeCount", 0, 32, 8, 16, 4) \
  F(StructureEntry, attributes, "attributes", 0, 40, 8, 20, 4) \
  T(StructureEntry, "REALstructure", 48, 24, 8, 4) \
  F(EnumEntry, name, "name", 0, 0, 8, 0, 4) \
  F(EnumEntry, type, "type", 0, 8, 8, 4, 4) \
  F(EnumEntry, flags, "mFlags", 0, 16, 4, 8, 4) \
  F(EnumEntry, fields, "fields", 0, 24, 8, 12, 4) \
  F(EnumEntry, fieldCount, "numFields", 0, 32, 8, 16, 4) \
  F(EnumEntry, attributeCount, "attributeCount", 0, 40, 8, 20, 4) \
  F(EnumEntry, attributes, "attributes", 0, 48, 8, 24, 4) \
  T(EnumEntry, "REALenum", 56, 28, 8, 4) \
  F(DelegateEntry, declaration, "declaration", 0, 0, 8, 0, 4) \
  F(DelegateEntry, flags, "mFlags", 0, 8, 4, 4, 4) \
  F(DelegateEntry, attributeCount, "attributeCount", 0, 16, 8, 8, 4) \
  F(DelegateEntry, attributes, "attributes", 0, 24, 8, 12, 4) \
  T(DelegateEntry, "REALdelegate", 32, 16, 8, 4) \
  F(ControlBehaviour, initializer, "constructorFunction", 0, 0, 8, 0, 4) \
  F(ControlBehaviour, finalizer, "destructorFunction", 0, 8, 8, 4, 4) \
  F(ControlBehaviour, redrawFunction, "redrawFunction", 0, 16, 8, 8, 4) \
  F(ControlBehaviour, clickFunction, "clickFunction", 0, 24, 8, 12, 4) \
  F(ControlBehaviour, mouseDragFunction, "mouseDragFunction", 0, 32, 8, 16, 4) \
  F(ControlBehaviour, mouseUpFunction, "mouseUpFunction", 0, 40, 8, 20, 4) \
  F(ControlBehaviour, gainedFocusFunction, "gainedFocusFunction", 0, 48, 8, 24, 4) \
  F(ControlBehaviour, lostFocusFunction, "lostFocusFunction", 0, 56, 8, 28, 4) \
  F(ControlBehaviour, keyDownFunction, "keyDownFunction", 0, 64, 8, 32, 4) \
  F(ControlBehaviour, openFunction, "openFunction", 0, 72, 8, 36, 4) \
  F(ControlBehaviour, closeFunction, "closeFunction", 0, 80, 8, 40, 4) \
  F(ControlBehaviour, backgroundIdleFunction, "backgroundIdleFunction", 0, 88, 8, 44, 4) \
  F(ControlBehaviour, drawOffscreenFunction, "drawOffscreenFunction", 0, 96, 8, 48, 4) \
  F(ControlBehaviour, setSpecialBackground, "setSpecialBackground", 0, 104, 8, 52, 4) \
  F(ControlBehaviour, constantChanging, "constantChanging", 0, 112, 8, 56, 4) \
  F(ControlBehaviour, droppedNewInstance, "droppedNewInstance", 0, 120, 8, 60, 4) \
  F(ControlBehaviour, mouseEnterFunction, "mouseEnterFunction", 0, 128, 8, 64, 4) \
  F(ControlBehaviour, mouseExitFunction, "mouseExitFunction", 0, 136, 8, 68, 4) \
  F(ControlBehaviour, mouseMoveFunction, "mouseMoveFunction", 0, 144, 8, 72, 4) \
  F(ControlBehaviour, stateChangedFunction, "stateChangedFunction", 0, 152, 8, 76, 4) \
  F(ControlBehaviour, actionEventFunction, "actionEventFunction", 0, 160, 8, 80, 4) \
  F(ControlBehaviour, handleGetter, "controlHandleGetter", 0, 168, 8, 84, 4) \
  F(ControlBehaviour, mouseWheelFunction, "mouseWheelFunction", 0, 176, 8, 88, 4) \
  F(ControlBehaviour, enableMenuItemsFunction, "enableMenuItemsFunction", 0, 184, 8, 92, 4) \
  F(ControlBehaviour, menuItemActionFunction, "menuItemActionFunction", 0, 192, 8, 96, 4) \
  F(ControlBehaviour, controlAcceptFocus, "controlAcceptFocus", 0, 200, 8, 100, 4) \
  F(ControlBehaviour, keyUpFunction, "keyUpFunction", 0, 208, 8, 104, 4) \
  F(ControlBehaviour, redrawWithRectsFunction, "redrawWithRectsFunction", 0, 216, 8, 108, 4) \
  F(ControlBehaviour, unfilteredKeyDownFunction, "unfilteredKeyDownFunction", 0, 224, 8, 112, 4) \
  F(ControlBehaviour, scaleFactorChangedFunction, "scaleFactorChangedFunction", 0, 232, 8, 116, 4) \
  F(ControlBehaviour, reserved30, "reserved2", 0, 240, 8, 120, 4) \
  F(ControlBehaviour, reserved31, "reserved3", 0, 248, 8, 124, 4) \
  T(ControlBehaviour, "REALcontrolBehaviour", 256, 128, 8, 4) \
  F(MobileControlBehaviour, initializer, "constructorFunction", 0, 0, 8, 0, 4) \
  F(MobileControlBehaviour, finalizer, "destructorFunction", 0, 8, 8, 4, 4) \
  F(MobileControlBehaviour, handleGetter, "controlHandleGetter", 0, 16, 8, 8, 4) \
  F(MobileControlBehaviour, redrawFunction, "redrawFunction", 0, 24, 8, 12, 4) \
  F(MobileControlBehaviour, pointerDownFunction, "pointerDownFunction", 0, 32, 8, 16, 4) \
  F(MobileControlBehaviour, pointerUpFunction, "pointerUpFunction", 0, 40, 8, 20, 4) \
  F(MobileControlBehaviour, pointerDragFunction, "pointerDragFunction", 0, 48, 8, 24, 4) \
  F(MobileControlBehaviour, reserved1, "reserved1", 0, 56, 8, 28, 4) \
  F(MobileControlBehaviour, reserved2, "reserved2", 0, 64, 8, 32, 4) \
  F(MobileControlBehaviour, reserved3, "reserved3", 0, 72, 8, 36, 4) \
  F(MobileControlBehaviour, reserved4, "reserved4", 0, 80, 8, 40, 4) \
  F(MobileControlBehaviour, reserved5, "reserved5", 0, 88, 8, 44, 4) \
  F(MobileControlBehaviour, reserved6, "reserved6", 0, 96, 8, 48, 4) \
  F(MobileControlBehaviour, reserved7, "reserved7", 0, 104, 8, 52, 4) \
  F(MobileControlBehaviour, reserved8, "reserved8", 0, 112, 8, 56, 4) \
  F(MobileControlBehaviour, reserved9, "reserved9", 0, 120, 8, 60, 4) \
  F(MobileControlBehaviour, reserved10, "reserved10", 0, 128, 8, 64, 4) \
  T(MobileControlBehaviour, "REALmobileControlBehaviour", 136, 68, 8, 4) \
  F(ControlDefinition, version, "version", 0, 0, 4, 0, 4) \
  F(ControlDefinition, name, "name", 0, 8, 8, 4, 4) \
  F(ControlDefinition, dataSize, "dataSize", 0, 16, 8, 8, 4) \
  F(ControlDefinition, flags, "flags", 0, 24, 4, 12, 4) \
  F(ControlDefinition, paletteIcon, "toolbarPICT", 0, 28, 4, 16, 4) \
  F(ControlDefinition, paletteIconDown, "toolbarDownPICT", 0, 32, 4, 20, 4) \
  F(ControlDefinition, defaultWidth, "defaultWidth", 0, 36, 4, 24, 4) \
  F(ControlDefinition, defaultHeight, "defaultHeight", 0, 40, 4, 28, 4) \
  F(ControlDefinition, properties, "properties", 0, 48, 8, 32, 4) \
  F(ControlDefinition, propertyCount, "propertyCount", 0, 56, 8, 36, 4) \
  F(ControlDefinition, methods, "methods", 0, 64, 8, 40, 4) \
  F(ControlDefinition, methodCount, "methodCount", 0, 72, 8, 44, 4) \
  F(ControlDefinition, events, "events", 0, 80, 8, 48, 4) \
  F(ControlDefinition, eventCount, "eventCount", 0, 88, 8, 52, 4) \
  F(ControlDefinition, behaviour, "behaviour", 0, 96, 8, 56, 4) \
  F(ControlDefinition, forSystemUse, "forSystemUse", 0, 104, 8, 60, 4) \
  F(ControlDefinition, eventInstances, "eventInstances", 0, 112, 8, 64, 4) \
  F(ControlDefinition, eventInstanceCount, "eventInstanceCount", 0, 120, 8, 68, 4) \
  F(ControlDefinition, interfaces, "interfaces", 0, 128, 8, 72, 4) \
  F(ControlDefinition, attributes, "attributes", 0, 136, 8, 76, 4) \
  F(ControlDefinition, attributeCount, "attributeCount", 0, 144, 8, 80, 4) \
  F(ControlDefinition, constants, "constants", 0, 152, 8, 84, 4) \
  F(ControlDefinition, constantCount, "constantCount", 0, 160, 8, 88, 4) \
  F(ControlDefinition, sharedProperties, "sharedProperties", 11, 168, 8, 92, 4) \
  F(ControlDefinition, sharedPropertyCount, "sharedPropertyCount", 11, 176, 8, 96, 4) \
  F(ControlDefinition, sharedMethods, "sharedMethods", 11, 184, 8, 100, 4) \
  F(ControlDefinition, sharedMethodCount, "sharedMethodCount", 11, 192, 8, 104, 4) \
  F(ControlDefinition, delegates, "delegates", 11, 200, 8, 108, 4) \
  F(ControlDefinition, delegateCount, "delegateCount", 11, 208, 8, 112, 4) \
  F(ControlDefinition, enums, "enums", 11, 216, 8, 116, 4) \
  F(ControlDefinition, enumCount, "enumCount", 11, 224, 8, 120, 4) \
  T(ControlDefinition, "REALcontrol", 232, 124, 8, 4) \
  F(MobileControlDefinition, version, "version", 0, 0, 4, 0, 4) \
  F(MobileControlDefinition, name, "name", 0, 8, 8, 4, 4) \
  F(MobileControlDefinition, dataSize, "dataSize", 0, 16, 8, 8, 4) \
  F(MobileControlDefinition, flags, "flags", 0, 24, 4, 12, 4) \
  F(MobileControlDefinition, paletteIcon, "toolbarPICT", 0, 28, 4, 16, 4) \
  F(MobileControlDefinition, paletteIconDown, "toolbarDownPICT", 0, 32, 4, 20, 4) \
  F(MobileControlDefinition, defaultWidth, "defaultWidth", 0, 36, 4, 24, 4) \
  F(MobileControlDefinition, defaultHeight, "defaultHeight", 0, 40, 4, 28, 4) \
  F(MobileControlDefinition, properties, "properties", 0, 48, 8, 32, 4) \
  F(MobileControlDefinition, propertyCount, "propertyCount", 0, 56, 8, 36, 4) \
  F(MobileControlDefinition, methods, "methods", 0, 64, 8, 40, 4) \
  F(MobileControlDefinition, methodCount, "methodCount", 0, 72, 8, 44, 4) \
  F(MobileControlDefinition, events, "events", 0, 80, 8, 48, 4) \
  F(MobileControlDefinition, eventCount, "eventCount", 0, 88, 8, 52, 4) \
  F(MobileControlDefinition, behaviour, "behaviour", 0, 96, 8, 56, 4) \
  F(MobileControlDefinition, forSystemUse, "forSystemUse", 0, 104, 8, 60, 4) \
  F(MobileControlDefinition, eventInstances, "eventInstances", 0, 112, 8, 64, 4) \
  F(MobileControlDefinition, eventInstanceCount, "eventInstanceCount", 0, 120, 8, 68, 4) \
  F(MobileControlDefinition, interfaces, "interfaces", 0, 128, 8, 72, 4) \
  F(MobileControlDefinition, attributes, "attributes", 0, 136, 8, 76, 4) \
  F(MobileControlDefinition, attributeCount, "attributeCount", 0, 144, 8, 80, 4) \
  F(MobileControlDefinition, constants, "constants", 0, 152, 8, 84, 4) \
  F(MobileControlDefinition, constantCount, "constantCount", 0, 160, 8, 88, 4) \
  F(MobileControlDefinition, sharedProperties, "sharedProperties", 0, 168, 8, 92, 4) \
  F(MobileControlDefinition, sharedPropertyCount, "sharedPropertyCount", 0, 176, 8, 96, 4) \
  F(MobileControlDefinition, sharedMethods, "sharedMethods", 0, 184, 8, 100, 4) \
  F(MobileControlDefinition, sharedMethodCount, "sharedMethodCount", 0, 192, 8, 104, 4) \
  F(MobileControlDefinition, delegates, "delegates", 0, 200, 8, 108, 4) \
  F(MobileControlDefinition, delegateCount, "delegateCount", 0, 208, 8, 112, 4) \
  F(MobileControlDefinition, enums, "enums", 0, 216, 8, 116, 4) \
  F(MobileControlDefinition, enumCount, "enumCount", 0, 224, 8, 120, 4) \
  T(MobileControlDefinition, "REALmobileControl", 232, 124, 8, 4) \
  F(ClassDefinition, version, "version", 0, 0, 4, 0, 4) \
  F(ClassDefinition, name, "name", 0, 8, 8, 4, 4) \
  F(ClassDefinition, superName, "superName", 0, 16, 8, 8, 4) \
  F(ClassDefinition, dataSize, "dataSize", 0, 24, 8, 12, 4) \
  F(ClassDefinition, forSystemUse, "forSystemUse", 0, 32, 8, 16, 4) \
  F(ClassDefinition, constructor, "constructor", 0, 40, 8, 20, 4) \
  F(ClassDefinition, destructor, "destructor", 0, 48, 8, 24, 4) \
  F(ClassDefinition, properties, "properties", 0, 56, 8, 28, 4) \
  F(ClassDefinition, propertyCount, "propertyCount", 0, 64, 8, 32, 4) \
  F(ClassDefinition, methods, "methods", 0, 72, 8, 36, 4) \
  F(ClassDefinition, methodCount, "methodCount", 0, 80, 8, 40, 4) \
  F(ClassDefinition, events, "events", 0, 88, 8, 44, 4) \
  F(ClassDefinition, eventCount, "eventCount", 0, 96, 8, 48, 4) \
  F(ClassDefinition, eventInstances, "eventInstances", 0, 104, 8, 52, 4) \
  F(ClassDefinition, eventInstanceCount, "eventInstanceCount", 0, 112, 8, 56, 4) \
  F(ClassDefinition, interfaces, "interfaces", 0, 120, 8, 60, 4) \
  F(ClassDefinition, attributes, "attributes", 0, 128, 8, 64, 4) \
  F(ClassDefinition, attributeCount, "attributeCount", 0, 136, 8, 68, 4) \
  F(ClassDefinition, constants, "constants", 0, 144, 8, 72, 4) \
  F(ClassDefinition, constantCount, "constantCount", 0, 152, 8, 76, 4) \
  F(ClassDefinition, flags, "mFlags", 0, 160, 4, 80, 4) \
  F(ClassDefinition, sharedProperties, "sharedProperties", 0, 168, 8, 84, 4) \
  F(ClassDefinition, sharedPropertyCount, "sharedPropertyCount", 0, 176, 8, 88, 4) \
  F(ClassDefinition, sharedMethods, "sharedMethods", 0, 184, 8, 92, 4) \
  F(ClassDefinition, sharedMethodCount, "sharedMethodCount", 0, 192, 8, 96, 4) \
  F(ClassDefinition, delegates, "delegates", 11, 200, 8, 100, 4) \
  F(ClassDefinition, delegateCount, "delegateCount", 11, 208, 8, 104, 4) \
  F(ClassDefinition, enums, "enums", 11, 216, 8, 108, 4) \
  F(ClassDefinition, enumCount, "enumCount", 11, 224, 8, 112, 4) \
  T(ClassDefinition, "REALclassDefinition", 232, 116, 8, 4) \
  F(InterfaceEntry, version, "version", 0, 0, 4, 0, 4) \
  F(InterfaceEntry, name, "name", 0, 8, 8, 4, 4) \
  F(InterfaceEntry, methods, "methods", 0, 16, 8, 8, 4) \
  F(InterfaceEntry, methodCount, "methodCount", 0, 24, 8, 12, 4) \
  F(InterfaceEntry, attributes, "attributes", 0, 32, 8, 16, 4) \
  F(InterfaceEntry, attributeCount, "attributeCount", 0, 40, 8, 20, 4) \
  T(InterfaceEntry, "REALinterfaceDefinition", 48, 24, 8, 4) \
  F(ModuleDefinition, version, "version", 0, 0, 4, 0, 4) \
  F(ModuleDefinition, name, "name", 0, 8, 8, 4, 4) \
  F(ModuleDefinition, methods, "methods", 0, 16, 8, 8, 4) \
  F(ModuleDefinition, methodCount, "methodCount", 0, 24, 8, 12, 4) \
  F(ModuleDefinition, constants, "constants", 0, 32, 8, 16, 4) \
  F(ModuleDefinition, constantCount, "constantCount", 0, 40, 8, 20, 4) \
  F(ModuleDefinition, properties, "properties", 0, 48, 8, 24, 4) \
  F(ModuleDefinition, propertyCount, "propertyCount", 0, 56, 8, 28, 4) \
  F(ModuleDefinition, structures, "structures", 0, 64, 8, 32, 4) \
  F(ModuleDefinition, structureCount, "structureCount", 0, 72, 8, 36, 4) \
  F(ModuleDefinition, enums, "enums", 0, 80, 8, 40, 4) \
  F(ModuleDefinition, enumCount, "enumCount", 0, 88, 8, 44, 4) \
  F(ModuleDefinition, attributes, "attributes", 0, 96, 8, 48, 4) \
  F(ModuleDefinition, attributeCount, "attributeCount", 0, 104, 8, 52, 4) \
  F(ModuleDefinition, delegates, "delegates", 11, 112, 8, 56, 4) \
  F(ModuleDefinition, delegateCount, "delegateCount", 11, 120, 8, 60, 4) \
  F(ModuleDefinition, classes, "classes", 13, 128, 8, 64, 4) \
  F(ModuleDefinition, classCount, "classesCount", 13, 136, 8, 68, 4) \
  F(ModuleDefinition, interfaces, "interfaces", 13, 144, 8, 72, 4) \
  F(ModuleDefinition, interfaceCount, "interfaceCount", 13, 152, 8, 76, 4) \
  F(ModuleDefinition, modules, "modules", 13, 160, 8, 80, 4) \
  F(ModuleDefinition, moduleCount, "moduleCount", 13, 168, 8, 84, 4) \
  F(ModuleDefinition, controls, "controls", 13, 176, 8, 88, 4) \
  F(ModuleDefinition, controlCount, "controlCount", 13, 184, 8, 92, 4) \
  F(ModuleDefinition, flags, "flags", 14, 192, 4, 96, 4) \
  F(ModuleDefinition, mobileControls, "mobileControls", 15, 200, 8, 100, 4) \
  F(ModuleDefinition, mobileControlCount, "mobileControlCount", 15, 208, 8, 104, 4) \
  T(ModuleDefinition, "REALmoduleDefinition", 216, 108, 8, 4) \
  F(DatabaseDate, year, "year", 0, 0, 2, 0, 2) \
  F(DatabaseDate, month, "month", 0, 2, 2, 2, 2) \
  F(DatabaseDate, day, "day", 0, 4, 2, 4, 2) \
  T(DatabaseDate, "dbDate", 6, 6, 2, 2) \
  F(DatabaseTime, hour, "hour", 0, 0, 2, 0, 2) \
  F(DatabaseTime, minute, "minute", 0, 2, 2, 2, 2) \
  F(DatabaseTime, second, "second", 0, 4, 2, 4, 2) \
  T(DatabaseTime, "dbTime", 6, 6, 2, 2) \
  F(DatabaseTimeStamp, year, "year", 0, 0, 2, 0, 2) \
  F(DatabaseTimeStamp, month, "month", 0, 2, 2, 2, 2) \
  F(DatabaseTimeStamp, day, "day", 0, 4, 2, 4, 2) \
  F(DatabaseTimeStamp, hour, "hour", 0, 6, 2, 6, 2) \
  F(DatabaseTimeStamp, minute, "minute", 0, 8, 2, 8, 2) \
  F(DatabaseTimeStamp, second, "second", 0, 10, 2, 10, 2) \
  T(DatabaseTimeStamp, "dbTimeStamp", 12, 12, 2, 2) \
  F(NewColumn, nextColumn, "nextColumn", 0, 0, 8, 0, 4) \
  F(NewColumn, columnName, "columnName", 0, 8, 8, 4, 4) \
  F(NewColumn, columnType, "columnType", 0, 16, 8, 8, 4) \
  F(NewColumn, allowNull, "bAllowNULL", 0, 24, 8, 12, 4) \
  F(NewColumn, columnTypeString, "columnTypeString", 0, 32, 8, 16, 4) \
  T(NewColumn, "REALnewColumn", 40, 20, 8, 4) \
  F(ColumnValue, nextColumn, "nextColumn", 0, 0, 8, 0, 4) \
  F(ColumnValue, columnName, "columnName", 0, 8, 8, 4, 4) \
  F(ColumnValue, columnValue, "columnValue", 0, 16, 8, 8, 4) \
  F(ColumnValue, columnType, "columnType", 0, 24, 4, 12, 4) \
  T(ColumnValue, "REALcolumnValue", 32, 16, 8, 4) \
  F(ColumnConstraints, left, "left", 0, 0, 8, 0, 4) \
  F(ColumnConstraints, right, "right", 0, 8, 8, 4, 4) \
  F(ColumnConstraints, columnOperation, "columnOperation", 0, 16, 4, 8, 4) \
  F(ColumnConstraints, columnComparison, "columnComparison", 0, 20, 4, 12, 4) \
  F(ColumnConstraints, column, "column", 0, 24, 8, 16, 4) \
  F(ColumnConstraints, value, "value", 0, 32, 8, 20, 4) \
  T(ColumnConstraints, "REALcolumnConstraints", 40, 24, 8, 4) \
  F(ColumnToGet, next, "next", 0, 0, 8, 0, 4) \
  F(ColumnToGet, column, "column", 0, 8, 8, 4, 4) \
  T(ColumnToGet, "REALgetColumn", 16, 8, 8, 4) \
  F(FieldUpdate, next, "next", 0, 0, 8, 0, 4) \
  F(FieldUpdate, tableField, "tableField", 0, 8, 8, 4, 4) \
  F(FieldUpdate, tableFieldLen, "tableFieldLen", 0, 16, 4, 8, 4) \
  F(FieldUpdate, recordKey, "recordKey", 0, 24, 8, 12, 4) \
  F(FieldUpdate, recordKeyLen, "recordKeyLen", 0, 32, 4, 16, 4) \
  F(FieldUpdate, value, "value", 0, 40, 8, 20, 4) \
  T(FieldUpdate, "REALfieldUpdate", 48, 24, 8, 4) \
  F(DatabaseEngineDefinition, version, "version", 0, 0, 4, 0, 4) \
  F(DatabaseEngineDefinition, forSystemUse, "forSystemUse", 0, 4, 1, 4, 1) \
  F(DatabaseEngineDefinition, flags1, "flags1", 0, 5, 1, 5, 1) \
  F(DatabaseEngineDefinition, flags2, "flags2", 0, 6, 1, 6, 1) \
  F(DatabaseEngineDefinition, flags3, "flags3", 0, 7, 1, 7, 1) \
  F(DatabaseEngineDefinition, closeDatabase, "closeDatabase", 0, 8, 8, 8, 4) \
  F(DatabaseEngineDefinition, getTableSchemaCursor, "getTableSchemaCursor", 0, 16, 8, 12, 4) \
  F(DatabaseEngineDefinition, getFieldSchemaCursor, "getFieldSchemaCursor", 0, 24, 8, 16, 4) \
  F(DatabaseEngineDefinition, directSQLSelect, "directSQLSelect", 0, 32, 8, 20, 4) \
  F(DatabaseEngineDefinition, directSQLExecute, "directSQLExecute", 0, 40, 8, 24, 4) \
  F(DatabaseEngineDefinition, createTable, "createTable", 0, 48, 8, 28, 4) \
  F(DatabaseEngineDefinition, addTableRecord, "addTableRecord", 0, 56, 8, 32, 4) \
  F(DatabaseEngineDefinition, selectSQL, "SelectSQL", 0, 64, 8, 36, 4) \
  F(DatabaseEngineDefinition, updateFields, "updateFields", 0, 72, 8, 40, 4) \
  F(DatabaseEngineDefinition, addTableColumn, "addTableColumn", 0, 80, 8, 44, 4) \
  F(DatabaseEngineDefinition, getDatabaseIndexes, "getDatabaseIndexes", 0, 88, 8, 48, 4) \
  F(DatabaseEngineDefinition, getLastErrorCode, "getLastErrorCode", 0, 96, 8, 52, 4) \
  F(DatabaseEngineDefinition, getLastErrorString, "getLastErrorString", 0, 104, 8, 56, 4) \
  F(DatabaseEngineDefinition, commit, "commit", 0, 112, 8, 60, 4) \
  F(DatabaseEngineDefinition, rollback, "rollback", 0, 120, 8, 64, 4) \
  F(DatabaseEngineDefinition, beginTransaction, "BeginTransaction", 0, 128, 8, 68, 4) \
  F(DatabaseEngineDefinition, getSupportedTypes, "getSupportedTypes", 0, 136, 8, 72, 4) \
  F(DatabaseEngineDefinition, dropTable, "dropTable", 0, 144, 8, 76, 4) \
  F(DatabaseEngineDefinition, dropColumn, "dropColumn", 0, 152, 8, 80, 4) \
  F(DatabaseEngineDefinition, alterTableName, "alterTableName", 0, 160, 8, 84, 4) \
  F(DatabaseEngineDefinition, alterColumnName, "alterColumnName", 0, 168, 8, 88, 4) \
  F(DatabaseEngineDefinition, alterColumnType, "alterColumnType", 0, 176, 8, 92, 4) \
  F(DatabaseEngineDefinition, alterColumnConstraint, "alterColumnConstraint", 0, 184, 8, 96, 4) \
  F(DatabaseEngineDefinition, prepareStatement, "PrepareStatement", 0, 192, 8, 100, 4) \
  F(DatabaseEngineDefinition, executeSQL, "ExecuteSQL", 0, 200, 8, 104, 4) \
  F(DatabaseEngineDefinition, addRowWithReturnValue, "AddRowWithReturnValue", 0, 208, 8, 108, 4) \
  T(DatabaseEngineDefinition, "REALdbEngineDefinition", 216, 112, 8, 4) \
  F(DatabaseTableDefinition, version, "version", 0, 0, 4, 0, 4) \
  F(DatabaseTableDefinition, forSystemUse, "forSystemUse", 0, 8, 8, 4, 4) \
  F(DatabaseTableDefinition, closeTable, "closeTable", 0, 16, 8, 8, 4) \
  F(DatabaseTableDefinition, tableCursor, "tableCursor", 0, 24, 8, 12, 4) \
  T(DatabaseTableDefinition, "REALdbTableDefinition", 32, 16, 8, 4) \
  F(CursorUpdate, next, "next", 0, 0, 8, 0, 4) \
  F(CursorUpdate, fieldIndex, "fieldIndex", 0, 8, 4, 4, 4) \
  F(CursorUpdate, columnValue, "columnValue", 0, 16, 8, 8, 4) \
  F(CursorUpdate, type, "type", 11, 24, 4, 12, 4) \
  T(CursorUpdate, "REALcursorUpdate", 32, 16, 8, 4) \
  F(DatabaseCursorDefinition, version, "version", 0, 0, 4, 0, 4) \
  F(DatabaseCursorDefinition, forSystemUse, "forSystemUse", 0, 8, 8, 4, 4) \
  F(DatabaseCursorDefinition, closeCursor, "closeCursor", 0, 16, 8, 8, 4) \
  F(DatabaseCursorDefinition, cursorColumnCount, "cursorColumnCount", 0, 24, 8, 12, 4) \
  F(DatabaseCursorDefinition, cursorColumnName, "cursorColumnName", 0, 32, 8, 16, 4) \
  F(DatabaseCursorDefinition, cursorRowCount, "cursorRowCount", 0, 40, 8, 20, 4) \
  F(DatabaseCursorDefinition, cursorColumnValue, "cursorColumnValue", 0, 48, 8, 24, 4) \
  F(DatabaseCursorDefinition, cursorReleaseValue, "cursorReleaseValue", 0, 56, 8, 28, 4) \
  F(DatabaseCursorDefinition, cursorNextRow, "cursorNextRow", 0, 64, 8, 32, 4) \
  F(DatabaseCursorDefinition, cursorDelete, "cursorDelete", 0, 72, 8, 36, 4) \
  F(DatabaseCursorDefinition, cursorDeleteAll, "cursorDeleteAll", 0, 80, 8, 40, 4) \
  F(DatabaseCursorDefinition, cursorFieldKey, "cursorFieldKey", 0, 88, 8, 44, 4) \
  F(DatabaseCursorDefinition, cursorUpdate, "cursorUpdate", 0, 96, 8, 48, 4) \
  F(DatabaseCursorDefinition, cursorEdit, "cursorEdit", 0, 104, 8, 52, 4) \
  F(DatabaseCursorDefinition, cursorPrevRow, "cursorPrevRow", 0, 112, 8, 56, 4) \
  F(DatabaseCursorDefinition, cursorFirstRow, "cursorFirstRow", 0, 120, 8, 60, 4) \
  F(DatabaseCursorDefinition, cursorLastRow, "cursorLastRow", 0, 128, 8, 64, 4) \
  F(DatabaseCursorDefinition, cursorColumnType, "cursorColumnType", 0, 136, 8, 68, 4) \
  F(DatabaseCursorDefinition, cursorIsBOF, "CursorIsBOF", 0, 144, 8, 72, 4) \
  F(DatabaseCursorDefinition, cursorIsEOF, "CursorIsEOF", 0, 152, 8, 76, 4) \
  F(DatabaseCursorDefinition, reserved18, "dummy10", 0, 160, 8, 80, 4) \
  T(DatabaseCursorDefinition, "REALdbCursorDefinition", 168, 84, 8, 4) \
  F(DatabaseConnectionDefinition, version, "mVersion", 0, 0, 8, 0, 4) \
  F(DatabaseConnectionDefinition, connectionType, "mConnectionType", 0, 8, 8, 4, 4) \
  F(DatabaseConnectionDefinition, engine, "mDBEngine", 0, 16, 8, 8, 4) \
  F(DatabaseConnectionDefinition, connect, "Connect", 0, 24, 8, 12, 4) \
  F(DatabaseConnectionDefinition, disconnect, "Disconnect", 0, 32, 8, 16, 4) \
  F(DatabaseConnectionDefinition, lastError, "GetLastError", 0, 40, 8, 20, 4) \
  T(DatabaseConnectionDefinition, "REALDatabaseConnectionDefinition", 48, 24, 8, 4) \
  F(PictureDescription, pictureType, "pictureType", 0, 0, 4, 0, 4) \
  F(PictureDescription, pictureData, "pictureData", 0, 8, 8, 4, 4) \
  F(PictureDescription, width, "width", 0, 16, 4, 8, 4) \
  F(PictureDescription, height, "height", 0, 20, 4, 12, 4) \
  F(PictureDescription, depth, "depth", 0, 24, 4, 16, 4) \
  F(PictureDescription, transparent, "transparent", 0, 28, 1, 20, 1) \
  T(PictureDescription, "REALpictureDescription", 32, 24, 8, 4) \
  F(StringData, data, "data", 0, 0, 8, 0, 4) \
  F(StringData, length, "length", 0, 8, 8, 4, 4) \
  F(StringData, encoding, "encoding", 0, 16, 4, 8, 4) \
  F(StringData, private1, "private1", 0, 24, 8, 12, 4) \
  F(StringData, private2, "private2", 0, 32, 4, 16, 4) \
  T(StringData, "REALstringData", 40, 20, 8, 4) \
  F(Point16, v, "v", 0, 0, 2, 0, 2) \
  F(Point16, h, "h", 0, 2, 2, 2, 2) \
  T(Point16, "Point", 4, 4, 2, 2) \
  F(BindingDescription, szInterface, "szInterface", 0, 0, 8, 0, 4) \
  F(BindingDescription, szDescription, "szDescription", 0, 8, 8, 4, 4) \
  F(BindingDescription, szPart, "szPart", 0, 16, 8, 8, 4) \
  T(BindingDescription, "REALbindingDescription", 24, 12, 8, 4) \
  F(FontStyle, version, "version", 0, 0, 4, 0, 4) \
  F(FontStyle, fontName, "fontName", 0, 8, 8, 4, 4) \
  F(FontStyle, fontSize, "fontSize", 0, 16, 4, 8, 4) \
  F(FontStyle, color, "color", 0, 20, 4, 12, 4) \
  F(FontStyle, bold, "bold", 0, 24, 1, 16, 1) \
  F(FontStyle, italic, "italic", 0, 25, 1, 17, 1) \
  F(FontStyle, underline, "underline", 0, 26, 1, 18, 1) \
  F(FontStyle, fontUnit, "fontUnit", 0, 27, 1, 19, 1) \
  T(FontStyle, "REALfontStyle", 32, 20, 8, 4) \
  F(TextData, data, "data", 0, 0, 8, 0, 4) \
  F(TextData, size, "size", 0, 8, 8, 4, 4) \
  F(TextData, encoding, "encoding", 0, 16, 8, 8, 4) \
  T(TextData, "REALtextData", 24, 12, 8, 4) \
  F(MacRect, top, "top", 0, 0, 2, 0, 2) \
  F(MacRect, left, "left", 0, 2, 2, 2, 2) \
  F(MacRect, bottom, "bottom", 0, 4, 2, 4, 2) \
  F(MacRect, right, "right", 0, 6, 2, 6, 2) \
  T(MacRect, "Rect (macTypesForAnsi.h)", 8, 8, 2, 2) \
  F(MacPoint, v, "v", 0, 0, 4, 0, 4) \
  F(MacPoint, h, "h", 0, 4, 4, 4, 4) \
  T(MacPoint, "Point (macTypesForAnsi.h)", 8, 8, 4, 4) \
  F(MacRGBColor, red, "red", 0, 0, 2, 0, 2) \
  F(MacRGBColor, green, "green", 0, 2, 2, 2, 2) \
  F(MacRGBColor, blue, "blue", 0, 4, 2, 4, 2) \
  T(MacRGBColor, "RGBColor (macTypesForAnsi.h)", 6, 6, 2, 2) \
  F(CocoaViewCallbacks, version, "version", 0, 0, 8, 0, 4) \
  F(CocoaViewCallbacks, mouseDown, "mouseDown", 0, 8, 8, 4, 4) \
  F(CocoaViewCallbacks, mouseDragged, "mouseDragged", 0, 16, 8, 8, 4) \
  F(CocoaViewCallbacks, mouseUp, "mouseUp", 0, 24, 8, 12, 4) \
  F(CocoaViewCallbacks, scrollWheel, "scrollWheel", 0, 32, 8, 16, 4) \
  F(CocoaViewCallbacks, keyDown, "keyDown", 0, 40, 8, 20, 4) \
  F(CocoaViewCallbacks, keyUp, "keyUp", 0, 48, 8, 24, 4) \
  F(CocoaViewCallbacks, resetCursorRects, "resetCursorRects", 0, 56, 8, 28, 4) \
  F(CocoaViewCallbacks, menuForEvent, "menuForEvent", 0, 64, 8, 32, 4) \
  F(CocoaViewCallbacks, draggingEntered, "draggingEntered", 0, 72, 8, 36, 4) \
  F(CocoaViewCallbacks, draggingUpdated, "draggingUpdated", 0, 80, 8, 40, 4) \
  F(CocoaViewCallbacks, draggingExited, "draggingExited", 0, 88, 8, 44, 4) \
  F(CocoaViewCallbacks, performDragOperation, "performDragOperation", 0, 96, 8, 48, 4) \
  F(CocoaViewCallbacks, paint, "paint", 0, 104, 8, 52, 4) \
  T(CocoaViewCallbacks, "REALCocoaViewCallbacks", 112, 56, 8, 4)
// clang-format on

// ---- every field and size pinned on this target's data model ----
// clang-format off
#define NSTEXT_PIN_FIELD(Type, field, hostName, since, offset64, size64, offset32, size32)                         \
  static_assert(offsetof(Type, field) == (kDataModel64 ? (offset64) : (offset32)), #Type "::" #field " is not where " \
                "the host reads " hostName);                                                                   \
  static_assert(sizeof(Type::field) == (kDataModel64 ? (size64) : (size32)), #Type "::" #field " is not as wide " \
                "as the host's " hostName);
// clang-format on
// clang-format off
#define NSTEXT_PIN_RECORD(Type, hostName, size64, size32, align64, align32)                                     \
  static_assert(sizeof(Type) == (kDataModel64 ? (size64) : (size32)), #Type " is not as long as the host's " hostName); \
  static_assert(alignof(Type) == (kDataModel64 ? (align64) : (align32)), #Type " is not aligned as the host's " hostName);
// clang-format on
NSTEXT_RECORD_LAYOUT(NSTEXT_PIN_FIELD, NSTEXT_PIN_RECORD)
#undef NSTEXT_PIN_FIELD
#undef NSTEXT_PIN_RECORD

// ---- the table as data, for code that walks it ----
struct LayoutField {
  // The macro spells this with #Type, so it is the bare struct name without its namespace, such as
  // "ControlDefinition". LaidOutBytes finds a record's rows by comparing this text, so a lookup
  // has to use exactly the same spelling, capitals included.
  const char* record;    // our struct's name
  // Spelled by #field from the same macro argument that offsetof and sizeof check above, so
  // renaming a member in the table changes this text with it.
  const char* field;     // our field's name
  // Often differs from our name for the same field: ControlDefinition's paletteIcon is
  // "toolbarPICT" here, and ClassDefinition's flags is "mFlags". Matching on one name where the
  // other is meant would miss such rows.
  const char* hostName;  // the field's name in the host's records
  // A record of version v has the field when since <= v. The number belongs to the record and not
  // to the field's name: sharedProperties is 11 in ControlDefinition but 0 in ClassDefinition and
  // MobileControlDefinition.
  std::uint32_t since;   // 0: always there
  // Equal to offsetof for our struct, because the assertions above stop the build otherwise.
  // ClassDefinition's delegates, for example, gives 200 on the 64-bit model and 100 on the 32-bit
  // one.
  std::size_t offset;    // on this target's data model
  // The width of the field alone, without the padding after it. ControlDefinition's version is 4
  // wide at offset 0, yet on the 64-bit model name begins at 8, so offset + size need not be where
  // the next field begins.
  std::size_t size;
};
// One row per F entry, in table order, with the array's length taken from the rows. The T entries
// expand to nothing, so the array holds no marker between records and no whole-record sizes; that
// is why LaidOutBytes has to be given the size by its caller. Being inline constexpr, it is one
// object for the whole program and can be read in the static assertions below.
inline constexpr LayoutField kLayoutFields[] = {
#define NSTEXT_LAYOUT_ROW(Type, field, hostName, since, offset64, size64, offset32, size32) \
  {#Type,                                                                                   \
   #field,                                                                                  \
   hostName,                                                                                \
   since,                                                                                   \
   kDataModel64 ? (offset64) : (offset32),                                                  \
   kDataModel64 ? (size64) : (size32)},
#define NSTEXT_LAYOUT_NO_ROW(Type, hostName, size64, size32, align64, align32)
    NSTEXT_RECORD_LAYOUT(NSTEXT_LAYOUT_ROW, NSTEXT_LAYOUT_NO_ROW)
#undef NSTEXT_LAYOUT_ROW
#undef NSTEXT_LAYOUT_NO_ROW
};

namespace layout {
// Compares the characters, because comparing the addresses of two string literals says nothing
// reliable about their text, and std::strcmp cannot be used in a portable constant expression.
// Both pointers must be non-null and end in a zero. The loop tests only a for its end: while *a is
// non-zero and equal to *b, b has not ended either.
constexpr bool Same(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  // The loop stops at the first difference or at the end of a, so equality here means that both
  // strings ended together. With "Class" and "ClassDefinition" it stops with *a at the zero and *b
  // at 'D', which gives false, so a prefix does not count as a match.
  return *a == *b;
}
}  // namespace layout

// The bytes a record of struct `record` (our name) and of this record
// version has on this data model: up to the first field its version lacks.
constexpr std::size_t LaidOutBytes(const char* record, std::size_t wholeSize,
                                   std::uint32_t version) {
  // The answer when the version lacks no field: the whole struct, with any padding at its end. A
  // name that matches no row also leaves this value untouched, so a misspelt record name looks
  // like a record that has everything, whatever its version.
  std::size_t bytes = wholeSize;
  // Keeps the smallest offset among the missing fields instead of stopping at the first hit, so
  // the order of the rows does not matter. For ModuleDefinition at version 12 on the 64-bit model,
  // classes (since 13) is missing at 128, flags (14) at 192 and mobileControls (15) at 200, so 128
  // remains.
  for (const LayoutField& f : kLayoutFields)
    if (layout::Same(f.record, record) && f.since > version && f.offset < bytes) bytes = f.offset;
  // This cut is right only while newer fields lie behind all older ones. A newer field put between
  // older ones would cut off the older fields after it as well. Padding before the first missing
  // field counts as part of the shorter record: ModuleDefinition at version 14 has 200 bytes on
  // the 64-bit model, though its flags end at 196.
  return bytes;
}

// The bytes of a record of each version on each data model, as the host
// counts them.
static_assert(LaidOutBytes("ControlDefinition", sizeof(ControlDefinition), 10) ==
              (kDataModel64 ? 168 : 92));
// Version 11 brings eight members, a pointer and a count each for shared properties, shared
// methods, delegates and enums: 168 + 8 * 8 = 232, and 92 + 8 * 4 = 124.
static_assert(LaidOutBytes("ControlDefinition", sizeof(ControlDefinition), 11) ==
              (kDataModel64 ? 232 : 124));
// No row of ControlDefinition has a since above 11, so from here to version 15 the length stays
// that of the whole struct. Giving a field a later since by mistake would break one of these
// lines.
static_assert(LaidOutBytes("ControlDefinition", sizeof(ControlDefinition), 12) ==
              (kDataModel64 ? 232 : 124));
static_assert(LaidOutBytes("ControlDefinition", sizeof(ControlDefinition), 13) ==
              (kDataModel64 ? 232 : 124));
static_assert(LaidOutBytes("ControlDefinition", sizeof(ControlDefinition), 14) ==
              (kDataModel64 ? 232 : 124));
static_assert(LaidOutBytes("ControlDefinition", sizeof(ControlDefinition), 15) ==
              (kDataModel64 ? 232 : 124));
// Shorter than the whole by four members and not eight as for a control, because a class has its
// shared properties and shared methods at every version: 232 - 4 * 8 = 200, and 116 - 4 * 4 = 100.
static_assert(LaidOutBytes("ClassDefinition", sizeof(ClassDefinition), 10) ==
              (kDataModel64 ? 200 : 100));
// delegates, delegateCount, enums and enumCount arrive together, which completes the record.
static_assert(LaidOutBytes("ClassDefinition", sizeof(ClassDefinition), 11) ==
              (kDataModel64 ? 232 : 116));
// As with controls, nothing in the class rows is newer than 11, so versions 12 to 15 add no bytes.
static_assert(LaidOutBytes("ClassDefinition", sizeof(ClassDefinition), 12) ==
              (kDataModel64 ? 232 : 116));
static_assert(LaidOutBytes("ClassDefinition", sizeof(ClassDefinition), 13) ==
              (kDataModel64 ? 232 : 116));
static_assert(LaidOutBytes("ClassDefinition", sizeof(ClassDefinition), 14) ==
              (kDataModel64 ? 232 : 116));
static_assert(LaidOutBytes("ClassDefinition", sizeof(ClassDefinition), 15) ==
              (kDataModel64 ? 232 : 116));
// The record ends after attributeCount, which lies at 104 and is 8 wide on the 64-bit model, and
// lies at 52 and is 4 wide on the 32-bit one.
static_assert(LaidOutBytes("ModuleDefinition", sizeof(ModuleDefinition), 10) ==
              (kDataModel64 ? 112 : 56));
// delegates and delegateCount add two members: 112 + 16 = 128, and 56 + 8 = 64. The enums of a
// module are not part of this step, since they are there at every version.
static_assert(LaidOutBytes("ModuleDefinition", sizeof(ModuleDefinition), 11) ==
              (kDataModel64 ? 128 : 64));
// No module field has 12 as its since, so this version is as long as version 11, and the next
// fields wait for 13.
static_assert(LaidOutBytes("ModuleDefinition", sizeof(ModuleDefinition), 12) ==
              (kDataModel64 ? 128 : 64));
// Four pairs of pointer and count, for classes, interfaces, modules and controls: 128 + 8 * 8 =
// 192, and 64 + 8 * 4 = 96.
static_assert(LaidOutBytes("ModuleDefinition", sizeof(ModuleDefinition), 13) ==
              (kDataModel64 ? 192 : 96));
// The one new field, flags, is 4 bytes wide on both models, but the length grows by 8 on the
// 64-bit one: mobileControls after it is a pointer that has to begin at a multiple of 8, so 196 is
// padded to 200. On the 32-bit model 96 + 4 = 100 needs no padding.
static_assert(LaidOutBytes("ModuleDefinition", sizeof(ModuleDefinition), 14) ==
              (kDataModel64 ? 200 : 100));
// mobileControls and mobileControlCount complete the record: 200 + 16 = 216, and 100 + 8 = 108. A
// field added for a later version would make the whole struct longer, while this version would
// still have to end here.
static_assert(LaidOutBytes("ModuleDefinition", sizeof(ModuleDefinition), 15) ==
              (kDataModel64 ? 216 : 108));
// Before version 11 the record stops in front of type, so a reader that took type from such a
// record would read past its end.
static_assert(LaidOutBytes("CursorUpdate", sizeof(CursorUpdate), 10) == (kDataModel64 ? 24 : 12));
// type is 4 bytes wide at offset 24 on the 64-bit model and so ends at 28; the struct is aligned
// to 8, which rounds its length up to 32. On the 32-bit model it ends at 16 exactly.
static_assert(LaidOutBytes("CursorUpdate", sizeof(CursorUpdate), 11) == (kDataModel64 ? 32 : 16));
// type is the one versioned field of this record, so the length does not change from here to
// version 15.
static_assert(LaidOutBytes("CursorUpdate", sizeof(CursorUpdate), 12) == (kDataModel64 ? 32 : 16));
static_assert(LaidOutBytes("CursorUpdate", sizeof(CursorUpdate), 13) == (kDataModel64 ? 32 : 16));
static_assert(LaidOutBytes("CursorUpdate", sizeof(CursorUpdate), 14) == (kDataModel64 ? 32 : 16));
static_assert(LaidOutBytes("CursorUpdate", sizeof(CursorUpdate), 15) == (kDataModel64 ? 32 : 16));

// ---- fields by record version, for the records whose readers check it ----

enum class RecordKind : std::uint8_t { kClass, kControl, kModule };

// A row stands for a group: all the fields that one kind of record gains at one version, known by
// where the first of them begins. Several kinds can gain fields at the same version, so the kind
// and the version are needed together to name a group.
struct FieldFrom {
  // Says which struct the offset belongs to. The same number means different fields in different
  // records: on the 64-bit model 200 is delegates in a class and mobileControls in a module.
  RecordKind kind;
  // Taken with offsetof, so it fits the target's data model without a pair of numbers. It is also
  // the length of a record of the version before, which FieldsFromAgreeWithTheTable relies on.
  std::size_t offset;     // where the first field of that version begins
  // Has to be at least 1, because the check below asks for the length at version - 1. With 0 the
  // unsigned subtraction would wrap to the largest value, for which LaidOutBytes gives the whole
  // struct.
  std::uint32_t version;  // the first record version that has it
  // A phrase that fits inside a sentence, without a capital or a full stop. The compile-time check
  // compares kinds, offsets and versions but not this text, so it has to be kept in step by hand
  // when a group gains or loses a field.
  const char* fields;     // what begins there, in words
};

// A field with a new since value in one of these three records needs a row here as well, or the
// build stops at the assertion on FieldsFromAgreeWithTheTable. Each offset must be that of the
// lowest field of its group: for a control that is sharedProperties and not delegates. No row has
// version 12, because no field begins there, and the class row leaves out shared properties and
// methods, because a class has them at every version.
inline constexpr FieldFrom kFieldsFrom[] = {
    {RecordKind::kClass, offsetof(ClassDefinition, delegates), 11, "delegates or enums"},
    {RecordKind::kControl, offsetof(ControlDefinition, sharedProperties), 11,
     "shared properties, shared methods, delegates or enums"},
    {RecordKind::kModule, offsetof(ModuleDefinition, delegates), 11, "delegates"},
    {RecordKind::kModule, offsetof(ModuleDefinition, classes), 13,
     "nested classes, interfaces, modules or controls"},
    {RecordKind::kModule, offsetof(ModuleDefinition, flags), 14, "flags word"},
    {RecordKind::kModule, offsetof(ModuleDefinition, mobileControls), 15, "mobile controls"},
};

// The text must match what #Type wrote into kLayoutFields. The compiler does not tie the string to
// the struct, so after a renaming the lookup in LaidOutBytes would find no rows and give the whole
// size for every version; the assertions at the end of the header would then fail.
inline constexpr const char* RecordName(RecordKind kind) {
  // The last branch takes every value that is neither kClass nor kControl. A new RecordKind would
  // therefore be treated as a module without a compiler error, until it is given a branch of its
  // own here and in WholeRecordBytes.
  return kind == RecordKind::kClass     ? "ClassDefinition"
         : kind == RecordKind::kControl ? "ControlDefinition"
                                        : "ModuleDefinition";
}

// Supplies the size that the rows of kLayoutFields do not carry. It must choose the same struct as
// RecordName for each kind, or LaidOutBytes would start from the size of one record and cut it at
// the offsets of another.
inline constexpr std::size_t WholeRecordBytes(RecordKind kind) {
  // The size of our own struct can stand for the host's, because NSTEXT_PIN_RECORD has already
  // compared the two. It is the length of the newest version that the table knows.
  return kind == RecordKind::kClass     ? sizeof(ClassDefinition)
         : kind == RecordKind::kControl ? sizeof(ControlDefinition)
                                        : sizeof(ModuleDefinition);
}

// The bytes a record of this kind and version has: up to the first field
// that its version lacks.
inline constexpr std::size_t RecordBytes(RecordKind kind, std::uint32_t version) {
  // A version higher than any since in the table gives the whole struct: a module of version 16
  // counts as 216 bytes on the 64-bit model, just like one of version 15, for the table knows
  // nothing that it lacks. At the other end, versions 0 to 10 all give the same length, since the
  // lowest since other than 0 is 11. No version is rejected here.
  return LaidOutBytes(RecordName(kind), WholeRecordBytes(kind), version);
}

// Whether a record of this version has the field at `offset`.
inline constexpr bool HasField(RecordKind kind, std::uint32_t version, std::size_t offset) {
  // The comparison is strict because a field that begins where the record ends lies wholly outside
  // it. For a module's flags at 192 on the 64-bit model, version 13 gives 192 < 192, which is
  // false, and version 14 gives 192 < 200, which is true. The offset must be one of a field in the
  // struct of this kind; the function does not check that, and would say true for an offset inside
  // padding too.
  return offset < RecordBytes(kind, version);
}

// kFieldsFrom says what the table's version column says: each group begins
// where the records of the version before it end, and no field of the table
// comes from a version that no group names.
constexpr bool FieldsFromAgreeWithTheTable() {
  // The two conditions catch a wrong version from both sides. The classes group of a module,
  // labelled 14 in place of 13, fails the first: version 13 ends at 192 and not at 128. Labelled
  // 12 it passes the first, as version 11 does end at 128, but fails the second, since version 12
  // ends there too and so gains nothing.
  for (const FieldFrom& f : kFieldsFrom)
    if (RecordBytes(f.kind, f.version - 1) != f.offset ||
        RecordBytes(f.kind, f.version) <= f.offset)
      return false;
  // The first loop shows that each group is true, but it would not notice a group left out. This
  // one goes the other way, from each versioned field of the table to a group that names its
  // version.
  for (const LayoutField& l : kLayoutFields) {
    // A field that is there at every version belongs to no group, so having no row in kFieldsFrom
    // is right for it.
    if (l.since == 0) continue;
    // Starts afresh for each field; a match found for an earlier field must not vouch for this
    // one.
    bool named = false;
    // Compares the record and the version but not the offset, because a group stands for all its
    // fields and gives only the place of the first. On the 64-bit model a class's enums at 216 is
    // thus covered by the group of version 11 that begins at 200.
    for (const FieldFrom& f : kFieldsFrom)
      named = named || (layout::Same(l.record, RecordName(f.kind)) && f.version == l.since);
    // CursorUpdate has a field from version 11 but no RecordKind, so no group can name it; its
    // lengths are pinned by the assertions further up instead. MobileControlDefinition needs no
    // such exception, since its fields all have 0 as their since. Any other record that gains a
    // versioned field without a group makes this return false.
    if (!named && !layout::Same(l.record, "CursorUpdate")) return false;
  }
  // Reached only when each group starts and ends as its version says and each versioned field,
  // CursorUpdate's aside, has a group.
  return true;
}
// Evaluated while compiling, and only for the data model of the target being built, because the
// offsets in both tables were already chosen for it. A slip in the numbers of the other model
// shows up only in a build for that model.
static_assert(FieldsFromAgreeWithTheTable());
// These last assertions name fields and not numbers, so the same line holds on both data models,
// here 192 and 96. They tie RecordBytes, which searches the table by name, to the struct as the
// compiler lays it out.
static_assert(RecordBytes(RecordKind::kModule, 13) == offsetof(ModuleDefinition, flags));
// On the 64-bit model this length includes the 4 bytes of padding between flags and
// mobileControls; adding up field sizes would give 196 and miss the boundary.
static_assert(RecordBytes(RecordKind::kModule, 14) == offsetof(ModuleDefinition, mobileControls));
// At the newest version no module field is missing, so nothing is cut from the whole size. If a
// later field is added to ModuleDefinition, this line has to compare with the offset of that field
// instead.
static_assert(RecordBytes(RecordKind::kModule, 15) == sizeof(ModuleDefinition));
// A control before version 11 ends where its shared properties would begin, at 168 or 92, so
// HasField is false for everything from there on.
static_assert(RecordBytes(RecordKind::kControl, 10) ==
              offsetof(ControlDefinition, sharedProperties));
// A class of the same version ends later in its list of fields, at delegates, so its shared
// properties and shared methods can still be read there although those of a control cannot.
static_assert(RecordBytes(RecordKind::kClass, 10) == offsetof(ClassDefinition, delegates));

}  // namespace nstext
