#include "views/PromptParts.hpp"

#include "Foundation/Notification.hpp"
#include "Foundation/ProcessInfo.hpp"
#include "UIKit/Device.hpp"
#include "kit/HostClasses.hpp"
#include "libc.hpp"
#include "views/ColourScheme.hpp"

namespace vantle {

UI::Image* templateImage(const char* path) {
  UI::Image* image = UI::Image::imageWithContentsOfFile(NS::String::string(path));
  // A missing file gives nil; no member call on a null wrapper.
  if (image == nullptr) return nullptr;
  return image->imageWithRenderingMode(UI::ImageRenderingModeAlwaysTemplate);
}

UI::Button* makeRoundButton(const char* imagePath, const void* target, SEL action) {
  UI::Button* button = UI::Button::alloc()->init();
  button->layer()->setCornerRadius(25.0);
  button->setClipsToBounds(true);
  button->setImage(templateImage(imagePath), UI::ControlStateNormal);
  button->setImageEdgeInsets(UI::EdgeInsets{15.0, 15.0, 15.0, 15.0});
  button->addTarget(target, action, UI::ControlEventTouchUpInside);
  return button;
}

void colourButtons(const ViewSettings& settings, UI::Button* disableButton, UI::Button* enableButton) {
  if (settings.colourScheme) {
    disableButton->setTintColor(iconColor());
    enableButton->setTintColor(iconColor());
    disableButton->setBackgroundColor(disableColor());
    enableButton->setBackgroundColor(enableColor());
  } else {
    disableButton->setTintColor(UI::Color::whiteColor());
    enableButton->setTintColor(UI::Color::whiteColor());
    disableButton->setBackgroundColor(UI::Color::systemRedColor());
    enableButton->setBackgroundColor(UI::Color::systemGreenColor());
  }
}

void shapePrompt(const ViewSettings& settings, UI::View* prompt) {
  CA::Layer* layer = prompt->layer();
  layer->setCornerRadius(20.0);
  prompt->setClipsToBounds(true);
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
  device->setBatteryMonitoringEnabled(true);
  float product = device->batteryLevel() * 100.0f;
  double percent = static_cast<double>(product);
  char text[32];
  snprintf(text, sizeof text, "%.f%%", percent);
  battery->setChargePercent(percent * 0.01);
  percentageLabel->setText(NS::String::string(text));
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
  NS::NotificationCenter::defaultCenter()->addObserver(prompt, objc::sel<"updatingInfoNotification:">(),
                                                       NS::String::string(kPresentedNotification), nullptr);
}

bool isNotificationNamed(id notification, const char* name) {
  NS::String* actual = reinterpret_cast<NS::Notification*>(notification)->name();
  return actual != nullptr && actual->isEqualToString(NS::String::string(name));
}

void enableLowPowerMode() {
  if (!NS::ProcessInfo::processInfo()->isLowPowerModeEnabled()) PS::LowPowerModeSettingsDetail::setEnabled(true);
}

void postDismiss(const void* prompt) {
  NS::NotificationCenter::defaultCenter()->postNotificationName(NS::String::string(kDismissNotification), prompt);
}

}  // namespace vantle
