/*
 * Paints a view hierarchy depth first. Each view draws its shadow, its background and its own
 * content at its presented frame, and then its subviews, placed relative to that frame's origin,
 * with alpha multiplied down the tree. A layer that masks to bounds clips its subviews, though not
 * its own drawing, to its rounded frame. A view presented in a popover first draws the panel and
 * is clipped to the popover's corners. Hidden, fully transparent or unreadable views skip their
 * whole subtree.
 */
#include "sim/render/ViewTree.hpp"

#include <algorithm>
#include <cmath>

#include "sim/render/Popover.hpp"
#include "sim/render/Shadow.hpp"
#include "sim/render/Shapes.hpp"
#include "sim/render/ViewContent.hpp"
#include "sim/uikit/Animation.hpp"
#include "sim/uikit/ViewState.hpp"

namespace sim::render {
namespace {

// Deeper than any real interface; a guard against a tree gone wrong.
constexpr int kMaxDepth = 256;

// NaN counts as fully transparent.
double ownAlpha(double alpha) { return std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 0.0; }

void drawShadowOf(cairo_t* context, const uikit::LayerState& layer, Rect frame, double alpha) {
  // A masking layer casts no shadow, and the negated test also drops a NaN opacity.
  if (layer.masksToBounds || !layer.shadowColor || !(layer.shadowOpacity > 0)) return;
  ShadowStyle style;
  style.colour = fromUIKit(*layer.shadowColor);
  style.opacity = std::min(double(layer.shadowOpacity), 1.0);
  style.offsetX = layer.shadowOffset.width;
  style.offsetY = layer.shadowOffset.height;
  style.radius = layer.shadowRadius;
  drawShadow(context, frame, layer.cornerRadius, style, alpha);
}

void drawBackground(cairo_t* context, id color, Rect frame, double cornerRadius, double alpha) {
  const std::optional<sim::Rgba> components = colorComponents(color);
  if (!components || !hasArea(frame)) return;
  const Rgba fill = withAlpha(fromUIKit(*components), alpha);
  // A fully transparent fill is skipped before any path is built.
  if (fill.alpha <= 0) return;
  roundedRectPath(context, frame, cornerRadius);
  setSource(context, fill);
  cairo_fill(context);
}

void drawView(cairo_t* context, id view, double originX, double originY, double inheritedAlpha,
              const Rgba& foreground, int depth);

void drawViewItself(cairo_t* context, id view, const uikit::ViewState* state, Rect frame, double alpha,
                    const Rgba& foreground, int depth) {
  const uikit::LayerState* layer = uikit::layerState(state->layer);
  const double cornerRadius = layer != nullptr ? layer->cornerRadius : 0;
  const bool masks = layer != nullptr && layer->masksToBounds;
  if (layer != nullptr) drawShadowOf(context, *layer, frame, alpha);
  drawBackground(context, state->backgroundColor, frame, cornerRadius, alpha);
  drawViewContent(context, view, frame, cornerRadius, alpha, foreground);

  if (state->subviews.empty()) return;
  if (masks) {
    if (!hasArea(frame)) return;  // nothing below can show
    cairo_save(context);
    roundedRectPath(context, frame, cornerRadius);
    cairo_clip(context);
  }
  // A copy: drawing sends messages, and nothing they do may pull the list away.
  const std::vector<id> subviews = state->subviews;
  // Subviews are placed from this view's frame origin: a view at (10, 20) with a child presented
  // at (5, 5) draws the child at (15, 25).
  for (id subview : subviews) drawView(context, subview, frame.x, frame.y, alpha, foreground, depth + 1);
  if (masks) cairo_restore(context);
}

void drawView(cairo_t* context, id view, double originX, double originY, double inheritedAlpha,
              const Rgba& foreground, int depth) {
  const uikit::ViewState* state = uikit::viewState(view);
  // The root has depth 0, so at most kMaxDepth + 1 levels are drawn and deeper views are dropped.
  if (state == nullptr || state->hidden || depth > kMaxDepth) return;
  // An inherited 0.5 and an own alpha of 0.4 give 0.2; at zero the view and everything under it
  // are skipped.
  const double alpha = inheritedAlpha * ownAlpha(state->alpha);
  if (alpha <= 0) return;
  const CG::Rect shown = uikit::presentedFrame(view);
  const Rect frame{originX + shown.origin.x, originY + shown.origin.y, shown.size.width, shown.size.height};
  if (!isUsable(frame)) return;

  // A popover's content sits on its panel, clipped to the panel's corners.
  const std::optional<PopoverPanel> panel = presentedPopoverPanel(view, frame);
  if (!panel) {
    drawViewItself(context, view, state, frame, alpha, foreground, depth);
    return;
  }
  drawPopoverPanel(context, *panel);
  cairo_save(context);
  roundedRectPath(context, frame, kPopoverCornerRadius);
  cairo_clip(context);
  drawViewItself(context, view, state, frame, alpha, foreground, depth);
  cairo_restore(context);
}

}  // namespace

void drawViewTree(cairo_t* context, id view, double originX, double originY, double alpha, const Rgba& foreground) {
  if (context == nullptr || cairo_status(context) != CAIRO_STATUS_SUCCESS) return;
  // Alpha and foreground are normalised once here, so the recursion can multiply and pass them on
  // unchecked.
  drawView(context, view, originX, originY, ownAlpha(alpha), clamped(foreground), 0);
}

}  // namespace sim::render
