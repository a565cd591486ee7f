#include "sim/render/Backdrop.hpp"

#include <algorithm>
#include <cmath>

#include "sim/render/Blur.hpp"
#include "sim/render/Png.hpp"
#include "sim/render/Shapes.hpp"

namespace sim::render {
namespace {

constexpr double kSpreadInSigmas = 3;
// The blur runs on a copy at about one pixel per point: a blur this strong
// leaves no detail that more pixels would keep, and it costs a ninth at 3x.
constexpr double kPixelsPerPointForBlur = 1;

// The pixels beneath `region` (device pixels of the target), reduced by
// `reduction`, blurred by `sigma` reduced pixels.
SurfaceRef blurredCopy(cairo_surface_t* target, Rect region, double reduction, double sigma) {
  const int width = std::max(1, int(std::ceil(region.width / reduction)));
  const int height = std::max(1, int(std::ceil(region.height / reduction)));
  SurfaceRef copy(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(copy.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_t* drawing = cairo_create(copy.get());
  cairo_scale(drawing, 1 / reduction, 1 / reduction);
  cairo_set_source_surface(drawing, target, -region.x, -region.y);
  cairo_pattern_set_filter(cairo_get_source(drawing), CAIRO_FILTER_GOOD);
  cairo_pattern_set_extend(cairo_get_source(drawing), CAIRO_EXTEND_PAD);
  cairo_set_operator(drawing, CAIRO_OPERATOR_SOURCE);
  cairo_paint(drawing);
  cairo_destroy(drawing);
  gaussianBlur(copy.get(), sigma);
  return copy;
}

}  // namespace

BackdropStyle backdropForBlurStyle(long style) {
  switch (style) {
    case 0:  // extra light
      return {20, {0.97, 0.97, 0.98, 0.72}};
    case 1:  // light
      return {20, {0.98, 0.98, 1.0, 0.45}};
    case 4:  // regular
    case 5:  // prominent
      return {20, {0.96, 0.96, 0.97, 0.6}};
    default:  // dark, and the dark materials
      return {20, {0.1, 0.1, 0.12, 0.6}};
  }
}

void drawBackdrop(cairo_t* context, Rect box, double cornerRadius, const BackdropStyle& style, double alpha) {
  if (!hasArea(box) || !std::isfinite(alpha) || alpha <= 0) return;
  cairo_save(context);
  roundedRectPath(context, box, cornerRadius);
  cairo_clip(context);

  cairo_surface_t* target = cairo_get_target(context);
  const double scale = deviceScale(context);
  const double radius = std::isfinite(style.blurRadius) ? std::max(style.blurRadius, 0.0) : 0;
  if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE && radius > 0) {
    const double reduction = std::max(1.0, scale / kPixelsPerPointForBlur);
    const double sigmaOnDevice = radius / 2 * scale;
    const Rect bounds{0, 0, double(cairo_image_surface_get_width(target)),
                      double(cairo_image_surface_get_height(target))};
    // The blur reaches into what lies around the box, as the material does.
    const Rect region = roundedOut(
        intersection(expanded(toDevice(context, box), kSpreadInSigmas * sigmaOnDevice), bounds));
    if (hasArea(region)) {
      SurfaceRef blurred = blurredCopy(target, region, reduction, sigmaOnDevice / reduction);
      if (blurred) {
        cairo_identity_matrix(context);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(blurred.get());
        cairo_matrix_t toCopy;
        cairo_matrix_init_scale(&toCopy, 1 / reduction, 1 / reduction);
        cairo_matrix_translate(&toCopy, -region.x, -region.y);
        cairo_pattern_set_matrix(pattern, &toCopy);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_set_source(context, pattern);
        cairo_paint_with_alpha(context, std::min(alpha, 1.0));
        cairo_pattern_destroy(pattern);
      }
    }
  }
  setSource(context, withAlpha(style.tint, alpha));
  cairo_paint(context);
  cairo_restore(context);
}

}  // namespace sim::render
