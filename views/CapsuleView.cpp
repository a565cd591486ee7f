#include "views/CapsuleView.hpp"

#include "kit/Utilities.hpp"
#include "views/Assets.hpp"
#include "views/BlurBaseView.hpp"
#include "views/ColourScheme.hpp"
#include "views/PromptParts.hpp"
#include "views/Properties.hpp"

namespace {

using vantle::activate;

// The capsule module's own view settings, read when a capsule is made.
ViewSettings capsuleSettings;

template <objc::FixedString Name, typename T>
T* property(id self) {
  return reinterpret_cast<T*>(props::get<Name>(self, nullptr));
}

id initWithFrame(id self, SEL _cmd, CG::Rect frame) {
  self = objc::sendSuper<id(CG::Rect)>(self, UI::View::cls(), _cmd, frame);
  if (self == nullptr) return nullptr;
  LoadViewSettings(capsuleSettings);
  vantle::shapePrompt(capsuleSettings, reinterpret_cast<UI::View*>(self));
  objc::send<void()>(self, objc::sel<"layoutViews">());
  objc::send<void()>(self, objc::sel<"updatingInfo">());
  vantle::observePresented(self);
  return self;
}

void updatingInfoNotification(id self, SEL, id notification) {
  if (vantle::isNotificationNamed(notification, vantle::kPresentedNotification))
    objc::send<void()>(self, objc::sel<"updatingInfo">());
}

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

void updatingInfo(id self, SEL) {
  vantle::refreshBatteryFigures(capsuleSettings, property<"_battery", UIPrivate::BatteryView>(self),
                                property<"_percentageLabel", UI::Label>(self));
}

void disableLPM(id self, SEL) {
  vantle::postDismiss(self);
  objc::send<void()>(self, objc::sel<"invokeHapticFeedback">());
}

void enableLPM(id self, SEL) {
  vantle::toggleLowPowerMode();
  vantle::postDismiss(self);
  objc::send<void()>(self, objc::sel<"invokeHapticFeedback">());
}

void invokeHapticFeedback(id, SEL) { TS::playHaptic(capsuleSettings.hapticEnabled, capsuleSettings.hapticStrength); }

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
  builder.ivar<id>("_baseView")
      .ivar<id>("_disableButton")
      .ivar<id>("_enableButton")
      .ivar<id>("_titleLabel")
      .ivar<id>("_percentageLabel")
      .ivar<id>("_battery")
      .method<&initWithFrame>("initWithFrame:")
      .method<&updatingInfoNotification>("updatingInfoNotification:")
      .method<&layoutViews>("layoutViews")
      .method<&updatingInfo>("updatingInfo")
      .method<&disableLPM>("disableLPM")
      .method<&enableLPM>("enableLPM")
      .method<&invokeHapticFeedback>("invokeHapticFeedback")
      .method<&props::get<"_baseView">>("baseView")
      .method<&props::set<"_baseView">>("setBaseView:")
      .method<&props::get<"_disableButton">>("disableButton")
      .method<&props::set<"_disableButton">>("setDisableButton:")
      .method<&props::get<"_enableButton">>("enableButton")
      .method<&props::set<"_enableButton">>("setEnableButton:")
      .method<&props::get<"_titleLabel">>("titleLabel")
      .method<&props::set<"_titleLabel">>("setTitleLabel:")
      .method<&props::get<"_percentageLabel">>("percentageLabel")
      .method<&props::set<"_percentageLabel">>("setPercentageLabel:")
      .method<&props::get<"_battery">>("battery")
      .method<&props::set<"_battery">>("setBattery:")
      .method<&dealloc>("dealloc");
  builder.registerClass();
}
