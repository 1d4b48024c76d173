// Draws each registered control's IDE placeholder through the graphics
// entry points of the simulated host, one picture per drawing slot, and
// writes what was drawn as SVG (and PNG when rsvg-convert is on the PATH).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "xojo_plugin_testkit/testkit.h"

namespace inspector {

// The text with the five characters that are markup in HTML and XML escaped.
std::string XmlEscape(const std::string& text);

// Told of every step as it begins and ends, so that a crash or hang in the
// plugin can be located by whoever watches; and of every file written.
struct DrawSteps {
  std::function<void(const std::string& step, const std::string& control)> begin;
  std::function<void()> end;
  std::function<void(const std::string& slot, const std::string& control, const std::string& path)>
      wrote;
  std::function<void(const std::string& control)> noDrawingSlot;
};

// Per control, in registration order: instance creation, the initializer,
// the on-screen drawing as the host draws it (redrawWithRectsFunction with
// the whole control as the one rectangle where the control has it, else
// redrawFunction), the offscreen drawing (drawOffscreenFunction, the layout
// editor's picture) and the finalizer, each a step of its own. Pictures are
// named CONTROL-onscreen-rects.svg, CONTROL-onscreen.svg and
// CONTROL-offscreen.svg after the slot that drew them.
void DrawPlaceholders(xojo_plugin_testkit::Host& host, const std::string& directory,
                      const DrawSteps& steps);
// The same for the one control of registrations()[registration] (nothing
// for another kind), with its bounds at `scale` times its default size
// (pictures of a scale other than 1 are named CONTROL-onscreen-2x.svg and
// so on). Every picture is clipped to the control's bounds.
void DrawControl(xojo_plugin_testkit::Host& host, std::size_t registration,
                 const std::string& directory, const DrawSteps& steps, int scale = 1);
// The same, unwatched; returns the files written, in order.
std::vector<std::string> DrawControl(xojo_plugin_testkit::Host& host, std::size_t registration,
                                     const std::string& directory, int scale = 1);

}  // namespace inspector
