#include "tools/vantle-sim/Echo.hpp"

#include <cstdio>

namespace vantlesim {

std::string escapeControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (byte < 0x20 || byte == 0x7F) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", byte);
      out += code;
    } else {
      out += c;
    }
  }
  return out;
}

std::string shown(std::string_view text) {
  if (text.size() <= kEchoLength) return escapeControls(text);
  std::size_t cut = kEchoLength;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // a continuation byte
  return escapeControls(text.substr(0, cut)) + "...";
}

}  // namespace vantlesim
