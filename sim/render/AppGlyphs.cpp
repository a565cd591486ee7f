/*
 * Draws small single-colour app-icon pictures with Cairo. drawGlyph moves and scales the context
 * so each glyph's 100 by 100 design square covers the given square, sets the colour and clears the
 * path, and drawShape then builds the picture from the helper shapes. Line widths are given in
 * design units, so they grow and shrink with the icon, and every setting changed while drawing is
 * undone by the restore in drawGlyph.
 */
#include "sim/render/AppGlyphs.hpp"

#include <cmath>
#include <numbers>

#include "sim/render/Shapes.hpp"

namespace sim::render {
namespace {

constexpr double kPi = std::numbers::pi;

// Every glyph is drawn on a 100 by 100 square, scaled into the icon.
void circle(cairo_t* c, double x, double y, double r) {
  // A new sub-path keeps the arc from being joined by a line to any earlier point, so several
  // circles gather into one path and fill together, as the two note heads do.
  cairo_new_sub_path(c);
  cairo_arc(c, x, y, r, 0, 2 * kPi);
}

void ring(cairo_t* c, double x, double y, double r, double width) {
  cairo_set_line_width(c, width);
  cairo_new_path(c);
  cairo_arc(c, x, y, r, 0, 2 * kPi);
  cairo_stroke(c);
}

void line(cairo_t* c, double x0, double y0, double x1, double y1, double width) {
  cairo_set_line_width(c, width);
  // Round caps stay in force for the rest of the glyph until drawGlyph restores the context.
  cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(c, x0, y0);
  cairo_line_to(c, x1, y1);
  cairo_stroke(c);
}

void box(cairo_t* c, double x, double y, double w, double h, double radius) {
  roundedRectPath(c, {x, y, w, h}, radius);
  cairo_fill(c);
}

void outline(cairo_t* c, double x, double y, double w, double h, double radius, double width) {
  roundedRectPath(c, {x, y, w, h}, radius);
  cairo_set_line_width(c, width);
  cairo_stroke(c);
}

// Spaces `count` strokes evenly around the centre (50, 50), each from radius `inner` to `outer`;
// the sun's 8 rays step 45 degrees apart, from 24 to 34 units out.
void drawRays(cairo_t* c, int count, double inner, double outer, double width) {
  for (int i = 0; i < count; ++i) {
    const double a = 2 * kPi * i / count;
    line(c, 50 + inner * std::cos(a), 50 + inner * std::sin(a), 50 + outer * std::cos(a), 50 + outer * std::sin(a),
         width);
  }
}

void drawShape(cairo_t* c, Glyph glyph) {
  switch (glyph) {
    case Glyph::sun:
      circle(c, 50, 50, 16);
      cairo_fill(c);
      drawRays(c, 8, 24, 34, 5);
      break;
    case Glyph::clock:
      ring(c, 50, 50, 30, 6);
      line(c, 50, 50, 50, 30, 5);
      line(c, 50, 50, 64, 58, 5);
      break;
    case Glyph::calendar:
      outline(c, 20, 22, 60, 58, 8, 5);
      box(c, 20, 22, 60, 16, 6);
      for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) box(c, 31 + 14 * column, 48 + 14 * row, 9, 9, 2);
      break;
    case Glyph::cards:
      outline(c, 24, 22, 52, 34, 6, 5);
      box(c, 18, 42, 64, 36, 6);
      break;
    case Glyph::page:
      outline(c, 26, 20, 48, 60, 6, 5);
      for (double y : {38.0, 50.0, 62.0}) line(c, 36, y, 64, y, 4);
      break;
    case Glyph::petals:
      for (int i = 0; i < 6; ++i) {
        const double a = 2 * kPi * i / 6;
        circle(c, 50 + 16 * std::cos(a), 50 + 16 * std::sin(a), 12);
        cairo_fill(c);
      }
      break;
    case Glyph::lens:
      outline(c, 18, 32, 64, 44, 9, 5);
      box(c, 38, 24, 24, 10, 3);
      ring(c, 50, 54, 11, 5);
      break;
    case Glyph::pin:
      cairo_move_to(c, 50, 82);
      // Cairo joins the tip at (50, 82) to the arc's start; the arc sweeps 1.4 pi from lower left
      // over the top at (50, 18) to lower right, and close_path returns to the tip.
      cairo_arc(c, 50, 40, 22, kPi * 0.8, kPi * 2.2);
      cairo_close_path(c);
      cairo_fill(c);
      break;
    case Glyph::note:
      circle(c, 38, 68, 10);
      circle(c, 66, 62, 10);
      cairo_fill(c);
      line(c, 46, 68, 46, 26, 5);
      line(c, 74, 62, 74, 20, 5);
      line(c, 46, 26, 74, 20, 7);
      break;
    case Glyph::envelope:
      outline(c, 18, 28, 64, 44, 6, 5);
      cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
      cairo_move_to(c, 20, 32);
      cairo_line_to(c, 50, 54);
      cairo_line_to(c, 80, 32);
      cairo_stroke(c);
      break;
    case Glyph::folder:
      box(c, 18, 26, 28, 14, 4);
      box(c, 18, 32, 64, 42, 6);
      break;
    case Glyph::bars:
      box(c, 20, 52, 14, 26, 3);
      box(c, 43, 36, 14, 42, 3);
      box(c, 66, 22, 14, 56, 3);
      break;
    case Glyph::heart:
      cairo_move_to(c, 50, 80);
      // Two cubic curves run from the bottom point up the left lobe to the notch at (50, 34), then
      // down the right lobe back to the point.
      cairo_curve_to(c, 8, 52, 22, 14, 50, 34);
      cairo_curve_to(c, 78, 14, 92, 52, 50, 80);
      cairo_fill(c);
      break;
    case Glyph::bubble:
      cairo_save(c);
      // The circle is added under a vertical squash to 0.8, so after the restore it stays an
      // ellipse 64 wide and about 51 tall; the tail triangle joins the same path and both fill at
      // once.
      cairo_translate(c, 50, 46);
      cairo_scale(c, 1, 0.8);
      circle(c, 0, 0, 32);
      cairo_restore(c);
      cairo_move_to(c, 26, 78);
      cairo_line_to(c, 34, 58);
      cairo_line_to(c, 46, 68);
      cairo_close_path(c);
      cairo_fill(c);
      break;
    case Glyph::gear:
      drawRays(c, 10, 20, 34, 9);
      ring(c, 50, 50, 20, 9);
      break;
    case Glyph::handset:
      // An old receiver, ear up and mouth down, turned a little.
      cairo_save(c);
      // Translating, rotating and translating back turns the receiver by a fifth of pi, 36
      // degrees, about the square's centre rather than its corner.
      cairo_translate(c, 50, 50);
      cairo_rotate(c, -kPi / 5);
      cairo_translate(c, -50, -50);
      line(c, 56, 28, 56, 72, 11);
      box(c, 34, 18, 28, 17, 7);
      box(c, 34, 65, 28, 17, 7);
      cairo_restore(c);
      break;
    case Glyph::compass:
      ring(c, 50, 50, 30, 5);
      cairo_move_to(c, 50, 26);
      cairo_line_to(c, 58, 50);
      cairo_line_to(c, 50, 74);
      cairo_line_to(c, 42, 50);
      cairo_close_path(c);
      cairo_fill(c);
      break;
    case Glyph::keypad:
      for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
          circle(c, 30 + 20 * column, 30 + 20 * row, 7);
          cairo_fill(c);
        }
      break;
    case Glyph::waves:
      circle(c, 50, 50, 8);
      cairo_fill(c);
      ring(c, 50, 50, 20, 5);
      ring(c, 50, 50, 32, 5);
      break;
    case Glyph::person:
      circle(c, 50, 36, 14);
      cairo_fill(c);
      cairo_new_path(c);
      // From pi to 2 pi is the upper half in Cairo's downward y, so the shoulders are a half disc
      // whose flat edge lies at y 82.
      cairo_arc(c, 50, 82, 28, kPi, 2 * kPi);
      cairo_fill(c);
      break;
    case Glyph::house:
      cairo_move_to(c, 50, 20);
      cairo_line_to(c, 82, 48);
      cairo_line_to(c, 74, 48);
      cairo_line_to(c, 74, 78);
      cairo_line_to(c, 26, 78);
      cairo_line_to(c, 26, 48);
      cairo_line_to(c, 18, 48);
      cairo_close_path(c);
      cairo_fill(c);
      break;
    case Glyph::book:
      box(c, 20, 24, 28, 54, 4);
      box(c, 52, 24, 28, 54, 4);
      break;
    case Glyph::globe:
      ring(c, 50, 50, 30, 5);
      line(c, 20, 50, 80, 50, 4);
      cairo_save(c);
      cairo_translate(c, 50, 50);
      // The ring is stroked while the horizontal squash is still in force, so its line thins too:
      // 8 units at top and bottom but 3.6 at the sides, around a meridian 27 units wide.
      cairo_scale(c, 0.45, 1);
      ring(c, 0, 0, 30, 8);
      cairo_restore(c);
      break;
    case Glyph::check:
      cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
      cairo_set_line_width(c, 10);
      cairo_set_line_cap(c, CAIRO_LINE_CAP_ROUND);
      cairo_move_to(c, 26, 52);
      cairo_line_to(c, 44, 70);
      cairo_line_to(c, 76, 32);
      cairo_stroke(c);
      break;
    case Glyph::plus:
      line(c, 50, 24, 50, 76, 12);
      line(c, 24, 50, 76, 50, 12);
      break;
    case Glyph::star:
      // Ten points alternate between radius 32 and 13, 36 degrees apart, starting straight up;
      // with no current point the first line_to acts as a move_to.
      for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + kPi * i / 5;
        const double r = i % 2 == 0 ? 32 : 13;
        cairo_line_to(c, 50 + r * std::cos(a), 52 + r * std::sin(a));
      }
      cairo_close_path(c);
      cairo_fill(c);
      break;
  }
}

}  // namespace

void drawGlyph(cairo_t* context, Glyph glyph, Rect square, Rgba colour) {
  if (!hasArea(square)) return;
  cairo_save(context);
  cairo_translate(context, square.x, square.y);
  cairo_scale(context, square.width / 100, square.height / 100);
  setSource(context, colour);
  cairo_new_path(context);
  drawShape(context, glyph);
  cairo_restore(context);
}

}  // namespace sim::render
