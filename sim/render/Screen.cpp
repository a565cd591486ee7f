/*
 * Renders the booted process's screen in point coordinates scaled to the device's pixel size. Each
 * pass draws a background (the home screen in the home-screen process, the wallpaper in others),
 * then the status bar and home indicator, then every visible window's view tree.
 * renderScreenSurface builds a new surface, redrawScreenPixels repaints a pixel rectangle of an
 * existing surface of matching size, and renderScreen writes a freshly rendered surface as a PNG
 * file.
 */
#include "sim/render/Screen.hpp"

#include <cmath>
#include <vector>

#include "objc/objc.hpp"
#include "sim/process/Clock.hpp"
#include "sim/process/Process.hpp"
#include "sim/render/HomeScreen.hpp"
#include "sim/render/Png.hpp"
#include "sim/render/Shapes.hpp"
#include "sim/render/StatusBar.hpp"
#include "sim/render/ViewTree.hpp"
#include "sim/render/Wallpaper.hpp"
#include "sim/uikit/Battery.hpp"
#include "sim/uikit/BatteryViewState.hpp"
#include "sim/uikit/UIKit.hpp"
#include "sim/uikit/ViewState.hpp"
#include "sim/uikit/Window.hpp"

namespace sim::render {
namespace {

// UIWindowLevelStatusBar.
constexpr double kStatusBarLevel = 1000;
// A bigger screen than any phone's; keeps a broken device model from asking
// for gigabytes.
constexpr double kMaxPixelsPerSide = 8192;

struct PixelSize {
  int width = 0;
  int height = 0;
};

// Example: 390 points at scale 3 gives 1170 pixels. A NaN or out-of-range side fails the negated
// test and returns width 0, which every caller treats as unusable.
PixelSize pixelSizeOf(const DeviceModel& device, double scale) {
  const double width = std::round(device.width * scale);
  const double height = std::round(device.height * scale);
  if (!(width >= 1 && width <= kMaxPixelsPerSide && height >= 1 && height <= kMaxPixelsPerSide)) return {};
  return {int(width), int(height)};
}

double levelOf(id window) { return objc::send<double()>(window, objc::sel<"windowLevel">()); }

// The status bar's content is light over the wallpaper; everything else is
// dark by default, as on the light backgrounds apps show.
Rgba foregroundOf(id window) {
  // The exact comparison means only windows at exactly the status-bar level get light content.
  return levelOf(window) == kStatusBarLevel ? Rgba{1, 1, 1, 1} : Rgba{0, 0, 0, 1};
}

// Searches the view and its subviews depth first, stopping at the first battery view found.
bool containsBatteryView(id view) {
  if (uikit::batteryViewState(view) != nullptr) return true;
  const uikit::ViewState* state = uikit::viewState(view);
  if (state == nullptr) return false;
  for (id subview : state->subviews)
    if (containsBatteryView(subview)) return true;
  return false;
}

// A status-bar window that shows its own battery replaces the one drawn here,
// so the screen never shows two.
bool windowsShowBattery(const std::vector<id>& windows) {
  for (id window : windows) {
    if (levelOf(window) == kStatusBarLevel && containsBatteryView(window)) return true;
  }
  return false;
}

// The bar at the bottom of screens without a home button.
void drawHomeIndicator(cairo_t* context, double width, double height) {
  constexpr double kHousingScreenHeight = 812;
  // Uses the same 812 point threshold that the home layout uses for a sensor housing.
  if (height < kHousingScreenHeight) return;
  constexpr double kWidth = 134, kHeight = 5, kFromBottom = 8;
  // Centred horizontally; on a 390 point screen the bar starts at x 128.
  roundedRectPath(context, {(width - kWidth) / 2, height - kFromBottom - kHeight, kWidth, kHeight}, kHeight / 2);
  setSource(context, {1, 1, 1, 0.85});
  cairo_fill(context);
}

void drawScreen(cairo_t* context, const DeviceModel& device) {
  if (Process::current().isHomeScreen())
    paintHomeScreen(context, device.width, device.height);
  else
    paintWallpaper(context);
  withAutoreleasePool([&] {
    // As the run loop does before drawing.
    for (id window : uikit::visibleWindows()) uikit::layoutIfNeeded(window);
    const std::vector<id> windows = uikit::visibleWindows();

    StatusBarContent bar;
    bar.time = statusBarTime(Process::current().clock().now());
    // Leaving bar.battery unset drops the drawn battery when a window already shows one.
    if (!windowsShowBattery(windows))
      bar.battery = statusBarBattery(battery::level(), battery::state(), Process::current().lowPowerMode());
    drawStatusBar(context, device.width, device.height, bar);
    drawHomeIndicator(context, device.width, device.height);

    for (id window : windows) drawViewTree(context, window, 0, 0, 1, foregroundOf(window));
  });
}

}  // namespace

// Renders at the device's own scale; the caller owns the returned surface and must destroy it.
cairo_surface_t* renderScreenSurface() {
  if (!Process::isBooted()) return nullptr;
  return renderScreenSurface(Process::current().device().scale);
}

cairo_surface_t* renderScreenSurface(double scale) {
  if (!Process::isBooted()) return nullptr;
  const DeviceModel& device = Process::current().device();
  const PixelSize size = pixelSizeOf(device, scale);
  if (size.width == 0) return nullptr;
  // A new surface is returned with one reference owned by the caller; every failure path returns
  // null and leaks nothing.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size.width, size.height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* context = cairo_create(surface);
  // Scaling by the rounded pixel size over the point size absorbs rounding, so the points always
  // cover the whole surface.
  cairo_scale(context, size.width / device.width, size.height / device.height);
  drawScreen(context, device);
  cairo_destroy(context);
  cairo_surface_flush(surface);
  return surface;
}

void redrawScreenPixels(cairo_surface_t* surface, int x, int y, int width, int height) {
  if (!Process::isBooted() || surface == nullptr || width <= 0 || height <= 0) return;
  const DeviceModel& device = Process::current().device();
  const PixelSize size = pixelSizeOf(device, device.scale);
  // Only surfaces at the device's own scale are accepted, so one made through
  // renderScreenSurface(scale) with another scale is left untouched.
  if (size.width != cairo_image_surface_get_width(surface) || size.height != cairo_image_surface_get_height(surface))
    return;
  cairo_t* context = cairo_create(surface);
  // Clipped on whole pixels, so no pixel at the edge mixes old and new.
  cairo_rectangle(context, x, y, width, height);
  cairo_clip(context);
  cairo_scale(context, size.width / device.width, size.height / device.height);
  drawScreen(context, device);
  cairo_destroy(context);
  cairo_surface_flush(surface);
}

bool renderScreen(const std::filesystem::path& png, std::string* error) {
  // `error` may be null, in which case failures only return false.
  auto fail = [error](std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
  };
  if (!Process::isBooted()) return fail("cannot draw the screen: no process is booted");
  // SurfaceRef takes over the caller-owned reference and destroys the surface on every return
  // path.
  SurfaceRef surface(renderScreenSurface());
  if (!surface) return fail("cannot draw the screen: the device model's size is unusable");
  const cairo_status_t status = cairo_surface_write_to_png(surface.get(), png.c_str());
  if (status != CAIRO_STATUS_SUCCESS)
    return fail("cannot write " + png.string() + ": " + cairo_status_to_string(status));
  return true;
}

}  // namespace sim::render
