// What each kind of stored value gives the kit's reading rule, from XML and
// binary files alike: the store decodes, the kit's one rule reads.

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "kit/DeviceRoot.hpp"
#include "sim/preferences/PreferenceStore.hpp"
#include "sim/process/Diagnostics.hpp"
#include "tessavinkit/Conversions.hpp"

namespace {

using sim::preferences::PreferenceStore;
using sim::preferences::Rgba;

constexpr const char* identifier = "com.example.prefs";

// The value under `key` as the kit reads it as a switch, a number or a colour;
// nothing where the kit gives the caller's default.
std::optional<bool> asSwitch(const PreferenceStore& store, const std::string& key) {
  const auto value = store.readObject(identifier, key);
  bool flag = false;
  // storedFormOf turns the decoded value into the form the kit's rule takes; a missing value or a
  // false return from switchOf means the caller's default.
  if (!value || !tskit::switchOf(sim::preferences::storedFormOf(*value), &flag)) return std::nullopt;
  return flag;
}

std::optional<std::int32_t> asNumber(const PreferenceStore& store, const std::string& key) {
  const auto value = store.readObject(identifier, key);
  std::int32_t number = 0;
  if (!value || !tskit::numberOf(sim::preferences::storedFormOf(*value), &number)) return std::nullopt;
  return number;
}

std::optional<Rgba> asColour(const PreferenceStore& store, const std::string& key) {
  const auto value = store.readObject(identifier, key);
  tskit::Rgba colour;
  if (!value || !tskit::colourOf(sim::preferences::storedFormOf(*value), &colour)) return std::nullopt;
  // Copied field by field into the store's Rgba so it compares directly with the expected colours.
  return Rgba{colour.red, colour.green, colour.blue, colour.alpha};
}

// One stored value and what the kit's reads make of it; nullopt means "the
// caller's default".
struct ValueCase {
  const char* xml;
  std::optional<bool> asBool;
  std::optional<std::int32_t> asInt;
};

// Integers are switches when nonzero and numbers only within int32, so 2147483648 is a true switch
// but no number; reals are numbers only when whole and in range, never switches; strings "YES",
// "true", "1" and their opposites are switches, "1" and "0" are numbers too, and "+12" reads as
// 12.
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
    // A slider stores a whole value as a real: a number, never a switch.
    {"<real>1.0</real>", std::nullopt, 1},
    {"<real>0.0</real>", std::nullopt, 0},
    {"<real>35.5</real>", std::nullopt, std::nullopt},
    {"<real>3000000000.0</real>", std::nullopt, std::nullopt},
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

// Builds the same body as XML or binary, so each parameterised test checks both forms against one
// expectation.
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
  // All cases go into one document as k0, k1 and so on, so a single file serves every case.
  for (std::size_t i = 0; i < std::size(valueCases); ++i) {
    body += "<key>k" + std::to_string(i) + "</key>" + valueCases[i].xml;
  }
  device.write(identifier, document(GetParam(), body));

  for (std::size_t i = 0; i < std::size(valueCases); ++i) {
    const std::string key = "k" + std::to_string(i);
    const ValueCase& c = valueCases[i];
    EXPECT_EQ(asSwitch(store, key), c.asBool) << c.xml;
    EXPECT_EQ(asNumber(store, key), c.asInt) << c.xml;
  }
  // A missing key gives the default for both reads.
  EXPECT_EQ(asSwitch(store, "missing"), std::nullopt);
  EXPECT_EQ(asNumber(store, "missing"), std::nullopt);
  // Values that convert to nothing are not broken files and leave no note.
  EXPECT_TRUE(sim::diagnostics().lines().empty());
}

TEST_P(TypedReads, StringsAndObjects) {
  device.write(identifier, document(GetParam(),
                                    "<key>name</key><string>Ünïcode &amp; more</string>"
                                    "<key>empty</key><string></string><key>number</key><integer>3</integer>"
                                    "<key>nested</key><dict><key>name</key><string>inner</string></dict>"));

  using sim::preferences::OpaqueValue;
  using sim::preferences::PreferenceValue;
  // The &amp; entity decodes to "&", and the non-ASCII letters come back unchanged.
  EXPECT_EQ(store.readObject(identifier, "name"), PreferenceValue{std::string("Ünïcode & more")});
  EXPECT_EQ(store.readObject(identifier, "number"), PreferenceValue{(sim::preferences::PreferenceInteger{false, 3})});
  // A nested dictionary reads as an OpaqueValue of kind Dictionary, without its contents.
  EXPECT_EQ(store.readObject(identifier, "nested"), PreferenceValue{OpaqueValue{OpaqueValue::Kind::Dictionary}});
  // An empty string is a stored value, unlike the missing key's nullopt.
  EXPECT_EQ(store.readObject(identifier, "empty"), PreferenceValue{std::string()});
  EXPECT_EQ(store.readObject(identifier, "missing"), std::nullopt);
}

TEST_P(TypedReads, ColoursAreStoredTextsInTheKitsForms) {
  const struct {
    const char* stored;
    std::optional<Rgba> expected;
  } cases[] = {
      {"<string>#FF000080</string>", Rgba{1, 0, 0, 128 / 255.0}},
      {"<string>#0000FF:0.25</string>", Rgba{0, 0, 1, 0.25}},
      {"<string>00ff00</string>", Rgba{0, 1, 0, 1}},
      {"<string>#FF00</string>", std::nullopt},
      {"<string>#FF0000:2</string>", std::nullopt},
      {"<integer>16711680</integer>", std::nullopt},
  };
  for (const auto& c : cases) {
    // The same file is rewritten for every case, so each read relies on the store noticing the
    // change.
    device.write(identifier, document(GetParam(), std::string("<key>tint</key>") + c.stored));
    EXPECT_EQ(asColour(store, "tint"), c.expected) << c.stored;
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
  // libplist builds the dictionary and binaryOf serialises it; the tree is freed once the bytes
  // are taken.
  std::string bytes = kittest::binaryOf(root);
  plist_free(root);
  // 1.5 is stored as 3F C0 00 00 (float) or 3F F8 00.. (double); 7F in front makes it a NaN.
  const auto at = bytes.find(std::string("\x3f\xc0\x00\x00", 4)) != std::string::npos
                      ? bytes.find(std::string("\x3f\xc0\x00\x00", 4))
                      : bytes.find(std::string("\x3f\xf8\x00\x00", 4));
  // Without either pattern there is no byte to alter, so the test stops here.
  ASSERT_NE(at, std::string::npos);
  bytes[at] = '\x7f';
  device.write(identifier, bytes);

  PreferenceStore store(device.path());
  const auto value = store.readObject(identifier, "ratio");
  ASSERT_TRUE(value.has_value());
  // The NaN still decodes as a double, so the file is not treated as broken.
  ASSERT_TRUE(std::holds_alternative<double>(*value));
  EXPECT_TRUE(std::isnan(std::get<double>(*value)));
  // Neither the number nor the switch rule accepts a NaN.
  EXPECT_EQ(asNumber(store, "ratio"), std::nullopt);
  EXPECT_EQ(asSwitch(store, "ratio"), std::nullopt);
}

}  // namespace
