#pragma once
// What the page may change and how each value is checked: the battery, Low
// Power Mode, the device model, and every setting of the preferences pane with
// the pane's keys, types and defaults. A value is checked here before anything
// is changed; a bad one gets a message a person can act on.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vantlesim::serve {

enum class SettingType { Switch, Choice, Number, Colour };

struct Setting {
  std::string key;
  SettingType type;
  std::string defaultValue;          // as stored: YES/NO, a number, a text, RRGGBB
  std::vector<std::string> choices;  // Choice: the values allowed
  long low = 0, high = 0;            // Number: the range allowed
  // In the Settings pane's words: its label, its group and the group's note,
  // each choice's title.
  std::string label, group, footer;
  std::vector<std::string> titles;
  // Read by the library each time it draws (the colours), or once, when the
  // home screen starts.
  bool readEachDrawing = false;
  bool liveColour() const { return readEachDrawing; }
};

// The settings, with the keys, kinds, defaults and ranges of the library's own
// table, each with the choices, labels and groups of the Settings pane
// (PaneLayout.hpp), in the pane's order.
const std::vector<Setting>& settingsTable();
const Setting* findSetting(const std::string& key);

// The value to store for `text`, or an error message. Switches take YES/NO,
// true/false or 1/0 and are stored as YES or NO; colours take RRGGBB, #RRGGBB,
// #RRGGBBAA or #RRGGBB:ALPHA and are stored as given.
struct Checked {
  std::optional<std::string> value;
  std::string error;
};
Checked checkSetting(const Setting& setting, const std::string& text);

// A battery percentage, 0 to 100 with at most two decimals.
std::optional<double> parsePercent(const std::string& text);

// A plain decimal number: digits, then at most a point and digits. No sign,
// exponent, hexadecimal or spaces.
std::optional<double> parseDecimal(const std::string& text);

// "a=1&b=x%20y" into its pairs, decoded; nothing when malformed (a pair
// without "=", a bad escape, a repeated name).
std::optional<std::map<std::string, std::string>> parseForm(const std::string& body);

}  // namespace vantlesim::serve
