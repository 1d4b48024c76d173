/*
 * Turns what a plugin control draws in the simulated host into picture files. DrawControl creates
 * one control, opens it, has it draw through the slots it fills, and closes it. Each drawing comes
 * back as a list of strokes, which svgOf writes as SVG elements with the help of shapeOf and
 * paint. The SVG is written to disk first, because convertToPng reads it from there to make the
 * PNG. The DrawSteps callbacks bracket every call into the control, and the shorter DrawControl
 * uses them to collect the paths written.
 */
#include "tools/inspector/draw.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "interface/records.h"
#include "tools/inspector/declared.h"

namespace inspector {

namespace kit = xojo_plugin_testkit;

// Reads the input one byte at a time and appends to a separate string, so the ampersands of the
// inserted entities are not escaped again. Other bytes, UTF-8 sequences included, pass through
// unchanged.
std::string XmlEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

namespace {

// The mask keeps the low 24 bits, so there are always exactly six digits: 0x1200FF00 gives
// #00FF00.
std::string colourOf(const kit::Stroke& pen) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%06X", pen.color.rgb & 0xFFFFFF);
  return buffer;
}

// Default stream formatting keeps six significant digits and drops trailing zeros, so 2.0 is
// written as 2 and 0.75 as 0.75.
std::string number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Colour, opacity and pen of a stroke, as SVG attributes.
std::string paint(const kit::Stroke& pen, bool fill) {
  // SVG has a single stroke width, so the larger of the pen's two dimensions is used.
  std::string out = fill ? " fill=\"" + colourOf(pen) + "\""
                         : " fill=\"none\" stroke=\"" + colourOf(pen) + "\" stroke-width=\"" +
                               number(std::max(pen.penWidth, pen.penHeight)) + "\"";
  // Transparency is a percentage and SVG opacity its complement as a fraction: 25 gives 0.75.
  // Anything over 100 is held at 0, and at 0 the attribute is left out, which SVG takes as opaque.
  if (pen.transparency > 0)
    out += " opacity=\"" + number(std::max(0.0, 1 - pen.transparency / 100)) + "\"";
  return out;
}

// A rectangle's outline sits inside it: a pen of width p draws the outer p
// columns and rows, as on the host's canvas.
std::string shapeOf(const kit::Stroke& s) {
  using K = kit::Stroke;
  const kit::Stroke& pen = s;
  bool fill = s.kind == K::kFillRect || s.kind == K::kFillOval || s.kind == K::kFillRoundRect ||
              s.kind == K::kClearRect;
  // SVG centres a stroke on the outline, so the shape shrinks by half a pen on each side. A 10
  // wide rectangle at x 0 with a pen of 2 becomes x 1, width 8, and its stroke covers 0 to 10.
  // Fills have no stroke and keep their full size.
  double inset = fill ? 0 : std::max(pen.penWidth, pen.penHeight) / 2;
  double x = s.x1 + inset, y = s.y1 + inset;
  // A shape narrower than its pen would come out negative, which SVG does not allow: width 1 with
  // a pen of 2 gives -1, held at 0.
  double w = std::max(0.0, s.width - 2 * inset), h = std::max(0.0, s.height - 2 * inset);
  std::ostringstream svg;
  if (s.kind == K::kOval || s.kind == K::kFillOval) {
    svg << "  <ellipse cx=\"" << number(x + w / 2) << "\" cy=\"" << number(y + h / 2) << "\" rx=\""
        << number(w / 2) << "\" ry=\"" << number(h / 2) << "\"" << paint(pen, fill) << "/>\n";
    return svg.str();
  }
  svg << "  <rect x=\"" << number(x) << "\" y=\"" << number(y) << "\" width=\"" << number(w)
      << "\" height=\"" << number(h) << "\"";
  // The stroke holds the full width and height of the corner arc, while SVG wants radii, hence the
  // halves.
  if (s.kind == K::kRoundRect || s.kind == K::kFillRoundRect)
    svg << " rx=\"" << number(s.arcWidth / 2) << "\" ry=\"" << number(s.arcHeight / 2) << "\"";
  // Clearing paints the white of the picture's background and ignores the pen's colour and
  // transparency. The data attribute tells it apart from an ordinary white fill.
  if (s.kind == K::kClearRect)
    svg << " fill=\"#FFFFFF\" data-clear=\"true\"";
  else
    svg << paint(pen, fill);
  svg << "/>\n";
  return svg.str();
}

// Lines sit on pixel centres, so a one-pixel line covers exactly one column
// or row, as on the host's canvas. Everything drawn is clipped to the
// control's rectangle (`clip`, in the graphics object's coordinates), as the
// IDE clips a control's drawing to its bounds.
std::string svgOf(const nstext::ControlDefinition& record, const std::string& slot,
                  const std::vector<kit::Stroke>& strokes, int width, int height,
                  const nstext::Rect16& clip) {
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
      << "\" viewBox=\"0 0 " << width << " " << height << "\">\n"
      << "  <title>" << XmlEscape(record.name ? record.name : "") << " placeholder, " << width
      << " x " << height << ", drawn by " << slot << "</title>\n"
      << "  <defs><clipPath id=\"bounds\"><rect x=\"" << clip.left << "\" y=\"" << clip.top
      << "\" width=\"" << clip.right - clip.left << "\" height=\"" << clip.bottom - clip.top
      << "\"/></clipPath></defs>\n"
      << "  <rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n"
      << "  <g clip-path=\"url(#bounds)\">\n";
  // SVG paints in document order, so keeping the order of the strokes lets later ones cover
  // earlier ones.
  for (const kit::Stroke& s : strokes) {
    const kit::Stroke& pen = s;
    if (s.kind == kit::Stroke::kLine) {
      // A line from x 0 to 9 in row 3 runs from 0.5 to 9.5 at y 3.5. With a pen of 1 the square
      // caps add half a pixel at each end, so it covers columns 0 to 9 in full.
      svg << "  <line x1=\"" << s.x1 + 0.5 << "\" y1=\"" << s.y1 + 0.5 << "\" x2=\"" << s.x2 + 0.5
          << "\" y2=\"" << s.y2 + 0.5 << "\" stroke=\"" << colourOf(pen) << "\" stroke-width=\""
          << number(std::max(pen.penWidth, pen.penHeight)) << "\" stroke-linecap=\"square\"";
      if (pen.transparency > 0)
        svg << " opacity=\"" << number(std::max(0.0, 1 - pen.transparency / 100)) << "\"";
      svg << "/>\n";
    } else if (s.kind == kit::Stroke::kText) {
      svg << "  <text x=\"" << s.x1 << "\" y=\"" << s.y1 << "\" font-family=\""
          << XmlEscape(pen.font) << ", sans-serif\""
          << " font-size=\"" << (pen.fontSize > 0 ? pen.fontSize : 12) << "\"" << paint(pen, true);
      if (pen.bold) svg << " font-weight=\"bold\"";
      if (pen.italic) svg << " font-style=\"italic\"";
      if (pen.underline) svg << " text-decoration=\"underline\"";
      // SVG text does not wrap by itself, so the wrap width is only recorded here and long text
      // stays on one line.
      svg << " data-wrap-width=\"" << s.width << "\"";
      svg << ">" << XmlEscape(s.text) << "</text>\n";
    } else {
      svg << shapeOf(s);
    }
  }
  svg << "  </g>\n</svg>\n";
  return svg.str();
}

// Converts an SVG file to PNG with rsvg-convert, without a shell (the paths
// come from the user). False when the tool is missing or fails.
bool convertToPng(const std::string& svg, const std::string& png) {
#if defined(_WIN32)
  (void)svg;
  (void)png;
  return false;  // a Linux tool; `make` converts the pictures after a Windows run
#else
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDERR_FILENO);
    // Looks the tool up on the PATH and returns only when it could not be started.
    execlp("rsvg-convert", "rsvg-convert", "-o", png.c_str(), svg.c_str(),
           static_cast<char*>(nullptr));
    // Leaves the child without running exit handlers or flushing stdio buffers copied from the
    // parent. The nonzero code makes the parent return false.
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

}  // namespace

// All callbacks in `steps` must be set, since calling an empty std::function throws. An index out
// of range throws too, from at(). A registration that is not a control returns before any step is
// reported.
void DrawControl(kit::Host& host, std::size_t registration, const std::string& directory,
                 const DrawSteps& steps, int scale) {
  // A copy of the list, so `r` stays valid while the control is created and run.
  const std::vector<kit::Registration> registrations = host.registrations();
  const kit::Registration& r = registrations.at(registration);
  if (r.kind != "control" || !r.record) return;
  const auto& record = *static_cast<const nstext::ControlDefinition*>(r.record);
  steps.begin("instance creation", r.name);
  kit::Control control = host.createControl(r.name, false);
  const int width = static_cast<int>(record.defaultWidth) * scale;
  const int height = static_cast<int>(record.defaultHeight) * scale;
  // Bounds are 16-bit, so they stop at 32767 while the picture keeps its full size: a default
  // width of 400 at scale 100 gives a picture 40000 wide and a control 32767 wide.
  if (scale != 1)
    control.setBounds({0, 0, static_cast<std::int16_t>(std::min(height, 32767)),
                       static_cast<std::int16_t>(std::min(width, 32767))});
  steps.end();
  steps.begin("initializer", r.name);
  control.open();
  steps.end();

  struct Drawing {
    int slot;
    const char* suffix;
    const char* step;
  };
  // As the host draws: with the rectangles to update where the control
  // has that slot (hosts from 2012r2 call it first), else the plain redraw;
  // the offscreen slot for the layout editor's picture.
  std::vector<Drawing> drawings;
  if (control.hasSlot(nstext::kSlotRedrawWithRects))
    drawings.push_back({nstext::kSlotRedrawWithRects, "onscreen-rects", "on-screen drawing"});
  else if (control.hasSlot(nstext::kSlotRedraw))
    drawings.push_back({nstext::kSlotRedraw, "onscreen", "on-screen drawing"});
  if (control.hasSlot(nstext::kSlotDrawOffscreen))
    drawings.push_back({nstext::kSlotDrawOffscreen, "offscreen", "offscreen drawing"});
  // With no slot to draw, no file is written, but the control is still closed below.
  if (drawings.empty()) steps.noDrawingSlot(r.name);

  for (const Drawing& d : drawings) {
    std::string slot = SlotName(d.slot);
    steps.begin(std::string(d.step) + " (" + slot + ")", r.name);
    const kit::Drawing drawn = d.slot == nstext::kSlotRedraw ? control.draw(width, height)
                               : d.slot == nstext::kSlotDrawOffscreen
                                   ? control.drawOffscreen(width, height)
                                   : control.drawWithRects(width, height);
    // The on-screen graphics has its origin at the control's top left; the
    // offscreen one uses the bounds' coordinates.
    const kit::Bounds b = control.bounds();
    // For a control with left 20 and right 120, the offscreen clip runs from 20 to 120 and the
    // on-screen one from 0 to 100. The bounds are read after the drawing call, so the clip follows
    // the control's bounds as they are then.
    const nstext::Rect16 clip =
        d.slot == nstext::kSlotDrawOffscreen
            ? nstext::Rect16{b.top, b.left, b.bottom, b.right}
            : nstext::Rect16{0, 0, static_cast<std::int16_t>(b.bottom - b.top),
                             static_cast<std::int16_t>(b.right - b.left)};
    std::string svg = svgOf(record, slot, drawn.strokes, width, height, clip);
    steps.end();

    std::string stem =
        r.name + "-" + d.suffix + (scale == 1 ? "" : "-" + std::to_string(scale) + "x");
    std::string path = (std::filesystem::path(directory) / (stem + ".svg")).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before convertToPng opens it. Binary mode keeps the line ends the same on every
    // platform.
    std::ofstream(path, std::ios::binary) << svg;
    steps.wrote(slot, r.name, path);
    std::string pngPath = (std::filesystem::path(directory) / (stem + ".png")).string();
    if (convertToPng(path, pngPath)) steps.wrote(slot, r.name, pngPath);
  }
  // Runs after every drawing, since all the pictures come from the same open instance.
  steps.begin("finalizer", r.name);
  control.close();
  steps.end();
}

void DrawPlaceholders(kit::Host& host, const std::string& directory, const DrawSteps& steps) {
  for (std::size_t i = 0; i < host.registrations().size(); ++i)
    DrawControl(host, i, directory, steps, 1);
}

// Sets callbacks that do nothing instead of leaving them empty, because the watched overload calls
// them unchecked. For each slot the SVG path comes first, then the PNG path if the conversion
// worked. The result is empty for a registration that is not a control.
std::vector<std::string> DrawControl(kit::Host& host, std::size_t registration,
                                     const std::string& directory, int scale) {
  std::vector<std::string> written;
  DrawSteps steps;
  steps.begin = [](const std::string&, const std::string&) {};
  steps.end = [] {};
  steps.wrote = [&](const std::string&, const std::string&, const std::string& path) {
    written.push_back(path);
  };
  steps.noDrawingSlot = [](const std::string&) {};
  DrawControl(host, registration, directory, steps, scale);
  return written;
}

}  // namespace inspector
