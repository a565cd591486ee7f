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
    {0.82, 0.22, 0.42, 0.878, 0.420, 0.722, 0.42},  // rose, upper right
    {0.12, 0.80, 0.38, 0.180, 0.780, 0.760, 0.30},  // aqua, lower left
    {0.45, 0.48, 0.30, 0.560, 0.470, 0.950, 0.14},  // a lift in the middle
};

// Wallpapers by size in pixels. A few device sizes at most, so never pruned.
std::mutex cacheMutex;
std::map<std::pair<int, int>, SurfaceRef>& cache() {
  static auto* map = new std::map<std::pair<int, int>, SurfaceRef>();
  return *map;
}

void paintGlow(cairo_t* drawing, const Glow& glow, double width, double height) {
  const double cx = glow.x * width;
  const double cy = glow.y * height;
  const double radius = glow.radius * height;
  cairo_pattern_t* pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  // A smooth falloff, close to a gaussian, so no ring shows where it ends.
  constexpr int kSteps = 8;
  for (int i = 0; i <= kSteps; ++i) {
    const double t = double(i) / kSteps;
    cairo_pattern_add_color_stop_rgba(pattern, t, glow.red, glow.green, glow.blue,
                                      glow.alpha * std::exp(-4.5 * t * t) * (1 - t));
  }
  cairo_set_source(drawing, pattern);
  cairo_paint(drawing);
  cairo_pattern_destroy(pattern);
}

// Dark gradients band at eight bits a channel; a little ordered noise hides it.
void dither(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  std::uint32_t state = 0x9E3779B9u;
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < width; ++x) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      const int nudge = int(state & 1u) - int((state >> 1) & 1u);  // -1, 0 or +1
      std::uint32_t pixel = row[x];
      std::uint32_t out = pixel & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const int channel = std::clamp(int((pixel >> shift) & 0xFFu) + nudge, 0, 255);
        out |= std::uint32_t(channel) << shift;
      }
      row[x] = out;
    }
  }
  cairo_surface_mark_dirty(surface);
}

SurfaceRef makeWallpaper(int width, int height) {
  SurfaceRef surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_t* drawing = cairo_create(surface.get());
  cairo_pattern_t* diagonal = cairo_pattern_create_linear(0, 0, width * 0.6, height);
  for (const Stop& stop : kDiagonal)
    cairo_pattern_add_color_stop_rgb(diagonal, stop.offset, stop.red, stop.green, stop.blue);
  cairo_set_source(drawing, diagonal);
  cairo_paint(drawing);
  cairo_pattern_destroy(diagonal);
  for (const Glow& glow : kGlows) paintGlow(drawing, glow, width, height);
  cairo_destroy(drawing);
  dither(surface.get());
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
  cairo_save(context);
  cairo_identity_matrix(context);
  cairo_set_source_surface(context, wallpaper, 0, 0);
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  cairo_paint(context);
  cairo_restore(context);
  cairo_surface_destroy(wallpaper);
}

}  // namespace sim::render
