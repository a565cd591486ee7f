/*
 * Converts property-list bytes into a key-to-value map, and adapts the kit's text parsers and
 * stored-value form to the store's own types. decodePreferences() checks the bytes against
 * PlistLimits before libplist parses them. It then walks the root dictionary, reading keys through
 * keyText() and values through valueOf(). Integers pass through integerOf() so that their sign is
 * recovered. libplist objects are held by unique_ptr handles with custom deleters, so every early
 * return frees them.
 */
#include "sim/preferences/Conversions.hpp"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <memory>

#include "sim/preferences/PlistKey.hpp"
#include "sim/preferences/PlistLimits.hpp"
#include "sim/foundation/PropertyList.hpp"
#include "tessavinkit/Conversions.hpp"

namespace sim::preferences {

// Each parser wraps the kit function of the same name and returns nothing when that function
// reports failure.
std::optional<bool> parseBool(std::string_view text) {
  bool value = false;
  if (!tskit::parseBool(text.data(), text.size(), &value)) return std::nullopt;
  return value;
}

std::optional<std::int32_t> parseInt(std::string_view text) {
  std::int32_t value = 0;
  if (!tskit::parseInt(text.data(), text.size(), &value)) return std::nullopt;
  return value;
}

std::optional<Rgba> parseColour(std::string_view text) {
  tskit::Rgba colour;
  if (!tskit::parseColour(text.data(), text.size(), &colour)) return std::nullopt;
  return Rgba{colour.red, colour.green, colour.blue, colour.alpha};
}

// Integers and reals share one path through int64Value(), which writes stored.number and returns
// stored.whole.
tskit::StoredForm storedFormOf(const PreferenceValue& value) {
  tskit::StoredForm stored;
  if (const bool* flag = std::get_if<bool>(&value)) {
    stored.kind = tskit::StoredForm::Kind::Boolean;
    stored.flag = *flag;
  } else if (const auto* integer = std::get_if<PreferenceInteger>(&value)) {
    stored.kind = tskit::StoredForm::Kind::Integer;
    NumberContent content{NumberContent::Kind::Integer, false, integer->negative, integer->magnitude, 0};
    stored.whole = int64Value(content, &stored.number);
  } else if (const double* real = std::get_if<double>(&value)) {
    stored.kind = tskit::StoredForm::Kind::Real;
    NumberContent content{NumberContent::Kind::Real, false, false, 0, *real};
    stored.whole = int64Value(content, &stored.number);
  } else if (const auto* text = std::get_if<std::string>(&value)) {
    stored.kind = tskit::StoredForm::Kind::Text;
    // Points into the variant's string, so the form is only valid while value lives unchanged.
    stored.text = text->data();
    stored.length = text->size();
  } else {
    stored.kind = tskit::StoredForm::Kind::Other;
  }
  return stored;
}

namespace {

struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using PlistHandle = std::unique_ptr<void, PlistFree>;

struct CFree {
  void operator()(void* memory) const { std::free(memory); }
};

// libplist hands integers out as 64 bits, so UINT64_MAX and -1 read the same. The
// node still knows which one it is, and says so when written out as XML.
bool integerIsNegative(plist_t node, std::uint64_t bits) {
  // A pattern at or below INT64_MAX reads the same either way, so only patterns with the top bit
  // set need the XML check.
  if (static_cast<std::int64_t>(bits) >= 0) return false;
  char* xml = nullptr;
  std::uint32_t length = 0;
  plist_to_xml(node, &xml, &length);
  // When no XML can be produced, the value is taken as negative.
  if (xml == nullptr) return true;
  const bool negative = std::string_view(xml, length).find("<integer>-") != std::string_view::npos;
  plist_to_xml_free(xml);
  return negative;
}

PreferenceInteger integerOf(plist_t node) {
  std::uint64_t bits = 0;
  plist_get_uint_val(node, &bits);
  // For -1 the bits are all ones and the negation gives magnitude 1; INT64_MIN gives 2^63, which
  // still fits the unsigned magnitude.
  if (!integerIsNegative(node, bits)) return PreferenceInteger{false, bits};
  // Two's complement negation, well defined on unsigned values.
  return PreferenceInteger{true, ~bits + 1};
}

std::optional<PreferenceValue> valueOf(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      std::uint8_t flag = 0;
      plist_get_bool_val(node, &flag);
      return PreferenceValue{flag != 0};
    }
    case PLIST_UINT: return PreferenceValue{integerOf(node)};
    case PLIST_REAL: {
      double real = 0;
      plist_get_real_val(node, &real);
      return PreferenceValue{real};
    }
    case PLIST_STRING: {
      std::uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      // A string node without a text pointer reads as an empty string rather than being dropped.
      if (text == nullptr) return PreferenceValue{std::string{}};
      return PreferenceValue{std::string(text, length)};
    }
    case PLIST_DATA: return PreferenceValue{OpaqueValue{OpaqueValue::Kind::Data}};
    case PLIST_DATE: return PreferenceValue{OpaqueValue{OpaqueValue::Kind::Date}};
    case PLIST_ARRAY: return PreferenceValue{OpaqueValue{OpaqueValue::Kind::Array}};
    case PLIST_DICT: return PreferenceValue{OpaqueValue{OpaqueValue::Kind::Dictionary}};
    case PLIST_UID: return PreferenceValue{OpaqueValue{OpaqueValue::Kind::Uid}};
    // Other node types give nothing, and their entries are left out of the result.
    default: return std::nullopt;
  }
}

}  // namespace

DecodedPreferences decodePreferences(std::string_view bytes) {
  if (bytes.empty()) return {std::nullopt, "empty file"};
  // plist_from_memory() takes a 32-bit length, so larger inputs are refused before the cast below.
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return {std::nullopt, "too large"};
  // Runs on the raw bytes, so a list that is too deep or too large is refused before libplist
  // builds any of it.
  if (auto beyond = exceedsPlistLimits(bytes)) return {std::nullopt, std::move(*beyond)};

  plist_t raw = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
  PlistHandle root(raw);
  // From here the handle owns the parsed tree; a null root means the parser rejected the bytes.
  if (!root) return {std::nullopt, "not a property list"};
  if (plist_get_node_type(root.get()) != PLIST_DICT) return {std::nullopt, "root is not a dictionary"};

  Preferences entries;
  plist_dict_iter rawIter = nullptr;
  plist_dict_new_iter(root.get(), &rawIter);
  std::unique_ptr<void, CFree> iter(rawIter);
  if (!iter) return {std::nullopt, "out of memory"};
  for (;;) {
    // Values only: the key is read through keyText(), which survives NUL bytes.
    plist_t node = nullptr;
    plist_dict_next_item(root.get(), iter.get(), nullptr, &node);
    // A null node marks the end of the dictionary.
    if (node == nullptr) break;
    std::optional<std::string> key = keyText(plist_dict_item_get_key(node));
    // A node that is not a key, or a key longer than kMaxKeyLength, skips only this entry.
    if (!key) continue;
    // A key holding a NUL reads only up to that byte, so two keys can yield the same text;
    // insert_or_assign keeps the later one.
    if (auto value = valueOf(node)) entries.insert_or_assign(std::move(*key), std::move(*value));
  }
  return {std::move(entries), {}};
}

}  // namespace sim::preferences
