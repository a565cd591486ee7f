/*
 * Lays out and paints the status bar. layoutFor picks one of two fixed arrangements by screen
 * height, and drawStatusBar draws the time text, the vector signal and Wi-Fi glyphs in white, and
 * the battery when the content carries one. statusBarTime turns elapsed clock seconds into the
 * shown time, and statusBarBattery builds the white battery glyph from the device's battery state.
 */
#include "sim/render/StatusBar.hpp"

#include <cmath>
#include <cstdio>

#include "sim/render/Shapes.hpp"
#include "sim/render/Text.hpp"

namespace sim::render {
namespace {

// 581 minutes, the time of day shown at zero seconds.
constexpr int kStartMinute = 9 * 60 + 41;
constexpr Rgba kWhite{1, 1, 1, 1};

// Screens at least this tall have a sensor housing between two "ears".
constexpr double kHousingScreenHeight = 812;

struct Layout {
  Font timeFont;
  Rect time;
  Rect signal;
  Rect wifi;
  Rect battery;
};

// The battery sits where the home screen's status-bar window puts its own, so
// the bar looks the same whichever of the two draws it.
Layout layoutFor(double width, double height) {
  constexpr double kBatteryWidth = 25, kBatteryHeight = 12, kGap = 5;
  if (height >= kHousingScreenHeight) {
    constexpr double kBarHeight = 44, kEdge = 20, kSignal = 17, kWifi = 15.5;
    const double middle = kBarHeight / 2;
    const Rect battery{width - kEdge - kBatteryWidth, middle - kBatteryHeight / 2, kBatteryWidth, kBatteryHeight};
    const Rect wifi{battery.x - kGap - kWifi, middle - 5.5, kWifi, 11};
    const Rect signal{wifi.x - kGap - kSignal, middle - 5.5, kSignal, 11};
    // The time mirrors the group of glyphs in the other corner.
    const double timeCentre = width - (signal.x + (battery.x + battery.width)) / 2;
    // On a 375-point screen the battery starts at 330, Wi-Fi at 309.5 and signal at 287.5; the
    // group's centre, 321.25, lies 53.75 from the right edge, so the time is centred 53.75 from
    // the left.
    return {{16, true}, {timeCentre - 40, middle - 10, 80, 20}, signal, wifi, battery};
  }
  constexpr double kBarHeight = 20, kEdge = 6;
  const double middle = kBarHeight / 2;
  return {{12, true},
          {width / 2 - 40, middle - 8, 80, 16},
          {kEdge, middle - 4.5, 14, 9},
          {kEdge + 14 + kGap, middle - 4.5, 12.5, 9},
          {width - kEdge - kBatteryWidth, middle - kBatteryHeight / 2, kBatteryWidth, kBatteryHeight}};
}

// Four bars rising to the right, all lit.
void drawSignal(cairo_t* context, Rect box) {
  constexpr double kHeights[] = {0.36, 0.56, 0.78, 1.0};
  // Three gaps of 9% of the width leave the rest to four equal bars, and each bar's y puts its
  // bottom on the box's bottom.
  const double gap = box.width * 0.09;
  const double bar = (box.width - 3 * gap) / 4;
  for (int i = 0; i < 4; ++i) {
    const double h = box.height * kHeights[i];
    roundedRectPath(context, {box.x + i * (bar + gap), box.y + box.height - h, bar, h}, bar * 0.35);
    setSource(context, kWhite);
    cairo_fill(context);
  }
}

// A wedge and two bands opening upwards from the bottom middle.
void drawWifi(cairo_t* context, Rect box) {
  const double cx = box.x + box.width / 2;
  const double cy = box.y + box.height;
  // The arcs span the 90 degrees pointing straight up, whose chord at radius r is 2r sin 45
  // degrees; capping the radius by this keeps the outer band inside the box's width as well as its
  // height.
  const double reach = std::min(box.height, box.width / (2 * std::sin(M_PI / 4)));
  const double band = reach / 3;
  const double thickness = band * 0.68;
  const double from = -3 * M_PI / 4;
  const double to = -M_PI / 4;
  setSource(context, kWhite);
  cairo_new_path(context);
  cairo_move_to(context, cx, cy);
  cairo_arc(context, cx, cy, band * 0.95, from, to);
  cairo_close_path(context);
  cairo_fill(context);
  cairo_set_line_width(context, thickness);
  cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
  for (int i = 2; i <= 3; ++i) {
    cairo_new_path(context);
    // Each band's radius is set in by half its thickness, so its outer edge lies on a whole
    // multiple of band; both ends are pulled in by 0.06 radians before the round caps are added.
    cairo_arc(context, cx, cy, band * i - thickness / 2, from + 0.06, to - 0.06);
    cairo_stroke(context);
  }
}

}  // namespace

std::string statusBarTime(double seconds) {
  const double minutes = std::isfinite(seconds) && seconds > 0 ? std::floor(seconds / 60) : 0;
  // fmod keeps the added minutes below one day before the cast to long, so huge times cannot
  // overflow; 12000 seconds gives 200 minutes, total 781, hour 13, shown as "1:01".
  const long total = kStartMinute + long(std::fmod(minutes, 24.0 * 60));
  const long hour24 = (total / 60) % 24;
  // Hour 0 and hour 12 both show as 12.
  const long hour = hour24 % 12 == 0 ? 12 : hour24 % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%ld:%02ld", hour, total % 60);
  return text;
}

BatteryGlyph statusBarBattery(float level, battery::State state, bool lowPowerMode) {
  BatteryGlyph glyph;
  glyph.level = double(level);
  glyph.outline = withAlpha(kWhite, kBatteryOutlineShare);
  glyph.pin = withAlpha(kWhite, kBatteryOutlineShare);
  const bool onPower = state == battery::State::Charging || state == battery::State::Full;
  glyph.fill = batteryFill({double(level), onPower, lowPowerMode, true}, kWhite);
  glyph.bolt = state == battery::State::Charging;
  return glyph;
}

void drawStatusBar(cairo_t* context, double width, double height, const StatusBarContent& content) {
  // Written negated so NaN sizes are rejected as well.
  if (!(width > 0) || !(height > 0)) return;
  const Layout layout = layoutFor(width, height);
  // Save and restore keep the Wi-Fi glyph's line width and cap from leaking into the caller's
  // context.
  cairo_save(context);
  draw(context, content.time, layout.timeFont, layout.time, kWhite, Alignment::center);
  drawSignal(context, layout.signal);
  drawWifi(context, layout.wifi);
  if (content.battery) drawBatteryGlyph(context, layout.battery, *content.battery, 1);
  cairo_restore(context);
}

}  // namespace sim::render
