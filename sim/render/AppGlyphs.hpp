#pragma once
// The simple pictures on the simulated home screen's app icons: plain shapes
// of our own, drawn in one colour.
#include <cairo.h>

#include "sim/render/Geometry.hpp"

namespace sim::render {

enum class Glyph {
  sun, clock, calendar, cards, page, petals, lens, pin, note, envelope, folder, bars, heart, bubble,
  gear, handset, compass, keypad, waves, person, house, book, globe, check, plus, star,
};

// Draws `glyph` centred in the square `box` in `colour`.
void drawGlyph(cairo_t* context, Glyph glyph, Rect box, Rgba colour);

}  // namespace sim::render
