#pragma once
// The home screen's wallpaper, generated: a deep diagonal gradient with soft glows.
#include <cairo.h>

namespace sim::render {

// Paints the wallpaper over the whole target of `context` (an image surface),
// in device pixels whatever the context's matrix. The wallpaper for each target
// size is made once and kept.
void paintWallpaper(cairo_t* context);

}  // namespace sim::render
