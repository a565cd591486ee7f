#pragma once
// The library's preferences as the tool installs them: a property list given
// with --prefs, then each --set KEY=VALUE over it, typed by the key.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantlesim {

inline constexpr const char* kPreferencesIdentifier = "com.tessavin.VantlePrefs";

struct Preferences {
  std::optional<std::filesystem::path> file;
  std::vector<std::string> assignments;  // "KEY=VALUE"
};

// Checks everything before anything is written; throws UsageError on bad input.
// Returns the property list as XML.
std::string buildPreferences(const Preferences& preferences);

// Writes the XML to the device root's preferences folder.
void installPreferences(const std::filesystem::path& root, const std::string& xml);

}  // namespace vantlesim
