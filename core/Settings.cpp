/*
 * Holds the settings snapshot as globals, which SettingsChanged refills from the preference
 * manager, with a default for each key that is absent. LoadViewSettings fills a per-view struct
 * with the appearance and haptic values, and appearanceIs compares that stored appearance with a
 * given string.
 */
#include "core/Settings.hpp"

#include "kit/PrefsManager.hpp"

// All zero, so off, until SettingsChanged first runs; the initialiser calls it before it reads
// enabled.
BOOL enabled;
int64_t interfaceStyle;
BOOL colourScheme;
BOOL hapticEnabled;
BOOL quickActionEnabled;
int64_t hapticStrength;
int64_t alertPercentage;

// Int reads are 32-bit; the sign is kept when they widen into the globals.
void SettingsChanged(void) {
  enabled = TS::PrefsManager::readBool("toggleVantle", NO);
  interfaceStyle = TS::PrefsManager::readInt("vantleInterfaceStyle", 0);
  colourScheme = TS::PrefsManager::readBool("toggleColourScheme", NO);
  hapticEnabled = TS::PrefsManager::readBool("toggleHaptic", YES);
  quickActionEnabled = TS::PrefsManager::readBool("toggleQuickAction", YES);
  hapticStrength = TS::PrefsManager::readInt("vantleHapticStrength", 0);
  // With no stored value the alert level is 20, the same as the realistic settings file.
  alertPercentage = TS::PrefsManager::readInt("alertPercentage", 20);
}

void LoadViewSettings(ViewSettings& settings) {
  NS::Object* appearance = TS::PrefsManager::readObject("vantleInterfaceAppearance", NS::String::string(kAppearanceLight));
  // The default is used only when the key is absent; a stored value of another type passes through
  // the cast unchanged and is caught later by appearanceIs.
  settings.interfaceAppearance = static_cast<NS::String*>(appearance);
  settings.colourScheme = TS::PrefsManager::readBool("toggleColourScheme", NO);
  settings.hapticEnabled = TS::PrefsManager::readBool("toggleHaptic", YES);
  settings.hapticStrength = TS::PrefsManager::readInt("vantleHapticStrength", 0);
}

bool appearanceIs(const ViewSettings& settings, const char* value) {
  NS::String* appearance = settings.interfaceAppearance.get();
  if (appearance == nullptr) return false;
  // A stored value that is not a string is simply neither appearance.
  if (!appearance->isKindOfClass(NS::String::cls())) return false;
  return appearance->isEqualToString(NS::String::string(value));
}
