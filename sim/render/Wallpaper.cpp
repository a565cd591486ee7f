#include "sim/render/Wallpaper.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "sim/render/Png.hpp"

namespace sim::render {
namespace {

struct Stop {
  double offset;
  double red;
  double green;
  double blue;
};

// Night indigo at the top left, through violet, to deep teal at the bottom right.
constexpr Stop kDiagonal[] = {
    {0.00, 0.086, 0.063, 0.220},
    {0.45, 0.227, 0.129, 0.451},
    {1.00, 0.031, 0.373, 0.416},
};

struct Glow {
  double x;  // fractions of the width and height
  double y;
  double radius;  // fraction of the height
  double red;
  double green;
  double blue;
  double alpha;
};

constexpr Glow kGlows[] = {
    {0.82, 0.22, 0.45, 0.878, 0.420, 0.722, 0.30},  // rose, upper right
    {0.12, 0.80, 0.42, 0.180, 0.780, 0.760, 0.22},  // aqua, lower left
    {0.45, 0.48, 0.34, 0.560, 0.470, 0.950, 0.09},  // a lift in the middle
};

// Wallpapers by size in pixels. A few device sizes at most, so never pruned.
std::mutex cacheMutex;
std::map<std::pair<int, int>, SurfaceRef>& cache() {
  static auto* map = new std::map<std::pair<int, int>, SurfaceRef>();
  return *map;
}

struct Colour {
  double red;
  double green;
  double blue;
};

Colour diagonalAt(double t) {
  t = std::clamp(t, 0.0, 1.0);
  const Stop* from = &kDiagonal[0];
  for (const Stop& stop : kDiagonal) {
    if (stop.offset >= t) {
      const double span = stop.offset - from->offset;
      const double share = span > 0 ? (t - from->offset) / span : 0;
      return {from->red + (stop.red - from->red) * share, from->green + (stop.green - from->green) * share,
              from->blue + (stop.blue - from->blue) * share};
    }
    from = &stop;
  }
  return {from->red, from->green, from->blue};
}

// Smooth to zero at the edge, so no ring shows where a glow ends.
double falloff(double distanceSquared) {
  if (distanceSquared >= 1) return 0;
  const double inside = 1 - distanceSquared;
  return inside * inside * inside;
}

// A 4x4 ordered dither, thresholds spread evenly over one level. Dark gradients
// band at eight bits a channel; quantising against this pattern hides the
// steps, and its regularity costs far less in a compressed file than noise.
constexpr double kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

std::uint32_t quantised(Colour colour, double threshold) {
  auto channel = [threshold](double value) {
    return std::uint32_t(std::clamp(std::floor(value * 255 + threshold), 0.0, 255.0));
  };
  return 0xFF000000u | channel(colour.red) << 16 | channel(colour.green) << 8 | channel(colour.blue);
}

// Worked out in floating point and quantised once, with the dither.
SurfaceRef makeWallpaper(int width, int height) {
  SurfaceRef surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  // The diagonal runs from the top-left corner towards the bottom edge, right of centre.
  const double dx = width * 0.6;
  const double dy = height;
  const double length = dx * dx + dy * dy;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < width; ++x) {
      Colour colour = diagonalAt((x * dx + y * dy) / length);
      for (const Glow& glow : kGlows) {
        const double gx = (x - glow.x * width) / (glow.radius * height);
        const double gy = (y - glow.y * height) / (glow.radius * height);
        const double share = glow.alpha * falloff(gx * gx + gy * gy);
        colour = {colour.red + (glow.red - colour.red) * share, colour.green + (glow.green - colour.green) * share,
                  colour.blue + (glow.blue - colour.blue) * share};
      }
      row[x] = quantised(colour, (kBayer[y & 3][x & 3] + 0.5) / 16);
    }
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

}  // namespace

void paintWallpaper(cairo_t* context) {
  cairo_surface_t* target = cairo_get_target(context);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
  const std::pair<int, int> size{cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)};
  if (size.first <= 0 || size.second <= 0) return;

  cairo_surface_t* wallpaper = nullptr;
  {
    std::lock_guard lock(cacheMutex);
    SurfaceRef& cached = cache()[size];
    if (!cached) cached = makeWallpaper(size.first, size.second);
    if (cached) wallpaper = cairo_surface_reference(cached.get());
  }
  if (wallpaper == nullptr) return;
  paintWholeTarget(context, wallpaper);
  cairo_surface_destroy(wallpaper);
}

}  // namespace sim::render
