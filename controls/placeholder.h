// The IDE placeholder of the text controls: a box along the control's
// bounds, both diagonals and the caption, drawn through the host's graphics
// object by property setters and methods looked up by declaration.
#pragma once

#include <cstdint>

#include "core/host.h"

namespace nstext {

// Draws the placeholder of `instance` on `graphics`: on screen relative to
// the control's top-left corner, offscreen in the coordinates of its bounds.
// A null graphics object draws nothing; a missing line method skips the
// lines; every host string built here is released before returning.
void DrawControlPlaceholder(REALcontrolInstance instance, const char* caption, REALobject graphics,
                            bool offscreen) noexcept;

// Graphics helpers. Each answers whether the host took the request; a null
// graphics object reaches no host call and answers false.
//
// One line, through the Double form of DrawLine from host 2018.02 and
// otherwise (or when the object lacks it) the Integer form; the method is
// looked up anew for every line.
bool GraphicsDrawLine(REALobject graphics, double x1, double y1, double x2, double y2) noexcept;
bool GraphicsSetForeColor(REALobject graphics, std::uint32_t colour) noexcept;
bool GraphicsSetBold(REALobject graphics, std::int32_t flag) noexcept;
bool GraphicsSetItalic(REALobject graphics, std::int32_t flag) noexcept;
bool GraphicsSetUnderline(REALobject graphics, std::int32_t flag) noexcept;
// "FontSize" as a double (host 2020.0 on), then "TextSize" as a double (host
// 2018.02 on), then "TextSize" as an integer, stopping at the first setter
// that succeeds.
bool GraphicsSetTextSize(REALobject graphics, double size) noexcept;
// "TextFont" as an ASCII host string, released afterwards.
bool GraphicsSetTextFont(REALobject graphics, const char* fontName) noexcept;

}  // namespace nstext
