#pragma once

#include <cairo.h>

#include <string>

#include "sim/render/Geometry.hpp"

// Single-line text in Inter: measuring it the way a label sizes itself, and
// drawing it into a box.
namespace sim::render {

struct Font {
  double size = 17;
  bool bold = false;
};

enum class Alignment { left, center, right };

// Width is the line's advance and height the font's ascent plus descent, both
// rounded up to whole points. A size that is not a positive number gives {0, 0}.
Size measure(const std::string& utf8, Font font);

// Draws one line, vertically centred in `box` and aligned horizontally within it.
// Does nothing for a null or failed context or an unusable size.
void draw(cairo_t* context, const std::string& utf8, Font font, Rect box, Rgba colour,
          Alignment alignment);

}  // namespace sim::render
