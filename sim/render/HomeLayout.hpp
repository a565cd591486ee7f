#pragma once
// Where the home screen's app icons, their names, the page dots and the dock
// lie on a screen of a given size, in points.
#include <vector>

#include "sim/render/Geometry.hpp"

namespace sim::render {

struct HomeLayout {
  double iconSize = 0;
  double labelHeight = 0;
  std::vector<Rect> grid;  // the page's icons, row by row
  Rect dock;
  std::vector<Rect> dockIcons;
  std::vector<Rect> pageDots;
};

// Four columns on a phone (six on a screen wider than any phone), as many rows
// as fit above the dock up to six, icons sized to the screen's width. Screens
// tall enough for a sensor housing start the grid below its status bar and
// float the dock above the home indicator. Empty for a screen too small to hold
// a row.
HomeLayout homeLayout(double width, double height);

}  // namespace sim::render
