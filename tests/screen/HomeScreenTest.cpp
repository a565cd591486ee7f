// The home screen as a person sees it behind everything: app icons with their
// names, page dots and a dock on the wallpaper, laid out for each screen size;
// only pixels, so a touch on them reaches nothing.
#include <cairo.h>

#include <string>
#include <vector>

#include "screen/ScreenTest.hpp"
#include "sim/render/HomeLayout.hpp"
#include "sim/render/Wallpaper.hpp"
#include "sim/uikit/Touch.hpp"
#include "sim/uikit/Window.hpp"

namespace screen_test {
namespace {

using sim::render::Rect;

bool overlap(Rect a, Rect b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool inside(Rect inner, Rect outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

TEST(HomeLayout, EveryPhoneGetsAFullPageThatFitsBetweenTheStatusBarAndTheDock) {
  const struct {
    double width, height;
    int rows;
    double statusBar;  // the bar's height: no icon above it
  } cases[] = {
      {320, 568, 5, 20}, {375, 667, 6, 20}, {414, 736, 6, 20}, {375, 812, 6, 44},
      {390, 844, 6, 47}, {414, 896, 6, 48}, {428, 926, 6, 47}, {393, 852, 6, 54},
  };
  for (const auto& c : cases) {
    const std::string device = std::to_string(int(c.width)) + "x" + std::to_string(int(c.height));
    const sim::render::HomeLayout layout = sim::render::homeLayout(c.width, c.height);
    ASSERT_EQ(layout.grid.size(), std::size_t(4 * c.rows)) << device;
    const Rect screen{0, 0, c.width, c.height};
    const double lastLabel = layout.grid.back().y + layout.iconSize + 5 + layout.labelHeight;
    EXPECT_GE(layout.grid.front().y, c.statusBar + 8) << device;
    EXPECT_LT(lastLabel, layout.pageDots.front().y) << device << ": the last names run into the page dots";
    EXPECT_LT(layout.pageDots.front().y + layout.pageDots.front().height, layout.dock.y) << device;
    EXPECT_TRUE(inside(layout.dock, screen)) << device;
    ASSERT_EQ(layout.dockIcons.size(), 4u) << device;
    for (std::size_t i = 0; i < layout.grid.size(); ++i) {
      EXPECT_TRUE(inside(layout.grid[i], screen)) << device << " icon " << i;
      // Each icon with the room its name takes under it.
      const Rect cell{layout.grid[i].x, layout.grid[i].y, layout.iconSize, layout.iconSize + 5 + layout.labelHeight};
      for (std::size_t j = i + 1; j < layout.grid.size(); ++j) {
        const Rect other{layout.grid[j].x, layout.grid[j].y, layout.iconSize, layout.iconSize + 5 + layout.labelHeight};
        EXPECT_FALSE(overlap(cell, other)) << device << " icons " << i << " and " << j;
      }
    }
    for (const Rect& icon : layout.dockIcons) EXPECT_TRUE(inside(icon, layout.dock)) << device;
  }
}

TEST(HomeLayout, NonsenseSizesGiveAnEmptyScreen) {
  for (double size : {0.0, -10.0, 40.0, std::nan("")})
    EXPECT_TRUE(sim::render::homeLayout(size, size).grid.empty()) << size;
}

class HomeScreen : public ScreenTest {
 protected:
  // The bare wallpaper at the screen's size, read in points.
  static Shot wallpaper() {
    const sim::DeviceModel& device = sim::Process::current().device();
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, int(device.width * device.scale), int(device.height * device.scale));
    cairo_t* context = cairo_create(surface);
    sim::render::paintWallpaper(context);
    cairo_destroy(context);
    cairo_surface_flush(surface);
    return Shot(surface);
  }
};

TEST_F(HomeScreen, IconsNamesDotsAndDockLieOnTheWallpaper) {
  const sim::DeviceModel& device = sim::Process::current().device();
  const sim::render::HomeLayout layout = sim::render::homeLayout(device.width, device.height);
  const Shot shot;
  const Shot bare = wallpaper();
  auto centre = [](Rect r) { return std::pair{r.x + r.width / 2, r.y + r.height / 2}; };
  for (const Rect& icon : layout.grid) {
    auto [x, y] = centre(icon);
    // An icon's edge, away from its glyph, is its own opaque colour.
    EXPECT_FALSE(near(shot.at(icon.x + 4, y), bare.at(icon.x + 4, y), 8)) << x << "," << y;
  }
  for (const Rect& icon : layout.dockIcons)
    EXPECT_FALSE(near(shot.at(icon.x + 4, icon.y + icon.height / 2), bare.at(icon.x + 4, icon.y + icon.height / 2), 8));
  // The dock lightens the wallpaper between its icons; the first page dot is white.
  const Rect dock = layout.dock;
  EXPECT_GT(shot.at(dock.x + 6, dock.y + dock.height / 2).luminance(),
            bare.at(dock.x + 6, dock.y + dock.height / 2).luminance() + 10);
  auto [dotX, dotY] = centre(layout.pageDots.front());
  EXPECT_GT(shot.at(dotX, dotY).luminance(), 220);
  // A name stands under the first icon: some of its pixels are near white.
  const Rect first = layout.grid.front();
  int white = 0;
  for (double x = first.x - 8; x < first.x + first.width + 8; x += 0.5)
    for (double y = first.y + first.height + 5; y < first.y + first.height + 5 + layout.labelHeight; y += 0.5)
      if (shot.at(x, y).luminance() > 200) ++white;
  EXPECT_GT(white, 20);
  // Between two icons of a row, above the names, nothing but the wallpaper.
  const double gapX = (layout.grid[0].x + layout.grid[0].width + layout.grid[1].x) / 2;
  EXPECT_EQ(shot.at(gapX, first.y + 10), bare.at(gapX, first.y + 10));
}

TEST_F(HomeScreen, ATapOnAnIconReachesNothing) {
  const sim::DeviceModel& device = sim::Process::current().device();
  const sim::render::HomeLayout layout = sim::render::homeLayout(device.width, device.height);
  const std::vector<Rect> icons = {layout.grid.front(), layout.grid.back(), layout.dockIcons.front()};
  const std::size_t events = sim::Process::current().events().all().size();
  for (const Rect& icon : icons) {
    const CG::Point point{icon.x + icon.width / 2, icon.y + icon.height / 2};
    EXPECT_EQ(sim::uikit::hitTestScreen(point), nullptr);
    sim::uikit::tapAt(point);
  }
  EXPECT_TRUE(sim::uikit::visibleWindows().empty());
  EXPECT_EQ(sim::Process::current().events().all().size(), events) << "a tap on the home screen made something happen";
}

}  // namespace
}  // namespace screen_test
