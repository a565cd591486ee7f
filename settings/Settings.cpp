/*
 * Reads the library's preferences through the kit's PrefsManager under the one preferences domain,
 * each key's default taken from its entry in the key table. SettingsChanged refills the
 * process-wide snapshot globals, while LoadViewSettings refills a view module's own ViewSettings,
 * so the two can differ until each is read again. The remaining functions answer what views ask of
 * those readings: whether an appearance matches, which colour to draw, and whether to play a
 * haptic tap.
 */
#include "settings/Settings.hpp"

#include "kit/PrefsManager.hpp"
#include "kit/Utilities.hpp"

namespace {

namespace keys = vantle::preferences;

// The default comes from the key's stored text: fallbackSwitch only looks for a leading 'Y', so
// "YES" gives true and "NO" gives false.
bool readSwitch(const keys::Key& key) {
  return TS::PrefsManager::readBool(keys::kDomain, key.name, keys::fallbackSwitch(key));
}

// The default is the key's decimal text parsed at compile time, so alertPercentage's "20" becomes
// 20 when nothing is stored.
int readNumber(const keys::Key& key) {
  return TS::PrefsManager::readInt(keys::kDomain, key.name, keys::fallbackNumber(key));
}

// The default is the key's text wrapped in a string. The object returned is whatever is stored,
// which may not be a string, and appearanceIs checks for that.
NS::Object* readText(const keys::Key& key) {
  return TS::PrefsManager::readObject(keys::kDomain, key.name, NS::String::string(key.fallback));
}

}  // namespace

// As globals they start at zero, so every switch is off and every number is 0 until
// SettingsChanged first runs.
BOOL enabled;
int64_t interfaceStyle;
BOOL colourScheme;
BOOL hapticEnabled;
BOOL quickActionEnabled;
int64_t hapticStrength;
int64_t alertPercentage;

// Int reads are 32-bit; the sign is kept when they widen into the globals.
void SettingsChanged(void) {
  enabled = readSwitch(keys::kToggleVantle);
  interfaceStyle = readNumber(keys::kInterfaceStyle);
  colourScheme = readSwitch(keys::kToggleColourScheme);
  hapticEnabled = readSwitch(keys::kToggleHaptic);
  quickActionEnabled = readSwitch(keys::kToggleQuickAction);
  hapticStrength = readNumber(keys::kHapticStrength);
  alertPercentage = readNumber(keys::kAlertPercentage);
}

// Assigning to the Strong retains the object just read and releases the one from the previous
// reading.
void LoadViewSettings(ViewSettings& settings) {
  settings.interfaceAppearance = static_cast<NS::String*>(readText(keys::kInterfaceAppearance));
  settings.colourScheme = readSwitch(keys::kToggleColourScheme);
  settings.hapticEnabled = readSwitch(keys::kToggleHaptic);
  settings.hapticStrength = readNumber(keys::kHapticStrength);
}

// A module that has not read its settings yet holds null here, so it matches neither the light nor
// the dark appearance.
bool appearanceIs(const ViewSettings& settings, const char* value) {
  NS::String* appearance = settings.interfaceAppearance.get();
  if (appearance == nullptr) return false;
  // A stored value that is not a string is simply neither appearance.
  if (!appearance->isKindOfClass(NS::String::cls())) return false;
  return appearance->isEqualToString(NS::String::string(value));
}

// The key's text default, "FFFFFF" for every colour key, goes to the kit as stored text.
UI::Color* readColour(const keys::Key& key) {
  auto* colour = static_cast<UI::Color*>(TS::PrefsManager::readColour(keys::kDomain, key.name, key.fallback));
  // White, as every colour's default names, when the kit gives none.
  return colour != nullptr ? colour : UI::Color::whiteColor();
}

// The strength is checked against kHapticStrength's range 0 to 2, so 3 or -1 plays nothing. A null
// shared instance also plays nothing.
void playHaptic(bool on, int64_t strength) {
  if (!on || !keys::actsOn(keys::kHapticStrength, strength)) return;
  if (TS::Utilities* utilities = TS::Utilities::sharedInstance()) utilities->haptic(static_cast<long>(strength));
}
