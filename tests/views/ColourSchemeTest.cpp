// The colour category, asked the way the views ask it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/Colours.hpp"
#include "tests/support/Device.hpp"

using testcolours::components;
using testcolours::hex;
using testcolours::Rgba;

namespace {

std::optional<Rgba> ask(const char* method) {
  return components(objc::send<UI::Color*()>(UI::Color::cls(), sel_registerName(method)));
}

struct FontCase {
  const char* name;
  std::optional<std::string> appearance;  // nothing stored when empty
  bool colourScheme;
  std::optional<Rgba> expected;
};

class FontColour : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontColour, FollowsAppearanceUnlessCustomColoursAreOn) {
  const FontCase& c = GetParam();
  testdevice::Preferences prefs = {{"toggleColourScheme", c.colourScheme}, {"fontChroma", std::string("#336699")}};
  if (c.appearance) prefs.push_back({"vantleInterfaceAppearance", *c.appearance});
  sim::Process& process = testdevice::boot(prefs);
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([&] { EXPECT_EQ(ask("vantleFontColor"), c.expected); });
}

INSTANTIATE_TEST_SUITE_P(
    Appearances, FontColour,
    ::testing::Values(FontCase{"LightIsBlack", "vantleLight", false, testcolours::kBlack},
                      FontCase{"DarkIsWhite", "vantleDark", false, testcolours::kWhite},
                      FontCase{"OtherWithNothingBeforeIsNil", "VantleLight", false, std::nullopt},
                      FontCase{"AbsentMeansLight", std::nullopt, false, testcolours::kBlack},
                      FontCase{"LightCustom", "vantleLight", true, hex(0x336699)},
                      FontCase{"DarkCustom", "vantleDark", true, hex(0x336699)},
                      FontCase{"OtherCustom", "VantleLight", true, hex(0x336699)},
                      FontCase{"AbsentCustom", std::nullopt, true, hex(0x336699)}),
    [](const auto& param) { return param.param.name; });

TEST(FontColour, AnOtherAppearanceKeepsTheColourReturnedBefore) {
  sim::Process& process = testdevice::boot({{"vantleInterfaceAppearance", std::string("vantleDark")}});
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([] { EXPECT_EQ(ask("vantleFontColor"), testcolours::kWhite); });
  testdevice::writePreferences({{"vantleInterfaceAppearance", std::string("sepia")}});
  sim::withAutoreleasePool([] { EXPECT_EQ(ask("vantleFontColor"), testcolours::kWhite); });
}

const char* const kPlainMethods[][2] = {
    {"vantleBackgroundColor", "backgroundChroma"}, {"vantleIconColor", "iconChroma"},
    {"vantleDisableColor", "disableChroma"},       {"vantleEnableColor", "enableChroma"},
    {"vantleBodyColor", "bodyChroma"},             {"vantlePinColor", "pinChroma"},
    {"vantleContainerColor", "containerChroma"},
};

TEST(PlainColours, AreTheStoredColourWhateverTheAppearanceAndWhiteWhenUnset) {
  sim::Process& process = testdevice::boot({{"vantleInterfaceAppearance", std::string("vantleDark")}});
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([] {
    for (auto [method, key] : kPlainMethods) EXPECT_EQ(ask(method), testcolours::kWhite) << method;
  });
  testdevice::Preferences stored;
  unsigned rgb = 0x102030;
  for (auto [method, key] : kPlainMethods) {
    char text[8];
    std::snprintf(text, sizeof text, "%06X", rgb);
    stored.push_back({key, std::string(text)});
    rgb += 0x010101;
  }
  testdevice::writePreferences(stored);
  sim::withAutoreleasePool([] {
    unsigned expected = 0x102030;
    for (auto [method, key] : kPlainMethods) {
      EXPECT_EQ(ask(method), hex(expected)) << method;
      expected += 0x010101;
    }
  });
}

TEST(PlainColours, AChangeOnDiskShowsAtTheNextCall) {
  sim::Process& process = testdevice::boot({{"backgroundChroma", std::string("#FF0000")}});
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([] { EXPECT_EQ(ask("vantleBackgroundColor"), hex(0xFF0000)); });
  testdevice::writePreferences({{"backgroundChroma", std::string("#00FF00:0.5")}});
  sim::withAutoreleasePool([] { EXPECT_EQ(ask("vantleBackgroundColor"), hex(0x00FF00, 0.5)); });
}

TEST(PlainColours, AMalformedColourGivesTheWhiteDefault) {
  sim::Process& process = testdevice::boot({{"iconChroma", std::string("#GG0000")}});
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([] { EXPECT_EQ(ask("vantleIconColor"), testcolours::kWhite); });
}

}  // namespace
