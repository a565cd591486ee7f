// Typed reads: what each kind of stored value gives, from XML and binary files alike.

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "kit/DeviceRoot.hpp"
#include "sim/kit/PreferenceStore.hpp"
#include "sim/process/Diagnostics.hpp"

namespace {

using sim::kit::PreferenceStore;
using sim::kit::Rgba;

constexpr const char* identifier = "com.example.prefs";

// One stored value and what the typed reads make of it; nullopt means "the
// caller's default".
struct ValueCase {
  const char* xml;
  std::optional<bool> asBool;
  std::optional<std::int32_t> asInt;
};

const ValueCase valueCases[] = {
    {"<true/>", true, std::nullopt},
    {"<false/>", false, std::nullopt},
    {"<integer>0</integer>", false, 0},
    {"<integer>5</integer>", true, 5},
    {"<integer>-5</integer>", true, -5},
    {"<integer>2147483647</integer>", true, 2147483647},
    {"<integer>-2147483648</integer>", true, INT32_MIN},
    {"<integer>2147483648</integer>", true, std::nullopt},
    {"<integer>-2147483649</integer>", true, std::nullopt},
    {"<integer>4294967296</integer>", true, std::nullopt},
    {"<integer>9223372036854775808</integer>", true, std::nullopt},
    // The same 64 bits as -1 and -5: must not pass for them.
    {"<integer>18446744073709551615</integer>", true, std::nullopt},
    {"<integer>18446744073709551611</integer>", true, std::nullopt},
    {"<real>1.0</real>", std::nullopt, std::nullopt},
    {"<real>0.0</real>", std::nullopt, std::nullopt},
    {"<string>YES</string>", true, std::nullopt},
    {"<string>NO</string>", false, std::nullopt},
    {"<string>true</string>", true, std::nullopt},
    {"<string>false</string>", false, std::nullopt},
    {"<string>1</string>", true, 1},
    {"<string>0</string>", false, 0},
    {"<string>yes</string>", std::nullopt, std::nullopt},
    {"<string>-12</string>", std::nullopt, -12},
    {"<string>+12</string>", std::nullopt, 12},
    {"<string>12abc</string>", std::nullopt, std::nullopt},
    {"<string>99999999999</string>", std::nullopt, std::nullopt},
    {"<string></string>", std::nullopt, std::nullopt},
    {"<dict><key>v</key><true/></dict>", std::nullopt, std::nullopt},
    {"<array><integer>1</integer></array>", std::nullopt, std::nullopt},
    {"<data>AQI=</data>", std::nullopt, std::nullopt},
    {"<date>2020-01-01T00:00:00Z</date>", std::nullopt, std::nullopt},
};

enum class Format { Xml, Binary };

std::string document(Format format, const std::string& body) {
  return format == Format::Xml ? kittest::xmlDocument(body) : kittest::binaryDocument(body);
}

class TypedReads : public testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    sim::diagnostics().setEchoToStderr(false);
    sim::diagnostics().clear();
  }

  kittest::DeviceRoot device;
  PreferenceStore store{device.path()};
};

TEST_P(TypedReads, EachValueKindGivesItsValueOrTheDefault) {
  std::string body;
  for (std::size_t i = 0; i < std::size(valueCases); ++i) {
    body += "<key>k" + std::to_string(i) + "</key>" + valueCases[i].xml;
  }
  device.write(identifier, document(GetParam(), body));

  for (std::size_t i = 0; i < std::size(valueCases); ++i) {
    const std::string key = "k" + std::to_string(i);
    const ValueCase& c = valueCases[i];
    // Both defaults, so that a default is never mistaken for a value.
    EXPECT_EQ(store.readBool(identifier, key, false), c.asBool.value_or(false)) << c.xml;
    EXPECT_EQ(store.readBool(identifier, key, true), c.asBool.value_or(true)) << c.xml;
    EXPECT_EQ(store.readInt(identifier, key, -77), c.asInt.value_or(-77)) << c.xml;
  }
  EXPECT_FALSE(store.readBool(identifier, "missing", false));
  EXPECT_TRUE(store.readBool(identifier, "missing", true));
  EXPECT_EQ(store.readInt(identifier, "missing", -77), -77);
  EXPECT_TRUE(sim::diagnostics().lines().empty());
}

TEST_P(TypedReads, StringsAndObjects) {
  device.write(identifier, document(GetParam(),
                                    "<key>name</key><string>Ünïcode &amp; more</string>"
                                    "<key>empty</key><string></string><key>number</key><integer>3</integer>"
                                    "<key>nested</key><dict><key>name</key><string>inner</string></dict>"));

  EXPECT_EQ(store.readString(identifier, "name"), "Ünïcode & more");
  EXPECT_EQ(store.readString(identifier, "empty"), "");
  EXPECT_EQ(store.readString(identifier, "number"), std::nullopt);
  EXPECT_EQ(store.readString(identifier, "nested"), std::nullopt);
  EXPECT_EQ(store.readString(identifier, "missing"), std::nullopt);

  using sim::kit::OpaqueValue;
  using sim::kit::PreferenceValue;
  EXPECT_EQ(store.readObject(identifier, "name"), PreferenceValue{std::string("Ünïcode & more")});
  EXPECT_EQ(store.readObject(identifier, "number"), PreferenceValue{(sim::kit::PreferenceInteger{false, 3})});
  EXPECT_EQ(store.readObject(identifier, "nested"), PreferenceValue{OpaqueValue{OpaqueValue::Kind::Dictionary}});
  EXPECT_EQ(store.readObject(identifier, "missing"), std::nullopt);
}

struct ColourCase {
  const char* name;
  const char* stored;  // XML of the stored value, or nullptr for none
  const char* defaultText;
  Rgba expected;
};

TEST_P(TypedReads, ColoursFallBackToTheDefaultTextThenWhite) {
  const Rgba white{1, 1, 1, 1};
  const ColourCase cases[] = {
      {"stored wins", "<string>#FF000080</string>", "#00FF00", {1, 0, 0, 128 / 255.0}},
      {"stored with decimal alpha", "<string>#0000FF:0.25</string>", "#00FF00", {0, 0, 1, 0.25}},
      {"malformed stored", "<string>#FF00</string>", "#00FF00", {0, 1, 0, 1}},
      {"stored alpha out of range", "<string>#FF0000:2</string>", "00FF00", {0, 1, 0, 1}},
      {"not a string", "<integer>16711680</integer>", "#00FF00", {0, 1, 0, 1}},
      {"nothing stored", nullptr, "#00FF00:0.5", {0, 1, 0, 0.5}},
      {"malformed default", nullptr, "green", white},
      {"both malformed", "<string>red</string>", "#GG0000", white},
      {"empty default", nullptr, "", white},
  };
  for (const ColourCase& c : cases) {
    device.write(identifier,
                 document(GetParam(), c.stored ? std::string("<key>tint</key>") + c.stored : std::string()));
    EXPECT_EQ(store.readColour(identifier, "tint", c.defaultText), c.expected) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, TypedReads, testing::Values(Format::Xml, Format::Binary),
                         [](const auto& param) { return param.param == Format::Xml ? "Xml" : "Binary"; });

// A NaN real can only come from a binary file; it must read as a real, nothing more.
TEST(BinaryReads, NanRealGivesDefaults) {
  sim::diagnostics().setEchoToStderr(false);
  kittest::DeviceRoot device;
  plist_t root = plist_new_dict();
  plist_dict_set_item(root, "ratio", plist_new_real(1.5));
  std::string bytes = kittest::binaryOf(root);
  plist_free(root);
  // 1.5 is stored as 3F C0 00 00 (float) or 3F F8 00.. (double); 7F in front makes it a NaN.
  const auto at = bytes.find(std::string("\x3f\xc0\x00\x00", 4)) != std::string::npos
                      ? bytes.find(std::string("\x3f\xc0\x00\x00", 4))
                      : bytes.find(std::string("\x3f\xf8\x00\x00", 4));
  ASSERT_NE(at, std::string::npos);
  bytes[at] = '\x7f';
  device.write(identifier, bytes);

  PreferenceStore store(device.path());
  const auto value = store.readObject(identifier, "ratio");
  ASSERT_TRUE(value.has_value());
  ASSERT_TRUE(std::holds_alternative<double>(*value));
  EXPECT_TRUE(std::isnan(std::get<double>(*value)));
  EXPECT_EQ(store.readInt(identifier, "ratio", 9), 9);
  EXPECT_TRUE(store.readBool(identifier, "ratio", true));
  EXPECT_FALSE(store.readBool(identifier, "ratio", false));
}

}  // namespace
