// Definition records: the binary interface between the plugin and the host.
//
// Every record and member entry below is read by the host exactly as laid
// out here, as a C compiler lays out the host's structs on the target:
// pointers, counts, sizes and the words the host writes have the pointer's
// width (HostWord), 32-bit fields stay 32-bit, each field naturally aligned.
// interface/record_layout.h pins every offset and size of both data models
// (64-bit and 32-bit), so no edit can move a byte unnoticed.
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
#define NSTEXT_CALLBACK(FUNCTION) \
  reinterpret_cast<::nstext::CallbackOf<decltype(FUNCTION)>>(FUNCTION)

// NSTEXT_DIRECT_ACCESS: the getter or setter value that tells the host to
// access the instance field at PropertyEntry::param itself (all bits set).
#define NSTEXT_DIRECT_ACCESS reinterpret_cast<::nstext::Callback>(UINTPTR_MAX)
inline bool isDirectAccess(Callback c) {
  return reinterpret_cast<std::uintptr_t>(c) == UINTPTR_MAX;
}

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

// Has the same 32-bit width as the version field that begins the class, control and module
// definitions.
inline constexpr std::uint32_t kCurrentRecordVersion = 15;

// Flags word of classes, modules, methods and properties.
inline constexpr std::uint32_t kFlagConsoleSafe = 0x4;
inline constexpr std::uint32_t kFlagDesktop = 0x200;  // REALTargetDesktop
// Covers bits 0x400, 0x200, 0x100, 0x8 and 0x4, so it takes in both kFlagDesktop and
// kFlagConsoleSafe. It shares no bit with kScopeMask, which lets both parts live in one word: for
// 0x240, masking here gives 0x200 and masking with kScopeMask gives 0x40.
inline constexpr std::uint32_t kTargetMask = 0x70C;
// A combination of bits, not a single flag: 0x200 + 0x100 + 0x8. All three lie inside kTargetMask,
// and the set includes kFlagDesktop but not kFlagConsoleSafe. Testing it with a plain non-zero AND
// would therefore also match a word that has just one of them.
inline constexpr std::uint32_t kLegacyTargetSet = 0x308;
// The scope is the value of this four-bit field. Clear the field before putting in another scope:
// OR-ing kExtensionMethodScope onto kScopeDefault gives 0x50, which equals neither.
inline constexpr std::uint32_t kScopeMask = 0xF0;
// Lies inside kScopeMask, so compare it with the masked word, as in (flags & kScopeMask) ==
// kScopeDefault.
inline constexpr std::uint32_t kScopeDefault = 0x40;
// Also a value of the kScopeMask field, so it takes the place of kScopeDefault in a word and is
// not added to it.
inline constexpr std::uint32_t kExtensionMethodScope = 0x10;
// A different bit from kFlagConsoleSafe and outside both masks: 0x40000 & kTargetMask is 0. Code
// that keeps just the target and scope bits of a word therefore drops this request.
inline constexpr std::uint32_t kConsoleSafeRequest = 0x40000;

// Control flags word.
inline constexpr std::uint32_t kControlDesktopVariant = 0x1000;

// Entries the plugin declares none of: interface/other_records.h lays out
// those that tools read (structures, delegates, interfaces, mobile controls).
struct EventInstanceEntry;
// An incomplete type is enough here because the records below hold nothing but pointers to it.
// Code that indexes such an array or reads an entry needs the full definition, since the element
// size is unknown until then.
struct StructureEntry;
struct DelegateEntry;
struct InterfaceEntry;
struct MobileControlDefinition;
// This type and the next two are completed further down, so a header that just passes pointers to
// them needs no more than these declarations.
struct ClassDefinition;
struct ControlDefinition;
struct ModuleDefinition;

// Both texts are plain C strings without a length, so each must end in a NUL. Lists of these are
// passed as an array and a separate count.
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
  std::int32_t param;           // direct access: the field's byte offset
  NSTEXT_PADDING(paramPadding)  // a host may read param as a 64-bit word
  void* editor;
  HostWord enumCount;
  const char** enumEntries;
  HostWord attributeCount;
  AttributeEntry* attributes;
};

// Because the host stores into the entry, an event table must lie in writable memory. A table
// placed in read-only storage would fault at registration.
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
using ControlPointFunction = void (*)(REALcontrolInstance, std::int32_t x, std::int32_t y) noexcept;
using ControlKeyFunction = bool (*)(REALcontrolInstance, std::int32_t charCode,
                                    std::int32_t keyCode, std::int32_t modifiers) noexcept;
using ControlStringFunction = void (*)(REALcontrolInstance, REALstring) noexcept;
using ControlWordFunction = void (*)(REALcontrolInstance, std::uintptr_t) noexcept;
using ControlHandleFunction = HostInteger (*)(REALcontrolInstance) noexcept;
using ControlWheelFunction = bool (*)(REALcontrolInstance, std::int32_t x, std::int32_t y,
                                      std::int32_t delta) noexcept;
using ControlMenuFunction = bool (*)(REALcontrolInstance, REALobject menuItem) noexcept;
using ControlQueryFunction = bool (*)(REALcontrolInstance) noexcept;
using ControlRectsFunction = void (*)(REALcontrolInstance, REALobject graphics, const Rect16* rects,
                                      std::int32_t count) noexcept;
using ControlUnfilteredKeyFunction = bool (*)(REALcontrolInstance, std::int32_t keyCode,
                                              std::int32_t modifiers) noexcept;
using ControlScaleFunction = void (*)(REALcontrolInstance, double factor) noexcept;

struct ControlBehaviour {
  ControlLifecycleFunction initializer;                    // 0
  ControlLifecycleFunction finalizer;                      // 1
  ControlDrawFunction redrawFunction;                      // 2
  ControlClickFunction clickFunction;                      // 3
  ControlPointFunction mouseDragFunction;                  // 4
  ControlPointFunction mouseUpFunction;                    // 5
  ControlLifecycleFunction gainedFocusFunction;            // 6
  ControlLifecycleFunction lostFocusFunction;              // 7
  ControlKeyFunction keyDownFunction;                      // 8
  ControlLifecycleFunction openFunction;                   // 9
  ControlLifecycleFunction closeFunction;                  // 10
  ControlLifecycleFunction backgroundIdleFunction;         // 11
  ControlDrawFunction drawOffscreenFunction;               // 12
  ControlLifecycleFunction setSpecialBackground;           // 13
  ControlStringFunction constantChanging;                  // 14
  ControlLifecycleFunction droppedNewInstance;             // 15
  ControlLifecycleFunction mouseEnterFunction;             // 16
  ControlLifecycleFunction mouseExitFunction;              // 17
  ControlPointFunction mouseMoveFunction;                  // 18
  ControlWordFunction stateChangedFunction;                // 19
  ControlWordFunction actionEventFunction;                 // 20
  ControlHandleFunction handleGetter;                      // 21
  ControlWheelFunction mouseWheelFunction;                 // 22
  ControlLifecycleFunction enableMenuItemsFunction;        // 23
  ControlMenuFunction menuItemActionFunction;              // 24
  ControlQueryFunction controlAcceptFocus;                 // 25
  ControlKeyFunction keyUpFunction;                        // 26
  ControlRectsFunction redrawWithRectsFunction;            // 27
  ControlUnfilteredKeyFunction unfilteredKeyDownFunction;  // 28
  ControlScaleFunction scaleFactorChangedFunction;         // 29
  Callback reserved30;                                     // 30
  Callback reserved31;                                     // 31
};

// These constants are slot indexes, not byte offsets: multiply by the word size to find the field.
// Slot 21, for example, lies at byte 168 on 64-bit and 84 on 32-bit. Not all slots have a
// constant.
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
// A length and not an index, so the last valid slot is 31.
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

#if UINTPTR_MAX != 0xFFFFFFFFFFFFFFFFu && UINTPTR_MAX != 0xFFFFFFFFu
#error "the host interface has a 32-bit and a 64-bit data model only"
#endif
// Every offset and size of both data models: interface/record_layout.h.

}  // namespace nstext
