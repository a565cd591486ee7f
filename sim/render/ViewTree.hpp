#pragma once
// Drawing a view and everything below it, as the compositor shows the tree:
// shadow, background, the view's own content, then its subviews back to front,
// clipped to its rounded bounds when it masks them.
#include <cairo.h>

#include "objc/runtime.hpp"
#include "sim/render/Geometry.hpp"

namespace sim::render {

// Draws `view` (hidden views, and views whose alpha makes them invisible, draw
// nothing, nor does anything below them). (originX, originY) is where its
// superview's top-left lies in the context's user space; `alpha` is the product
// of its ancestors' alphas. Frames are those shown at the clock's current time.
// `foreground` is what glyphs with no colour of their own are drawn in: dark
// over light content, light in the status bar over the wallpaper.
// A presented popover's content is drawn on its panel.
void drawViewTree(cairo_t* context, id view, double originX, double originY, double alpha,
                  const Rgba& foreground = Rgba{0, 0, 0, 1});

}  // namespace sim::render
