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

  // Lets the prompt's properties go, then the view itself.
  template <typename Properties>
  static void dealloc(id self, SEL _cmd) {
    Properties::releaseAll(self);
    objc::sendSuper<void()>(self, UI::View::cls(), _cmd);
  }

  // Makes and registers the prompt class `name`: its properties, the shared
  // methods, its own `layoutViews`, and a dealloc that releases the properties.
  template <typename Properties, auto LayoutViews>
  static void registerClass(const char* name) {
    objc::ClassBuilder builder(name, UI::View::cls());
    Properties::declare(builder);
    builder.template method<&initWithFrame>("initWithFrame:");
    builder.template method<&updatingInfoNotification>("updatingInfoNotification:");
    builder.template method<&updatingInfo>("updatingInfo");
    builder.template method<&disableLPM>("disableLPM");
    builder.template method<&enableLPM>("enableLPM");
    builder.template method<&invokeHapticFeedback>("invokeHapticFeedback");
    builder.template method<LayoutViews>("layoutViews").template method<&dealloc<Properties>>("dealloc");
    builder.registerClass();
  }
};

}  // namespace vantle
