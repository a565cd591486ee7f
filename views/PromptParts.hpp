#pragma once
// The parts the banner, the capsule and the quick action's sheet are built
// from: the base plate, the round buttons and their colours, the prompt's
// shape, the refresh of the battery figures, and the buttons' actions. Each
// prompt passes its own module's view settings.
#include "UIKit/Button.hpp"
#include "UIKit/Label.hpp"
#include "UIKit/LayoutConstraint.hpp"
#include "settings/Settings.hpp"
#include "kit/BatteryView.hpp"

namespace vantle {

inline void activate(NS::LayoutConstraint* constraint) { constraint->setActive(true); }

// A template image from a device path; nil when the file cannot be read.
UI::Image* templateImage(const char* path);

// A 50-point round button showing `imagePath` in its tint colour, sending
// `action` to `target` on touch-up inside. Owned by the caller.
UI::Button* makeRoundButton(const char* imagePath, const void* target, SEL action);

// Adds a round button to `parent`, 50 points square, centred on its height,
// `inset` points in from its leading or trailing edge.
enum class Edge { Leading, Trailing };
void pinRoundButton(UI::Button* button, UI::View* parent, Edge edge, double inset);

// What a round button does, which chooses its colour.
enum class ButtonRole { Dismiss, Enable };

// A round button's background: the user's colour for its role, or red (dismiss)
// and green (enable).
void colourButtonBackground(UI::Button* button, ButtonRole role, bool customColours);
// A round button's symbol: the user's icon colour, or white.
void colourButtonSymbol(UI::Button* button, bool customColours);

// The prompt's base plate, held in its `_baseView`: a blur plate filling it, with
// rounded corners of `cornerRadius`.
UI::View* addBasePlate(id prompt, double cornerRadius);

// The prompt's round button for `role`, held in its `_enableButton` or
// `_disableButton` and pinned to `base`; its action is the prompt's enableLPM
// or disableLPM.
UI::Button* addPromptButton(id prompt, UI::View* base, ButtonRole role, Edge edge, double inset);

// The prompt's title, held in its `_titleLabel`: "Enable Low Power Mode" in
// bold in the font colour, added to `parent`; the caller places it.
UI::Label* addPromptTitle(id prompt, UI::View* parent, double fontSize, UI::TextAlignment alignment);

// The prompt's battery icon, held in its `_battery`: 20 by 10 points, showing
// the charging bolt, added to `parent` and centred `dx`, `dy` points off the
// centre of `centre`.
UIPrivate::BatteryView* addPromptBattery(id prompt, UI::View* parent, UI::View* centre, double dx, double dy);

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

// The enable button: Low Power Mode on. Already on, it stays on: the button is
// labelled to enable, never to switch off.
void enableLowPowerMode();

// Asks for the prompt to be hidden.
void postDismiss(const void* prompt);

}  // namespace vantle
