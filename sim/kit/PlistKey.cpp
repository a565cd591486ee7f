#include "sim/kit/PlistKey.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

namespace sim::kit {
namespace {

struct BinaryFree {
  void operator()(char* bytes) const { plist_to_bin_free(bytes); }
};

constexpr std::string_view kMagic("bplist00", 8);
constexpr std::size_t kTrailerBytes = 32;
constexpr unsigned kAsciiString = 0x50;
constexpr unsigned kUtf16String = 0x60;
constexpr unsigned kInteger = 0x10;

std::uint8_t byteAt(std::string_view bytes, std::size_t at) { return static_cast<std::uint8_t>(bytes[at]); }

// A string object's length: the marker's low nibble, or (nibble 0xF) the integer
// object that follows it.
std::optional<std::size_t> lengthAfter(std::string_view bytes, std::size_t& at, unsigned nibble) {
  if (nibble != 0xF) return nibble;
  if (at >= bytes.size()) return std::nullopt;
  const std::uint8_t marker = byteAt(bytes, at++);
  if ((marker & 0xF0) != kInteger) return std::nullopt;
  const std::size_t width = std::size_t{1} << (marker & 0x0F);
  if (width > 8 || bytes.size() - at < width) return std::nullopt;
  std::uint64_t length = 0;
  for (std::size_t i = 0; i < width; ++i) length = length << 8 | byteAt(bytes, at + i);
  at += width;
  if (length > bytes.size()) return std::nullopt;
  return static_cast<std::size_t>(length);
}

void appendUtf8(std::string& out, char32_t c) {
  auto put = [&out](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | c >> 6);
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | c >> 12);
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | c >> 18);
    put(0x80 | (c >> 12 & 0x3F));
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

// Big-endian UTF-16 to UTF-8; a lone surrogate makes the text unreadable.
std::optional<std::string> fromUtf16(std::string_view bytes) {
  std::string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t unit = static_cast<char32_t>(byteAt(bytes, i) << 8 | byteAt(bytes, i + 1));
    if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 3 >= bytes.size()) return std::nullopt;
      const char32_t low = static_cast<char32_t>(byteAt(bytes, i + 2) << 8 | byteAt(bytes, i + 3));
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    appendUtf8(text, unit);
  }
  return text;
}

}  // namespace

std::optional<std::string> keyText(plist_t key) {
  if (plist_get_node_type(key) != PLIST_KEY) return std::nullopt;
  char* raw = nullptr;
  std::uint32_t length = 0;
  plist_to_bin(key, &raw, &length);
  std::unique_ptr<char, BinaryFree> owned(raw);
  if (raw == nullptr) return std::nullopt;

  std::string_view bytes(raw, length);
  if (bytes.size() <= kMagic.size() + kTrailerBytes || bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  bytes.remove_suffix(kTrailerBytes);
  std::size_t at = kMagic.size();  // the one object comes first
  const std::uint8_t marker = byteAt(bytes, at++);
  const auto count = lengthAfter(bytes, at, marker & 0x0F);
  if (!count) return std::nullopt;
  const std::string_view rest = bytes.substr(at);
  switch (marker & 0xF0) {
    case kAsciiString:
      if (rest.size() < *count) return std::nullopt;
      return std::string(rest.substr(0, *count));
    case kUtf16String:
      if (rest.size() / 2 < *count) return std::nullopt;
      return fromUtf16(rest.substr(0, *count * 2));
    default:
      return std::nullopt;
  }
}

}  // namespace sim::kit
