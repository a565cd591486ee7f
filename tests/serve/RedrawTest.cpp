// Drawing only part of the screen again gives the same pixels there as drawing
// all of it, and leaves everything else as it was.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>

#include "CoreGraphics/Geometry.hpp"
#include "objc/objc.hpp"
#include "sim/render/Screen.hpp"
#include "tests/support/BootedTest.hpp"

namespace {

class Redraw : public testdevice::BootedTest {};

id colourOf(double red, double green, double blue) {
  return objc::send<id(double, double, double, double)>(objc::cls<"UIColor">(),
                                                        objc::sel<"colorWithRed:green:blue:alpha:">(), red, green,
                                                        blue, 1.0);
}

// Whether the two frames have the same pixels inside (x, y, width, height).
bool sameIn(cairo_surface_t* a, cairo_surface_t* b, int x, int y, int width, int height) {
  const int stride = cairo_image_surface_get_stride(a);
  for (int row = y; row < y + height; ++row)
    if (std::memcmp(cairo_image_surface_get_data(a) + row * stride + x * 4,
                    cairo_image_surface_get_data(b) + row * stride + x * 4, std::size_t(width) * 4) != 0)
      return false;
  return true;
}

TEST_F(Redraw, PartMatchesAWholeFrameAndTheRestIsKept) {
  id window = objc::send<id(CG::Rect)>(objc::send<id()>(objc::cls<"UIWindow">(), objc::sel<"alloc">()),
                                       objc::sel<"initWithFrame:">(), CG::makeRect(0, 0, 390, 844));
  objc::send<void()>(window, objc::sel<"makeKeyAndVisible">());
  id box = objc::send<id(CG::Rect)>(objc::send<id()>(objc::cls<"UIView">(), objc::sel<"alloc">()),
                                    objc::sel<"initWithFrame:">(), CG::makeRect(10, 100, 100, 50));
  objc::send<void(id)>(box, objc::sel<"setBackgroundColor:">(), colourOf(1, 0, 0));
  objc::send<void(id)>(window, objc::sel<"addSubview:">(), box);
  objc::send<void(double)>(objc::send<id()>(box, objc::sel<"layer">()), objc::sel<"setCornerRadius:">(), 12.5);

  cairo_surface_t* kept = sim::render::renderScreenSurface();
  ASSERT_NE(kept, nullptr);
  // The box moves down; a second one appears far below, outside the redrawn part.
  objc::send<void(CG::Rect)>(box, objc::sel<"setFrame:">(), CG::makeRect(10.5, 130.25, 100, 50));
  id other = objc::send<id(CG::Rect)>(objc::send<id()>(objc::cls<"UIView">(), objc::sel<"alloc">()),
                                      objc::sel<"initWithFrame:">(), CG::makeRect(10, 600, 100, 50));
  objc::send<void(id)>(other, objc::sel<"setBackgroundColor:">(), colourOf(0, 0, 1));
  objc::send<void(id)>(window, objc::sel<"addSubview:">(), other);

  // Points 0..390 x 90..200 at 3x.
  sim::render::redrawScreenPixels(kept, 0, 270, 1170, 330);
  cairo_surface_t* whole = sim::render::renderScreenSurface();
  EXPECT_TRUE(sameIn(kept, whole, 0, 270, 1170, 330)) << "the redrawn part";
  EXPECT_TRUE(sameIn(kept, whole, 0, 0, 1170, 270)) << "above it nothing changed";
  EXPECT_FALSE(sameIn(kept, whole, 0, 1800, 1170, 150)) << "below it the new box is not drawn";

  cairo_surface_destroy(whole);
  cairo_surface_destroy(kept);
  objc::release(other);
  objc::release(box);
  objc::send<void(bool)>(window, objc::sel<"setHidden:">(), true);
  objc::release(window);
}

}  // namespace
