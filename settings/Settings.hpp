#pragma once
// The settings snapshot, taken once at load, and the view modules' own readings.
#include <cstdint>

#include "Foundation/String.hpp"
#include "UIKit/Color.hpp"
#include "objc/objc.hpp"
#include "settings/PreferenceKeys.hpp"

// The snapshot, written only by SettingsChanged().
extern BOOL enabled;
extern int64_t interfaceStyle;
extern BOOL colourScheme;
extern BOOL hapticEnabled;
extern BOOL quickActionEnabled;
extern int64_t hapticStrength;
extern int64_t alertPercentage;

// Reads the seven snapshot settings through the kit, in a fixed order.
extern "C" __attribute__((visibility("default"))) void SettingsChanged(void);

// A view module's private copies of the view settings. Each module keeps one,
// zeroed until its first reading, and only its own readings refresh it.
struct ViewSettings {
  objc::Strong<NS::String> interfaceAppearance;
  BOOL colourScheme;
  BOOL hapticEnabled;
  int64_t hapticStrength;
};

// Refreshes `settings` from the preferences: appearance, custom-colour switch,
// haptic switch and strength, in that order.
void LoadViewSettings(ViewSettings& settings);

// Appearance values the views test, by exact text equality.
inline constexpr const char* kAppearanceLight = vantle::preferences::kAppearances[0];
inline constexpr const char* kAppearanceDark = vantle::preferences::kAppearances[1];

// Whether a module's appearance is exactly `value`.
bool appearanceIs(const ViewSettings& settings, const char* value);

// The colour stored under a colour key; else the key's default colour.
UI::Color* readColour(const vantle::preferences::Key& key);

// One haptic tap when haptics are on and the strength is one the library acts on.
void playHaptic(bool on, int64_t strength);
