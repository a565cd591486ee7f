#include "views/CapsuleView.hpp"

#include "views/Assets.hpp"
#include "views/BlurBaseView.hpp"
#include "views/ColourScheme.hpp"
#include "views/PromptBehaviour.hpp"
#include "views/PromptParts.hpp"
#include "views/Properties.hpp"

namespace {

using vantle::activate;

// The capsule module's own view settings, read when a capsule is made.
ViewSettings capsuleSettings;

void centreButtonAtEnd(UI::Button* button, UI::View* base, bool leadingEnd) {
  base->addSubview(button);
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  activate(button->widthAnchor()->constraintEqualToConstant(50.0));
  activate(button->heightAnchor()->constraintEqualToConstant(50.0));
  activate(button->centerYAnchor()->constraintEqualToAnchor(base->centerYAnchor()));
  if (leadingEnd)
    activate(button->leadingAnchor()->constraintEqualToAnchorConstant(base->leadingAnchor(), 5.0));
  else
    activate(button->trailingAnchor()->constraintEqualToAnchorConstant(base->trailingAnchor(), -5.0));
}

void layoutViews(id self, SEL) {
  auto* capsule = reinterpret_cast<UI::View*>(self);

  vantle::BlurBaseView* base = vantle::BlurBaseView::alloc()->initWithFrame(capsule->bounds());
  props::adopt<"_baseView">(self, reinterpret_cast<id>(base));
  base->layer()->setCornerRadius(30.0);  // half the height: round ends
  base->setClipsToBounds(true);
  capsule->addSubview(base);

  UI::Button* dismiss = vantle::makeRoundButton(kDisableImagePath, self, objc::sel<"disableLPM">());
  props::adopt<"_disableButton">(self, reinterpret_cast<id>(dismiss));
  centreButtonAtEnd(dismiss, base, true);

  UI::Button* enable = vantle::makeRoundButton(kEnableImagePath, self, objc::sel<"enableLPM">());
  props::adopt<"_enableButton">(self, reinterpret_cast<id>(enable));
  centreButtonAtEnd(enable, base, false);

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

void dealloc(id self, SEL _cmd) {
  props::clear<"_battery">(self);
  props::clear<"_percentageLabel">(self);
  props::clear<"_titleLabel">(self);
  props::clear<"_enableButton">(self);
  props::clear<"_disableButton">(self);
  props::clear<"_baseView">(self);
  objc::sendSuper<void()>(self, UI::View::cls(), _cmd);
}

}  // namespace

void registerCapsuleView() {
  objc::ClassBuilder builder("CapsuleView", UI::View::cls());
  props::declare<"_baseView">(builder, "baseView", "setBaseView:");
  props::declare<"_disableButton">(builder, "disableButton", "setDisableButton:");
  props::declare<"_enableButton">(builder, "enableButton", "setEnableButton:");
  props::declare<"_titleLabel">(builder, "titleLabel", "setTitleLabel:");
  props::declare<"_percentageLabel">(builder, "percentageLabel", "setPercentageLabel:");
  props::declare<"_battery">(builder, "battery", "setBattery:");
  vantle::PromptBehaviour<capsuleSettings>::addMethods(builder);
  builder.method<&layoutViews>("layoutViews").method<&dealloc>("dealloc");
  builder.registerClass();
}
