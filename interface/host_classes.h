// The host's own framework classes and types that plugins name: in
// declarations (parameter, result and property types, superclasses) and
// when they look a class up by name (pluginObjectType). None of them comes
// from another plugin. Not every class of the host is here; a name that is
// not may still be the host's.
#pragma once

#include <cstddef>

namespace nstext {

// X(name) per class, by group.
// clang-format off
#define NSTEXT_HOST_CLASSES(X) \
  /* Exceptions */ \
  X("RuntimeException") X("NilObjectException") X("OutOfBoundsException") X("TypeMismatchException") \
  X("UnsupportedOperationException") X("InvalidArgumentException") X("IOException") X("KeyNotFoundException") \
  X("OutOfMemoryException") X("PlatformNotSupportedException") X("UnsupportedFormatException") \
  X("DatabaseException") X("StackOverflowException") X("EndException") X("ThreadEndException") \
  X("IllegalCastException") X("RegExException") X("XMLException") X("JSONException") X("NetworkException") \
  X("CryptoException") X("InvalidParentException") X("IteratorException") X("ObjCException") \
  X("ShellNotRunningException") \
  /* Data and files */ \
  X("Date") X("DateTime") X("DateInterval") X("TimeZone") X("Locale") X("Dictionary") X("Pair") \
  X("Collection") X("MemoryBlock") X("Ptr") X("FolderItem") X("TextInputStream") X("TextOutputStream") \
  X("BinaryStream") X("Readable") X("Writeable") X("JSONItem") X("XMLDocument") X("XMLNode") X("RegEx") \
  X("RegExMatch") X("TextEncoding") X("Encodings") X("StringShape") X("Random") X("Semaphore") X("Mutex") \
  X("CriticalSection") X("Thread") X("Timer") X("Shell") X("Clipboard") X("Introspection") \
  /* Database */ \
  X("Database") X("RowSet") X("RecordSet") X("DatabaseRow") X("DatabaseColumn") X("DatabaseRecord") \
  X("DatabaseField") X("PreparedSQLStatement") X("SQLiteDatabase") X("ODBCDatabase") \
  X("MySQLCommunityServer") X("PostgreSQLDatabase") \
  /* Graphics and pictures */ \
  X("Graphics") X("Picture") X("RGBSurface") X("Image") X("Font") X("StyledText") X("StyleRun") \
  X("Paragraph") X("Group2D") X("Object2D") X("ColorGroup") X("PDFDocument") X("Rect") X("Point") X("Size") \
  X("Xojo.Rect") X("Xojo.Point") X("Xojo.Size") X("REALbasic.Rect") X("REALbasic.Point") X("REALbasic.Size") \
  /* Desktop (classic names and Desktop names) */ \
  X("Window") X("DesktopWindow") X("Application") X("DesktopApplication") X("Control") X("DesktopControl") \
  X("RectControl") X("DesktopUIControl") X("ContainerControl") X("DesktopContainer") X("Canvas") \
  X("DesktopCanvas") X("TextField") X("DesktopTextField") X("TextArea") X("DesktopTextArea") X("Label") \
  X("DesktopLabel") X("SearchField") X("DesktopSearchField") X("PushButton") X("DesktopButton") X("CheckBox") \
  X("DesktopCheckBox") X("ListBox") X("DesktopListBox") X("PopupMenu") X("DesktopPopupMenu") X("MenuItem") \
  X("DesktopMenuItem") X("MenuBar") X("DesktopMenuBar") X("Toolbar") X("DesktopToolbar") X("DragItem") \
  X("MouseCursor") X("KeyboardEvent") X("PointerEvent") \
  /* Network */ \
  X("TCPSocket") X("UDPSocket") X("SSLSocket") X("URLConnection") X("EasyTCPSocket") X("ServerSocket") \
  X("IPCSocket") X("SocketCore") \
  /* Mobile */ \
  X("MobileScreen") X("MobileUIControl") X("MobileApplication")
// clang-format on

inline constexpr const char* kHostClasses[] = {
#define NSTEXT_HOST_CLASS_NAME(name) name,
    NSTEXT_HOST_CLASSES(NSTEXT_HOST_CLASS_NAME)
#undef NSTEXT_HOST_CLASS_NAME
};

// Whether a plugin may name this class as the host's own.
constexpr bool IsHostClass(const char* name) {
  for (const char* known : kHostClasses) {
    std::size_t i = 0;
    while (known[i] && known[i] == name[i]) ++i;
    if (known[i] == name[i]) return true;
  }
  return false;
}

// The types every declaration may use, the host's intrinsic ones.
inline constexpr const char* kIntrinsicTypes[] = {
    "Boolean", "Integer", "Int8",        "Int16",  "Int32",     "Int64",  "UInteger",
    "UInt8",   "UInt16",  "UInt32",      "UInt64", "Single",    "Double", "Currency",
    "String",  "Text",    "Color",       "Ptr",    "Variant",   "Object", "CString",
    "WString", "PString", "CFStringRef", "OSType", "WindowPtr", "Auto"};

}  // namespace nstext
