#pragma once
// A material over what is already drawn: the pixels beneath a rounded rectangle,
// strongly blurred, with a tint laid over them.
#include <cairo.h>

#include "sim/render/Geometry.hpp"

namespace sim::render {

struct BackdropStyle {
  double blurRadius = 20;  // points; the blur's standard deviation is half of it
  Rgba tint{0.1, 0.1, 0.12, 0.6};
};

// The material of a UIBlurEffect style; unknown styles get the dark one.
BackdropStyle backdropForBlurStyle(long style);

// Blurs the context's target beneath `box` (corners rounded by `cornerRadius`,
// inside the context's current clip) and tints it, all at `alpha`. The
// context's matrix must only scale and translate. A target that is not an image
// surface gets the tint alone.
void drawBackdrop(cairo_t* context, Rect box, double cornerRadius, const BackdropStyle& style, double alpha);

}  // namespace sim::render
