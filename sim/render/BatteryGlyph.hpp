#pragma once
// The battery glyph: a rounded body outline, a pin on the right, a fill as long
// as the charge, and a bolt while charging.
#include <cairo.h>

#include "sim/render/Geometry.hpp"

namespace sim::render {

struct BatteryGlyph {
  double level = 1;  // 0...1; out of range is clamped, NaN is empty
  Rgba outline{0, 0, 0, 0.4};
  Rgba pin{0, 0, 0, 0.4};
  Rgba fill{0, 0, 0, 1};
  bool bolt = false;
};

// Colours of the glyph.
inline constexpr Rgba kBatteryRed{1.0, 0.231, 0.188, 1};
inline constexpr Rgba kBatteryGreen{0.204, 0.780, 0.349, 1};
inline constexpr Rgba kBatteryYellow{1.0, 0.800, 0.0, 1};
// The share of the body colour's alpha its outline and pin are drawn with.
inline constexpr double kBatteryOutlineShare = 0.4;

// What the platform fills the glyph with: yellow in Low Power Mode at any
// level, else green while on power, else red at 20 percent or less when `lowShowsRed`,
// else `otherwise`.
struct FillState {
  double level = 1;
  bool onPower = false;
  bool lowPowerMode = false;
  bool lowShowsRed = true;
};
Rgba batteryFill(const FillState& state, Rgba otherwise);

// Draws the glyph filling `box` (body and pin side by side), at `alpha`.
void drawBatteryGlyph(cairo_t* context, Rect box, const BatteryGlyph& glyph, double alpha);

}  // namespace sim::render
