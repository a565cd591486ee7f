/*
 * Tests sim::render::draw by drawing into an in-memory Cairo canvas and reading back which pixels
 * were covered. Covered pixels mean those with alpha of at least 0x40. The tests check horizontal
 * alignment and vertical centring in the box, and that the line fits measure's size at scales 1, 2
 * and 3. They also check the colour, that the caller's source is kept, and that bad inputs draw
 * nothing and leave the context in success status. Canvas owns the surface and context, and
 * destroys both. Ink is the bounding box its pixel scan produces.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "sim/render/Text.hpp"

namespace render = sim::render;

namespace {

// Bounds of the pixels text covered, in device pixels (right and bottom exclusive).
struct Ink {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  // An empty scan leaves right at 0 and left at the canvas width, so any() is false. A single
  // inked pixel at x gives right = x + 1, which is greater than left.
  bool any() const { return right > left; }
  double centreX() const { return (left + right) / 2.0; }
  double centreY() const { return (top + bottom) / 2.0; }
};

// A transparent canvas to draw text into and read back.
class Canvas {
 public:
  // The scale is applied to the context, so callers draw in points while the surface is in device
  // pixels. A caller wanting 200x40 points at scale 2 passes 400x80.
  Canvas(int width, int height, double scale = 1)
      : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
        context_(cairo_create(surface_)) {
    cairo_scale(context_, scale, scale);
  }
  ~Canvas() {
    cairo_destroy(context_);
    cairo_surface_destroy(surface_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  cairo_t* context() { return context_; }

  // Flushes before every read so pending drawing reaches memory. The row is found with Cairo's
  // stride, not width * 4.
  std::uint32_t pixel(int x, int y) {
    cairo_surface_flush(surface_);
    const unsigned char* row = cairo_image_surface_get_data(surface_) +
                               y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const std::uint32_t*>(row)[x];
  }

  Ink ink() {
    const int width = cairo_image_surface_get_width(surface_);
    const int height = cairo_image_surface_get_height(surface_);
    // The box starts inverted (left = width, top = height, right and bottom 0), so the first
    // counted pixel sets all four edges.
    Ink found{width, height, 0, 0};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Pixels below a quarter alpha are skipped, so faint antialiasing does not widen the
        // bounds.
        if ((pixel(x, y) >> 24) < 0x40) continue;
        found.left = std::min(found.left, x);
        found.top = std::min(found.top, y);
        found.right = std::max(found.right, x + 1);
        found.bottom = std::max(found.bottom, y + 1);
      }
    }
    return found;
  }

  bool blank() { return !ink().any(); }

 private:
  cairo_surface_t* surface_;
  cairo_t* context_;
};

constexpr render::Rgba kWhite{1, 1, 1, 1};
constexpr render::Font kBold17{17, true};

TEST(TextDraw, AlignmentPlacesTheLineWithinTheBox) {
  const render::Rect box{20, 0, 200, 40};
  const double width = render::measure("Enable", kBold17).width;
  struct Case {
    render::Alignment alignment;
    double expectedCentre;
  };
  const Case cases[] = {
      {render::Alignment::left, box.x + width / 2},
      {render::Alignment::center, box.x + box.width / 2},
      {render::Alignment::right, box.x + box.width - width / 2},
  };
  for (const Case& c : cases) {
    Canvas canvas(240, 40);
    render::draw(canvas.context(), "Enable", kBold17, box, kWhite, c.alignment);
    const Ink ink = canvas.ink();
    ASSERT_TRUE(ink.any());
    EXPECT_NEAR(ink.centreX(), c.expectedCentre, 2.5) << static_cast<int>(c.alignment);
    EXPECT_GE(ink.left, box.x);
    EXPECT_LE(ink.right, box.x + box.width);
  }
}

TEST(TextDraw, LineIsVerticallyCentredInTheBox) {
  // Box heights smaller than, near, and well above the line height all keep the ink centred.
  for (double boxHeight : {20.0, 40.0, 90.0}) {
    Canvas canvas(120, 100);
    const render::Rect box{0, 5, 120, boxHeight};
    render::draw(canvas.context(), "Hg", kBold17, box, kWhite, render::Alignment::left);
    const Ink ink = canvas.ink();
    ASSERT_TRUE(ink.any());
    // Cap height and descender sit slightly above the centre of the line box.
    EXPECT_NEAR(ink.centreY(), box.y + boxHeight / 2, 3) << boxHeight;
  }
}

TEST(TextDraw, DrawnLineFitsItsMeasuredSizeAtEveryScale) {
  const std::string text = "Enable Low Power Mode";
  const render::Font font{11, true};
  const render::Size size = render::measure(text, font);
  for (double scale : {1.0, 2.0, 3.0}) {
    // The canvas is sized in device pixels, so the point sizes are multiplied by the scale before
    // comparing.
    Canvas canvas(static_cast<int>(200 * scale), static_cast<int>(40 * scale), scale);
    render::draw(canvas.context(), text, font, {0, 0, size.width, size.height}, kWhite,
                 render::Alignment::left);
    const Ink ink = canvas.ink();
    ASSERT_TRUE(ink.any()) << scale;
    EXPECT_GE(ink.left, 0);
    EXPECT_LE(ink.right, size.width * scale) << scale;
    // The ink must reach within 3 points of the measured width, so measure cannot overstate the
    // line by much.
    EXPECT_GT(ink.right, (size.width - 3) * scale) << scale;
    EXPECT_LE(ink.bottom, size.height * scale) << scale;
  }
}

TEST(TextDraw, UsesTheGivenColour) {
  Canvas canvas(120, 40);
  render::draw(canvas.context(), "MMM", {24, true}, {0, 0, 120, 40}, {1, 0, 0, 1},
               render::Alignment::center);
  const Ink ink = canvas.ink();
  ASSERT_TRUE(ink.any());
  bool solidRed = false;
  for (int y = ink.top; y < ink.bottom; ++y) {
    for (int x = ink.left; x < ink.right; ++x) {
      const std::uint32_t pixel = canvas.pixel(x, y);
      // Premultiplied pure red has zero green and blue bytes even at partial alpha, while fully
      // covered pixels read exactly 0xFFFF0000.
      EXPECT_EQ(pixel & 0x0000FFFF, 0u) << x << "," << y;  // no green or blue anywhere
      solidRed = solidRed || pixel == 0xFFFF0000;
    }
  }
  EXPECT_TRUE(solidRed);
}

TEST(TextDraw, LeavesTheContextAsItFoundIt) {
  Canvas canvas(120, 40);
  // A blue source is set first; after draw paints in red, the blue source must still be in place.
  cairo_set_source_rgb(canvas.context(), 0, 0, 1);
  render::draw(canvas.context(), "Low", kBold17, {0, 0, 120, 40}, {1, 0, 0, 1},
               render::Alignment::left);
  double red = -1;
  double green = -1;
  double blue = -1;
  double alpha = -1;
  ASSERT_EQ(cairo_pattern_get_rgba(cairo_get_source(canvas.context()), &red, &green, &blue, &alpha),
            CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(blue, 1);
  EXPECT_EQ(red, 0);
  EXPECT_EQ(cairo_status(canvas.context()), CAIRO_STATUS_SUCCESS);
}

TEST(TextDraw, BadInputDrawsNothingAndKeepsTheContextUsable) {
  // A null context must return without crashing; there is nothing to read back.
  render::draw(nullptr, "Low", kBold17, {0, 0, 10, 10}, kWhite, render::Alignment::left);

  struct Case {
    const char* what;
    render::Font font;
    render::Rect box;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"zero size", {0, false}, {0, 0, 120, 40}},
      {"negative size", {-5, false}, {0, 0, 120, 40}},
      {"NaN size", {nan, false}, {0, 0, 120, 40}},
      {"NaN box", kBold17, {nan, 0, 120, 40}},
      {"infinite box", kBold17, {0, 0, std::numeric_limits<double>::infinity(), 40}},
  };
  // Each case gets a fresh canvas, so a stray mark from one case cannot hide or cause another's
  // failure.
  for (const Case& c : cases) {
    Canvas canvas(120, 40);
    render::draw(canvas.context(), "Low", c.font, c.box, kWhite, render::Alignment::center);
    EXPECT_TRUE(canvas.blank()) << c.what;
    EXPECT_EQ(cairo_status(canvas.context()), CAIRO_STATUS_SUCCESS) << c.what;
  }
}

TEST(TextDraw, IllFormedUtf8IsDrawnWithoutBreakingTheContext) {
  Canvas canvas(120, 40);
  // The text contains bytes that are not valid UTF-8. It must still ink something, and the
  // context's status must stay CAIRO_STATUS_SUCCESS.
  render::draw(canvas.context(), "Lo\xff\xc3w", kBold17, {0, 0, 120, 40}, kWhite,
               render::Alignment::left);
  EXPECT_EQ(cairo_status(canvas.context()), CAIRO_STATUS_SUCCESS);
  EXPECT_FALSE(canvas.blank());
}

}  // namespace
