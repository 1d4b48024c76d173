// Definition records: the binary interface between the plugin and the host.
//
// Every record and member entry below is read by the host exactly as laid
// out here, as a C compiler lays out the host's structs on the target:
// pointers, counts, sizes and the words the host writes have the pointer's
// width (HostWord), 32-bit fields stay 32-bit, each field naturally aligned.
// The static_asserts at the end pin every offset and size of both data
// models (64-bit and 32-bit), so no edit can move a byte unnoticed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "interface/types.h"

namespace nstext {

// Generic callback type of the member tables, whose signature a declaration
// text fixes.
using Callback = void (*)();

namespace detail {
// Defined only for functions that cannot throw: no exception may reach the
// host.
template <class F>
struct NoThrowCallback;
template <class R, class... A>
struct NoThrowCallback<R(A...) noexcept> {
  using type = Callback;
};
}  // namespace detail
template <class F>
using CallbackOf = typename detail::NoThrowCallback<std::remove_pointer_t<F>>::type;

// NSTEXT_CALLBACK(f): the one conversion of a function the host calls to the
// records' generic callback type, for a function that cannot throw. A cast of
// the function's name written out in the record's own initializer is the one
// form every compiler lays out as data; a conversion inside a function is
// never a constant expression and would build the table at load time.
#define NSTEXT_CALLBACK(FUNCTION) reinterpret_cast<::nstext::CallbackOf<decltype(FUNCTION)>>(FUNCTION)

// NSTEXT_DIRECT_ACCESS: the getter or setter value that tells the host to
// access the instance field at PropertyEntry::param itself (all bits set).
#define NSTEXT_DIRECT_ACCESS reinterpret_cast<::nstext::Callback>(UINTPTR_MAX)
inline bool isDirectAccess(Callback c) { return reinterpret_cast<std::uintptr_t>(c) == UINTPTR_MAX; }

// NSTEXT_TABLE: a member table or record the compiler must lay out as data.
// GCC holds every one to it with constinit. Clang does not take the callback
// cast in a constant expression (though it lays it out as data): its builds
// compile the plugin with -Werror=global-constructors, which refuses any
// table built at load time.
#if defined(__clang__)
#define NSTEXT_TABLE
#else
#define NSTEXT_TABLE constinit
#endif

// NSTEXT_PADDING(name): the 4 bytes that follow a 32-bit field before a word
// on 64-bit targets, named so that they are zero in every record however it
// is made (a record copied from a temporary would copy whatever its padding
// held). 32-bit targets have none.
#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
#define NSTEXT_PADDING(name) std::uint32_t name;
#else
#define NSTEXT_PADDING(name)
#endif

inline constexpr std::uint32_t kCurrentRecordVersion = 15;

// Flags word of classes, modules, methods and properties.
inline constexpr std::uint32_t kFlagConsoleSafe = 0x4;
inline constexpr std::uint32_t kFlagDesktop = 0x200;  // REALTargetDesktop
inline constexpr std::uint32_t kTargetMask = 0x70C;
inline constexpr std::uint32_t kLegacyTargetSet = 0x308;
inline constexpr std::uint32_t kScopeMask = 0xF0;
inline constexpr std::uint32_t kScopeDefault = 0x40;
inline constexpr std::uint32_t kExtensionMethodScope = 0x10;
inline constexpr std::uint32_t kConsoleSafeRequest = 0x40000;

// Control flags word.
inline constexpr std::uint32_t kControlDesktopVariant = 0x1000;

// Entries the plugin declares none of: interface/other_records.h lays out
// those that tools read (structures, delegates, interfaces, mobile controls).
struct EventInstanceEntry;
struct StructureEntry;
struct DelegateEntry;
struct InterfaceEntry;
struct MobileControlDefinition;
struct ClassDefinition;
struct ControlDefinition;
struct ModuleDefinition;

struct AttributeEntry {
  const char* name;
  const char* value;
};

struct MethodEntry {
  Callback function;
  Callback setterFunction;
  const char* declaration;
  std::uint32_t flags;
  NSTEXT_PADDING(flagsPadding)
  HostWord attributeCount;
  AttributeEntry* attributes;
};

struct PropertyEntry {
  const char* group;
  const char* name;
  const char* type;
  std::uint32_t flags;
  NSTEXT_PADDING(flagsPadding)
  Callback getter;
  Callback setter;
  std::int32_t param;  // direct access: the field's byte offset
  NSTEXT_PADDING(paramPadding)  // a host may read param as a 64-bit word
  void* editor;
  HostWord enumCount;
  const char** enumEntries;
  HostWord attributeCount;
  AttributeEntry* attributes;
};

struct EventEntry {
  const char* declaration;
  void* hostSlot;  // written by the host at registration, never by the plugin
  HostWord attributeCount;
  AttributeEntry* attributes;
};

struct ConstantEntry {
  const char* declaration;
  void* reserved;
  std::uint32_t flags;
  NSTEXT_PADDING(flagsPadding)
  HostWord attributeCount;
  AttributeEntry* attributes;
};

// The plugin touches only the flags word.
struct EnumEntry {
  const char* name;
  const char* type;
  std::uint32_t flags;
  NSTEXT_PADDING(flagsPadding)
  const char** fields;  // "Name" or "Name = value" texts
  HostWord fieldCount;
  HostWord attributeCount;
  AttributeEntry* attributes;
};

struct ClassDefinition {
  std::uint32_t version;
  NSTEXT_PADDING(versionPadding)
  const char* name;
  const char* superName;
  HostWord dataSize;
  HostWord forSystemUse;
  Callback constructor;
  Callback destructor;
  PropertyEntry* properties;
  HostWord propertyCount;
  MethodEntry* methods;
  HostWord methodCount;
  EventEntry* events;
  HostWord eventCount;
  EventInstanceEntry* eventInstances;
  HostWord eventInstanceCount;
  const char* interfaces;  // the interfaces the class implements, comma-separated
  AttributeEntry* attributes;
  HostWord attributeCount;
  ConstantEntry* constants;
  HostWord constantCount;
  std::uint32_t flags;
  NSTEXT_PADDING(flagsPadding)
  PropertyEntry* sharedProperties;
  HostWord sharedPropertyCount;
  MethodEntry* sharedMethods;
  HostWord sharedMethodCount;
  DelegateEntry* delegates;
  HostWord delegateCount;
  EnumEntry* enums;
  HostWord enumCount;
};

// The callback table of a control: 32 pointer-sized slots, each of its own
// function type, so a callback of the wrong shape does not compile. Booleans
// go back to the host in the low byte. kSlot* give the positions the host
// calls.
using ControlLifecycleFunction = void (*)(REALcontrolInstance) noexcept;
using ControlDrawFunction = void (*)(REALcontrolInstance, REALobject graphics) noexcept;
using ControlClickFunction = bool (*)(REALcontrolInstance, std::int32_t x, std::int32_t y,
                                      std::int32_t modifiers) noexcept;
using ControlPointFunction = void (*)(REALcontrolInstance, std::int32_t x,
                                      std::int32_t y) noexcept;
using ControlKeyFunction = bool (*)(REALcontrolInstance, std::int32_t charCode,
                                    std::int32_t keyCode, std::int32_t modifiers) noexcept;
using ControlStringFunction = void (*)(REALcontrolInstance, REALstring) noexcept;
using ControlWordFunction = void (*)(REALcontrolInstance, std::uintptr_t) noexcept;
using ControlHandleFunction = HostInteger (*)(REALcontrolInstance) noexcept;
using ControlWheelFunction = bool (*)(REALcontrolInstance, std::int32_t x, std::int32_t y,
                                      std::int32_t delta) noexcept;
using ControlMenuFunction = bool (*)(REALcontrolInstance, REALobject menuItem) noexcept;
using ControlQueryFunction = bool (*)(REALcontrolInstance) noexcept;
using ControlRectsFunction = void (*)(REALcontrolInstance, REALobject graphics,
                                      const Rect16* rects, std::int32_t count) noexcept;
using ControlUnfilteredKeyFunction = bool (*)(REALcontrolInstance, std::int32_t keyCode,
                                              std::int32_t modifiers) noexcept;
using ControlScaleFunction = void (*)(REALcontrolInstance, double factor) noexcept;

struct ControlBehaviour {
  ControlLifecycleFunction initializer;                 // 0
  ControlLifecycleFunction finalizer;                   // 1
  ControlDrawFunction redrawFunction;                   // 2
  ControlClickFunction clickFunction;                   // 3
  ControlPointFunction mouseDragFunction;               // 4
  ControlPointFunction mouseUpFunction;                 // 5
  ControlLifecycleFunction gainedFocusFunction;         // 6
  ControlLifecycleFunction lostFocusFunction;           // 7
  ControlKeyFunction keyDownFunction;                   // 8
  ControlLifecycleFunction openFunction;                // 9
  ControlLifecycleFunction closeFunction;               // 10
  ControlLifecycleFunction backgroundIdleFunction;      // 11
  ControlDrawFunction drawOffscreenFunction;            // 12
  ControlLifecycleFunction setSpecialBackground;        // 13
  ControlStringFunction constantChanging;               // 14
  ControlLifecycleFunction droppedNewInstance;          // 15
  ControlLifecycleFunction mouseEnterFunction;          // 16
  ControlLifecycleFunction mouseExitFunction;           // 17
  ControlPointFunction mouseMoveFunction;               // 18
  ControlWordFunction stateChangedFunction;             // 19
  ControlWordFunction actionEventFunction;              // 20
  ControlHandleFunction handleGetter;                   // 21
  ControlWheelFunction mouseWheelFunction;              // 22
  ControlLifecycleFunction enableMenuItemsFunction;     // 23
  ControlMenuFunction menuItemActionFunction;           // 24
  ControlQueryFunction controlAcceptFocus;              // 25
  ControlKeyFunction keyUpFunction;                     // 26
  ControlRectsFunction redrawWithRectsFunction;         // 27
  ControlUnfilteredKeyFunction unfilteredKeyDownFunction;  // 28
  ControlScaleFunction scaleFactorChangedFunction;      // 29
  Callback reserved30;                                  // 30
  Callback reserved31;                                  // 31
};

inline constexpr int kSlotInitializer = 0;
inline constexpr int kSlotFinalizer = 1;
inline constexpr int kSlotRedraw = 2;
inline constexpr int kSlotClick = 3;
inline constexpr int kSlotMouseDrag = 4;
inline constexpr int kSlotMouseUp = 5;
inline constexpr int kSlotDrawOffscreen = 12;
inline constexpr int kSlotHandleGetter = 21;
inline constexpr int kSlotEnableMenuItems = 23;
inline constexpr int kSlotMenuItemAction = 24;
inline constexpr int kSlotRedrawWithRects = 27;
inline constexpr int kSlotScaleFactorChanged = 29;
inline constexpr int kBehaviourSlots = 32;

struct ControlDefinition {
  std::uint32_t version;
  NSTEXT_PADDING(versionPadding)
  const char* name;
  HostWord dataSize;
  std::uint32_t flags;
  std::uint32_t paletteIcon;      // the IDE's Library icon number (the host's toolbarPICT)
  std::uint32_t paletteIconDown;  // the same when pressed (toolbarDownPICT)
  std::uint32_t defaultWidth;
  std::uint32_t defaultHeight;
  NSTEXT_PADDING(heightPadding)
  PropertyEntry* properties;
  HostWord propertyCount;
  MethodEntry* methods;
  HostWord methodCount;
  EventEntry* events;
  HostWord eventCount;
  ControlBehaviour* behaviour;
  HostWord forSystemUse;
  EventInstanceEntry* eventInstances;
  HostWord eventInstanceCount;
  const char* interfaces;  // the interfaces the class implements, comma-separated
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

struct ModuleDefinition {
  std::uint32_t version;
  NSTEXT_PADDING(versionPadding)
  const char* name;
  MethodEntry* methods;
  HostWord methodCount;
  ConstantEntry* constants;
  HostWord constantCount;
  PropertyEntry* properties;
  HostWord propertyCount;
  StructureEntry* structures;
  HostWord structureCount;
  EnumEntry* enums;
  HostWord enumCount;
  AttributeEntry* attributes;
  HostWord attributeCount;
  DelegateEntry* delegates;
  HostWord delegateCount;
  // The nested lists are arrays of pointers to records.
  ClassDefinition** classes;
  HostWord classCount;
  InterfaceEntry* interfaces;
  HostWord interfaceCount;
  ModuleDefinition** modules;
  HostWord moduleCount;
  ControlDefinition** controls;
  HostWord controlCount;
  std::uint32_t flags;
  NSTEXT_PADDING(flagsPadding)
  MobileControlDefinition** mobileControls;
  HostWord mobileControlCount;
};

// ---- the layout, byte for byte, per data model ----
static_assert(sizeof(HostWord) == sizeof(void*) && sizeof(HostInteger) == sizeof(void*));
static_assert(sizeof(Callback) == sizeof(void*));
// No byte of a record is left to chance: every padding word is a field.
static_assert(std::has_unique_object_representations_v<AttributeEntry>);
static_assert(std::has_unique_object_representations_v<MethodEntry>);
static_assert(std::has_unique_object_representations_v<PropertyEntry>);
static_assert(std::has_unique_object_representations_v<EventEntry>);
static_assert(std::has_unique_object_representations_v<ConstantEntry>);
static_assert(std::has_unique_object_representations_v<EnumEntry>);
static_assert(std::has_unique_object_representations_v<ClassDefinition>);
static_assert(std::has_unique_object_representations_v<ControlBehaviour>);
static_assert(std::has_unique_object_representations_v<ControlDefinition>);
static_assert(std::has_unique_object_representations_v<ModuleDefinition>);

#if UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
// 64-bit targets (Windows x86-64, Linux x86-64, Linux arm64): 8-byte words;
// a 32-bit field followed by a word is followed by 4 bytes of padding.
static_assert(sizeof(AttributeEntry) == 16);
static_assert(offsetof(AttributeEntry, value) == 8);

static_assert(sizeof(MethodEntry) == 48);
static_assert(offsetof(MethodEntry, setterFunction) == 8);
static_assert(offsetof(MethodEntry, declaration) == 16);
static_assert(offsetof(MethodEntry, flags) == 24);
static_assert(offsetof(MethodEntry, flagsPadding) == 28);
static_assert(offsetof(MethodEntry, attributeCount) == 32);
static_assert(offsetof(MethodEntry, attributes) == 40);

static_assert(sizeof(PropertyEntry) == 96);
static_assert(offsetof(PropertyEntry, name) == 8);
static_assert(offsetof(PropertyEntry, type) == 16);
static_assert(offsetof(PropertyEntry, flags) == 24);
static_assert(offsetof(PropertyEntry, flagsPadding) == 28);
static_assert(offsetof(PropertyEntry, getter) == 32);
static_assert(offsetof(PropertyEntry, setter) == 40);
static_assert(offsetof(PropertyEntry, param) == 48);
static_assert(offsetof(PropertyEntry, paramPadding) == 52);
static_assert(offsetof(PropertyEntry, editor) == 56);
static_assert(offsetof(PropertyEntry, enumCount) == 64);
static_assert(offsetof(PropertyEntry, enumEntries) == 72);
static_assert(offsetof(PropertyEntry, attributeCount) == 80);
static_assert(offsetof(PropertyEntry, attributes) == 88);

static_assert(sizeof(EventEntry) == 32);
static_assert(offsetof(EventEntry, hostSlot) == 8);
static_assert(offsetof(EventEntry, attributeCount) == 16);
static_assert(offsetof(EventEntry, attributes) == 24);

static_assert(sizeof(ConstantEntry) == 40);
static_assert(offsetof(ConstantEntry, reserved) == 8);
static_assert(offsetof(ConstantEntry, flags) == 16);
static_assert(offsetof(ConstantEntry, flagsPadding) == 20);
static_assert(offsetof(ConstantEntry, attributeCount) == 24);
static_assert(offsetof(ConstantEntry, attributes) == 32);

static_assert(sizeof(EnumEntry) == 56);
static_assert(offsetof(EnumEntry, flags) == 16);
static_assert(offsetof(EnumEntry, flagsPadding) == 20);
static_assert(offsetof(EnumEntry, fields) == 24);
static_assert(offsetof(EnumEntry, fieldCount) == 32);
static_assert(offsetof(EnumEntry, attributeCount) == 40);
static_assert(offsetof(EnumEntry, attributes) == 48);

static_assert(sizeof(ClassDefinition) == 232);
static_assert(offsetof(ClassDefinition, name) == 8);
static_assert(offsetof(ClassDefinition, versionPadding) == 4);
static_assert(offsetof(ClassDefinition, superName) == 16);
static_assert(offsetof(ClassDefinition, dataSize) == 24);
static_assert(offsetof(ClassDefinition, forSystemUse) == 32);
static_assert(offsetof(ClassDefinition, constructor) == 40);
static_assert(offsetof(ClassDefinition, destructor) == 48);
static_assert(offsetof(ClassDefinition, properties) == 56);
static_assert(offsetof(ClassDefinition, propertyCount) == 64);
static_assert(offsetof(ClassDefinition, methods) == 72);
static_assert(offsetof(ClassDefinition, methodCount) == 80);
static_assert(offsetof(ClassDefinition, events) == 88);
static_assert(offsetof(ClassDefinition, eventCount) == 96);
static_assert(offsetof(ClassDefinition, eventInstances) == 104);
static_assert(offsetof(ClassDefinition, eventInstanceCount) == 112);
static_assert(offsetof(ClassDefinition, interfaces) == 120);
static_assert(offsetof(ClassDefinition, attributes) == 128);
static_assert(offsetof(ClassDefinition, attributeCount) == 136);
static_assert(offsetof(ClassDefinition, constants) == 144);
static_assert(offsetof(ClassDefinition, constantCount) == 152);
static_assert(offsetof(ClassDefinition, flags) == 160);
static_assert(offsetof(ClassDefinition, flagsPadding) == 164);
static_assert(offsetof(ClassDefinition, sharedProperties) == 168);
static_assert(offsetof(ClassDefinition, sharedPropertyCount) == 176);
static_assert(offsetof(ClassDefinition, sharedMethods) == 184);
static_assert(offsetof(ClassDefinition, sharedMethodCount) == 192);
static_assert(offsetof(ClassDefinition, delegates) == 200);
static_assert(offsetof(ClassDefinition, delegateCount) == 208);
static_assert(offsetof(ClassDefinition, enums) == 216);
static_assert(offsetof(ClassDefinition, enumCount) == 224);

static_assert(sizeof(ControlBehaviour) == kBehaviourSlots * 8);
static_assert(offsetof(ControlBehaviour, redrawFunction) == kSlotRedraw * 8);
static_assert(offsetof(ControlBehaviour, clickFunction) == kSlotClick * 8);
static_assert(offsetof(ControlBehaviour, mouseDragFunction) == kSlotMouseDrag * 8);
static_assert(offsetof(ControlBehaviour, mouseUpFunction) == kSlotMouseUp * 8);
static_assert(offsetof(ControlBehaviour, drawOffscreenFunction) == kSlotDrawOffscreen * 8);
static_assert(offsetof(ControlBehaviour, handleGetter) == kSlotHandleGetter * 8);
static_assert(offsetof(ControlBehaviour, enableMenuItemsFunction) == kSlotEnableMenuItems * 8);
static_assert(offsetof(ControlBehaviour, menuItemActionFunction) == kSlotMenuItemAction * 8);
static_assert(offsetof(ControlBehaviour, scaleFactorChangedFunction) ==
              kSlotScaleFactorChanged * 8);
static_assert(offsetof(ControlBehaviour, gainedFocusFunction) == 6 * 8);
static_assert(offsetof(ControlBehaviour, setSpecialBackground) == 13 * 8);
static_assert(offsetof(ControlBehaviour, mouseWheelFunction) == 22 * 8);
static_assert(offsetof(ControlBehaviour, controlAcceptFocus) == 25 * 8);
static_assert(offsetof(ControlBehaviour, redrawWithRectsFunction) == kSlotRedrawWithRects * 8);
static_assert(offsetof(ControlBehaviour, reserved31) == 31 * 8);

static_assert(sizeof(ControlDefinition) == 232);
static_assert(offsetof(ControlDefinition, name) == 8);
static_assert(offsetof(ControlDefinition, versionPadding) == 4);
static_assert(offsetof(ControlDefinition, dataSize) == 16);
static_assert(offsetof(ControlDefinition, flags) == 24);
static_assert(offsetof(ControlDefinition, paletteIcon) == 28);
static_assert(offsetof(ControlDefinition, paletteIconDown) == 32);
static_assert(offsetof(ControlDefinition, defaultWidth) == 36);
static_assert(offsetof(ControlDefinition, defaultHeight) == 40);
static_assert(offsetof(ControlDefinition, heightPadding) == 44);
static_assert(offsetof(ControlDefinition, properties) == 48);
static_assert(offsetof(ControlDefinition, propertyCount) == 56);
static_assert(offsetof(ControlDefinition, methods) == 64);
static_assert(offsetof(ControlDefinition, methodCount) == 72);
static_assert(offsetof(ControlDefinition, events) == 80);
static_assert(offsetof(ControlDefinition, eventCount) == 88);
static_assert(offsetof(ControlDefinition, behaviour) == 96);
static_assert(offsetof(ControlDefinition, forSystemUse) == 104);
static_assert(offsetof(ControlDefinition, eventInstances) == 112);
static_assert(offsetof(ControlDefinition, eventInstanceCount) == 120);
static_assert(offsetof(ControlDefinition, interfaces) == 128);
static_assert(offsetof(ControlDefinition, attributes) == 136);
static_assert(offsetof(ControlDefinition, attributeCount) == 144);
static_assert(offsetof(ControlDefinition, constants) == 152);
static_assert(offsetof(ControlDefinition, constantCount) == 160);
static_assert(offsetof(ControlDefinition, sharedProperties) == 168);
static_assert(offsetof(ControlDefinition, sharedPropertyCount) == 176);
static_assert(offsetof(ControlDefinition, sharedMethods) == 184);
static_assert(offsetof(ControlDefinition, sharedMethodCount) == 192);
static_assert(offsetof(ControlDefinition, delegates) == 200);
static_assert(offsetof(ControlDefinition, delegateCount) == 208);
static_assert(offsetof(ControlDefinition, enums) == 216);
static_assert(offsetof(ControlDefinition, enumCount) == 224);

static_assert(sizeof(ModuleDefinition) == 216);
static_assert(offsetof(ModuleDefinition, name) == 8);
static_assert(offsetof(ModuleDefinition, versionPadding) == 4);
static_assert(offsetof(ModuleDefinition, methods) == 16);
static_assert(offsetof(ModuleDefinition, methodCount) == 24);
static_assert(offsetof(ModuleDefinition, constants) == 32);
static_assert(offsetof(ModuleDefinition, constantCount) == 40);
static_assert(offsetof(ModuleDefinition, properties) == 48);
static_assert(offsetof(ModuleDefinition, propertyCount) == 56);
static_assert(offsetof(ModuleDefinition, structures) == 64);
static_assert(offsetof(ModuleDefinition, structureCount) == 72);
static_assert(offsetof(ModuleDefinition, enums) == 80);
static_assert(offsetof(ModuleDefinition, enumCount) == 88);
static_assert(offsetof(ModuleDefinition, attributes) == 96);
static_assert(offsetof(ModuleDefinition, attributeCount) == 104);
static_assert(offsetof(ModuleDefinition, delegates) == 112);
static_assert(offsetof(ModuleDefinition, delegateCount) == 120);
static_assert(offsetof(ModuleDefinition, classes) == 128);
static_assert(offsetof(ModuleDefinition, classCount) == 136);
static_assert(offsetof(ModuleDefinition, interfaces) == 144);
static_assert(offsetof(ModuleDefinition, interfaceCount) == 152);
static_assert(offsetof(ModuleDefinition, modules) == 160);
static_assert(offsetof(ModuleDefinition, moduleCount) == 168);
static_assert(offsetof(ModuleDefinition, controls) == 176);
static_assert(offsetof(ModuleDefinition, controlCount) == 184);
static_assert(offsetof(ModuleDefinition, flags) == 192);
static_assert(offsetof(ModuleDefinition, flagsPadding) == 196);
static_assert(offsetof(ModuleDefinition, mobileControls) == 200);
static_assert(offsetof(ModuleDefinition, mobileControlCount) == 208);

#elif UINTPTR_MAX == 0xFFFFFFFFu
// 32-bit targets (Windows, Linux X86, Linux ARM): 4-byte words, so every
// field is 4 bytes and none is padded.
static_assert(sizeof(AttributeEntry) == 8);
static_assert(offsetof(AttributeEntry, value) == 4);

static_assert(sizeof(MethodEntry) == 24);
static_assert(offsetof(MethodEntry, setterFunction) == 4);
static_assert(offsetof(MethodEntry, declaration) == 8);
static_assert(offsetof(MethodEntry, flags) == 12);
static_assert(offsetof(MethodEntry, attributeCount) == 16);
static_assert(offsetof(MethodEntry, attributes) == 20);

static_assert(sizeof(PropertyEntry) == 48);
static_assert(offsetof(PropertyEntry, name) == 4);
static_assert(offsetof(PropertyEntry, type) == 8);
static_assert(offsetof(PropertyEntry, flags) == 12);
static_assert(offsetof(PropertyEntry, getter) == 16);
static_assert(offsetof(PropertyEntry, setter) == 20);
static_assert(offsetof(PropertyEntry, param) == 24);
static_assert(offsetof(PropertyEntry, editor) == 28);
static_assert(offsetof(PropertyEntry, enumCount) == 32);
static_assert(offsetof(PropertyEntry, enumEntries) == 36);
static_assert(offsetof(PropertyEntry, attributeCount) == 40);
static_assert(offsetof(PropertyEntry, attributes) == 44);

static_assert(sizeof(EventEntry) == 16);
static_assert(offsetof(EventEntry, hostSlot) == 4);
static_assert(offsetof(EventEntry, attributeCount) == 8);
static_assert(offsetof(EventEntry, attributes) == 12);

static_assert(sizeof(ConstantEntry) == 20);
static_assert(offsetof(ConstantEntry, reserved) == 4);
static_assert(offsetof(ConstantEntry, flags) == 8);
static_assert(offsetof(ConstantEntry, attributeCount) == 12);
static_assert(offsetof(ConstantEntry, attributes) == 16);

static_assert(sizeof(EnumEntry) == 28);
static_assert(offsetof(EnumEntry, type) == 4);
static_assert(offsetof(EnumEntry, flags) == 8);
static_assert(offsetof(EnumEntry, fields) == 12);
static_assert(offsetof(EnumEntry, fieldCount) == 16);
static_assert(offsetof(EnumEntry, attributeCount) == 20);
static_assert(offsetof(EnumEntry, attributes) == 24);

static_assert(sizeof(ClassDefinition) == 116);
static_assert(offsetof(ClassDefinition, name) == 4);
static_assert(offsetof(ClassDefinition, superName) == 8);
static_assert(offsetof(ClassDefinition, dataSize) == 12);
static_assert(offsetof(ClassDefinition, forSystemUse) == 16);
static_assert(offsetof(ClassDefinition, constructor) == 20);
static_assert(offsetof(ClassDefinition, destructor) == 24);
static_assert(offsetof(ClassDefinition, properties) == 28);
static_assert(offsetof(ClassDefinition, propertyCount) == 32);
static_assert(offsetof(ClassDefinition, methods) == 36);
static_assert(offsetof(ClassDefinition, methodCount) == 40);
static_assert(offsetof(ClassDefinition, events) == 44);
static_assert(offsetof(ClassDefinition, eventCount) == 48);
static_assert(offsetof(ClassDefinition, eventInstances) == 52);
static_assert(offsetof(ClassDefinition, eventInstanceCount) == 56);
static_assert(offsetof(ClassDefinition, interfaces) == 60);
static_assert(offsetof(ClassDefinition, attributes) == 64);
static_assert(offsetof(ClassDefinition, attributeCount) == 68);
static_assert(offsetof(ClassDefinition, constants) == 72);
static_assert(offsetof(ClassDefinition, constantCount) == 76);
static_assert(offsetof(ClassDefinition, flags) == 80);
static_assert(offsetof(ClassDefinition, sharedProperties) == 84);
static_assert(offsetof(ClassDefinition, sharedPropertyCount) == 88);
static_assert(offsetof(ClassDefinition, sharedMethods) == 92);
static_assert(offsetof(ClassDefinition, sharedMethodCount) == 96);
static_assert(offsetof(ClassDefinition, delegates) == 100);
static_assert(offsetof(ClassDefinition, delegateCount) == 104);
static_assert(offsetof(ClassDefinition, enums) == 108);
static_assert(offsetof(ClassDefinition, enumCount) == 112);

static_assert(sizeof(ControlBehaviour) == 128);
static_assert(offsetof(ControlBehaviour, finalizer) == 4);
static_assert(offsetof(ControlBehaviour, redrawFunction) == 8);
static_assert(offsetof(ControlBehaviour, clickFunction) == 12);
static_assert(offsetof(ControlBehaviour, mouseDragFunction) == 16);
static_assert(offsetof(ControlBehaviour, mouseUpFunction) == 20);
static_assert(offsetof(ControlBehaviour, gainedFocusFunction) == 24);
static_assert(offsetof(ControlBehaviour, lostFocusFunction) == 28);
static_assert(offsetof(ControlBehaviour, keyDownFunction) == 32);
static_assert(offsetof(ControlBehaviour, openFunction) == 36);
static_assert(offsetof(ControlBehaviour, closeFunction) == 40);
static_assert(offsetof(ControlBehaviour, backgroundIdleFunction) == 44);
static_assert(offsetof(ControlBehaviour, drawOffscreenFunction) == 48);
static_assert(offsetof(ControlBehaviour, setSpecialBackground) == 52);
static_assert(offsetof(ControlBehaviour, constantChanging) == 56);
static_assert(offsetof(ControlBehaviour, droppedNewInstance) == 60);
static_assert(offsetof(ControlBehaviour, mouseEnterFunction) == 64);
static_assert(offsetof(ControlBehaviour, mouseExitFunction) == 68);
static_assert(offsetof(ControlBehaviour, mouseMoveFunction) == 72);
static_assert(offsetof(ControlBehaviour, stateChangedFunction) == 76);
static_assert(offsetof(ControlBehaviour, actionEventFunction) == 80);
static_assert(offsetof(ControlBehaviour, handleGetter) == 84);
static_assert(offsetof(ControlBehaviour, mouseWheelFunction) == 88);
static_assert(offsetof(ControlBehaviour, enableMenuItemsFunction) == 92);
static_assert(offsetof(ControlBehaviour, menuItemActionFunction) == 96);
static_assert(offsetof(ControlBehaviour, controlAcceptFocus) == 100);
static_assert(offsetof(ControlBehaviour, keyUpFunction) == 104);
static_assert(offsetof(ControlBehaviour, redrawWithRectsFunction) == 108);
static_assert(offsetof(ControlBehaviour, unfilteredKeyDownFunction) == 112);
static_assert(offsetof(ControlBehaviour, scaleFactorChangedFunction) == 116);
static_assert(offsetof(ControlBehaviour, reserved30) == 120);
static_assert(offsetof(ControlBehaviour, reserved31) == 124);

static_assert(sizeof(ControlDefinition) == 124);
static_assert(offsetof(ControlDefinition, name) == 4);
static_assert(offsetof(ControlDefinition, dataSize) == 8);
static_assert(offsetof(ControlDefinition, flags) == 12);
static_assert(offsetof(ControlDefinition, paletteIcon) == 16);
static_assert(offsetof(ControlDefinition, paletteIconDown) == 20);
static_assert(offsetof(ControlDefinition, defaultWidth) == 24);
static_assert(offsetof(ControlDefinition, defaultHeight) == 28);
static_assert(offsetof(ControlDefinition, properties) == 32);
static_assert(offsetof(ControlDefinition, propertyCount) == 36);
static_assert(offsetof(ControlDefinition, methods) == 40);
static_assert(offsetof(ControlDefinition, methodCount) == 44);
static_assert(offsetof(ControlDefinition, events) == 48);
static_assert(offsetof(ControlDefinition, eventCount) == 52);
static_assert(offsetof(ControlDefinition, behaviour) == 56);
static_assert(offsetof(ControlDefinition, forSystemUse) == 60);
static_assert(offsetof(ControlDefinition, eventInstances) == 64);
static_assert(offsetof(ControlDefinition, eventInstanceCount) == 68);
static_assert(offsetof(ControlDefinition, interfaces) == 72);
static_assert(offsetof(ControlDefinition, attributes) == 76);
static_assert(offsetof(ControlDefinition, attributeCount) == 80);
static_assert(offsetof(ControlDefinition, constants) == 84);
static_assert(offsetof(ControlDefinition, constantCount) == 88);
static_assert(offsetof(ControlDefinition, sharedProperties) == 92);
static_assert(offsetof(ControlDefinition, sharedPropertyCount) == 96);
static_assert(offsetof(ControlDefinition, sharedMethods) == 100);
static_assert(offsetof(ControlDefinition, sharedMethodCount) == 104);
static_assert(offsetof(ControlDefinition, delegates) == 108);
static_assert(offsetof(ControlDefinition, delegateCount) == 112);
static_assert(offsetof(ControlDefinition, enums) == 116);
static_assert(offsetof(ControlDefinition, enumCount) == 120);

static_assert(sizeof(ModuleDefinition) == 108);
static_assert(offsetof(ModuleDefinition, name) == 4);
static_assert(offsetof(ModuleDefinition, methods) == 8);
static_assert(offsetof(ModuleDefinition, methodCount) == 12);
static_assert(offsetof(ModuleDefinition, constants) == 16);
static_assert(offsetof(ModuleDefinition, constantCount) == 20);
static_assert(offsetof(ModuleDefinition, properties) == 24);
static_assert(offsetof(ModuleDefinition, propertyCount) == 28);
static_assert(offsetof(ModuleDefinition, structures) == 32);
static_assert(offsetof(ModuleDefinition, structureCount) == 36);
static_assert(offsetof(ModuleDefinition, enums) == 40);
static_assert(offsetof(ModuleDefinition, enumCount) == 44);
static_assert(offsetof(ModuleDefinition, attributes) == 48);
static_assert(offsetof(ModuleDefinition, attributeCount) == 52);
static_assert(offsetof(ModuleDefinition, delegates) == 56);
static_assert(offsetof(ModuleDefinition, delegateCount) == 60);
static_assert(offsetof(ModuleDefinition, classes) == 64);
static_assert(offsetof(ModuleDefinition, classCount) == 68);
static_assert(offsetof(ModuleDefinition, interfaces) == 72);
static_assert(offsetof(ModuleDefinition, interfaceCount) == 76);
static_assert(offsetof(ModuleDefinition, modules) == 80);
static_assert(offsetof(ModuleDefinition, moduleCount) == 84);
static_assert(offsetof(ModuleDefinition, controls) == 88);
static_assert(offsetof(ModuleDefinition, controlCount) == 92);
static_assert(offsetof(ModuleDefinition, flags) == 96);
static_assert(offsetof(ModuleDefinition, mobileControls) == 100);
static_assert(offsetof(ModuleDefinition, mobileControlCount) == 104);

#else
#error "the host interface has a 32-bit and a 64-bit data model only"
#endif

}  // namespace nstext
