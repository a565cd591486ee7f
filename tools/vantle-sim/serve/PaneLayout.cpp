#include "tools/vantle-sim/serve/PaneLayout.hpp"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace vantlesim::serve {
namespace {

std::string text(plist_t node) {
  if (node == nullptr || plist_get_node_type(node) != PLIST_STRING) return {};
  char* value = nullptr;
  plist_get_string_val(node, &value);
  std::string out = value != nullptr ? value : "";
  std::free(value);
  return out;
}

// A stored value as the page sends it back: a whole number or a text.
std::string valueText(plist_t node) {
  if (node == nullptr) return {};
  switch (plist_get_node_type(node)) {
    case PLIST_UINT: {
      std::uint64_t value = 0;
      plist_get_uint_val(node, &value);
      return std::to_string(static_cast<std::int64_t>(value));
    }
    case PLIST_REAL: {
      double value = 0;
      plist_get_real_val(node, &value);
      return std::isfinite(value) && std::abs(value) < 1e9 ? std::to_string(std::lround(value)) : std::string();
    }
    case PLIST_STRING: return text(node);
    default: return {};
  }
}

std::vector<std::string> texts(plist_t array, std::string (*convert)(plist_t)) {
  std::vector<std::string> out;
  if (array == nullptr || plist_get_node_type(array) != PLIST_ARRAY) return out;
  for (std::uint32_t i = 0; i < plist_array_get_size(array); ++i) out.push_back(convert(plist_array_get_item(array, i)));
  return out;
}

std::vector<PaneEntry> readPane() {
  plist_t root = nullptr;
  plist_from_xml(paneFile().data(), static_cast<std::uint32_t>(paneFile().size()), &root);
  std::unique_ptr<void, void (*)(plist_t)> owned(root, &plist_free);
  std::vector<PaneEntry> entries;
  plist_t items = root != nullptr ? plist_dict_get_item(root, "items") : nullptr;
  if (items == nullptr || plist_get_node_type(items) != PLIST_ARRAY) return entries;
  std::string group = text(plist_dict_get_item(root, "title"));
  std::string footer;
  for (std::uint32_t i = 0; i < plist_array_get_size(items); ++i) {
    plist_t item = plist_array_get_item(items, i);
    const std::string cell = text(plist_dict_get_item(item, "cell"));
    if (cell == "PSGroupCell") {
      const std::string label = text(plist_dict_get_item(item, "label"));
      if (!label.empty()) group = label;
      footer = text(plist_dict_get_item(item, "footerText"));
      continue;
    }
    PaneEntry entry;
    entry.key = text(plist_dict_get_item(item, "key"));
    entry.label = text(plist_dict_get_item(item, "label"));
    entry.group = group;
    entry.footer = footer;
    if (entry.key.empty()) continue;
    entry.values = texts(plist_dict_get_item(item, "validValues"), valueText);
    entry.titles = texts(plist_dict_get_item(item, "validTitles"), text);
    if (entry.titles.size() != entry.values.size()) entry.titles = entry.values;
    entry.slider = cell == "PSSliderCell";
    if (entry.slider) {
      entry.low = std::atol(valueText(plist_dict_get_item(item, "min")).c_str());
      entry.high = std::atol(valueText(plist_dict_get_item(item, "max")).c_str());
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

}  // namespace

const std::vector<PaneEntry>& paneEntries() {
  static const std::vector<PaneEntry> entries = readPane();
  return entries;
}

const PaneEntry* paneEntry(const std::string& key) {
  for (const PaneEntry& entry : paneEntries())
    if (entry.key == key) return &entry;
  return nullptr;
}

}  // namespace vantlesim::serve
