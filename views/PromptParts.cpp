/*
 * Builds the pieces that the prompts share and wires them to the prompt object. Each add helper
 * allocates a part, hands its reference to a named ivar on the prompt with props::adopt, adds it
 * as a subview and sets its Auto Layout constraints, so the prompt's Properties list must contain
 * that ivar. Colours follow the ViewSettings the caller passes, which the caller loads first. The
 * notification helpers subscribe the prompt to VantlePresented for refreshes and post
 * DismissLPMAlert when a button acts.
 */
#include "views/PromptParts.hpp"

#include "Foundation/Notification.hpp"
#include "Foundation/ProcessInfo.hpp"
#include "UIKit/Device.hpp"
#include "kit/HostClasses.hpp"
#include "libc.hpp"
#include "views/Assets.hpp"
#include "views/BlurBaseView.hpp"
#include "views/ColourScheme.hpp"
#include "views/Notifications.hpp"
#include "views/Properties.hpp"

namespace vantle {

UI::Image* templateImage(const char* path) {
  UI::Image* image = UI::Image::imageWithContentsOfFile(NS::String::string(path));
  // A missing file gives nil; no member call on a null wrapper.
  if (image == nullptr) return nullptr;
  // AlwaysTemplate makes the button draw the image in its tint colour, which colourButtonSymbol
  // sets.
  return image->imageWithRenderingMode(UI::ImageRenderingModeAlwaysTemplate);
}

UI::Button* makeRoundButton(const char* imagePath, const void* target, SEL action) {
  UI::Button* button = UI::Button::alloc()->init();
  // A radius of 25 is half the 50-point size that pinRoundButton gives, so the clipped button is a
  // circle.
  button->layer()->setCornerRadius(25.0);
  button->setClipsToBounds(true);
  button->setImage(templateImage(imagePath), UI::ControlStateNormal);
  // With 15 points in from each side of a 50-point button, the image gets a 20 by 20 area.
  button->setImageEdgeInsets(UI::EdgeInsets{15.0, 15.0, 15.0, 15.0});
  // UIControl does not retain its targets, so the prompt must outlive its buttons' use.
  button->addTarget(target, action, UI::ControlEventTouchUpInside);
  return button;
}

void pinRoundButton(UI::Button* button, UI::View* parent, Edge edge, double inset) {
  parent->addSubview(button);
  button->setTranslatesAutoresizingMaskIntoConstraints(false);
  activate(button->widthAnchor()->constraintEqualToConstant(50.0));
  activate(button->heightAnchor()->constraintEqualToConstant(50.0));
  activate(button->centerYAnchor()->constraintEqualToAnchor(parent->centerYAnchor()));
  // The trailing constant is negated, so a positive inset always moves the button inward. For
  // example, an inset of 10 gives a constant of -10.
  if (edge == Edge::Leading)
    activate(button->leadingAnchor()->constraintEqualToAnchorConstant(parent->leadingAnchor(), inset));
  else
    activate(button->trailingAnchor()->constraintEqualToAnchorConstant(parent->trailingAnchor(), -inset));
}

void colourButtonBackground(UI::Button* button, ButtonRole role, bool customColours) {
  if (role == ButtonRole::Dismiss)
    button->setBackgroundColor(customColours ? disableColor() : UI::Color::systemRedColor());
  else
    button->setBackgroundColor(customColours ? enableColor() : UI::Color::systemGreenColor());
}

void colourButtonSymbol(UI::Button* button, bool customColours) {
  button->setTintColor(customColours ? iconColor() : UI::Color::whiteColor());
}

UI::View* addBasePlate(id prompt, double cornerRadius) {
  auto* view = reinterpret_cast<UI::View*>(prompt);
  // The plate takes the prompt's bounds at this moment, and no constraints are added to it here.
  BlurBaseView* base = BlurBaseView::alloc()->initWithFrame(view->bounds());
  props::adopt<"_baseView">(prompt, reinterpret_cast<id>(base));
  base->layer()->setCornerRadius(cornerRadius);
  base->setClipsToBounds(true);
  view->addSubview(base);
  return base;
}

UI::Button* addPromptButton(id prompt, UI::View* base, ButtonRole role, Edge edge, double inset) {
  const bool enabling = role == ButtonRole::Enable;
  UI::Button* button = makeRoundButton(enabling ? kEnableImagePath : kDisableImagePath, prompt,
                                       enabling ? objc::sel<"enableLPM">() : objc::sel<"disableLPM">());
  // The role picks both the image and the action above and the ivar that holds the button, so an
  // enable button always lands in `_enableButton`.
  if (enabling)
    props::adopt<"_enableButton">(prompt, reinterpret_cast<id>(button));
  else
    props::adopt<"_disableButton">(prompt, reinterpret_cast<id>(button));
  pinRoundButton(button, base, edge, inset);
  return button;
}

UI::Label* addPromptTitle(id prompt, UI::View* parent, double fontSize, UI::TextAlignment alignment) {
  UI::Label* title = UI::Label::alloc()->init();
  props::adopt<"_titleLabel">(prompt, reinterpret_cast<id>(title));
  title->setTextColor(fontColor());
  title->setFont(UI::Font::boldSystemFontOfSize(fontSize));
  // The text is fixed, so a caller sizes the title only through `fontSize`.
  title->setText(NS::String::string("Enable Low Power Mode"));
  title->setTextAlignment(alignment);
  parent->addSubview(title);
  title->setTranslatesAutoresizingMaskIntoConstraints(false);
  return title;
}

UIPrivate::BatteryView* addPromptBattery(id prompt, UI::View* parent, UI::View* centre, double dx, double dy) {
  // The glyph is held in `_battery`, which updatingInfo reads back to refresh it.
  UIPrivate::BatteryView* battery = UIPrivate::BatteryView::alloc()->init();
  props::adopt<"_battery">(prompt, reinterpret_cast<id>(battery));
  battery->setShowsInlineChargingIndicator(true);
  parent->addSubview(battery);
  battery->setTranslatesAutoresizingMaskIntoConstraints(false);
  activate(battery->widthAnchor()->constraintEqualToConstant(20.0));
  activate(battery->heightAnchor()->constraintEqualToConstant(10.0));
  // `centre` gives the reference point while `parent` holds the glyph. The banner passes its
  // container for both, and the capsule passes its plate for both.
  activate(battery->centerYAnchor()->constraintEqualToAnchorConstant(centre->centerYAnchor(), dy));
  activate(battery->centerXAnchor()->constraintEqualToAnchorConstant(centre->centerXAnchor(), dx));
  return battery;
}

void colourButtons(const ViewSettings& settings, UI::Button* disableButton, UI::Button* enableButton) {
  // The symbol tints and the backgrounds follow the same flag, so custom and default colours are
  // never mixed on one button.
  colourButtonSymbol(disableButton, settings.colourScheme);
  colourButtonSymbol(enableButton, settings.colourScheme);
  colourButtonBackground(disableButton, ButtonRole::Dismiss, settings.colourScheme);
  colourButtonBackground(enableButton, ButtonRole::Enable, settings.colourScheme);
}

void shapePrompt(const ViewSettings& settings, UI::View* prompt) {
  CA::Layer* layer = prompt->layer();
  layer->setCornerRadius(20.0);
  prompt->setClipsToBounds(true);
  // UIView's clipsToBounds sets the layer's masksToBounds, so the false set below lifts the
  // clipping that was set just before.
  if (appearanceIs(settings, kAppearanceLight)) {
    layer->setShadowColor(UI::Color::lightGrayColor()->CGColor());
    layer->setShadowOpacity(0.5f);
    layer->setShadowOffset(CG::Size{0.0, 0.0});
    layer->setShadowRadius(3.0);
    layer->setMasksToBounds(false);  // lets the shadow show
  }
}

void refreshBatteryFigures(const ViewSettings& settings, UIPrivate::BatteryView* battery, UI::Label* percentageLabel) {
  UI::Device* device = UI::Device::currentDevice();
  // Monitoring is switched on at each refresh because batteryLevel reads -1.0 while it is off.
  device->setBatteryMonitoringEnabled(true);
  float product = device->batteryLevel() * 100.0f;
  double percent = static_cast<double>(product);
  char text[32];
  // "%.f" rounds to whole numbers. A level of 0.42 gives about 42.0, the text "42%" and a charge
  // of 0.42.
  snprintf(text, sizeof text, "%.f%%", percent);
  battery->setChargePercent(percent * 0.01);
  percentageLabel->setText(NS::String::string(text));
  // The colour scheme takes precedence. Any other appearance leaves the glyph's colours as they
  // were.
  if (settings.colourScheme) {
    battery->setBodyColor(bodyColor());
    battery->setPinColor(pinColor());
  } else if (appearanceIs(settings, kAppearanceLight)) {
    battery->setBodyColor(UI::Color::blackColor());
    battery->setPinColor(UI::Color::blackColor());
  } else if (appearanceIs(settings, kAppearanceDark)) {
    battery->setBodyColor(UI::Color::whiteColor());
    battery->setPinColor(UI::Color::whiteColor());
  }
}

void observePresented(const void* prompt) {
  // A nil object means the prompt hears VantlePresented from any sender.
  NS::NotificationCenter::defaultCenter()->addObserver(prompt, objc::sel<"updatingInfoNotification:">(),
                                                       NS::String::string(kPresentedNotification), nullptr);
}

void enableLowPowerMode() {
  if (!NS::ProcessInfo::processInfo()->isLowPowerModeEnabled()) PS::LowPowerModeSettingsDetail::setEnabled(true);
}

void postDismiss(const void* prompt) {
  // The prompt is the notification's object, so observers can tell which prompt asked to be
  // hidden.
  NS::NotificationCenter::defaultCenter()->postNotificationName(NS::String::string(kDismissNotification), prompt);
}

}  // namespace vantle
