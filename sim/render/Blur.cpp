#include "sim/render/Blur.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace sim::render {
namespace {

// Larger sigmas gain nothing visible on a phone screen and only cost time.
constexpr double kMaxSigma = 400;

// Sums are scaled by a fixed-point reciprocal of the box width; 24 fraction bits
// keep the rounding error far below one level even for wide boxes.
constexpr int kShift = 24;

struct Plane {
  std::uint8_t* data;
  int width;
  int height;
  int stride;
  int channels;
};

// One box pass along each row, from `in` to `out` (both laid out as `plane`).
void horizontalPass(const std::uint8_t* in, std::uint8_t* out, const Plane& plane, int radius) {
  const int n = plane.width;
  const int c = plane.channels;
  const std::uint64_t scale = (std::uint64_t{1} << kShift) / std::uint64_t(2 * radius + 1);
  const std::uint64_t half = std::uint64_t{1} << (kShift - 1);
  for (int y = 0; y < plane.height; ++y) {
    const std::uint8_t* src = in + std::ptrdiff_t(y) * plane.stride;
    std::uint8_t* dst = out + std::ptrdiff_t(y) * plane.stride;
    for (int ch = 0; ch < c; ++ch) {
      std::uint32_t sum = std::uint32_t(radius + 1) * src[ch];
      for (int i = 1; i <= radius; ++i) sum += src[std::min(i, n - 1) * c + ch];
      for (int x = 0; x < n; ++x) {
        dst[x * c + ch] = std::uint8_t((sum * scale + half) >> kShift);
        sum += src[std::min(x + radius + 1, n - 1) * c + ch];
        sum -= src[std::max(x - radius, 0) * c + ch];
      }
    }
  }
}

// One box pass down the columns, a whole row at a time so memory is read in order.
void verticalPass(const std::uint8_t* in, std::uint8_t* out, const Plane& plane, int radius,
                  std::vector<std::uint32_t>& sums) {
  const int n = plane.height;
  const int rowBytes = plane.width * plane.channels;
  const std::uint64_t scale = (std::uint64_t{1} << kShift) / std::uint64_t(2 * radius + 1);
  const std::uint64_t half = std::uint64_t{1} << (kShift - 1);
  auto row = [&](int y) { return in + std::ptrdiff_t(std::clamp(y, 0, n - 1)) * plane.stride; };

  sums.assign(std::size_t(rowBytes), 0);
  for (int i = -radius; i <= radius; ++i) {
    const std::uint8_t* src = row(i);
    for (int b = 0; b < rowBytes; ++b) sums[std::size_t(b)] += src[b];
  }
  for (int y = 0; y < n; ++y) {
    std::uint8_t* dst = out + std::ptrdiff_t(y) * plane.stride;
    const std::uint8_t* entering = row(y + radius + 1);
    const std::uint8_t* leaving = row(y - radius);
    for (int b = 0; b < rowBytes; ++b) {
      std::uint32_t& sum = sums[std::size_t(b)];
      dst[b] = std::uint8_t((sum * scale + half) >> kShift);
      sum += entering[b];
      sum -= leaving[b];
    }
  }
}

}  // namespace

std::array<int, 3> boxRadiiForGaussian(double sigma) {
  if (!std::isfinite(sigma) || sigma <= 0) return {0, 0, 0};
  sigma = std::min(sigma, kMaxSigma);
  // Three boxes of widths wl (odd) and wl + 2, mixed so their variances add up
  // to sigma squared.
  constexpr int kPasses = 3;
  const double ideal = std::sqrt(12 * sigma * sigma / kPasses + 1);
  int lower = int(std::floor(ideal));
  if (lower % 2 == 0) --lower;
  const int upper = lower + 2;
  const double m = (12 * sigma * sigma - kPasses * lower * lower - 4 * kPasses * lower - 3 * kPasses) /
                   (-4 * lower - 4);
  const int lowerCount = int(std::lround(m));
  std::array<int, 3> radii{};
  for (int i = 0; i < kPasses; ++i) radii[std::size_t(i)] = ((i < lowerCount ? lower : upper) - 1) / 2;
  return radii;
}

void gaussianBlur(cairo_surface_t* surface, double sigma) {
  if (surface == nullptr || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE)
    return;
  const cairo_format_t format = cairo_image_surface_get_format(surface);
  if (format != CAIRO_FORMAT_A8 && format != CAIRO_FORMAT_ARGB32) return;
  const std::array<int, 3> radii = boxRadiiForGaussian(sigma);
  if (radii == std::array<int, 3>{}) return;

  cairo_surface_flush(surface);
  Plane plane{cairo_image_surface_get_data(surface), cairo_image_surface_get_width(surface),
              cairo_image_surface_get_height(surface), cairo_image_surface_get_stride(surface),
              format == CAIRO_FORMAT_A8 ? 1 : 4};
  if (plane.data == nullptr || plane.width <= 0 || plane.height <= 0) return;

  std::vector<std::uint8_t> scratch(std::size_t(plane.stride) * std::size_t(plane.height));
  std::vector<std::uint32_t> sums;
  for (int radius : radii) {
    if (radius <= 0) continue;
    // Premultiplied channels blur independently; the passes commute, so each
    // box goes across then down.
    horizontalPass(plane.data, scratch.data(), plane, radius);
    verticalPass(scratch.data(), plane.data, plane, radius, sums);
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace sim::render
