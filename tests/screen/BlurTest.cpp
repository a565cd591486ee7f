// The gaussian blur made of three box blurs: its widths, and what it does to
// pixels of both formats it takes.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "sim/render/Blur.hpp"
#include "sim/render/Png.hpp"

namespace {

using sim::render::SurfaceRef;

// Parameter: the gaussian's sigma.
class BoxRadii : public ::testing::TestWithParam<double> {};

TEST_P(BoxRadii, AddUpToTheGaussiansVariance) {
  const double sigma = GetParam();
  double variance = 0;
  for (int radius : sim::render::boxRadiiForGaussian(sigma)) {
    EXPECT_GE(radius, 0);
    const double width = 2 * radius + 1;
    // Three box blurs in a row add their variances, and a box of width w = 2r + 1 has variance (w²
    // − 1) / 12; r = 1 gives w = 3 and 8 / 12 ≈ 0.67.
    variance += (width * width - 1) / 12;
  }
  // The tolerance grows with sigma: 0.7 for sigma 1, 1620.5 for sigma 90.
  EXPECT_NEAR(variance, sigma * sigma, 0.2 * sigma * sigma + 0.5);
}

INSTANTIATE_TEST_SUITE_P(Sigmas, BoxRadii, ::testing::Values(1.0, 2.5, 6.0, 20.0, 90.0));

// Zero, negative, NaN and negative infinite sigma all give three zero radii.
TEST(BoxRadiiOf, NothingToBlurGivesZeroes) {
  for (double sigma : {0.0, -3.0, std::nan(""), -HUGE_VAL})
    EXPECT_EQ(sim::render::boxRadiiForGaussian(sigma), (std::array<int, 3>{})) << sigma;
}

// A square of `side` full pixels in the middle of a transparent surface.
SurfaceRef squareOn(cairo_format_t format, int size, int side) {
  SurfaceRef surface(cairo_image_surface_create(format, size, size));
  cairo_t* context = cairo_create(surface.get());
  cairo_set_source_rgba(context, 1, 0, 0, 1);
  // Centres the square; with size 121 and side 11 it starts at 55 and covers pixels 55 to 65
  // around the middle pixel 60.
  cairo_rectangle(context, (size - side) / 2, (size - side) / 2, side, side);
  cairo_fill(context);
  cairo_destroy(context);
  // Flushes cairo's drawing before the pixels are read directly.
  cairo_surface_flush(surface.get());
  return surface;
}

std::uint8_t alphaAt(cairo_surface_t* surface, int x, int y) {
  const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
  // A8 stores alpha as one byte per pixel; ARGB32 pixels are native 32-bit words with alpha in the
  // top byte.
  if (cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8) return row[x];
  return std::uint8_t(reinterpret_cast<const std::uint32_t*>(row)[x] >> 24);
}

struct Moments {
  double mass = 0;
  double varianceX = 0;
  double varianceY = 0;
};

// Mass is the sum of alpha; each variance is the alpha-weighted mean squared distance from the
// middle, (size − 1) / 2, which is 60 for 121 pixels.
Moments momentsOf(cairo_surface_t* surface) {
  const int size = cairo_image_surface_get_width(surface);
  const double middle = (size - 1) / 2.0;
  Moments m;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double a = alphaAt(surface, x, y);
      m.mass += a;
      m.varianceX += a * (x - middle) * (x - middle);
      m.varianceY += a * (y - middle) * (y - middle);
    }
  m.varianceX /= m.mass;
  m.varianceY /= m.mass;
  return m;
}

class GaussianBlur : public ::testing::TestWithParam<cairo_format_t> {};

// Blurring adds sigma² to each axis's variance, 36 here, while total alpha stays within 2 percent;
// the centre drops below 255 and points at equal distance on either side match within 1.
TEST_P(GaussianBlur, SpreadsBySigmaKeepingTheMass) {
  constexpr int kSize = 121, kSide = 11;
  constexpr double kSigma = 6;
  SurfaceRef surface = squareOn(GetParam(), kSize, kSide);
  const Moments before = momentsOf(surface.get());
  sim::render::gaussianBlur(surface.get(), kSigma);
  const Moments after = momentsOf(surface.get());

  EXPECT_NEAR(after.mass, before.mass, before.mass * 0.02);
  EXPECT_NEAR(after.varianceX - before.varianceX, kSigma * kSigma, kSigma * kSigma * 0.1);
  EXPECT_NEAR(after.varianceY - before.varianceY, kSigma * kSigma, kSigma * kSigma * 0.1);
  EXPECT_LT(alphaAt(surface.get(), kSize / 2, kSize / 2), 255);
  for (int d : {3, 8, 15})
    EXPECT_NEAR(alphaAt(surface.get(), kSize / 2 - d, kSize / 2), alphaAt(surface.get(), kSize / 2 + d, kSize / 2), 1)
        << "symmetric at " << d;
}

INSTANTIATE_TEST_SUITE_P(Formats, GaussianBlur, ::testing::Values(CAIRO_FORMAT_A8, CAIRO_FORMAT_ARGB32));

TEST(GaussianBlurOf, PremultipliedColourStaysWithinItsAlpha) {
  SurfaceRef surface = squareOn(CAIRO_FORMAT_ARGB32, 61, 9);
  sim::render::gaussianBlur(surface.get(), 4);
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface.get()));
  // The stride is in bytes, so dividing by 4 gives 32-bit pixels per row.
  const int stride = cairo_image_surface_get_stride(surface.get()) / 4;
  for (int y = 0; y < 61; ++y)
    for (int x = 0; x < 61; ++x) {
      const std::uint32_t p = pixels[y * stride + x];
      // Premultiplied pure red keeps its red byte equal to alpha at every pixel and its green and
      // blue bytes zero.
      ASSERT_NEAR(double((p >> 16) & 0xFF), double(p >> 24), 1) << x << "," << y;  // red, fully
      ASSERT_EQ(p & 0xFFFFu, 0u) << x << "," << y;
    }
}

TEST(GaussianBlurOf, LeavesAloneWhatItCannotBlur) {
  SurfaceRef unblurred = squareOn(CAIRO_FORMAT_A8, 41, 5);
  // Sigma 0 and NaN leave the square's full centre and empty surroundings as they were.
  sim::render::gaussianBlur(unblurred.get(), 0);
  sim::render::gaussianBlur(unblurred.get(), std::nan(""));
  EXPECT_EQ(alphaAt(unblurred.get(), 20, 20), 255);
  EXPECT_EQ(alphaAt(unblurred.get(), 15, 20), 0);

  SurfaceRef otherFormat = squareOn(CAIRO_FORMAT_RGB24, 41, 5);
  sim::render::gaussianBlur(otherFormat.get(), 4);
  // RGB24 is left unblurred: the centre stays pure red, with the unused top byte masked off.
  EXPECT_EQ(reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(otherFormat.get()))[20 * 41 + 20] &
                0xFFFFFFu,
            0xFF0000u);
  // A null surface must return without touching anything.
  sim::render::gaussianBlur(nullptr, 4);
}

TEST(GaussianBlurOf, TinyOrHugeBlursStayInRange) {
  SurfaceRef single = squareOn(CAIRO_FORMAT_A8, 1, 1);
  // A 1-pixel surface with sigma 50 keeps its 255, since samples past the edge repeat the edge.
  sim::render::gaussianBlur(single.get(), 50);
  EXPECT_EQ(alphaAt(single.get(), 0, 0), 255) << "edges extend: one pixel stays itself";

  SurfaceRef wide = squareOn(CAIRO_FORMAT_A8, 41, 41);
  // A square filling all 41 by 41 pixels stays 255 at the corner even with sigma 1e9.
  sim::render::gaussianBlur(wide.get(), 1e9);
  EXPECT_EQ(alphaAt(wide.get(), 0, 0), 255) << "a full surface stays full";
}

}  // namespace
