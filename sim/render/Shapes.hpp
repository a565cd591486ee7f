#pragma once
// Geometry a renderer can trust: rectangles checked for sane numbers, corner
// radii clamped to what fits, rounded paths, and colours made safe for Cairo.
#include <cairo.h>

#include <optional>

#include "sim/render/Geometry.hpp"
#include "sim/uikit/Color.hpp"

namespace sim::render {

// Beyond this a coordinate is nonsense and would only put Cairo in an error state.
inline constexpr double kMaxCoordinate = 1e6;

// Finite and within kMaxCoordinate (a zero or negative size still counts).
bool isUsable(Rect rect);
// Positive width and height as well.
bool hasArea(Rect rect);

// 0 for NaN or negative; never more than half the shorter side.
double clampedCornerRadius(double radius, Rect box);

// Replaces the current path with `box`, its corners rounded by `radius`
// (clamped as above).
void roundedRectPath(cairo_t* context, Rect box, double radius);

// Channels clamped to 0...1, NaN as 0.
Rgba clamped(Rgba colour);
Rgba fromUIKit(const sim::Rgba& colour);
// The colour with its alpha multiplied by `alpha`.
Rgba withAlpha(Rgba colour, double alpha);

void setSource(cairo_t* context, Rgba colour);

// The device pixels a user-space rectangle covers, given a context whose matrix
// only scales and translates.
Rect toDevice(cairo_t* context, Rect rect);
// The largest scale factor of the context's matrix (device pixels per point).
double deviceScale(cairo_t* context);

Rect intersection(Rect a, Rect b);
Rect expanded(Rect rect, double by);
// The smallest rectangle of whole pixels that holds `rect`.
Rect roundedOut(Rect rect);

}  // namespace sim::render
