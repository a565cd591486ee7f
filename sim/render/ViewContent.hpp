#pragma once
// What a view draws of its own, above its background and beneath its subviews:
// a blur effect's material, a label's text, a button's image, the battery glyph.
#include <cairo.h>

#include "objc/runtime.hpp"
#include "sim/render/Geometry.hpp"
#include "sim/render/BatteryGlyph.hpp"
#include "sim/uikit/BatteryViewState.hpp"

namespace sim::render {

// `frame` is where the view lies in the context's user space; `cornerRadius`
// its layer's; `alpha` the product of its own and its ancestors' alphas;
// `foreground` the colour of glyphs whose colours are unset.
void drawViewContent(cairo_t* context, id view, Rect frame, double cornerRadius, double alpha,
                     const Rgba& foreground);

// How a _UIBatteryView shows its state: unset colours are `foreground`, a low
// charge is red unless the body colour was chosen, the bolt only while charging
// with the inline indicator on.
BatteryGlyph batteryGlyphOf(const uikit::BatteryViewState& battery, const Rgba& foreground);

}  // namespace sim::render
