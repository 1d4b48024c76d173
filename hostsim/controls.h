// Controls facet of the simulated host: control instances with bounds and
// instance data, the user's event handlers, dispatch through a control's
// behaviour table, forSystemUse assignment, and graphics objects that record
// what is drawn on them.
//
// When a control is registered the host fills the hostSlot of each of the
// record's event entries: with a key of its own, or, for records of
// plugin-interface version 9, with the address of a host record whose second
// 8-byte word is the key. GetEventInstance finds the user's handler by that
// key. An entry filled earlier (a desktop record sharing its classic twin's
// array) keeps its key.
//
// Every dispatch runs inside Host::run, so the plugin's lines are captured.
// Misuse the host sees (an unknown instance, key or graphics object) goes to
// Values::errors().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "hostsim/host.h"
#include "hostsim/values.h"
#include "interface/host_versions.h"
#include "interface/other_records.h"
#include "interface/types.h"

namespace hostsim {

using nstext::EventEntry;

// Bytes of the host's own before a control's instance data, where a host
// that writes the control record's forSystemUse at registration puts it.
inline constexpr nstext::HostWord kControlHeader = 64;
using nstext::REALcontrolInstance;
using nstext::Rect16;

// The exact declarations under which REALLoadObjectMethod offers the
// graphics object's line methods.
inline constexpr const char* kDrawLineDouble =
    "DrawLine( x1 as Double, y1 as Double, x2 as Double, y2 as Double )";
inline constexpr const char* kDrawLineInteger =
    "DrawLine( x1 as Integer, y1 as Integer, x2 as Integer, y2 as Integer )";

// The graphics object's other methods, as REALLoadObjectMethod finds them:
// by name and parameter types, whatever the parameter names, blanks, case
// or default values. Each comes in an Integer and a Double form:
//   DrawRect, FillRect, DrawOval, FillOval, ClearRect (x, y, width, height)
//   DrawRoundRect, FillRoundRect (x, y, width, height, arcWidth, arcHeight)
//   DrawString (text As String, x, y [, wrapWidth [, condense As Boolean]])
//   DrawLine (x1, y1, x2, y2)
// The two line declarations above are the forms the host spells out.

// The graphics object's state that a stroke is drawn with, from its
// properties as set at that moment (of two names for one thing, the one set
// last counts).
struct Pen {
  std::uint32_t colour = 0;      // ForeColor / DrawingColor, 0x00RRGGBB
  double width = 1, height = 1;  // PenWidth, PenHeight (PenSize sets both)
  double transparency = 0;       // Transparency, 0 (opaque) to 100
  std::string font = "System";   // TextFont / FontName
  double size = 0;               // TextSize / FontSize; 0 is the host's default
  bool bold = false, italic = false, underline = false;
};

// RuntimeGraphicsDrawString's two forms, each also offered under its own
// name here, so that a trampoline can forward to the form of the host's
// current version (a host's version may change while it runs).
inline constexpr char kDrawStringIntegerForm[] = "string drawing, Integer form";
inline constexpr char kDrawStringDoubleForm[] = "string drawing, Double form";

// One thing drawn on a graphics object, with the object's properties as set
// at that moment, so that a renderer can replay the drawing.
struct Stroke {
  enum Kind {
    kLine,
    kText,
    kRect,
    kFillRect,
    kOval,
    kFillOval,
    kRoundRect,
    kFillRoundRect,
    kClearRect
  } kind = kLine;
  bool doubles = false;                // the numbers came as doubles, not integers
  double x1 = 0, y1 = 0;               // a line's start; a text's position; a shape's top left
  double x2 = 0, y2 = 0;               // a line's end
  double width = 0;                    // a text's wrap width; a shape's width
  double height = 0;                   // a shape's height
  double arcWidth = 0, arcHeight = 0;  // a round rectangle's corners
  std::string text;                    // a text's bytes
  std::map<std::string, PropertyValue> properties;
  Pen pen;
};

// The method name of a declaration and its parameter types, lower case, as
// "drawrect(integer,integer,integer,integer)".
std::string MethodSignature(const std::string& declaration);

struct Line {
  double x1, y1, x2, y2;
  bool doubles;
  bool operator==(const Line&) const = default;
};

struct DrawnText {
  std::string text;
  double x, y, width;
  bool doubles;
  bool operator==(const DrawnText&) const = default;
};

class Controls;

// One control instance as the host holds it, or the null instance of a
// control (handle() is null), for calling a slot with no instance.
class Control {
 public:
  struct State;  // the host's side of an instance

  REALcontrolInstance handle() const;
  ControlDefinition* record() const { return record_; }

  void setBounds(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right);
  Rect16 bounds() const;
  // What the plugin set through the host: visible, enabled, focused (a new
  // instance is visible and enabled), and how often it asked to be redrawn.
  bool visible() const;
  bool enabled() const;
  bool focused() const;
  int invalidations() const;
  // The instance data, as many bytes as the registered dataSize, where the
  // host lays it out past the instance's start (kControlHeader, the
  // forSystemUse it writes at registration; 0 without assignControlOffsets).
  std::span<unsigned char> data();

  // Attaches the user's handler for the event of this exact declaration;
  // throws std::invalid_argument when the control registered no such event.
  void on(const std::string& declaration, void* handler);
  template <class R, class... A>
  void on(const std::string& declaration, R (*handler)(A...)) {
    on(declaration, reinterpret_cast<void*>(handler));
  }

  // Dispatch by slot. A null slot is not called and answers false or 0.
  bool hasSlot(int slot) const;
  void initialize();  // the initializer slot, as Controls::create calls it
  void finalize();
  void redraw(REALobject graphics);
  void drawOffscreen(REALobject graphics);
  void redrawWithRects(REALobject graphics, const Rect16* rects, std::int32_t count);
  bool mouseDown(std::int32_t x, std::int32_t y, std::int32_t modifiers);
  void mouseDrag(std::int32_t x, std::int32_t y);
  void mouseUp(std::int32_t x, std::int32_t y);
  void enableMenuItems();
  bool menuAction(REALobject item);
  void scaleFactorChanged(double factor);
  nstext::HostInteger handleGetter();

 private:
  friend class Controls;
  Control(Controls& owner, ControlDefinition* record, State* state)
      : owner_(&owner), record_(record), state_(state) {}
  Controls* owner_;
  ControlDefinition* record_;
  State* state_;
};

class Controls {
 public:
  explicit Controls(Host& host);
  ~Controls();

  // --- instances -----------------------------------------------------------
  // A new instance of a registered control, bounds (0, 0, defaultHeight,
  // defaultWidth), zeroed data; its initializer has run. Throws
  // std::invalid_argument for a control that is not registered.
  Control create(const std::string& controlName);
  // The same without running the initializer (Control::initialize does).
  Control allocate(const std::string& controlName);
  Control nullInstance(const std::string& controlName);

  // --- records -------------------------------------------------------------
  // What the host assigns to a registered record after registration.
  void assignForSystemUse(const std::string& controlName, nstext::HostWord value);
  // The registered event entry of this exact declaration, and the key the
  // host gave it; null and 0 when there is none.
  EventEntry* event(const std::string& controlName, const std::string& declaration) const;
  nstext::HostWord eventKey(const std::string& controlName, const std::string& declaration) const;

  // --- graphics ------------------------------------------------------------
  // A graphics object made by the host (one reference, held by the test),
  // whose read-only Width and Height answer the size given.
  REALobject makeGraphics(std::int64_t width = 0, std::int64_t height = 0);
  const std::vector<Stroke>& strokes(REALobject graphics) const;
  std::vector<Line> lines(REALobject graphics) const;
  std::vector<DrawnText> texts(REALobject graphics) const;
  // REALLoadObjectMethod finds no method of this declaration until restored.
  void removeMethod(const std::string& declaration);
  void restoreMethods();

  // --- used by the entry points --------------------------------------------
  Control::State* instance(REALcontrolInstance handle) const;
  // Whether the record is a registered mobile control's.
  bool isMobile(const ControlDefinition* record) const;
  // What the host does for a mobile control it is handed.
  void registerMobile(nstext::MobileControlDefinition& record);
  const EventEntry* entryForKey(nstext::HostWord key) const;
  bool offersMethod(const std::string& declaration) const;
  void addStroke(REALobject graphics, Stroke stroke);
  // Forgets finalized instances and what was drawn on graphics objects no
  // longer live (see Host::forgetDead).
  void forgetFinalized();

 private:
  friend class Control;
  void fillEventSlots(EventEntry* events, nstext::HostWord count, std::uint32_t version);
  ControlDefinition* registered(const std::string& controlName) const;

  Host& host_;
  std::vector<std::unique_ptr<Control::State>> instances_;
  std::map<nstext::HostWord, const EventEntry*> keys_;
  std::set<const void*> filledSlots_;
  std::vector<std::unique_ptr<nstext::HostWord[]>> slotRecords_;  // interface version 9
  nstext::HostWord nextKey_ = 0x51070;
  std::set<std::string> removedMethods_;
  std::map<const void*, std::vector<Stroke>> drawings_;
};

}  // namespace hostsim
