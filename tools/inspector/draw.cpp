#include "tools/inspector/draw.h"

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

#include "hostsim/controls.h"
#include "hostsim/values.h"

namespace inspector {

namespace {

std::string xmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The graphics object's ForeColor (0x00RRGGBB) as an SVG colour; black when
// none was set.
std::string colourOf(const hostsim::Stroke& stroke) {
  auto it = stroke.properties.find("ForeColor");
  std::uint32_t value = 0;
  if (it != stroke.properties.end())
    if (auto colour = std::get_if<hostsim::Colour>(&it->second)) value = colour->value & 0xFFFFFF;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%06X", value);
  return buffer;
}

double fontSizeOf(const hostsim::Stroke& stroke) {
  for (const char* name : {"FontSize", "TextSize"}) {
    auto it = stroke.properties.find(name);
    if (it == stroke.properties.end()) continue;
    if (auto d = std::get_if<double>(&it->second); d && *d > 0) return *d;
    if (auto i = std::get_if<std::int64_t>(&it->second); i && *i > 0) return static_cast<double>(*i);
  }
  return 12;  // the host's default for size 0
}

// Lines sit on pixel centres, so a one-pixel line covers exactly one column
// or row, as on the host's canvas.
std::string svgOf(const nstext::ControlDefinition& record,
                  const std::vector<hostsim::Stroke>& strokes) {
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << record.defaultWidth
      << "\" height=\"" << record.defaultHeight << "\" viewBox=\"0 0 " << record.defaultWidth << " "
      << record.defaultHeight << "\">\n"
      << "  <title>" << xmlText(record.name ? record.name : "") << " placeholder, "
      << record.defaultWidth << " x " << record.defaultHeight << "</title>\n"
      << "  <rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
  for (const hostsim::Stroke& s : strokes) {
    if (s.kind == hostsim::Stroke::kLine) {
      svg << "  <line x1=\"" << s.x1 + 0.5 << "\" y1=\"" << s.y1 + 0.5 << "\" x2=\"" << s.x2 + 0.5
          << "\" y2=\"" << s.y2 + 0.5 << "\" stroke=\"" << colourOf(s)
          << "\" stroke-width=\"1\" stroke-linecap=\"square\"/>\n";
    } else {
      svg << "  <text x=\"" << s.x1 << "\" y=\"" << s.y1 << "\" font-family=\"System, sans-serif\""
          << " font-size=\"" << fontSizeOf(s) << "\" fill=\"" << colourOf(s) << "\"";
      svg << " data-wrap-width=\"" << s.width << "\"";
      svg << ">" << xmlText(s.text) << "</text>\n";
    }
  }
  svg << "</svg>\n";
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
    execlp("rsvg-convert", "rsvg-convert", "-o", png.c_str(), svg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
#endif
}

}  // namespace

std::vector<std::string> DrawPlaceholders(hostsim::Host& host, const std::string& directory) {
  std::vector<std::string> written;
  std::filesystem::create_directories(directory);
  for (const hostsim::Registration& r : host.registrations()) {
    if (r.kind != hostsim::Registration::kControl) continue;
    auto& record = *static_cast<nstext::ControlDefinition*>(r.record);
    hostsim::Control control = host.controls().create(r.name);
    nstext::REALobject graphics = host.controls().makeGraphics();
    control.redraw(graphics);
    std::string svg = svgOf(record, host.controls().strokes(graphics));
    control.finalize();
    host.values().release(graphics);

    std::string path = (std::filesystem::path(directory) / (r.name + ".svg")).string();
    std::ofstream(path, std::ios::binary) << svg;
    written.push_back(path);
    std::string pngPath = (std::filesystem::path(directory) / (r.name + ".png")).string();
    if (convertToPng(path, pngPath)) written.push_back(pngPath);
  }
  return written;
}

}  // namespace inspector
