#pragma once
// A gaussian blur approximated by three box blurs. Each box pass keeps a running
// sum, so its cost does not grow with the radius.
#include <cairo.h>

#include <array>

namespace sim::render {

// The half-widths of the three boxes whose succession approximates a gaussian
// of standard deviation `sigma` pixels (all zero for sigma <= 0 or NaN).
std::array<int, 3> boxRadiiForGaussian(double sigma);

// Blurs an A8 or ARGB32 image surface in place, edges extended. Does nothing for
// other formats, a surface in error, or sigma <= 0.
void gaussianBlur(cairo_surface_t* surface, double sigma);

}  // namespace sim::render
