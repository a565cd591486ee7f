#include "sim/kit/Conversions.hpp"

#include <plist/plist.h>

#include <charconv>
#include <cstdlib>
#include <limits>
#include <memory>

#include "sim/kit/PlistKey.hpp"

namespace sim::kit {

std::optional<bool> parseBool(std::string_view text) {
  if (text == "YES" || text == "true" || text == "1") return true;
  if (text == "NO" || text == "false" || text == "0") return false;
  return std::nullopt;
}

std::optional<std::int32_t> parseInt(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Accumulate as a magnitude with an early stop, so any number of digits is safe.
  constexpr std::uint64_t limit = std::uint64_t{1} << 31;  // |INT32_MIN|
  std::uint64_t magnitude = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > limit) return std::nullopt;
  }
  return toInt32(PreferenceInteger{negative, magnitude});
}

std::optional<std::int32_t> toInt32(const PreferenceInteger& integer) {
  constexpr std::uint64_t maxPositive = std::numeric_limits<std::int32_t>::max();
  if (!integer.negative) {
    if (integer.magnitude > maxPositive) return std::nullopt;
    return static_cast<std::int32_t>(integer.magnitude);
  }
  if (integer.magnitude > maxPositive + 1) return std::nullopt;
  return static_cast<std::int32_t>(-static_cast<std::int64_t>(integer.magnitude));
}

namespace {

std::optional<int> hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

// Two hex digits as a component in 0..1.
std::optional<double> hexComponent(std::string_view pair) {
  auto high = hexDigit(pair[0]);
  auto low = hexDigit(pair[1]);
  if (!high || !low) return std::nullopt;
  return (*high * 16 + *low) / 255.0;
}

// Digits, optionally followed by '.' and digits (either side may be empty, not
// both), within 0..1. from_chars alone would also take exponents, "inf" and "nan".
std::optional<double> decimalAlpha(std::string_view text) {
  std::size_t digits = 0;
  std::size_t dots = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') ++digits;
    else if (c == '.') ++dots;
    else return std::nullopt;
  }
  if (digits == 0 || dots > 1 || text.back() == '.') return std::nullopt;
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (value < 0.0 || value > 1.0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Rgba> parseColour(std::string_view text) {
  const bool hashed = !text.empty() && text.front() == '#';
  if (hashed) text.remove_prefix(1);
  if (text.size() < 6) return std::nullopt;

  auto r = hexComponent(text.substr(0, 2));
  auto g = hexComponent(text.substr(2, 2));
  auto b = hexComponent(text.substr(4, 2));
  if (!r || !g || !b) return std::nullopt;
  std::string_view rest = text.substr(6);

  std::optional<double> a;
  if (rest.empty()) a = 1.0;
  else if (!hashed) return std::nullopt;  // a bare "RRGGBB" takes no alpha
  else if (rest.front() == ':') a = decimalAlpha(rest.substr(1));
  else if (rest.size() == 2) a = hexComponent(rest);
  if (!a) return std::nullopt;
  return Rgba{*r, *g, *b, *a};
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
  if (static_cast<std::int64_t>(bits) >= 0) return false;
  char* xml = nullptr;
  std::uint32_t length = 0;
  plist_to_xml(node, &xml, &length);
  if (xml == nullptr) return true;
  const bool negative = std::string_view(xml, length).find("<integer>-") != std::string_view::npos;
  plist_to_xml_free(xml);
  return negative;
}

PreferenceInteger integerOf(plist_t node) {
  std::uint64_t bits = 0;
  plist_get_uint_val(node, &bits);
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
      if (text == nullptr) return PreferenceValue{std::string{}};
      return PreferenceValue{std::string(text, length)};
    }
    case PLIST_DATA: return PreferenceValue{OpaqueValue{OpaqueValue::Kind::Data}};
    case PLIST_DATE: return PreferenceValue{OpaqueValue{OpaqueValue::Kind::Date}};
    case PLIST_ARRAY: return PreferenceValue{OpaqueValue{OpaqueValue::Kind::Array}};
    case PLIST_DICT: return PreferenceValue{OpaqueValue{OpaqueValue::Kind::Dictionary}};
    case PLIST_UID: return PreferenceValue{OpaqueValue{OpaqueValue::Kind::Uid}};
    default: return std::nullopt;
  }
}

}  // namespace

DecodedPreferences decodePreferences(std::string_view bytes) {
  if (bytes.empty()) return {std::nullopt, "empty file"};
  if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return {std::nullopt, "too large"};

  plist_t raw = nullptr;
  plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &raw);
  PlistHandle root(raw);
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
    if (node == nullptr) break;
    std::optional<std::string> key = keyText(plist_dict_item_get_key(node));
    if (!key) continue;
    if (auto value = valueOf(node)) entries.insert_or_assign(std::move(*key), std::move(*value));
  }
  return {std::move(entries), {}};
}

}  // namespace sim::kit
