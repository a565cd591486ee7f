#include "tools/vantle-sim/PreferenceKeys.hpp"

#include <cstdio>

namespace vantlesim {

const std::vector<PreferenceKey>& preferenceKeys() {
  static const std::vector<PreferenceKey> keys = {
      {"toggleVantle", KeyType::Bool, "NO", "the library does nothing until YES"},
      {"alertPercentage", KeyType::Int, "20", "the prompt shows when the battery reaches it; 0 to 100"},
      {"vantleInterfaceStyle", KeyType::Int, "0", "0 banner, 1 capsule; any other shows no prompt view"},
      {"vantleInterfaceAppearance", KeyType::Text, "vantleLight", "vantleLight or vantleDark"},
      {"toggleHaptic", KeyType::Bool, "YES", "a haptic tap with each button"},
      {"vantleHapticStrength", KeyType::Int, "0", "0 light, 1 medium, 2 heavy; any other plays none"},
      {"toggleQuickAction", KeyType::Bool, "YES", "a tap on the battery icon opens the Low Power Mode sheet"},
      {"toggleColourScheme", KeyType::Bool, "NO", "YES uses the colours below in place of the appearance's"},
      {"backgroundChroma", KeyType::Colour, "FFFFFF", "the prompt's background"},
      {"fontChroma", KeyType::Colour, "FFFFFF", "the title"},
      {"iconChroma", KeyType::Colour, "FFFFFF", "the button icons"},
      {"disableChroma", KeyType::Colour, "FFFFFF", "the dismiss button"},
      {"enableChroma", KeyType::Colour, "FFFFFF", "the enable button"},
      {"bodyChroma", KeyType::Colour, "FFFFFF", "the battery's body"},
      {"pinChroma", KeyType::Colour, "FFFFFF", "the battery's pin"},
      {"containerChroma", KeyType::Colour, "FFFFFF", "the banner's inner container"},
  };
  return keys;
}

const PreferenceKey* findPreferenceKey(const std::string& name) {
  for (const PreferenceKey& key : preferenceKeys())
    if (name == key.name) return &key;
  return nullptr;
}

const char* typeName(KeyType type) {
  switch (type) {
    case KeyType::Bool: return "bool";
    case KeyType::Int: return "integer";
    case KeyType::Text: return "text";
    case KeyType::Colour: return "colour";
  }
  return "";
}

std::string preferenceKeysHelp() {
  std::string text = "Preference keys (--set KEY=VALUE, or in --prefs):";
  for (const PreferenceKey& key : preferenceKeys()) {
    char line[256];
    std::snprintf(line, sizeof line, "\n  %-26s %-8s default %-12s %s", key.name, typeName(key.type), key.fallback,
                  key.meaning);
    text += line;
  }
  text +=
      "\n  bool: YES, NO, true, false, 1 or 0. colour: RRGGBB, #RRGGBB, #RRGGBBAA or #RRGGBB:ALPHA."
      "\n  The device refuses a preferences file over 1 MiB, nested deeper than 64 levels or holding more than "
      "100000 values.";
  return text;
}

}  // namespace vantlesim
