// The IDE placeholder painter and its graphics helpers.
#include "controls/placeholder.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/log.h"
#include "core/plugin.h"
#include "hostvalues/hostvalues.h"
#include "interface/host_versions.h"

namespace nstext {

namespace {

constexpr const char* kDrawLineDouble =
    "DrawLine( x1 as Double, y1 as Double, x2 as Double, y2 as Double )";
// Must agree with DrawLineInteger: the address found under this text is cast to that type
// unchecked.
constexpr const char* kDrawLineInteger =
    "DrawLine( x1 as Integer, y1 as Integer, x2 as Integer, y2 as Integer )";
using DrawLineDouble = void (*)(REALobject, double, double, double, double);
using DrawLineInteger = void (*)(REALobject, HostInteger, HostInteger, HostInteger, HostInteger);

constexpr std::uint32_t kBlack = 0;
constexpr const char* kFont = "System";
constexpr HostInteger kCaptionInset = 15;     // from the left edge
constexpr HostInteger kCaptionBaseline = 20;  // from the top edge
// Twice kCaptionInset, to leave equal room on the right. A box 100 wide has x1 = 99 and wraps at
// 69, so text runs from 15 to 84.
constexpr HostInteger kCaptionMargins = 30;
constexpr HostInteger kNarrowestWrap = 20;  // narrower wrap widths become 0

// Truncated toward zero to the host's Integer; NaN gives 0 and values beyond
// its range (64-bit or 32-bit) stop at its ends.
HostInteger Truncated(double value) noexcept {
  constexpr HostInteger kMost = std::numeric_limits<HostInteger>::max();
  constexpr HostInteger kLeast = std::numeric_limits<HostInteger>::min();
  // Taken from the minimum, a power of two that a double holds exactly; the 64-bit maximum, 2^63 -
  // 1, would round up.
  constexpr double kBeyond = -static_cast<double>(kLeast);  // 2^63 or 2^31
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  // The bound itself is already one past the maximum, hence >= here but < for the lower end.
  if (value >= kBeyond) return kMost;
  if (value < -kBeyond) return kLeast;
  return static_cast<HostInteger>(value);
}

}  // namespace

// True means a method was found and called; DrawLine itself reports nothing back.
bool GraphicsDrawLine(REALobject graphics, double x1, double y1, double x2, double y2) noexcept {
  if (!graphics) return false;
  if (gHostVersion >= host_version::kDoubleGraphics) {
    void* method = REALLoadObjectMethod(graphics, kDrawLineDouble);
    if (auto line = reinterpret_cast<DrawLineDouble>(method)) {
      line(graphics, x1, y1, x2, y2);
      return true;
    }
  }
  void* method = REALLoadObjectMethod(graphics, kDrawLineInteger);
  if (auto line = reinterpret_cast<DrawLineInteger>(method)) {
    // Fractions are dropped, not rounded: 10.9 becomes 10 and -10.9 becomes -10.
    line(graphics, Truncated(x1), Truncated(y1), Truncated(x2), Truncated(y2));
    return true;
  }
  return false;
}

bool GraphicsSetForeColor(REALobject graphics, std::uint32_t colour) noexcept {
  return graphics && REALSetPropValueColor(graphics, "ForeColor", colour);
}

bool GraphicsSetBold(REALobject graphics, std::int32_t flag) noexcept {
  // Any nonzero flag counts as on, so 2 or -1 acts like 1.
  return graphics && REALSetPropValueBoolean(graphics, "Bold", flag != 0);
}

bool GraphicsSetItalic(REALobject graphics, std::int32_t flag) noexcept {
  return graphics && REALSetPropValueBoolean(graphics, "Italic", flag != 0);
}

bool GraphicsSetUnderline(REALobject graphics, std::int32_t flag) noexcept {
  return graphics && REALSetPropValueBoolean(graphics, "Underline", flag != 0);
}

bool GraphicsSetTextSize(REALobject graphics, double size) noexcept {
  if (!graphics) return false;
  if (gHostVersion >= host_version::kFontSize && REALSetPropValueDouble(graphics, "FontSize", size))
    return true;
  if (gHostVersion >= host_version::kDoubleGraphics &&
      REALSetPropValueDouble(graphics, "TextSize", size))
    return true;
  return REALSetPropValueInteger(graphics, "TextSize", Truncated(size));
}

bool GraphicsSetTextFont(REALobject graphics, const char* fontName) noexcept {
  if (!graphics) return false;
  REALstring name = CString2RB(fontName, kEncodingASCII);
  const bool set = REALSetPropValueString(graphics, "TextFont", name);
  // Only after the setter has used the string; a failed conversion leaves nothing to release.
  if (name) REALUnlockString(name);
  return set;
}

void DrawControlPlaceholder(REALcontrolInstance instance, const char* caption, REALobject graphics,
                            bool offscreen) noexcept {
  if (!graphics) {
    Debug(Trace, "context is nil!");
    return;
  }
  // Stays zero without an instance or when the host lacks the call; x1 and y1 are then -1 and the
  // caption wrap becomes 0.
  Rect16 bounds{};
  if (instance) GetControlBounds(instance, &bounds);
  const std::int32_t top = bounds.top, left = bounds.left;
  const std::int32_t bottom = bounds.bottom, right = bounds.right;
  // First and last drawn column and row.
  const std::int32_t x0 = offscreen ? left : 0;
  const std::int32_t y0 = offscreen ? top : 0;
  // The last column lies one inside the right bound: left 10 and right 110 give 0 to 99 on screen,
  // 10 to 109 offscreen.
  const std::int32_t x1 = offscreen ? right - 1 : (right - left) - 1;
  const std::int32_t y1 = offscreen ? bottom - 1 : (bottom - top) - 1;

  GraphicsSetForeColor(graphics, kBlack);
  GraphicsSetBold(graphics, 0);
  GraphicsSetItalic(graphics, 0);
  GraphicsSetUnderline(graphics, 0);
  GraphicsSetTextSize(graphics, 0.0);
  GraphicsSetTextFont(graphics, kFont);

  GraphicsDrawLine(graphics, x0, y0, x1, y0);  // top edge
  GraphicsDrawLine(graphics, x0, y1, x1, y1);  // bottom edge
  GraphicsDrawLine(graphics, x0, y0, x0, y1);  // left edge
  GraphicsDrawLine(graphics, x1, y0, x1, y1);  // right edge
  GraphicsDrawLine(graphics, x0, y0, x1, y1);  // top-left to bottom-right
  GraphicsDrawLine(graphics, x0, y1, x1, y0);  // bottom-left to top-right

  REALstring text = CString2RB(caption, kEncodingASCII);
  if (!text) return;
  HostInteger wrap = HostInteger{x1} - x0 - kCaptionMargins;
  // A box 51 wide keeps a wrap of 20; one 50 wide would get 19 and passes 0.
  if (wrap < kNarrowestWrap) wrap = 0;
  RuntimeGraphicsDrawString(graphics, text, HostInteger{x0} + kCaptionInset,
                            HostInteger{y0} + kCaptionBaseline, wrap);
  REALUnlockString(text);
}

}  // namespace nstext
