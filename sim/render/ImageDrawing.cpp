/*
 * Draws shared images fitted into a box and caches one Cairo surface for each image address. Each
 * cache entry keeps a weak pointer to its image, and every lookup first removes entries whose
 * image has died. Because of that sweep, a new image that reuses a dead image's address gets a
 * fresh surface instead of the old pixels.
 */
#include "sim/render/ImageDrawing.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

#include "sim/render/Shapes.hpp"

namespace sim::render {
namespace {

struct CachedSurface {
  std::weak_ptr<const Image> pixels;
  SurfaceRef surface;
};

std::mutex cacheMutex;
std::map<const Image*, CachedSurface>& cache() {
  static auto* map = new std::map<const Image*, CachedSurface>();
  return *map;
}

// A new reference to the image's surface, or null.
cairo_surface_t* surfaceOf(const std::shared_ptr<const Image>& image) {
  std::lock_guard lock(cacheMutex);
  // The sweep runs on every lookup, so the map holds no more entries than there are live images
  // that have been drawn.
  std::erase_if(cache(), [](const auto& entry) { return entry.second.pixels.expired(); });
  CachedSurface& entry = cache()[image.get()];
  if (!entry.surface) {
    entry.pixels = image;
    entry.surface = makeSurface(*image);
    // On failure the entry keeps a null surface, so the next draw of the same image tries
    // makeSurface again.
    if (!entry.surface) return nullptr;
  }
  return cairo_surface_reference(entry.surface.get());
}

}  // namespace

Rect aspectFit(double width, double height, Rect box) {
  if (!hasArea(box) || !(width > 0) || !(height > 0)) return {box.x, box.y, 0, 0};
  // Example: a 200 by 100 image in a 100 by 100 box gets scale 0.5, so it is drawn at 100 by 50,
  // offset 25 down to centre it.
  const double scale = std::min(box.width / width, box.height / height);
  const double fittedWidth = width * scale;
  const double fittedHeight = height * scale;
  return {box.x + (box.width - fittedWidth) / 2, box.y + (box.height - fittedHeight) / 2, fittedWidth,
          fittedHeight};
}

void drawImageFitted(cairo_t* context, const std::shared_ptr<const Image>& image, Rect box,
                     std::optional<Rgba> tint, double alpha) {
  if (!image || image->width <= 0 || image->height <= 0 || !std::isfinite(alpha) || alpha <= 0) return;
  const Rect placed = aspectFit(image->width, image->height, box);
  // Too small to see; a scale this small could not be inverted.
  if (placed.width < 1e-3 || placed.height < 1e-3) return;
  cairo_surface_t* surface = surfaceOf(image);
  if (surface == nullptr) return;

  cairo_save(context);
  cairo_translate(context, placed.x, placed.y);
  // Maps one image pixel onto the fitted rectangle, whatever the image's own size.
  cairo_scale(context, placed.width / image->width, placed.height / image->height);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
  if (tint) {
    setSource(context, withAlpha(*tint, alpha));
    // cairo_mask uses only the pattern's alpha, so the image's colours are dropped and the tint,
    // carrying the alpha, shows through its shape.
    cairo_mask(context, pattern);
  } else {
    cairo_set_source(context, pattern);
    // paint_with_alpha is given at most 1, so an alpha above 1 draws the image unchanged.
    cairo_paint_with_alpha(context, std::min(alpha, 1.0));
  }
  cairo_pattern_destroy(pattern);
  cairo_restore(context);
  cairo_surface_destroy(surface);
}

}  // namespace sim::render
