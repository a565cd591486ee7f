#pragma once
// What the home screen shows behind every window: the wallpaper, a page of app
// icons with their names under them, the page dots and the dock. It is
// pixels only, no views: touches on it reach nothing, and nothing in the
// process's windows changes for it.
#include <cairo.h>

namespace sim::render {

// Paints the home screen over the whole target of `context` (an image surface)
// for a screen `width` by `height` points. Made once for each size and kept.
void paintHomeScreen(cairo_t* context, double width, double height);

}  // namespace sim::render
