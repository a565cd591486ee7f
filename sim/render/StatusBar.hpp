#pragma once
// The status bar the system draws over the wallpaper: the time, the signal and
// Wi-Fi glyphs, and the battery.
#include <cairo.h>

#include <optional>
#include <string>

#include "sim/render/BatteryGlyph.hpp"
#include "sim/uikit/Battery.hpp"

namespace sim::render {

struct StatusBarContent {
  std::string time;
  // Nothing when a status-bar window shows the battery itself.
  std::optional<BatteryGlyph> battery;
};

// The time shown `seconds` after the clock started: "9:41" at first, twelve-hour,
// minutes counted whole. NaN or a negative time shows "9:41".
std::string statusBarTime(double seconds);

// The glyph for the device's battery in white on the wallpaper: green while
// charging or full on power, yellow in Low Power Mode, red when low.
BatteryGlyph statusBarBattery(float level, battery::State state, bool lowPowerMode);

// Draws the status bar across the top of a screen `width` by `height` points.
// Screens tall enough to have a sensor housing put the time and the glyphs in
// the two corners beside it; others have a thin bar with the time in the middle.
void drawStatusBar(cairo_t* context, double width, double height, const StatusBarContent& content);

}  // namespace sim::render
