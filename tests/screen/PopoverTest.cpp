// The popover's panel: background, arrow placement and direction, shadow.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "sim/render/Png.hpp"
#include "sim/render/Popover.hpp"

namespace {

using sim::render::PopoverPanel;

struct Canvas {
  sim::render::SurfaceRef surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200)};

  // Each call makes a fresh context on the same surface, so a second draw lands on whatever the
  // first left. The flush is needed before `at` reads the surface's memory directly.
  void draw(const PopoverPanel& panel) {
    cairo_t* context = cairo_create(surface.get());
    sim::render::drawPopoverPanel(context, panel);
    cairo_destroy(context);
    cairo_surface_flush(surface.get());
  }
  // Reads the raw premultiplied ARGB32 word, with alpha in the top byte, so `>> 24` gives the
  // alpha. The index `y * 200 + x` takes the row stride as 200 words, which holds for this
  // 200-pixel-wide ARGB32 surface.
  std::uint32_t at(int x, int y) const {
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface.get()))[y * 200 + x];
  }
};

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
// Spans x 20 to 180 and y 40 to 140, so y 33 lies above the top edge, where an upward arrow has to
// be, and y 146 lies below the bottom edge.
constexpr sim::render::Rect kPanel{20, 40, 160, 100};

TEST(PopoverPanel, ArrowRisesAtTheTipAboveAWhitePanel) {
  Canvas canvas;
  // The braced values are the panel's rectangle, the arrow's x, whether the arrow points up, and
  // an optional fill colour. With no colour given, the panel is white.
  canvas.draw({kPanel, 100, true, std::nullopt});
  EXPECT_EQ(canvas.at(100, 90), kWhite) << "white by default";
  EXPECT_EQ(canvas.at(100, 33), kWhite) << "in the arrow";
  EXPECT_LT(canvas.at(60, 33) >> 24, 0x40u) << "beside the arrow: at most a trace of shadow";
  EXPECT_LT(canvas.at(100, 24) >> 24, 0x40u) << "beyond its tip";
  EXPECT_EQ(canvas.at(21, 41) >> 24 < 0xFF, true) << "rounded corner";
  EXPECT_GT(canvas.at(100, 150) >> 24, 0u) << "the shadow falls below";
}

TEST(PopoverPanel, ArrowHangsBelowWhenItPointsDown) {
  Canvas canvas;
  // Opaque blue, given as 0 to 1 channels, reads back as the word 0xFF0000FF: alpha FF, red 00,
  // green 00, blue FF.
  canvas.draw({kPanel, 100, false, sim::render::Rgba{0, 0, 1, 1}});
  EXPECT_EQ(canvas.at(100, 90), 0xFF0000FFu) << "its own colour";
  EXPECT_EQ(canvas.at(100, 146), 0xFF0000FFu) << "in the arrow";
  EXPECT_LT(canvas.at(100, 33) >> 24, 0x40u) << "nothing above";
}

TEST(PopoverPanel, ArrowStaysOnTheStraightEdge) {
  Canvas canvas;
  // An arrow x far left of the panel still yields an arrow. It is pulled in to where the corner
  // and the arrow's base fit, so x 46 is inside it and x 25 is not.
  canvas.draw({kPanel, -1000, true, std::nullopt});
  // The corner's curve and half the arrow's base from the left edge.
  EXPECT_EQ(canvas.at(46, 33), kWhite);
  EXPECT_LT(canvas.at(25, 33) >> 24, 0x40u);
}

TEST(PopoverPanel, OddPanelsAreSafe) {
  Canvas canvas;
  canvas.draw({{20, 40, 30, 100}, 35, true, std::nullopt});  // too narrow for an arrow
  EXPECT_EQ(canvas.at(35, 90), kWhite);
  EXPECT_LT(canvas.at(35, 33) >> 24, 0x40u);
  // A NaN rectangle, a negative width, a NaN arrow x and a null context are each drawn in turn.
  // Afterwards the pixel checked above must be unchanged.
  canvas.draw({{std::nan(""), 0, 10, 10}, 0, true, std::nullopt});
  canvas.draw({{0, 0, -10, 10}, std::nan(""), true, std::nullopt});
  sim::render::drawPopoverPanel(nullptr, {kPanel, 0, true, std::nullopt});
  EXPECT_EQ(canvas.at(35, 90), kWhite) << "unchanged by what could not be drawn";
}

}  // namespace
