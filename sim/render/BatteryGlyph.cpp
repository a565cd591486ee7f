#include "sim/render/BatteryGlyph.hpp"

#include <algorithm>
#include <cmath>

#include "sim/render/Shapes.hpp"

namespace sim::render {
namespace {

// Proportions of the platform's status-bar glyph (about 27 by 13 points).
constexpr double kPinWidth = 0.055;   // of the whole width
constexpr double kPinGap = 0.035;     // of the whole width
constexpr double kPinHeight = 0.36;   // of the height
constexpr double kStroke = 0.085;     // of the height
constexpr double kInnerGap = 0.09;    // of the height, between outline and fill
constexpr double kBodyRadius = 0.32;  // of the height

// Below this a glyph is invisible, and scaling to it would break the context's matrix.
constexpr double kSmallestSide = 1e-3;

// 20% and below is low; the float 0.2f is a hair above 0.2, hence the allowance.
constexpr double kLowLevel = 0.2 + 1e-6;

double level(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; }

double luminance(Rgba colour) { return 0.2126 * colour.red + 0.7152 * colour.green + 0.0722 * colour.blue; }

// A lightning bolt standing in `box`.
void boltPath(cairo_t* context, Rect box) {
  const auto at = [&](double u, double v) { return std::pair{box.x + u * box.width, box.y + v * box.height}; };
  constexpr double kShape[][2] = {{0.62, 0.0}, {0.08, 0.58}, {0.46, 0.58}, {0.36, 1.0},
                                   {0.92, 0.40}, {0.54, 0.40}};
  cairo_new_path(context);
  for (const auto& point : kShape) {
    const auto [x, y] = at(point[0], point[1]);
    cairo_line_to(context, x, y);
  }
  cairo_close_path(context);
}

// The bolt stands out from what lies under its middle: the fill, or the empty
// body, where it takes the outline's colour at full strength.
Rgba boltColour(const BatteryGlyph& glyph, double charge) {
  if (charge < 0.5) return {glyph.outline.red, glyph.outline.green, glyph.outline.blue, 1};
  return luminance(clamped(glyph.fill)) > 0.55 ? Rgba{0, 0, 0, 0.9} : Rgba{1, 1, 1, 1};
}

}  // namespace

Rgba batteryFill(const FillState& state, Rgba otherwise) {
  if (state.lowPowerMode) return kBatteryYellow;
  if (state.onPower) return kBatteryGreen;
  if (state.lowShowsRed && state.level <= kLowLevel) return kBatteryRed;
  return otherwise;
}

void drawBatteryGlyph(cairo_t* context, Rect box, const BatteryGlyph& glyph, double alpha) {
  if (!hasArea(box) || box.width < kSmallestSide || box.height < kSmallestSide || !std::isfinite(alpha) ||
      alpha <= 0)
    return;
  const double pinWidth = std::max(box.width * kPinWidth, 0.5);
  const double pinGap = box.width * kPinGap;
  const Rect body{box.x, box.y, std::max(box.width - pinWidth - pinGap, 0.0), box.height};
  const double stroke = std::max(box.height * kStroke, 0.5);
  const double radius = box.height * kBodyRadius;

  cairo_save(context);
  const Rect outline{body.x + stroke / 2, body.y + stroke / 2, body.width - stroke, body.height - stroke};
  roundedRectPath(context, outline, radius - stroke / 2);
  setSource(context, withAlpha(glyph.outline, alpha));
  cairo_set_line_width(context, stroke);
  cairo_stroke(context);

  const double pinHeight = box.height * kPinHeight;
  const Rect pin{body.x + body.width + pinGap, box.y + (box.height - pinHeight) / 2, pinWidth, pinHeight};
  // Half an ellipse, flat against the body, as a terminal is.
  cairo_save(context);
  cairo_translate(context, pin.x, pin.y + pin.height / 2);
  cairo_scale(context, pin.width, pin.height / 2);
  cairo_new_path(context);
  cairo_arc(context, 0, 0, 1, -M_PI / 2, M_PI / 2);
  cairo_close_path(context);
  cairo_restore(context);
  setSource(context, withAlpha(glyph.pin, alpha));
  cairo_fill(context);

  const double inset = stroke + box.height * kInnerGap;
  const Rect inside{body.x + inset, body.y + inset, body.width - 2 * inset, body.height - 2 * inset};
  const double charge = level(glyph.level);
  if (hasArea(inside) && charge > 0) {
    roundedRectPath(context, {inside.x, inside.y, inside.width * charge, inside.height},
                    radius - inset);
    setSource(context, withAlpha(glyph.fill, alpha));
    cairo_fill(context);
  }

  if (glyph.bolt && hasArea(inside)) {
    const double height = box.height * 0.78;
    const double width = height * 0.62;
    boltPath(context, {body.x + (body.width - width) / 2, box.y + (box.height - height) / 2, width, height});
    setSource(context, withAlpha(boltColour(glyph, charge), alpha));
    cairo_fill(context);
  }
  cairo_restore(context);
}

}  // namespace sim::render
