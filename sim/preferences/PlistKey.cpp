#include "sim/preferences/PlistKey.hpp"

namespace sim::preferences {

std::optional<std::string> keyText(plist_t key) {
  if (plist_get_node_type(key) != PLIST_KEY) return std::nullopt;
  std::string text;
  for (;;) {
    // Equal over one byte past the text (its terminator): the key ends here.
    if (plist_key_val_compare_with_size(key, text.c_str(), text.size() + 1) == 0) return text;
    if (text.size() == kMaxKeyLength) return std::nullopt;
    // The next byte is the smallest for which the key no longer compares greater.
    text.push_back('\0');
    unsigned low = 1, high = 255;
    while (low < high) {
      const unsigned middle = (low + high) / 2;
      text.back() = static_cast<char>(middle);
      if (plist_key_val_compare_with_size(key, text.c_str(), text.size()) > 0)
        low = middle + 1;
      else
        high = middle;
    }
    text.back() = static_cast<char>(low);
  }
}

}  // namespace sim::preferences
