/*
 * Tests the preference conversions. parseBool, parseInt and parseColour turn text into an optional
 * value that is nullopt for any text outside their accepted forms. decodePreferences turns
 * property-list bytes into entries, or leaves entries empty and says why in problem. Each test
 * runs a table of cases through one function and prints the offending text on failure. Documents
 * are built with kittest::xmlDocument and binaryDocument, so one body can be tried in both
 * encodings.
 */
#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdint>
#include <optional>
#include <string>

#include "kit/DeviceRoot.hpp"
#include "sim/preferences/Conversions.hpp"

namespace {

using sim::preferences::Rgba;
using namespace std::string_literals;

struct BoolCase {
  std::string text;
  std::optional<bool> expected;
};

// Only the exact words are accepted: case, surrounding spaces and trailing bytes all refuse. The
// "s" suffix keeps the NUL inside the std::string, so "1\0" is two bytes, not the text "1".
TEST(Conversions, ParseBoolTakesExactlyTheSixWords) {
  const BoolCase cases[] = {
      {"YES", true},         {"NO", false},        {"true", true},          {"false", false},
      {"1", true},           {"0", false},         {"yes", std::nullopt},   {"no", std::nullopt},
      {"TRUE", std::nullopt}, {"False", std::nullopt}, {"Yes", std::nullopt}, {" YES", std::nullopt},
      {"YES ", std::nullopt}, {"", std::nullopt},   {"2", std::nullopt},     {"01", std::nullopt},
      {"-1", std::nullopt},  {"1\0"s, std::nullopt}, {"YESNO", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(sim::preferences::parseBool(text), expected) << '"' << text << '"';
  }
}

struct IntCase {
  std::string text;
  std::optional<std::int32_t> expected;
};

// The range is exactly INT32_MIN..INT32_MAX. Texts whose value wraps to a valid number, such as
// 4294967296 wrapping to 0, must still be refused. Leading zeros are allowed at any length.
TEST(Conversions, ParseIntTakesSignedDecimalsWithinInt32) {
  const IntCase cases[] = {
      {"0", 0},
      {"42", 42},
      {"-42", -42},
      {"+7", 7},
      {"-0", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"4294967296", std::nullopt},            // 0 once wrapped to 32 bits
      {"18446744073709551616", std::nullopt},  // 0 once wrapped to 64 bits
      {"99999999999999999999999999999999", std::nullopt},
      {"00000000000000000000000000000001", 1},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1.0", std::nullopt},
      {"1e3", std::nullopt},
      {"0x10", std::nullopt},
      {"12abc", std::nullopt},
      {"1\0"s + "2", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(sim::preferences::parseInt(text), expected) << '"' << text << '"';
  }
}

struct ColourCase {
  std::string text;
  std::optional<Rgba> expected;
};

// Turns a byte into a channel fraction. For example, 0x80 gives 128/255 ≈ 0.50196, so "#0000FF80"
// does not have an alpha of exactly 0.5.
constexpr double byte(int value) { return value / 255.0; }

// The forms are six hex digits with or without '#', eight with '#', and '#' plus six digits
// followed by ':' and a plain decimal alpha from 0 to 1.
TEST(Conversions, ParseColourTakesTheFourForms) {
  const ColourCase cases[] = {
      {"FF0000", Rgba{1, 0, 0, 1}},
      {"#00ff00", Rgba{0, 1, 0, 1}},
      {"#AbCdEf", Rgba{byte(0xab), byte(0xcd), byte(0xef), 1}},
      {"#0000FF80", Rgba{0, 0, 1, byte(0x80)}},
      {"#12345600", Rgba{byte(0x12), byte(0x34), byte(0x56), 0}},
      {"#123456:0.5", Rgba{byte(0x12), byte(0x34), byte(0x56), 0.5}},
      {"#123456:1", Rgba{byte(0x12), byte(0x34), byte(0x56), 1}},
      {"#123456:0", Rgba{byte(0x12), byte(0x34), byte(0x56), 0}},
      {"#123456:.25", Rgba{byte(0x12), byte(0x34), byte(0x56), 0.25}},
      {"#123456:1.000", Rgba{byte(0x12), byte(0x34), byte(0x56), 1}},
  };
  for (const auto& [text, expected] : cases) {
    const auto colour = sim::preferences::parseColour(text);
    // This stops at the first refusal, so colour is never dereferenced when empty.
    ASSERT_TRUE(colour.has_value()) << '"' << text << '"';
    // EXPECT_DOUBLE_EQ allows a few ULPs, so the parser's division need not match byte() bit for
    // bit.
    EXPECT_DOUBLE_EQ(colour->red, expected->red) << text;
    EXPECT_DOUBLE_EQ(colour->green, expected->green) << text;
    EXPECT_DOUBLE_EQ(colour->blue, expected->blue) << text;
    EXPECT_DOUBLE_EQ(colour->alpha, expected->alpha) << text;
  }
}

// The cases include "12345678" and "123456:0.5", which show that the eight-digit and alpha forms
// need the '#'. An alpha with a sign, an exponent, a trailing dot or a value above 1 is also
// refused.
TEST(Conversions, ParseColourRefusesEverythingElse) {
  const std::string cases[] = {
      "",           "#",           "##123456",     "12345",        "#12345",       "1234567",
      "#1234567",   "#123456789",  "GG0000",       "#12345G",      "#1234 6",      " #123456",
      "#123456 ",   "12345678",    "123456:0.5",   "#123456:",     "#123456:1.5",  "#123456:-0.1",
      "#123456:+1", "#123456:1e-1", "#123456:nan", "#123456:inf",  "#123456:0.5x", "#123456:1.",
      "#123456:.",  "#123456:0..5", "#123456:0,5", "#123456;0.5",  "#12345678:1",  "#123456\0"s,
      "#1234567G",  "0x123456",
  };
  for (const auto& text : cases) {
    EXPECT_EQ(sim::preferences::parseColour(text), std::nullopt) << '"' << text << '"';
  }
}

// Booleans, integers, reals and strings keep their values. A dict, array, data or date keeps only
// its kind as an OpaqueValue.
TEST(Conversions, DecodeKeepsEachValueKind) {
  const auto decoded = sim::preferences::decodePreferences(kittest::xmlDocument(
      "<key>flag</key><true/><key>count</key><integer>-3</integer><key>ratio</key><real>0.5</real>"
      "<key>name</key><string>Ünïcode</string><key>nested</key><dict><key>a</key><true/></dict>"
      "<key>list</key><array/><key>blob</key><data>AQI=</data>"
      "<key>when</key><date>2020-01-01T00:00:00Z</date>"));
  ASSERT_TRUE(decoded.entries.has_value()) << decoded.problem;
  using sim::preferences::OpaqueValue;
  using sim::preferences::PreferenceInteger;
  using sim::preferences::PreferenceValue;
  const sim::preferences::Preferences expected = {
      {"flag", PreferenceValue{true}},
      {"count", PreferenceValue{PreferenceInteger{true, 3}}},
      {"ratio", PreferenceValue{0.5}},
      {"name", PreferenceValue{"Ünïcode"s}},
      {"nested", PreferenceValue{OpaqueValue{OpaqueValue::Kind::Dictionary}}},
      {"list", PreferenceValue{OpaqueValue{OpaqueValue::Kind::Array}}},
      {"blob", PreferenceValue{OpaqueValue{OpaqueValue::Kind::Data}}},
      {"when", PreferenceValue{OpaqueValue{OpaqueValue::Kind::Date}}},
  };
  EXPECT_EQ(*decoded.entries, expected);
}

// A root that is not a dictionary, a bare binary header, unterminated XML or zero bytes must leave
// entries empty and give a non-empty problem.
TEST(Conversions, DecodeRefusesWhatIsNotADictionaryList) {
  const std::string cases[] = {
      "",
      "hello",
      "bplist00",
      "<plist version=\"1.0\">",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>",
      "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>x</string></plist>",
      std::string(64, '\0'),
  };
  for (const auto& bytes : cases) {
    const auto decoded = sim::preferences::decodePreferences(bytes);
    EXPECT_FALSE(decoded.entries.has_value()) << '"' << bytes << '"';
    EXPECT_FALSE(decoded.problem.empty()) << '"' << bytes << '"';
  }
}

// Every cut of a valid file either decodes or says why not; none of them crashes.
TEST(Conversions, DecodeSurvivesEveryTruncation) {
  const std::string body = "<key>a</key><integer>1</integer><key>b</key><string>text</string>"
                           "<key>c</key><array><real>1.5</real><dict/></array>";
  for (const std::string& whole : {kittest::xmlDocument(body), kittest::binaryDocument(body)}) {
    ASSERT_TRUE(sim::preferences::decodePreferences(whole).entries.has_value());
    // Each proper prefix of the whole document is decoded, from zero bytes up to one byte short.
    for (std::size_t length = 0; length < whole.size(); ++length) {
      const auto decoded = sim::preferences::decodePreferences(std::string_view(whole).substr(0, length));
      // The two booleans must differ, so each cut has exactly one outcome: entries, or a problem,
      // never both or neither.
      EXPECT_NE(decoded.entries.has_value(), !decoded.problem.empty()) << "cut at " << length;
    }
  }
}

}  // namespace
