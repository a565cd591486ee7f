#pragma once
// What the banner and the capsule do alike: their initialiser's steps around
// the layout, the refresh on "VantlePresented", the two buttons' actions and
// the haptic tap. Each prompt class instantiates it with its own module's view
// settings, so each keeps its own copies.
#include "UIKit/Label.hpp"
#include "settings/Settings.hpp"
#include "kit/BatteryView.hpp"
#include "views/Notifications.hpp"
#include "views/PromptParts.hpp"
#include "views/Properties.hpp"

namespace vantle {

template <ViewSettings& Settings>
struct PromptBehaviour {
  static id initWithFrame(id self, SEL _cmd, CG::Rect frame) {
    self = objc::sendSuper<id(CG::Rect)>(self, UI::View::cls(), _cmd, frame);
    if (self == nullptr) return nullptr;
    LoadViewSettings(Settings);
    shapePrompt(Settings, reinterpret_cast<UI::View*>(self));
    objc::send<void()>(self, objc::sel<"layoutViews">());
    objc::send<void()>(self, objc::sel<"updatingInfo">());
    observePresented(self);
    return self;
  }

  static void updatingInfoNotification(id self, SEL, id notification) {
    if (isNotificationNamed(notification, kPresentedNotification))
      objc::send<void()>(self, objc::sel<"updatingInfo">());
  }

  static void updatingInfo(id self, SEL) {
    refreshBatteryFigures(Settings, reinterpret_cast<UIPrivate::BatteryView*>(props::get<"_battery">(self, nullptr)),
                          reinterpret_cast<UI::Label*>(props::get<"_percentageLabel">(self, nullptr)));
  }

  static void disableLPM(id self, SEL) {
    postDismiss(self);
    objc::send<void()>(self, objc::sel<"invokeHapticFeedback">());
  }

  static void enableLPM(id self, SEL) {
    enableLowPowerMode();
    postDismiss(self);
    objc::send<void()>(self, objc::sel<"invokeHapticFeedback">());
  }

  static void invokeHapticFeedback(id, SEL) { playHaptic(Settings.hapticEnabled, Settings.hapticStrength); }

  // Adds the shared methods; `layoutViews` and `dealloc` are each prompt's own.
  static void addMethods(objc::ClassBuilder& builder) {
    builder.template method<&initWithFrame>("initWithFrame:");
    builder.template method<&updatingInfoNotification>("updatingInfoNotification:");
    builder.template method<&updatingInfo>("updatingInfo");
    builder.template method<&disableLPM>("disableLPM");
    builder.template method<&enableLPM>("enableLPM");
    builder.template method<&invokeHapticFeedback>("invokeHapticFeedback");
  }
};

}  // namespace vantle
