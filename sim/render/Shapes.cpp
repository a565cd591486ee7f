/*
 * Small checks and conversions shared by the renderers. Rectangles are judged finite and bounded
 * before use, and corner radii and colour channels are clamped into ranges Cairo accepts.
 * Rectangles can be moved to device pixels, intersected, grown and snapped to whole pixels. No
 * function keeps state; each reads only its arguments and, for the device helpers, the context's
 * current matrix.
 */
#include "sim/render/Shapes.hpp"

#include <algorithm>
#include <cmath>

namespace sim::render {
namespace {

bool sane(double value) { return std::isfinite(value) && std::fabs(value) <= kMaxCoordinate; }

double channel(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; }

}  // namespace

bool isUsable(Rect rect) { return sane(rect.x) && sane(rect.y) && sane(rect.width) && sane(rect.height); }

bool hasArea(Rect rect) { return isUsable(rect) && rect.width > 0 && rect.height > 0; }

// A radius of 30 on a 40 by 100 box becomes 20, half the shorter side, which turns the short ends
// into full semicircles.
double clampedCornerRadius(double radius, Rect box) {
  if (!std::isfinite(radius) || radius <= 0 || !hasArea(box)) return 0;
  return std::min(radius, std::min(box.width, box.height) / 2);
}

void roundedRectPath(cairo_t* context, Rect box, double radius) {
  // The path is cleared first, so for a box without area the caller's next fill draws nothing.
  cairo_new_path(context);
  if (!hasArea(box)) return;
  const double r = clampedCornerRadius(radius, box);
  if (r <= 0) {
    cairo_rectangle(context, box.x, box.y, box.width, box.height);
    return;
  }
  const double left = box.x;
  const double top = box.y;
  const double right = box.x + box.width;
  const double bottom = box.y + box.height;
  cairo_new_sub_path(context);
  // Four quarter arcs run clockwise on screen from the top-right corner; each arc begins with a
  // straight line from the previous one's end, which draws the sides.
  cairo_arc(context, right - r, top + r, r, -M_PI / 2, 0);
  cairo_arc(context, right - r, bottom - r, r, 0, M_PI / 2);
  cairo_arc(context, left + r, bottom - r, r, M_PI / 2, M_PI);
  cairo_arc(context, left + r, top + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(context);
}

Rgba clamped(Rgba colour) {
  return {channel(colour.red), channel(colour.green), channel(colour.blue), channel(colour.alpha)};
}

Rgba fromUIKit(const sim::Rgba& colour) {
  return clamped({colour.red, colour.green, colour.blue, colour.alpha});
}

Rgba withAlpha(Rgba colour, double alpha) {
  Rgba result = clamped(colour);
  // Both factors are clamped: 0.8 times 0.5 gives 0.4, while a multiplier of 2 counts as 1 and
  // leaves 0.8.
  result.alpha = channel(result.alpha * channel(alpha));
  return result;
}

void setSource(cairo_t* context, Rgba colour) {
  const Rgba safe = clamped(colour);
  cairo_set_source_rgba(context, safe.red, safe.green, safe.blue, safe.alpha);
}

Rect toDevice(cairo_t* context, Rect rect) {
  double x0 = rect.x;
  double y0 = rect.y;
  double x1 = rect.x + rect.width;
  double y1 = rect.y + rect.height;
  cairo_user_to_device(context, &x0, &y0);
  cairo_user_to_device(context, &x1, &y1);
  // min and fabs keep the size positive even when the matrix flips an axis; only two corners are
  // mapped, so a rotation would give a wrong box.
  return {std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

double deviceScale(cairo_t* context) {
  cairo_matrix_t matrix;
  cairo_get_matrix(context, &matrix);
  // Each hypot is how many device pixels one unit along a user axis covers; a matrix scaling by 3
  // gives 3.
  const double scale = std::max(std::hypot(matrix.xx, matrix.yx), std::hypot(matrix.xy, matrix.yy));
  return std::isfinite(scale) && scale > 0 ? scale : 1;
}

Rect intersection(Rect a, Rect b) {
  const double left = std::max(a.x, b.x);
  const double top = std::max(a.y, b.y);
  const double right = std::min(a.x + a.width, b.x + b.width);
  const double bottom = std::min(a.y + a.height, b.y + b.height);
  if (right <= left || bottom <= top) return {left, top, 0, 0};
  return {left, top, right - left, bottom - top};
}

Rect expanded(Rect rect, double by) { return {rect.x - by, rect.y - by, rect.width + 2 * by, rect.height + 2 * by}; }

Rect roundedOut(Rect rect) {
  const double left = std::floor(rect.x);
  const double top = std::floor(rect.y);
  // x 1.5 with width 2 spans 1.5 to 3.5 and becomes x 1 with width 3.
  return {left, top, std::ceil(rect.x + rect.width) - left, std::ceil(rect.y + rect.height) - top};
}

}  // namespace sim::render
