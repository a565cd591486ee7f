/*
 * Defines and registers VNTBlurBaseView, a UIView subclass whose initialiser fills it with an
 * edge-pinned effect view and then picks its look from this module's view settings. The settings
 * are reloaded in every initWithFrame:, so a change reaches only plates made after it. The effect
 * view is held in the strong `_blurEffectView` ivar, which dealloc clears before UIView's own
 * dealloc runs.
 */
#include "views/BlurBaseView.hpp"

#include "UIKit/BlurEffect.hpp"
#include "UIKit/VisualEffectView.hpp"
#include "UIKit/LayoutConstraint.hpp"
#include "settings/Settings.hpp"
#include "views/ColourScheme.hpp"
#include "views/Properties.hpp"

namespace {

// The blur base view module's own view settings.
ViewSettings blurSettings;

void pin(NS::LayoutConstraint* constraint) { constraint->setActive(true); }

id initWithFrame(id self, SEL _cmd, CG::Rect frame) {
  self = objc::sendSuper<id(CG::Rect)>(self, UI::View::cls(), _cmd, frame);
  // A nil from UIView's initialiser is passed straight back before any ivar or subview is touched.
  if (self == nullptr) return nullptr;
  LoadViewSettings(blurSettings);
  auto* base = reinterpret_cast<UI::View*>(self);

  UI::VisualEffectView* effect = UI::VisualEffectView::alloc()->initWithFrame(CG::RectZero);
  // adopt takes over the reference from alloc without another retain, and dealloc releases it.
  props::adopt<"_blurEffectView">(self, reinterpret_cast<id>(effect));
  // Index 0 puts the effect below every other subview of the plate.
  base->insertSubviewAtIndex(effect, 0);
  effect->setTranslatesAutoresizingMaskIntoConstraints(false);
  pin(effect->topAnchor()->constraintEqualToAnchorConstant(base->topAnchor(), 0.0));
  pin(effect->leadingAnchor()->constraintEqualToAnchorConstant(base->leadingAnchor(), 0.0));
  pin(effect->trailingAnchor()->constraintEqualToAnchorConstant(base->trailingAnchor(), 0.0));
  pin(effect->bottomAnchor()->constraintEqualToAnchorConstant(base->bottomAnchor(), 0.0));

  // Light hides the effect over a white background, and dark sets a dark blur. Any other
  // appearance keeps an effect view with no effect set.
  if (appearanceIs(blurSettings, kAppearanceLight)) {
    effect->setAlpha(0.0);
    base->setBackgroundColor(UI::Color::whiteColor());
  } else if (appearanceIs(blurSettings, kAppearanceDark)) {
    effect->setEffect(UI::BlurEffect::effectWithStyle(UI::BlurEffectStyleDark));
  }
  // This is checked after the appearance, so with the colour scheme on, the user's background
  // colour wins over white or the dark blur.
  if (blurSettings.colourScheme) {
    effect->setAlpha(0.0);
    base->setBackgroundColor(vantle::backgroundColor());
  }
  return self;
}

using Properties = props::StrongProperties<"_blurEffectView">;

// The property is cleared first, while the object is still whole.
void dealloc(id self, SEL _cmd) {
  Properties::releaseAll(self);
  objc::sendSuper<void()>(self, UI::View::cls(), _cmd);
}

}  // namespace

void registerBlurBaseView() {
  objc::ClassBuilder builder("VNTBlurBaseView", UI::View::cls());
  Properties::declare(builder);
  builder.method<&initWithFrame>("initWithFrame:").method<&dealloc>("dealloc");
  builder.registerClass();
}
