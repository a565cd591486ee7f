#include "tools/vantle-sim/PreferenceNotes.hpp"

#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/PreferenceKeys.hpp"

namespace vantlesim {
namespace {

using sim::preferences::PreferenceValue;

std::string describe(const PreferenceValue& value) {
  if (const bool* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
  if (const auto* integer = std::get_if<sim::preferences::PreferenceInteger>(&value))
    return (integer->negative ? "-" : "") + std::to_string(integer->magnitude);
  if (const double* real = std::get_if<double>(&value)) return "the real number " + std::to_string(*real);
  if (const auto* text = std::get_if<std::string>(&value)) return "'" + shown(*text) + "'";
  switch (std::get<sim::preferences::OpaqueValue>(value).kind) {
    case sim::preferences::OpaqueValue::Kind::Data: return "data";
    case sim::preferences::OpaqueValue::Kind::Date: return "a date";
    case sim::preferences::OpaqueValue::Kind::Array: return "an array";
    case sim::preferences::OpaqueValue::Kind::Dictionary: return "a dictionary";
    case sim::preferences::OpaqueValue::Kind::Uid: return "a UID";
  }
  return "a value";
}

std::string choicesText(const PreferenceKey& key) {
  std::string text;
  for (std::size_t i = 0; i < key.choiceCount; ++i)
    text += (i == 0 ? "" : i + 1 == key.choiceCount ? " nor " : ", ") + std::string(key.choices[i]);
  return text;
}

// What the kit reads `value` as, by the kit's own rule, and what the library then
// does with it; nothing when that is what a person would expect.
std::optional<std::string> noteFor(const PreferenceKey& key, const PreferenceValue& value) {
  const std::string name = key.name;
  const tskit::StoredForm stored = sim::preferences::storedFormOf(value);
  const std::string fallback = std::string("; the library uses the default ") + key.fallback;
  switch (key.kind) {
    case KeyKind::Switch: {
      bool flag = false;
      if (!tskit::switchOf(stored, &flag)) return name + " " + describe(value) + " is not a bool" + fallback;
      return std::nullopt;
    }
    case KeyKind::Number: {
      std::int32_t number = 0;
      if (!tskit::numberOf(stored, &number))
        return name + " " + describe(value) + " is not a whole number within 32 bits" + fallback;
      if (!vantle::preferences::actsOn(key, number)) return name + " " + std::to_string(number) + " " + key.otherwise;
      return std::nullopt;
    }
    case KeyKind::Text: {
      const auto* text = std::get_if<std::string>(&value);
      for (std::size_t i = 0; text != nullptr && i < key.choiceCount; ++i)
        if (*text == key.choices[i]) return std::nullopt;
      return name + " " + describe(value) + " is neither " + choicesText(key) + ": " + key.otherwise;
    }
    case KeyKind::Colour: {
      tskit::Rgba colour;
      if (tskit::colourOf(stored, &colour)) return std::nullopt;
      return name + " " + describe(value) +
             " is not a colour (RRGGBB, #RRGGBB, #RRGGBBAA or #RRGGBB:ALPHA): the library draws it white";
    }
  }
  return std::nullopt;
}

}  // namespace

std::vector<std::string> preferenceNotes(const sim::preferences::Preferences& entries) {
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
