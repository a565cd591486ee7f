#pragma once

// Plain value types for drawing, in points (user space of the cairo context).
#include "sim/uikit/Rgba.hpp"

namespace sim::render {

struct Size {
  double width = 0;
  double height = 0;
};

struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

// Straight (not premultiplied) colour, each channel 0...1.
using Rgba = sim::Rgba;

}  // namespace sim::render
