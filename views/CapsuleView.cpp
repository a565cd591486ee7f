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
  UI::Button* dismiss = vantle::addPromptButton(self, base, vantle::ButtonRole::Dismiss, vantle::Edge::Leading, 5.0);
  UI::Button* enable = vantle::addPromptButton(self, base, vantle::ButtonRole::Enable, vantle::Edge::Trailing, 5.0);

  UI::Label* title = UI::Label::alloc()->init();
  props::adopt<"_titleLabel">(self, reinterpret_cast<id>(title));
  title->setTextColor(vantle::fontColor());
  title->setFont(UI::Font::boldSystemFontOfSize(10.0));
  title->setText(NS::String::string("Enable Low Power Mode"));
  title->setTextAlignment(UI::TextAlignmentCenter);
  base->addSubview(title);
  title->setTranslatesAutoresizingMaskIntoConstraints(false);
  activate(title->centerXAnchor()->constraintEqualToAnchor(base->centerXAnchor()));
  activate(title->topAnchor()->constraintEqualToAnchorConstant(base->topAnchor(), 10.0));

  UI::Label* percentage = UI::Label::alloc()->init();
  props::adopt<"_percentageLabel">(self, reinterpret_cast<id>(percentage));
  percentage->setTextColor(vantle::fontColor());
  percentage->setFont(UI::Font::systemFontOfSize(10.0));
  percentage->setTextAlignment(UI::TextAlignmentLeft);
  base->addSubview(percentage);
  percentage->setTranslatesAutoresizingMaskIntoConstraints(false);
  activate(percentage->centerXAnchor()->constraintEqualToAnchorConstant(base->centerXAnchor(), 15.0));
  activate(percentage->centerYAnchor()->constraintEqualToAnchorConstant(base->centerYAnchor(), 5.0));

  UIPrivate::BatteryView* battery = UIPrivate::BatteryView::alloc()->init();
  props::adopt<"_battery">(self, reinterpret_cast<id>(battery));
  battery->setShowsInlineChargingIndicator(true);
  base->addSubview(battery);
  battery->setTranslatesAutoresizingMaskIntoConstraints(false);
  activate(battery->widthAnchor()->constraintEqualToConstant(20.0));
  activate(battery->heightAnchor()->constraintEqualToConstant(10.0));
  activate(battery->centerYAnchor()->constraintEqualToAnchorConstant(base->centerYAnchor(), 5.0));
  activate(battery->centerXAnchor()->constraintEqualToAnchorConstant(base->centerXAnchor(), -15.0));

  vantle::colourButtons(capsuleSettings, dismiss, enable);
}

// Added in this order, let go in the reverse.
using Properties = props::StrongProperties<"_baseView", "_disableButton", "_enableButton", "_titleLabel",
                                           "_percentageLabel", "_battery">;

void dealloc(id self, SEL _cmd) {
  Properties::releaseAll(self);
  objc::sendSuper<void()>(self, UI::View::cls(), _cmd);
}

}  // namespace

void registerCapsuleView() {
  objc::ClassBuilder builder("CapsuleView", UI::View::cls());
  Properties::declare(builder);
  vantle::PromptBehaviour<capsuleSettings>::addMethods(builder);
  builder.method<&layoutViews>("layoutViews").method<&dealloc>("dealloc");
  builder.registerClass();
}
