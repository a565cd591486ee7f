#pragma once
// The library's preferences as the tool installs them. The file written is, in
// order: the --prefs file if given, else the device's own file when --root holds
// one, else an empty dictionary; then each --set KEY=VALUE over it, typed by the
// key. With neither --prefs nor --set the device's own file is left untouched.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantlesim {

struct Preferences {
  std::optional<std::filesystem::path> file;
  std::vector<std::string> assignments;  // "KEY=VALUE"
  std::optional<std::filesystem::path> existing;  // the device's own file, if the root may hold one
};

struct PreparedPreferences {
  std::optional<std::string> xml;  // nothing: leave the device's file as it is
  std::vector<std::string> notes;  // values the library takes but a person may not mean
};

// Checks everything before anything is written, including that the device will
// read what is written; throws UsageError on bad input.
PreparedPreferences preparePreferences(const Preferences& preferences);

// The property list as XML, for callers that always write one.
std::string buildPreferences(const Preferences& preferences);

// The preferences file under a device root.
std::filesystem::path preferencesFile(const std::filesystem::path& root);

// Writes the XML to the device root's preferences folder.
void installPreferences(const std::filesystem::path& root, const std::string& xml);

}  // namespace vantlesim
