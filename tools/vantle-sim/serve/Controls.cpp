#include "tools/vantle-sim/serve/Controls.hpp"

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "sim/preferences/Conversions.hpp"
#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/PreferenceKeys.hpp"
#include "tools/vantle-sim/serve/PaneLayout.hpp"

namespace vantlesim::serve {
namespace {

// The page's control for one of the library's keys, with the key's own kind,
// default and range, and the pane's words for it: its label, group and the
// titles of its choices.
Setting settingFor(const PreferenceKey& key) {
  const PaneEntry* pane = paneEntry(key.name);
  Setting setting{key.name, SettingType::Switch, key.fallback, {}, key.low, key.high, key.name, "", "", {}};
  setting.readEachDrawing = key.readAt == vantle::preferences::ReadAt::EachDrawing;
  if (pane != nullptr) {
    setting.choices = pane->values;
    setting.titles = pane->titles;
    setting.label = pane->label.empty() ? key.name : pane->label;
    setting.group = pane->group;
    setting.footer = pane->footer;
  }
  switch (key.kind) {
    case KeyKind::Switch: setting.type = SettingType::Switch; break;
    case KeyKind::Colour: setting.type = SettingType::Colour; break;
    case KeyKind::Number:
    case KeyKind::Text: setting.type = setting.choices.empty() ? SettingType::Number : SettingType::Choice; break;
  }
  return setting;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexDigit(text[i + 1]), low = hexDigit(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

const std::vector<Setting>& settingsTable() {
  static const std::vector<Setting> table = [] {
    std::vector<Setting> settings;
    for (const PreferenceKey* key : vantle::preferences::kKeys) settings.push_back(settingFor(*key));
    // The pane's order; a key it does not list goes last.
    auto place = [](const Setting& setting) {
      const auto& entries = paneEntries();
      for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].key == setting.key) return i;
      return entries.size();
    };
    std::stable_sort(settings.begin(), settings.end(),
                     [&](const Setting& a, const Setting& b) { return place(a) < place(b); });
    return settings;
  }();
  return table;
}

const Setting* findSetting(const std::string& key) {
  for (const Setting& setting : settingsTable())
    if (setting.key == key) return &setting;
  return nullptr;
}

Checked checkSetting(const Setting& setting, const std::string& text) {
  switch (setting.type) {
    case SettingType::Switch:
      if (auto on = sim::preferences::parseBool(text)) return {*on ? "YES" : "NO", {}};
      return {std::nullopt, setting.key + " takes YES or NO, got '" + shown(text) + "'"};
    case SettingType::Choice:
      for (const std::string& choice : setting.choices)
        if (choice == text) return {text, {}};
      {
        std::string allowed;
        for (const std::string& choice : setting.choices) allowed += (allowed.empty() ? "" : ", ") + choice;
        return {std::nullopt, setting.key + " takes one of " + allowed + ", got '" + shown(text) + "'"};
      }
    case SettingType::Number:
      if (auto number = sim::preferences::parseInt(text); number && *number >= setting.low && *number <= setting.high)
        return {std::to_string(*number), {}};
      return {std::nullopt, setting.key + " takes a whole number from " + std::to_string(setting.low) + " to " +
                                std::to_string(setting.high) + ", got '" + shown(text) + "'"};
    case SettingType::Colour:
      if (sim::preferences::parseColour(text)) return {text, {}};
      return {std::nullopt,
              setting.key + " takes a colour RRGGBB, #RRGGBB, #RRGGBBAA or #RRGGBB:ALPHA, got '" + shown(text) + "'"};
  }
  return {std::nullopt, "unknown setting type"};
}

std::optional<double> parsePercent(const std::string& text) {
  static const std::regex form(R"([0-9]{1,3}(\.[0-9]{1,2})?)");
  if (!std::regex_match(text, form)) return std::nullopt;
  const double value = std::strtod(text.c_str(), nullptr);
  if (value > 100) return std::nullopt;
  return value;
}

std::optional<double> parseDecimal(const std::string& text) {
  static const std::regex form(R"([0-9]{1,9}(\.[0-9]{1,9})?)");
  if (!std::regex_match(text, form)) return std::nullopt;
  return std::strtod(text.c_str(), nullptr);
}

std::optional<std::map<std::string, std::string>> parseForm(const std::string& body) {
  std::map<std::string, std::string> pairs;
  std::size_t start = 0;
  while (start <= body.size() && !body.empty()) {
    std::size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    const std::size_t equals = pair.find('=');
    if (equals == std::string::npos || equals == 0) return std::nullopt;
    auto name = decode(pair.substr(0, equals));
    auto value = decode(pair.substr(equals + 1));
    if (!name || !value || !pairs.emplace(*name, *value).second) return std::nullopt;
    start = end + 1;
  }
  return pairs;
}

}  // namespace vantlesim::serve
