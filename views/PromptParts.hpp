#pragma once
// What the banner and the capsule share: their round buttons, the refresh of the
// battery figures, the buttons' actions and the haptic tap. Each prompt passes
// its own module's view settings.
#include "UIKit/Button.hpp"
#include "UIKit/Label.hpp"
#include "UIKit/LayoutConstraint.hpp"
#include "settings/Settings.hpp"
#include "kit/BatteryView.hpp"

namespace vantle {

inline constexpr const char* kPresentedNotification = "VantlePresented";
inline constexpr const char* kDismissNotification = "DismissLPMAlert";

inline void activate(NS::LayoutConstraint* constraint) { constraint->setActive(true); }

// A template image from a device path; nil when the file cannot be read.
UI::Image* templateImage(const char* path);

// A 50-point round button showing `imagePath` in its tint colour, sending
// `action` to `target` on touch-up inside. Owned by the caller.
UI::Button* makeRoundButton(const char* imagePath, const void* target, SEL action);

// Tints and backgrounds of the two buttons: the user's colours, or white images
// on red (dismiss) and green (enable).
void colourButtons(const ViewSettings& settings, UI::Button* disableButton, UI::Button* enableButton);

// Gives a prompt the light-grey shadow of the light appearance, or leaves it
// clipped to its rounded corners.
void shapePrompt(const ViewSettings& settings, UI::View* prompt);

// Reads the battery level and shows it: "%.f%%" text and the glyph's charge and colours.
void refreshBatteryFigures(const ViewSettings& settings, UIPrivate::BatteryView* battery, UI::Label* percentageLabel);

// Registers `prompt` for the announcement that it is about to show.
void observePresented(const void* prompt);

// True when `notification` carries exactly `name`.
bool isNotificationNamed(id notification, const char* name);

// The enable button: Low Power Mode on. Already on, it stays on: the button is
// labelled to enable, never to switch off.
void enableLowPowerMode();

// Asks for the prompt to be hidden.
void postDismiss(const void* prompt);

}  // namespace vantle
