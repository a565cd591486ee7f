#include "sim/render/Shadow.hpp"

#include <cmath>

#include "sim/render/Blur.hpp"
#include "sim/render/Png.hpp"
#include "sim/render/Shapes.hpp"

namespace sim::render {
namespace {

// Three standard deviations hold all but a trace of a gaussian's weight.
constexpr double kSpreadInSigmas = 3;

// The target's extent in device pixels, or nothing for a target we cannot read.
Rect targetBounds(cairo_t* context) {
  cairo_surface_t* target = cairo_get_target(context);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return {};
  return {0, 0, double(cairo_image_surface_get_width(target)), double(cairo_image_surface_get_height(target))};
}

}  // namespace

void drawShadow(cairo_t* context, Rect shape, double cornerRadius, const ShadowStyle& style, double alpha) {
  const Rgba colour = withAlpha(style.colour, style.opacity * alpha);
  if (colour.alpha <= 0 || !hasArea(shape) || !std::isfinite(style.offsetX) || !std::isfinite(style.offsetY))
    return;
  const double scale = deviceScale(context);
  const double sigma = std::isfinite(style.radius) && style.radius > 0 ? style.radius / 2 * scale : 0;
  const double spread = std::ceil(kSpreadInSigmas * sigma) + 1;
  const double offsetX = style.offsetX * scale;
  const double offsetY = style.offsetY * scale;

  // Only the part that can land on the target is rendered, with room around it
  // for the blur to draw from.
  const Rect shapeOnDevice = toDevice(context, shape);
  const Rect target = targetBounds(context);
  const Rect reach = expanded({target.x - offsetX, target.y - offsetY, target.width, target.height}, spread);
  const Rect region = roundedOut(intersection(expanded(shapeOnDevice, spread), reach));
  if (!hasArea(region) || !hasArea(target)) return;

  SurfaceRef mask(cairo_image_surface_create(CAIRO_FORMAT_A8, int(region.width), int(region.height)));
  if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return;
  cairo_t* drawing = cairo_create(mask.get());
  cairo_matrix_t matrix;
  cairo_get_matrix(context, &matrix);
  cairo_translate(drawing, -region.x, -region.y);
  cairo_transform(drawing, &matrix);
  roundedRectPath(drawing, shape, cornerRadius);
  cairo_set_source_rgba(drawing, 0, 0, 0, 1);
  cairo_fill(drawing);
  cairo_destroy(drawing);

  gaussianBlur(mask.get(), sigma);

  cairo_save(context);
  cairo_identity_matrix(context);
  setSource(context, colour);
  cairo_mask_surface(context, mask.get(), region.x + offsetX, region.y + offsetY);
  cairo_restore(context);
}

}  // namespace sim::render
