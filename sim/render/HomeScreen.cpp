/*
 * Draws the home screen once into an image surface for each pixel and point size, then copies that
 * surface onto the caller's target. drawIcons takes its rectangles from homeLayout and fills the
 * grid from kPage, starting over from the first app when the grid has more cells than apps. It
 * then draws the page dots with the first one bright, and finally the dock's translucent plate and
 * its icons. paintHomeScreen holds the mutex only while it finds or builds the cached surface and
 * takes its own reference, so the copy onto the target happens outside the lock.
 */
#include "sim/render/HomeScreen.hpp"

#include <cstddef>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "sim/render/AppGlyphs.hpp"
#include "sim/render/HomeLayout.hpp"
#include "sim/render/Png.hpp"
#include "sim/render/Shapes.hpp"
#include "sim/render/Text.hpp"
#include "sim/render/Wallpaper.hpp"

namespace sim::render {
namespace {

struct App {
  const char* name;
  Glyph glyph;
  Rgba top;
  Rgba bottom;
};

// Splits a 0xRRGGBB value into three channels from 0 to 1, always opaque; for example 0xFF0000
// gives {1, 0, 0, 1}.
constexpr Rgba rgb(int hex) {
  return {((hex >> 16) & 0xFF) / 255.0, ((hex >> 8) & 0xFF) / 255.0, (hex & 0xFF) / 255.0, 1};
}

// Made-up apps in plain colours; a page holds as many as its grid has room for.
constexpr App kPage[] = {
    {"Calendar", Glyph::calendar, rgb(0xFF6B6B), rgb(0xE03A3A)},   {"Photos", Glyph::petals, rgb(0xFFB547), rgb(0xF07B22)},
    {"Camera", Glyph::lens, rgb(0x8A94A6), rgb(0x4B5563)},     {"Weather", Glyph::sun, rgb(0x5AB8FF), rgb(0x2F6FE0)},
    {"Clock", Glyph::clock, rgb(0x3A3F4B), rgb(0x15171C)},     {"Maps", Glyph::pin, rgb(0x6FD38C), rgb(0x2E9E5B)},
    {"Notes", Glyph::page, rgb(0xFFE27A), rgb(0xF5B82E)},      {"Tasks", Glyph::check, rgb(0x7CC4FF), rgb(0x3B82F6)},
    {"Music", Glyph::note, rgb(0xFF7AA8), rgb(0xE23B6E)},      {"Mail", Glyph::envelope, rgb(0x67B2FF), rgb(0x1D6FE8)},
    {"Files", Glyph::folder, rgb(0x72A7FF), rgb(0x3D6FD9)},    {"Books", Glyph::book, rgb(0xFFA85C), rgb(0xF06A1F)},
    {"News", Glyph::bars, rgb(0xFF8A80), rgb(0xD9463B)},       {"Health", Glyph::heart, rgb(0xFFFFFF), rgb(0xF1E8EC)},
    {"Wallet", Glyph::cards, rgb(0x2C2F36), rgb(0x0F1013)},   {"Podcasts", Glyph::waves, rgb(0xC58CFF), rgb(0x8A3FE0)},
    {"Translate", Glyph::globe, rgb(0x4E7BFF), rgb(0x2340B8)}, {"Compass", Glyph::compass, rgb(0x444955), rgb(0x1A1C21)},
    {"Calculator", Glyph::keypad, rgb(0x4A4D55), rgb(0x202226)}, {"Recorder", Glyph::waves, rgb(0xFF6F61), rgb(0xC8342A)},
    {"Contacts", Glyph::person, rgb(0xB8BEC9), rgb(0x8A919E)}, {"Home", Glyph::house, rgb(0xFFC15E), rgb(0xF59E0B)},
    {"Fitness", Glyph::star, rgb(0x9BF26B), rgb(0x3FBF3F)},    {"Store", Glyph::plus, rgb(0x5EC8FF), rgb(0x1E88E5)},
    {"Radio", Glyph::waves, rgb(0xFF9E6B), rgb(0xE8552A)},     {"Stocks", Glyph::bars, rgb(0x2A2D33), rgb(0x0E0F12)},
    {"Chat", Glyph::bubble, rgb(0x7EE08E), rgb(0x2FB457)},     {"Reader", Glyph::book, rgb(0x9AA4FF), rgb(0x5A63D8)},
    {"Games", Glyph::star, rgb(0xFF8AD8), rgb(0xB445E0)},      {"Journal", Glyph::page, rgb(0xFFE27A), rgb(0xF5B82E)},
    {"Timer", Glyph::clock, rgb(0xFFB36B), rgb(0xE8772A)},     {"Travel", Glyph::globe, rgb(0x6BE0D0), rgb(0x1FA89A)},
    {"Scanner", Glyph::folder, rgb(0x72A7FF), rgb(0x3D6FD9)},  {"Shop", Glyph::plus, rgb(0xFFD36B), rgb(0xE8A72A)},
};

constexpr App kDock[] = {
    {"Phone", Glyph::handset, rgb(0x7BE38A), rgb(0x2DBE4E)},
    {"Messages", Glyph::bubble, rgb(0x7BE38A), rgb(0x2DBE4E)},
    {"Browser", Glyph::compass, rgb(0x6CC6FF), rgb(0x1F7BEA)},
    {"Settings", Glyph::gear, rgb(0xA8AEB8), rgb(0x6B717C)},
};

constexpr Rgba kWhite{1, 1, 1, 1};

void drawIcon(cairo_t* context, const App& app, Rect frame) {
  // The corner radius is 22.5% of the icon's width, so the rounding scales with the icon.
  roundedRectPath(context, frame, frame.width * 0.225);
  // The gradient runs vertically between the frame's top and bottom edges in user space, so each
  // icon gets its own full sweep from top to bottom colour.
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, frame.y, 0, frame.y + frame.height);
  cairo_pattern_add_color_stop_rgb(fill, 0, app.top.red, app.top.green, app.top.blue);
  cairo_pattern_add_color_stop_rgb(fill, 1, app.bottom.red, app.bottom.green, app.bottom.blue);
  cairo_set_source(context, fill);
  cairo_fill(context);
  cairo_pattern_destroy(fill);
  // A light icon wears a dark glyph in its own accent, as such icons do.
  const bool light = app.top.red + app.top.green + app.top.blue > 2.7;
  const Rgba glyph = light ? Rgba{0.96, 0.26, 0.38, 1} : kWhite;
  // The glyph box is inset by 20% on each side, so a 60 pt icon gets a 36 pt glyph.
  const double inset = frame.width * 0.2;
  drawGlyph(context, app.glyph, {frame.x + inset, frame.y + inset, frame.width - 2 * inset, frame.height - 2 * inset},
            glyph);
}

void drawName(cairo_t* context, const char* name, Rect icon, double labelHeight) {
  // The box begins 5 pt below the icon, matching the layout's label gap, and reaches 12 pt past
  // each side so longer names are not cut at the icon's width.
  const Rect box{icon.x - 12, icon.y + icon.height + 5, icon.width + 24, labelHeight};
  const Font font{11.5, false};
  // A faint shadow keeps white names readable on light parts of the wallpaper.
  draw(context, name, font, {box.x, box.y + 0.6, box.width, box.height}, {0, 0, 0, 0.35}, Alignment::center);
  draw(context, name, font, box, kWhite, Alignment::center);
}

void drawIcons(cairo_t* context, double width, double height) {
  const HomeLayout layout = homeLayout(width, height);
  for (std::size_t i = 0; i < layout.grid.size(); ++i) {
    // The modulo repeats apps from the start when a wide or tall grid has more cells than kPage
    // holds.
    const App& app = kPage[i % std::size(kPage)];
    drawIcon(context, app, layout.grid[i]);
    drawName(context, app.name, layout.grid[i], layout.labelHeight);
  }
  for (std::size_t i = 0; i < layout.pageDots.size(); ++i) {
    const Rect dot = layout.pageDots[i];
    roundedRectPath(context, dot, dot.width / 2);
    setSource(context, {1, 1, 1, i == 0 ? 0.95 : 0.4});
    cairo_fill(context);
  }
  // An empty layout from a screen too small for one row also has no dock icons, so the plate is
  // skipped too.
  if (layout.dockIcons.empty()) return;
  roundedRectPath(context, layout.dock, layout.iconSize * 0.5);
  setSource(context, {1, 1, 1, 0.22});
  cairo_fill(context);
  // Bounded by both counts, so a layout with more dock slots than kDock never reads past the
  // array.
  for (std::size_t i = 0; i < layout.dockIcons.size() && i < std::size(kDock); ++i)
    drawIcon(context, kDock[i], layout.dockIcons[i]);
}

// Home screens by pixel size and point size. A few device sizes at most, so
// never pruned.
using Key = std::tuple<int, int, double, double>;
// Guards the cache below; it is held while a missing surface is built, so two threads asking for
// the same size build it only once.
std::mutex cacheMutex;
std::map<Key, SurfaceRef>& cache() {
  // Allocated on the heap and never deleted, so the map is never destroyed at exit.
  static auto* map = new std::map<Key, SurfaceRef>();
  return *map;
}

SurfaceRef makeHomeScreen(int pixelWidth, int pixelHeight, double width, double height) {
  // RGB24 has no alpha channel, so the cached home screen is always opaque.
  SurfaceRef surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, pixelWidth, pixelHeight));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_t* context = cairo_create(surface.get());
  // The wallpaper is painted before the scale is applied, in pixel units, while the icons are
  // drawn after it, in points.
  paintWallpaper(context);
  cairo_scale(context, pixelWidth / width, pixelHeight / height);
  drawIcons(context, width, height);
  cairo_destroy(context);
  cairo_surface_flush(surface.get());
  return surface;
}

}  // namespace

void paintHomeScreen(cairo_t* context, double width, double height) {
  cairo_surface_t* target = cairo_get_target(context);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return;
  const int pixelWidth = cairo_image_surface_get_width(target);
  const int pixelHeight = cairo_image_surface_get_height(target);
  if (pixelWidth <= 0 || pixelHeight <= 0 || !(width > 0) || !(height > 0)) return;

  cairo_surface_t* home = nullptr;
  {
    std::lock_guard lock(cacheMutex);
    // operator[] inserts a null entry on first use; a failed build leaves it null, so the next
    // call with that size tries again.
    SurfaceRef& cached = cache()[Key{pixelWidth, pixelHeight, width, height}];
    if (!cached) cached = makeHomeScreen(pixelWidth, pixelHeight, width, height);
    // The extra reference lets the surface be painted after the lock is released; it is dropped
    // again after painting.
    if (cached) home = cairo_surface_reference(cached.get());
  }
  if (home == nullptr) return;
  // paintWholeTarget ignores the context's transform, so the pixel-sized cached surface lands
  // pixel for pixel on the target.
  paintWholeTarget(context, home);
  cairo_surface_destroy(home);
}

}  // namespace sim::render
