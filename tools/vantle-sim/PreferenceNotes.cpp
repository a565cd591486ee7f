#include "tools/vantle-sim/PreferenceNotes.hpp"

#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/PreferenceKeys.hpp"

namespace vantlesim {
namespace {

using sim::kit::PreferenceValue;

std::string describe(const PreferenceValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (const auto* integer = std::get_if<sim::kit::PreferenceInteger>(&value))
    return (integer->negative ? "-" : "") + std::to_string(integer->magnitude);
  if (const double* real = std::get_if<double>(&value)) return "the real number " + std::to_string(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return "'" + shown(*text) + "'";
  switch (std::get<sim::kit::OpaqueValue>(value).kind) {
    case sim::kit::OpaqueValue::Kind::Data: return "data";
    case sim::kit::OpaqueValue::Kind::Date: return "a date";
    case sim::kit::OpaqueValue::Kind::Array: return "an array";
    case sim::kit::OpaqueValue::Kind::Dictionary: return "a dictionary";
    case sim::kit::OpaqueValue::Kind::Uid: return "a UID";
  }
  return "a value";
}

// The value as the library's kit reads it, or nothing when the kit falls back.
std::optional<bool> asBool(const PreferenceValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return *flag;
  if (const auto* integer = std::get_if<sim::kit::PreferenceInteger>(&value)) return integer->magnitude != 0;
  if (const auto* text = std::get_if<std::string>(&value)) return sim::kit::parseBool(*text);
  return std::nullopt;
}

std::optional<std::int32_t> asInt(const PreferenceValue& value) {
  if (const auto* integer = std::get_if<sim::kit::PreferenceInteger>(&value)) return sim::kit::toInt32(*integer);
  if (const auto* text = std::get_if<std::string>(&value)) return sim::kit::parseInt(*text);
  return std::nullopt;
}

std::optional<std::string> noteFor(const PreferenceKey& key, const PreferenceValue& value) {
  const std::string name = key.name;
  const std::string fallback = std::string("; the library uses the default ") + key.fallback;
  switch (key.type) {
    case KeyType::Bool:
      if (!asBool(value)) return name + " " + describe(value) + " is not a bool" + fallback;
      return std::nullopt;
    case KeyType::Int: {
      auto number = asInt(value);
      if (!number) return name + " " + describe(value) + " is not a whole number within 32 bits" + fallback;
      if (name == "alertPercentage" && (*number < 0 || *number > 100))
        return name + " " + std::to_string(*number) + " is never reached: the prompt never shows";
      if (name == "vantleInterfaceStyle" && *number != 0 && *number != 1)
        return name + " " + std::to_string(*number) + " shows no prompt view (0 is the banner, 1 the capsule)";
      if (name == "vantleHapticStrength" && (*number < 0 || *number > 2))
        return name + " " + std::to_string(*number) + " plays no haptic (0 light, 1 medium, 2 heavy)";
      return std::nullopt;
    }
    case KeyType::Text: {
      const auto* text = std::get_if<std::string>(&value);
      if (text != nullptr && (*text == "vantleLight" || *text == "vantleDark")) return std::nullopt;
      return name + " " + describe(value) +
             " is neither vantleLight nor vantleDark: the prompt takes neither look's colours";
    }
    case KeyType::Colour: {
      const auto* text = std::get_if<std::string>(&value);
      if (text != nullptr && sim::kit::parseColour(*text)) return std::nullopt;
      return name + " " + describe(value) +
             " is not a colour (RRGGBB, #RRGGBB, #RRGGBBAA or #RRGGBB:ALPHA): the library draws it white";
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> preferenceNotes(const sim::kit::Preferences& entries) {
  std::vector<std::string> notes;
  for (const auto& [name, value] : entries) {
    const PreferenceKey* key = findPreferenceKey(name);
    if (key == nullptr) {
      notes.push_back("'" + shown(name) + "' is not a key the library reads");
      continue;
    }
    if (auto note = noteFor(*key, value)) notes.push_back(std::move(*note));
  }
  return notes;
}

}  // namespace vantlesim
