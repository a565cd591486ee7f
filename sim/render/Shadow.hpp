#pragma once
// The soft shadow a layer casts: the shape's coverage, blurred, tinted and laid
// down where the shape's offset puts it.
#include <cairo.h>

#include "sim/render/Geometry.hpp"

namespace sim::render {

struct ShadowStyle {
  Rgba colour{0, 0, 0, 1};
  double opacity = 0;
  double offsetX = 0;
  double offsetY = 0;
  double radius = 0;  // points; the blur's standard deviation is half of it
};

// Draws the shadow of `shape` (corners rounded by `cornerRadius`) with its
// colour's alpha times `alpha`. The context's matrix must only scale and
// translate, and its target must be an image surface; otherwise nothing is drawn.
void drawShadow(cairo_t* context, Rect shape, double cornerRadius, const ShadowStyle& style, double alpha);

}  // namespace sim::render
