#include "sim/render/Popover.hpp"

#include <algorithm>
#include <cmath>

#include "sim/render/Shadow.hpp"
#include "sim/render/Shapes.hpp"
#include "sim/uikit/Presentation.hpp"

namespace sim::render {
namespace {

constexpr Rgba kDefaultBackground{1, 1, 1, 1};
// Wide and soft: the panel floats just above what it covers.
constexpr ShadowStyle kPanelShadow{{0, 0, 0, 1}, 0.25, 0, 8, 28};
constexpr unsigned long kArrowDown = 2;

// The arrow on the panel's top edge (or bottom edge, pointing down). Its base
// reaches into the panel, so the two filled one after the other show no seam.
void arrowPath(cairo_t* context, Rect panel, double tipX, bool up) {
  const double half = kPopoverArrowHeight;
  const double lowest = panel.x + kPopoverCornerRadius + half;
  const double highest = panel.x + panel.width - kPopoverCornerRadius - half;
  if (lowest > highest) return;  // too narrow for an arrow
  const double x = std::clamp(tipX, lowest, highest);
  const double direction = up ? -1 : 1;
  const double edge = up ? panel.y : panel.y + panel.height;
  const double base = edge - direction * 0.5;  // overlaps the edge so no seam shows
  const double tip = edge + direction * kPopoverArrowHeight;
  auto y = [&](double fromTip) { return tip - direction * fromTip; };
  // Curved flanks and a rounded tip, as the platform's arrow has.
  cairo_new_sub_path(context);
  cairo_move_to(context, x - half, base);
  cairo_curve_to(context, x - half * 0.55, base, x - half * 0.35, y(2.5), x - 1.6, y(0.6));
  cairo_curve_to(context, x - 0.7, y(-0.1), x + 0.7, y(-0.1), x + 1.6, y(0.6));
  cairo_curve_to(context, x + half * 0.35, y(2.5), x + half * 0.55, base, x + half, base);
  cairo_close_path(context);
}

}  // namespace

std::optional<PopoverPanel> presentedPopoverPanel(id view, Rect frame) {
  const std::optional<uikit::Presentation> shown = uikit::presentationShowing(view);
  if (!shown || shown->style != uikit::PresentedAs::Popover) return std::nullopt;
  PopoverPanel panel;
  panel.content = frame;
  // The tip is known on screen; the content may lie in a window that is not at
  // the screen's origin, so it is placed relative to the content.
  panel.arrowTipX = frame.x + (shown->arrowTip.x - shown->contentFrame.origin.x);
  panel.arrowUp = shown->arrowDirection != kArrowDown;
  if (const std::optional<sim::Rgba> colour = colorComponents(shown->backgroundColor))
    panel.background = fromUIKit(*colour);
  return panel;
}

void drawPopoverPanel(cairo_t* context, const PopoverPanel& popover) {
  if (context == nullptr || cairo_status(context) != CAIRO_STATUS_SUCCESS) return;
  const Rect panel = popover.content;
  if (!hasArea(panel)) return;
  const double tipX = std::isfinite(popover.arrowTipX) ? popover.arrowTipX : panel.x + panel.width / 2;

  drawShadow(context, panel, kPopoverCornerRadius, kPanelShadow, 1);
  cairo_save(context);
  setSource(context, clamped(popover.background.value_or(kDefaultBackground)));
  roundedRectPath(context, panel, kPopoverCornerRadius);
  cairo_fill(context);
  cairo_new_path(context);
  arrowPath(context, panel, tipX, popover.arrowUp);
  cairo_fill(context);
  cairo_restore(context);
}

}  // namespace sim::render
