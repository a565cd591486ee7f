/*
 * Replaces each byte that does not begin a well-formed UTF-8 sequence with kReplacement, and
 * copies good sequences whole. validUtf8 walks the text, and at each position sequenceLength
 * judges one sequence by its lead byte and the allowed range of the byte after it.
 */
#include "sim/render/Utf8.hpp"

#include <cstddef>
#include <cstdint>

namespace sim::render {
namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

bool isContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// Length of the well-formed sequence starting at `at`, or 0 when it is ill-formed
// (overlong forms, surrogates and code points above U+10FFFF included).
std::size_t sequenceLength(const std::string& text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  const std::size_t remaining = text.size() - at;
  const std::uint8_t lead = byte(0);
  if (lead < 0x80) return 1;

  std::size_t length = 0;
  std::uint8_t secondMin = 0x80;
  std::uint8_t secondMax = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondMin = 0xA0;
    if (lead == 0xED) secondMax = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondMin = 0x90;
    if (lead == 0xF4) secondMax = 0x8F;
  } else {
    return 0;
  }
  // Checked before any byte past the lead is read, so a sequence cut off at the end never reads
  // beyond the string.
  if (remaining < length) return 0;
  if (byte(1) < secondMin || byte(1) > secondMax) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!isContinuation(byte(i))) return 0;
  }
  return length;
}

}  // namespace

std::string validUtf8(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = sequenceLength(text, at);
    if (length == 0) {
      result += kReplacement;
      // Only one byte is skipped, so the bytes after a bad lead are judged again and valid ones
      // survive.
      ++at;
    } else {
      result.append(text, at, length);
      at += length;
    }
  }
  return result;
}

}  // namespace sim::render
