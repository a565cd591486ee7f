/*
 * Computes where the home screen's pieces lie on a screen measured in points. The dock is placed
 * first against the bottom edge, the page dots sit just above it, and the icon grid fills the
 * space between a top margin and the dots. Every rectangle comes from a single icon side that
 * scales with the screen's width.
 */
#include "sim/render/HomeLayout.hpp"

#include <algorithm>
#include <cmath>

namespace sim::render {
namespace {

constexpr double kHousingScreenHeight = 812;  // as the status bar tells the two kinds apart
constexpr double kMaxRows = 6;
constexpr int kDockIcons = 4;
constexpr int kPages = 3;
constexpr double kDotSize = 7, kDotGap = 9;

}  // namespace

HomeLayout homeLayout(double width, double height) {
  HomeLayout layout;
  // The negated test also refuses NaN, because every comparison with NaN is false; infinite sizes
  // are refused explicitly.
  if (!(width > 0 && height > 0 && std::isfinite(width) && std::isfinite(height))) return layout;
  const bool housing = height >= kHousingScreenHeight;
  const int columns = width >= 600 ? 6 : 4;
  // Example for 390 by 844: round(60.06) gives a 60 pt icon, side margin 27, dock at y 740, dots
  // at y 719, available 639, floor(647 / 87) gives 7 rows capped to 6, row pitch min(112, 103) is
  // 103, column pitch 92.
  const double icon = std::clamp(std::round(width * 0.154), 54.0, 68.0);
  const double side = std::round(icon * 0.45);
  const double labelGap = 5;
  const double label = 14;

  const double dockInset = housing ? 16 : 6;  // clear of the home indicator
  const double dockHeight = icon + 28;
  layout.dock = {dockInset, height - dockInset - dockHeight, width - 2 * dockInset, dockHeight};
  const double dockPitch = (layout.dock.width - 2 * side - icon) / (kDockIcons - 1);
  for (int i = 0; i < kDockIcons; ++i)
    layout.dockIcons.push_back({layout.dock.x + side + i * dockPitch, layout.dock.y + 14, icon, icon});

  const double dotsY = layout.dock.y - 14 - kDotSize;
  const double dotsWidth = kPages * kDotSize + (kPages - 1) * kDotGap;
  for (int i = 0; i < kPages; ++i)
    layout.pageDots.push_back({(width - dotsWidth) / 2 + i * (kDotSize + kDotGap), dotsY, kDotSize, kDotSize});

  const double top = housing ? 70 : 32;
  const double cell = icon + labelGap + label;
  const double available = dotsY - 10 - top;
  const double rows = std::min(kMaxRows, std::floor((available + 8) / (cell + 8)));
  // Returns a fully empty layout, dropping the dock and dots already built, so callers see nothing
  // at all rather than a dock without a grid.
  if (rows < 1) return HomeLayout{};
  const double rowPitch = rows > 1 ? std::min((available - cell) / (rows - 1), cell + 24) : 0;
  const double columnPitch = (width - 2 * side - icon) / (columns - 1);
  layout.iconSize = icon;
  layout.labelHeight = label;
  for (int row = 0; row < int(rows); ++row)
    for (int column = 0; column < columns; ++column)
      layout.grid.push_back({side + column * columnPitch, top + row * rowPitch, icon, icon});
  return layout;
}

}  // namespace sim::render
