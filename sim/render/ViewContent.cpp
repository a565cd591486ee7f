/*
 * Draws what a view shows of its own beyond its background. drawViewContent tests the view against
 * four kinds in a fixed order: visual effect view, label, button, then battery view. It draws only
 * the first kind that matches. batteryGlyphOf turns a battery view's state into the glyph that the
 * shared battery drawing uses.
 */
#include "sim/render/ViewContent.hpp"

#include "objc/objc.hpp"
#include "sim/render/Backdrop.hpp"
#include "sim/render/ImageDrawing.hpp"
#include "sim/render/Shapes.hpp"
#include "sim/render/Text.hpp"
#include "sim/uikit/Button.hpp"
#include "sim/uikit/Image.hpp"
#include "sim/uikit/Label.hpp"
#include "sim/uikit/UIKit.hpp"

namespace sim::render {
namespace {

constexpr long kTemplateRendering = 2;

bool isKindOf(id object, Class cls) {
  // A null view or class answers false without sending any message.
  return object != nullptr && cls != nullptr && objc::send<bool(Class)>(object, objc::sel<"isKindOfClass:">(), cls);
}

Rgba colourOr(id color, Rgba fallback) {
  const std::optional<sim::Rgba> components = colorComponents(color);
  // Unset or unreadable colours give the fallback.
  return components ? fromUIKit(*components) : fallback;
}

void drawBlurEffect(cairo_t* context, id view, Rect frame, double cornerRadius, double alpha) {
  const std::optional<long> style = uikit::blurEffectStyle(objc::send<id()>(view, objc::sel<"effect">()));
  if (!style) return;  // no effect, or not a blur: nothing to show
  drawBackdrop(context, frame, cornerRadius, backdropForBlurStyle(*style), alpha);
}

void drawLabel(cairo_t* context, const uikit::LabelContent& label, Rect frame, double alpha) {
  // Empty text or a frame without area draws nothing.
  if (label.text.empty() || !hasArea(frame)) return;
  draw(context, label.text, label.font, frame, withAlpha(fromUIKit(label.textColor), alpha), label.alignment);
}

void drawButtonImage(cairo_t* context, id button, Rect frame, double alpha) {
  const uikit::ImageState* image = uikit::imageState(uikit::buttonImage(button));
  const uikit::ButtonState* state = uikit::buttonState(button);
  if (image == nullptr || state == nullptr || !image->pixels) return;
  const UI::EdgeInsets& insets = state->imageEdgeInsets;
  // The image box is the frame less the button's image insets: a 44 by 44 frame at the origin with
  // insets of 10 gives a 24 by 24 box at (10, 10); insets that use up the frame leave no area and
  // nothing is drawn.
  const Rect box{frame.x + insets.left, frame.y + insets.top, frame.width - insets.left - insets.right,
                 frame.height - insets.top - insets.bottom};
  if (!hasArea(box)) return;
  std::optional<Rgba> tint;
  // Only template-mode images are tinted, by the button's tint colour or by the fixed colour here
  // when that is unset; other images keep their own pixels' colours.
  if (image->renderingMode == kTemplateRendering)
    tint = colourOr(objc::send<id()>(button, objc::sel<"tintColor">()), Rgba{0, 122 / 255.0, 1, 1});
  drawImageFitted(context, image->pixels, box, tint, alpha);
}

}  // namespace

BatteryGlyph batteryGlyphOf(const uikit::BatteryViewState& battery, const Rgba& foreground) {
  const Rgba body = colourOr(battery.bodyColor, foreground);
  const Rgba pin = colourOr(battery.pinColor, foreground);
  // Whether a body colour was set decides the last batteryFill flag, which receives its negation.
  const bool chosenBody = colorComponents(battery.bodyColor).has_value();
  BatteryGlyph glyph;
  glyph.level = battery.chargePercent;
  glyph.outline = withAlpha(body, kBatteryOutlineShare);
  glyph.pin = withAlpha(pin, kBatteryOutlineShare);
  glyph.fill = batteryFill({battery.chargePercent, battery.charging, battery.saverModeActive, !chosenBody}, body);
  glyph.bolt = battery.charging && battery.showsInlineChargingIndicator;
  return glyph;
}

void drawViewContent(cairo_t* context, id view, Rect frame, double cornerRadius, double alpha,
                     const Rgba& foreground) {
  if (isKindOf(view, objc::cls<"UIVisualEffectView">())) {
    drawBlurEffect(context, view, frame, cornerRadius, alpha);
  } else if (const std::optional<uikit::LabelContent> label = uikit::labelContent(view)) {
    drawLabel(context, *label, frame, alpha);
  } else if (uikit::buttonState(view) != nullptr) {
    drawButtonImage(context, view, frame, alpha);
  } else if (const uikit::BatteryViewState* battery = uikit::batteryViewState(view)) {
    drawBatteryGlyph(context, frame, batteryGlyphOf(*battery, foreground), alpha);
  }
}

}  // namespace sim::render
