/*
 * Lays out the pill-shaped prompt and registers it as CapsuleView through PromptBehaviour, which
 * supplies the initialiser, the refresh, the button actions and dealloc, and sends layoutViews
 * once from initWithFrame:. Each part is made by a PromptParts helper that stores it in a named
 * ivar on the prompt. The Properties list must name every ivar those helpers store, because it
 * both declares them and releases them on dealloc.
 */
#include "views/CapsuleView.hpp"

#include "views/Assets.hpp"
#include "views/ColourScheme.hpp"
#include "views/PromptBehaviour.hpp"
#include "views/PromptParts.hpp"
#include "views/Properties.hpp"

namespace {

using vantle::activate;

// The capsule module's own view settings, read when a capsule is made.
ViewSettings capsuleSettings;

void layoutViews(id self, SEL) {

  UI::View* base = vantle::addBasePlate(self, 30.0);  // half the height: round ends
  // Both buttons are 50 points wide and inset 5, one from each end, so they sit at the two rounded
  // ends with the title and the figures between them.
  UI::Button* dismiss = vantle::addPromptButton(self, base, vantle::ButtonRole::Dismiss, vantle::Edge::Leading, 5.0);
  UI::Button* enable = vantle::addPromptButton(self, base, vantle::ButtonRole::Enable, vantle::Edge::Trailing, 5.0);

  UI::Label* title = vantle::addPromptTitle(self, base, 10.0, UI::TextAlignmentCenter);
  activate(title->centerXAnchor()->constraintEqualToAnchor(base->centerXAnchor()));
  activate(title->topAnchor()->constraintEqualToAnchorConstant(base->topAnchor(), 10.0));

  UI::Label* percentage = UI::Label::alloc()->init();
  props::adopt<"_percentageLabel">(self, reinterpret_cast<id>(percentage));
  percentage->setTextColor(vantle::fontColor());
  percentage->setFont(UI::Font::systemFontOfSize(10.0));
  percentage->setTextAlignment(UI::TextAlignmentLeft);
  base->addSubview(percentage);
  percentage->setTranslatesAutoresizingMaskIntoConstraints(false);
  // The label's centre is 15 points right of the plate's centre and 5 points below it. The battery
  // below sits 15 left and 5 below, so the two sit side by side under the title.
  activate(percentage->centerXAnchor()->constraintEqualToAnchorConstant(base->centerXAnchor(), 15.0));
  activate(percentage->centerYAnchor()->constraintEqualToAnchorConstant(base->centerYAnchor(), 5.0));

  vantle::addPromptBattery(self, base, base, -15.0, 5.0);

  // capsuleSettings has already been loaded by PromptBehaviour's initialiser before it sends
  // layoutViews.
  vantle::colourButtons(capsuleSettings, dismiss, enable);
}

// Added in this order, let go in the reverse.
using Properties = props::StrongProperties<"_baseView", "_disableButton", "_enableButton", "_titleLabel",
                                           "_percentageLabel", "_battery">;

}  // namespace

void registerCapsuleView() {
  vantle::PromptBehaviour<capsuleSettings>::registerClass<Properties, &layoutViews>("CapsuleView");
}
