#pragma once
// A booted process with an autorelease pool around each test; windows and views
// made in it; the screen rendered and read back pixel by pixel, in points.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>

#include "UIKit/BlurEffect.hpp"
#include "UIKit/Color.hpp"
#include "UIKit/View.hpp"
#include "UIKit/VisualEffectView.hpp"
#include "UIKit/Window.hpp"
#include "objc/objc.hpp"
#include "tests/support/BootedTest.hpp"
#include "sim/process/Diagnostics.hpp"
#include "sim/process/Process.hpp"
#include "sim/render/Png.hpp"
#include "sim/render/Screen.hpp"

namespace screen_test {

// A pixel, straight (not premultiplied), 0...255 a channel.
struct Pixel {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;
  double luminance() const { return 0.2126 * red + 0.7152 * green + 0.0722 * blue; }
  bool operator==(const Pixel&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Pixel& p) {
    return out << "rgba(" << p.red << ", " << p.green << ", " << p.blue << ", " << p.alpha << ")";
  }
};

inline bool near(const Pixel& a, const Pixel& b, double tolerance) {
  return std::fabs(a.red - b.red) <= tolerance && std::fabs(a.green - b.green) <= tolerance &&
         std::fabs(a.blue - b.blue) <= tolerance;
}

inline Pixel mix(const Pixel& a, const Pixel& b, double share) {
  return {a.red + (b.red - a.red) * share, a.green + (b.green - a.green) * share,
          a.blue + (b.blue - a.blue) * share, 255};
}

inline constexpr Pixel kWhitePixel{255, 255, 255, 255};

// A rendered screen, read in points.
class Shot {
 public:
  Shot() : surface_(sim::render::renderScreenSurface()) {}
  explicit Shot(cairo_surface_t* surface) : surface_(surface) {}
  bool valid() const { return surface_ != nullptr; }
  cairo_surface_t* surface() const { return surface_.get(); }
  int width() const { return cairo_image_surface_get_width(surface_.get()); }
  int height() const { return cairo_image_surface_get_height(surface_.get()); }

  // The pixel whose area holds the point (x, y).
  Pixel at(double x, double y) const {
    const double scale = sim::Process::current().device().scale;
    return pixel(int(std::floor(x * scale)), int(std::floor(y * scale)));
  }

  Pixel pixel(int px, int py) const {
    if (px < 0 || py < 0 || px >= width() || py >= height()) return {};
    const unsigned char* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    const auto word = *reinterpret_cast<const std::uint32_t*>(data + std::ptrdiff_t(py) * stride + px * 4);
    const double alpha = (word >> 24) & 0xFF;
    auto channel = [&](int shift) { return alpha > 0 ? ((word >> shift) & 0xFF) * 255.0 / alpha : 0.0; };
    return {channel(16), channel(8), channel(0), alpha};
  }

 private:
  sim::render::SurfaceRef surface_;
};

class ScreenTest : public testdevice::BootedTest {
 protected:
  static UI::Color* colour(double red, double green, double blue, double alpha = 1) {
    return UI::Color::colorWithRedGreenBlueAlpha(red, green, blue, alpha);
  }

  // A shown window of the whole screen with nothing of its own to draw; it
  // stays for the rest of the test's process.
  static UI::Window* window(double level = 0) {
    const sim::DeviceModel& device = sim::Process::current().device();
    UI::Window* made = UI::Window::alloc()->initWithFrame(CG::makeRect(0, 0, device.width, device.height));
    made->setWindowLevel(level);
    made->setHidden(false);
    return made;
  }

  // A view added to `parent` (which keeps it), with a background colour or none.
  static UI::View* view(UI::View* parent, CG::Rect frame, UI::Color* background = nullptr) {
    UI::View* made = UI::View::alloc()->initWithFrame(frame);
    made->setBackgroundColor(background);
    parent->addSubview(made);
    made->release();
    return made;
  }

  static UI::VisualEffectView* darkBlur(UI::View* parent, CG::Rect frame) {
    UI::VisualEffectView* made =
        UI::VisualEffectView::alloc()->initWithEffect(UI::BlurEffect::effectWithStyle(UI::BlurEffectStyleDark));
    made->setFrame(frame);
    parent->addSubview(made);
    made->release();
    return made;
  }
};

// A window over a known wallpaper: what the screen shows with nothing drawn.
class WallpaperTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    wallpaper_ = std::make_unique<Shot>();
    ASSERT_TRUE(wallpaper_->valid());
    window_ = window();
  }
  // What the screen shows at (x, y) with no window drawing there.
  Pixel wallpaper(double x, double y) const { return wallpaper_->at(x, y); }

  std::unique_ptr<Shot> wallpaper_;
  UI::Window* window_ = nullptr;
};
}  // namespace screen_test
