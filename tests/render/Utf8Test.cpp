/*
 * Checks sim::render::validUtf8: well-formed input, from empty text to four-byte sequences, comes
 * back unchanged, and in each ill-formed case every offending byte becomes one replacement
 * sequence while the ASCII around it is kept.
 */
#include <gtest/gtest.h>

#include <string>

#include "sim/render/Utf8.hpp"

namespace {

// Builds expected output by repeating the three-byte replacement sequence, so a count of 2 gives
// six bytes.
std::string replacements(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "\xEF\xBF\xBD";
  return text;
}

TEST(Utf8, WellFormedTextIsUnchanged) {
  for (const std::string& text : {std::string(), std::string("Low Power Mode"),
                                 std::string("caf\xc3\xa9"), std::string("\xe2\x9a\xa1"),
                                 std::string("\xf0\x9f\x94\x8b"), std::string("\xf4\x8f\xbf\xbf")}) {
    EXPECT_EQ(sim::render::validUtf8(text), text);
  }
}

TEST(Utf8, EachIllFormedByteBecomesAReplacement) {
  struct Case {
    const char* what;
    std::string input;
    std::string expected;
  };
  // In the truncated-before-ASCII row the two prefix bytes each become a replacement and the z
  // survives, so a broken sequence never swallows the byte that ends it.
  const Case cases[] = {
      {"stray continuation", "a\x80z", "a" + replacements(1) + "z"},
      {"invalid lead", "\xff", replacements(1)},
      {"truncated at end", "ab\xc3", "ab" + replacements(1)},
      {"truncated before ASCII", "\xe2\x9a" "z", replacements(2) + "z"},
      {"overlong slash", "\xc0\xaf", replacements(2)},
      {"overlong three-byte", "\xe0\x80\xaf", replacements(3)},
      {"surrogate", "\xed\xa0\x80", replacements(3)},
      {"above U+10FFFF", "\xf4\x90\x80\x80", replacements(4)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sim::render::validUtf8(c.input), c.expected) << c.what;
  }
}

}  // namespace
