#pragma once
// Pure conversions behind the preference store: property-list bytes to a table
// of values, and the kit's text conversions in the simulator's own types. No files, no state, no locks, so a
// fuzzer can call each of them on its own.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "sim/uikit/Rgba.hpp"
#include "tessavinkit/Conversions.hpp"

namespace sim::preferences {

using Rgba = sim::Rgba;

// The kit's own text conversions (tessavinkit/Conversions.hpp), for the
// simulator's tools and checks: one implementation serves both sides.
std::optional<bool> parseBool(std::string_view text);
std::optional<std::int32_t> parseInt(std::string_view text);
std::optional<Rgba> parseColour(std::string_view text);

// A property-list integer. Lists hold values from INT64_MIN up to UINT64_MAX, so
// the sign is kept apart from the magnitude.
struct PreferenceInteger {
  bool negative = false;
  std::uint64_t magnitude = 0;
  friend bool operator==(const PreferenceInteger&, const PreferenceInteger&) = default;
};

// A value whose content readers never look into; only its kind is kept.
struct OpaqueValue {
  enum class Kind { Data, Date, Array, Dictionary, Uid };
  Kind kind = Kind::Data;
  friend bool operator==(const OpaqueValue&, const OpaqueValue&) = default;
};

using PreferenceValue = std::variant<bool, PreferenceInteger, double, std::string, OpaqueValue>;

// Top-level entries of a preferences file, by key.
using Preferences = std::map<std::string, PreferenceValue, std::less<>>;

// What decoding a preferences file gave: the entries, or why the bytes are unusable.
struct DecodedPreferences {
  std::optional<Preferences> entries;
  std::string problem;  // set when entries is empty
};

// Decodes an XML or binary property list whose root must be a dictionary. A list
// beyond PlistLimits is refused, with the reason, before the parser sees it.
DecodedPreferences decodePreferences(std::string_view bytes);

// What the kit's reading rule (tskit::switchOf(), numberOf(), colourOf()) sees
// of a stored value, numbers as the platform hands them out. A text is borrowed
// from `value`, which must outlive the form.
tskit::StoredForm storedFormOf(const PreferenceValue& value);

}  // namespace sim::preferences
