#pragma once
// The Settings pane as the Settings app reads it: each specifier that stores a
// value becomes one setting with the kind of read it feeds and its default, and
// everything the app would get wrong is reported as a problem.
#include <plist/plist.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pane {

inline constexpr const char* kDomain = "com.tessavin.VantlePrefs";

// One stored setting: its key, the kind of value the library reads it as
// ("bool", "int", "object" or "colour") and its default, written as text.
struct Setting {
  std::string key;
  std::string kind;
  std::string fallback;
  auto operator<=>(const Setting&) const = default;
};

struct PlistFree {
  void operator()(plist_t node) const { plist_free(node); }
};
using Plist = std::unique_ptr<void, PlistFree>;

struct Reading {
  std::set<Setting> settings;
  std::vector<std::string> problems;
  std::vector<std::string> footers;
};

inline std::string text(plist_t node) {
  if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) return {};
  char* value = nullptr;
  plist_get_string_val(node, &value);
  std::string out = value != nullptr ? value : "";
  free(value);
  return out;
}

// A plist value as the library's read of `kind` would see it, or "" when the
// value is not of that kind.
inline std::string valueText(plist_t node, const std::string& kind) {
  if (node == nullptr) return {};
  plist_type type = plist_get_node_type(node);
  if (kind == "bool" && type == PLIST_BOOLEAN) {
    uint8_t value = 0;
    plist_get_bool_val(node, &value);
    return value ? "YES" : "NO";
  }
  if (kind == "int" && type == PLIST_UINT) {
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    return std::to_string(static_cast<int64_t>(value));
  }
  if ((kind == "object" || kind == "colour") && type == PLIST_STRING) return text(node);
  return {};
}

// The kind of read a segmented choice feeds: all numbers or all texts.
inline std::string choiceKind(plist_t values) {
  if (values == nullptr || plist_get_node_type(values) != PLIST_ARRAY || plist_array_get_size(values) == 0) return {};
  std::set<plist_type> types;
  for (uint32_t i = 0; i < plist_array_get_size(values); ++i)
    types.insert(plist_get_node_type(plist_array_get_item(values, i)));
  if (types == std::set<plist_type>{PLIST_UINT}) return "int";
  if (types == std::set<plist_type>{PLIST_STRING}) return "object";
  return {};
}

inline bool containsValue(plist_t values, const std::string& kind, const std::string& fallback) {
  for (uint32_t i = 0; i < plist_array_get_size(values); ++i)
    if (valueText(plist_array_get_item(values, i), kind) == fallback) return true;
  return false;
}

// A text default that holds a whole decimal number, written back as the
// library's int default would be; "" for anything else.
inline std::string decimalText(plist_t node) {
  std::string value = text(node);
  std::size_t digits = value.size() - (value.starts_with('-') ? 1 : 0);
  if (digits == 0 || digits > 9) return {};
  for (std::size_t i = value.size() - digits; i < value.size(); ++i)
    if (value[i] < '0' || value[i] > '9') return {};
  return std::to_string(std::stol(value));
}

// A number (integer or real) holding a whole value, as text; "" for anything else.
inline std::string wholeNumberText(plist_t node) {
  if (node == nullptr) return {};
  if (plist_get_node_type(node) == PLIST_UINT) return valueText(node, "int");
  if (plist_get_node_type(node) != PLIST_REAL) return {};
  double value = 0;
  plist_get_real_val(node, &value);
  if (!(value >= -1e9 && value <= 1e9) || value != static_cast<double>(static_cast<long long>(value))) return {};
  return std::to_string(static_cast<long long>(value));
}

// A slider stores a real; the kit's int read takes one holding a whole value, so
// the slider must step by whole values from a whole minimum, and show its value.
inline void checkSlider(plist_t item, const std::string& key, Reading& out) {
  std::string low = wholeNumberText(plist_dict_get_item(item, "min"));
  std::string high = wholeNumberText(plist_dict_get_item(item, "max"));
  if (low.empty() || high.empty() || std::stoll(low) >= std::stoll(high)) {
    out.problems.push_back(key + ": a slider needs whole min and max, min below max");
    return;
  }
  plist_t segmented = plist_dict_get_item(item, "isSegmented");
  uint8_t stepped = 0;
  if (segmented != nullptr && plist_get_node_type(segmented) == PLIST_BOOLEAN) plist_get_bool_val(segmented, &stepped);
  if (!stepped || wholeNumberText(plist_dict_get_item(item, "segmentCount")) !=
                      std::to_string(std::stoll(high) - std::stoll(low)))
    out.problems.push_back(key + ": a slider must step by whole values (isSegmented, segmentCount max - min)");
  if (valueText(plist_dict_get_item(item, "showValue"), "bool") != "YES")
    out.problems.push_back(key + ": a slider must show its value");
}

// Reads one specifier that stores a value; `where` names it in problems.
inline void readValueSpecifier(plist_t item, const std::string& cell, const std::string& where, Reading& out) {
  std::string key = text(plist_dict_get_item(item, "key"));
  if (key.empty()) {
    out.problems.push_back(where + ": no key");
    return;
  }
  if (text(plist_dict_get_item(item, "label")).empty()) out.problems.push_back(key + ": no label");
  std::string kind;
  if (cell == "PSSwitchCell") kind = "bool";
  // A text field with the number pad stores its number as text, which the
  // kit's int read takes; any other text field here holds a colour.
  bool numberField = cell == "PSEditTextCell" && text(plist_dict_get_item(item, "keyboard")) == "numbers";
  if (cell == "PSEditTextCell") kind = numberField ? "int" : "colour";
  const bool slider = cell == "PSSliderCell";
  if (slider) {
    kind = "int";
    checkSlider(item, key, out);
  }
  if (cell == "PSSegmentCell") {
    plist_t values = plist_dict_get_item(item, "validValues");
    plist_t titles = plist_dict_get_item(item, "validTitles");
    kind = choiceKind(values);
    if (kind.empty()) out.problems.push_back(key + ": validValues must be all numbers or all texts");
    else if (titles == nullptr || plist_get_node_type(titles) != PLIST_ARRAY ||
             plist_array_get_size(titles) != plist_array_get_size(values))
      out.problems.push_back(key + ": one title for each of validValues");
  }
  if (kind.empty()) {
    if (cell != "PSSegmentCell") out.problems.push_back(key + ": cell " + cell + " stores no value the library reads");
    return;
  }
  plist_t given = plist_dict_get_item(item, "default");
  std::string fallback = numberField ? decimalText(given) : slider ? wholeNumberText(given) : valueText(given, kind);
  if (fallback.empty()) {
    out.problems.push_back(key + ": default missing or not a " + kind + " value");
    return;
  }
  if (cell == "PSSegmentCell" && !containsValue(plist_dict_get_item(item, "validValues"), kind, fallback))
    out.problems.push_back(key + ": default " + fallback + " is not one of validValues");
  for (const Setting& known : out.settings)
    if (known.key == key) out.problems.push_back(key + ": listed twice");
  out.settings.insert({key, kind, fallback});
}

inline Reading read(plist_t root) {
  Reading out;
  if (root == nullptr || plist_get_node_type(root) != PLIST_DICT) {
    out.problems.push_back("not a property-list dictionary");
    return out;
  }
  plist_t entry = plist_dict_get_item(root, "entry");
  if (text(plist_dict_get_item(entry, "cell")) != "PSLinkCell" || text(plist_dict_get_item(entry, "label")).empty())
    out.problems.push_back("entry: a PSLinkCell with a label is needed");
  plist_t items = plist_dict_get_item(root, "items");
  if (items == nullptr || plist_get_node_type(items) != PLIST_ARRAY) {
    out.problems.push_back("no items");
    return out;
  }
  for (uint32_t i = 0; i < plist_array_get_size(items); ++i) {
    plist_t item = plist_array_get_item(items, i);
    std::string where = "item " + std::to_string(i);
    std::string cell = text(plist_dict_get_item(item, "cell"));
    if (text(plist_dict_get_item(item, "defaults")) != kDomain)
      out.problems.push_back(where + ": defaults is not " + std::string(kDomain));
    if (cell == "PSGroupCell") {
      std::string footer = text(plist_dict_get_item(item, "footerText"));
      if (!footer.empty()) out.footers.push_back(footer);
      continue;
    }
    readValueSpecifier(item, cell, where, out);
  }
  return out;
}

inline Plist load(const std::string& xml) {
  plist_t root = nullptr;
  plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &root);
  return Plist(root);
}

// What differs between the pane's settings and the library's reads.
inline std::vector<std::string> differences(const std::set<Setting>& pane, const std::set<Setting>& library) {
  std::vector<std::string> out;
  auto describe = [](const Setting& s) { return s.key + " (" + s.kind + ", default " + s.fallback + ")"; };
  for (const Setting& s : library)
    if (!pane.contains(s)) out.push_back("the library reads " + describe(s) + "; the pane lists no such setting");
  for (const Setting& s : pane)
    if (!library.contains(s)) out.push_back("the pane lists " + describe(s) + "; the library reads no such setting");
  return out;
}

}  // namespace pane
