// The prompts' colours, shadow and clipping by appearance and colour scheme.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "QuartzCore/Layer.hpp"
#include "sim/uikit/BatteryViewState.hpp"
#include "sim/uikit/Color.hpp"
#include "tests/promptviews/Prompt.hpp"
#include "tests/support/Colours.hpp"

using namespace testprompt;
using testcolours::components;
using testcolours::hex;
using testcolours::Rgba;

namespace {

const Rgba kRed = hex(0xFF3B30);
const Rgba kGreen = hex(0x34C759);
const Rgba kLightGray = testcolours::rounded(Rgba{2.0 / 3, 2.0 / 3, 2.0 / 3, 1});

struct Look {
  const char* name;
  Kind kind;
  const char* appearance;
  bool colourScheme;
  bool shadow;                        // light-grey shadow, clipping lifted
  std::optional<Rgba> text;           // title and percentage
  Rgba tint, disableBackground, enableBackground;
  std::optional<Rgba> container;      // banner only
  std::optional<Rgba> batteryColour;  // body and pin
};

const Rgba kCustomText = hex(0x112233), kCustomIcon = hex(0x445566), kCustomDisable = hex(0x778899),
           kCustomEnable = hex(0xAABBCC), kCustomContainer = hex(0xDDEEFF), kCustomBody = hex(0x010203);

testdevice::Preferences preferencesFor(const Look& look) {
  return {{"vantleInterfaceAppearance", std::string(look.appearance)},
          {"toggleColourScheme", look.colourScheme},
          {"fontChroma", std::string("112233")},
          {"iconChroma", std::string("445566")},
          {"disableChroma", std::string("778899")},
          {"enableChroma", std::string("AABBCC")},
          {"containerChroma", std::string("DDEEFF")},
          {"bodyChroma", std::string("010203")},
          {"pinChroma", std::string("010203")}};
}

class PromptLook : public ::testing::TestWithParam<Look> {};

TEST_P(PromptLook, MatchesTheColourTables) {
  const Look& look = GetParam();
  sim::Process& process = testdevice::boot(preferencesFor(look), deviceOfSize(390, 844));
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([&] {
    UI::View* prompt = makePrompt(look.kind, 390);
    CA::Layer* layer = prompt->layer();
    EXPECT_EQ(layer->cornerRadius(), 20.0);
    if (look.shadow) {
      EXPECT_FALSE(prompt->clipsToBounds());
      EXPECT_FLOAT_EQ(layer->shadowOpacity(), 0.5f);
      EXPECT_EQ(layer->shadowRadius(), 3.0);
      EXPECT_EQ(layer->shadowOffset(), (CG::Size{0, 0}));
      EXPECT_EQ(components(sim::uikit::colorOwning(layer->shadowColor())), kLightGray);
    } else {
      EXPECT_TRUE(prompt->clipsToBounds());
      EXPECT_FLOAT_EQ(layer->shadowOpacity(), 0.0f);
    }
    EXPECT_EQ(components(part<UI::Label>(prompt, "titleLabel")->textColor()), look.text);
    EXPECT_EQ(components(part<UI::Label>(prompt, "percentageLabel")->textColor()), look.text);
    UI::Button* dismiss = part<UI::Button>(prompt, "disableButton");
    UI::Button* enable = part<UI::Button>(prompt, "enableButton");
    EXPECT_EQ(components(dismiss->tintColor()), look.tint);
    EXPECT_EQ(components(enable->tintColor()), look.tint);
    EXPECT_EQ(components(dismiss->backgroundColor()), look.disableBackground);
    EXPECT_EQ(components(enable->backgroundColor()), look.enableBackground);
    EXPECT_EQ(dismiss->layer()->cornerRadius(), 25.0);
    EXPECT_TRUE(dismiss->clipsToBounds());
    EXPECT_EQ(dismiss->imageEdgeInsets(), (UI::EdgeInsets{15, 15, 15, 15}));
    if (look.kind == Kind::Banner) {
      EXPECT_EQ(components(part(prompt, "batteryBaseView")->backgroundColor()), look.container);
    }
    auto* battery = sim::uikit::batteryViewState(reinterpret_cast<id>(part(prompt, "battery")));
    ASSERT_NE(battery, nullptr);
    EXPECT_TRUE(battery->showsInlineChargingIndicator);
    EXPECT_EQ(components(battery->bodyColor), look.batteryColour);
    EXPECT_EQ(components(battery->pinColor), look.batteryColour);
  });
}

const Rgba kWhite = testcolours::kWhite;
const Rgba kBlack = testcolours::kBlack;

INSTANTIATE_TEST_SUITE_P(
    Cases, PromptLook,
    ::testing::Values(
        Look{"BannerLight", Kind::Banner, "vantleLight", false, true, kBlack, kWhite, kRed, kGreen,
             testcolours::rounded(Rgba{0.9, 0.9, 0.92, 0.5}), kBlack},
        Look{"BannerDark", Kind::Banner, "vantleDark", false, false, kWhite, kWhite, kRed, kGreen,
             testcolours::rounded(Rgba{1, 1, 1, 0.2}), kWhite},
        // No font colour has been chosen yet: the labels keep the platform's default, black.
        Look{"BannerOther", Kind::Banner, "sepia", false, false, kBlack, kWhite, kRed, kGreen, std::nullopt,
             std::nullopt},
        Look{"BannerCustomLight", Kind::Banner, "vantleLight", true, true, kCustomText, kCustomIcon, kCustomDisable,
             kCustomEnable, kCustomContainer, kCustomBody},
        Look{"BannerCustomDark", Kind::Banner, "vantleDark", true, false, kCustomText, kCustomIcon, kCustomDisable,
             kCustomEnable, kCustomContainer, kCustomBody},
        Look{"CapsuleLight", Kind::Capsule, "vantleLight", false, true, kBlack, kWhite, kRed, kGreen, std::nullopt,
             kBlack},
        Look{"CapsuleDark", Kind::Capsule, "vantleDark", false, false, kWhite, kWhite, kRed, kGreen, std::nullopt,
             kWhite},
        Look{"CapsuleCustomDark", Kind::Capsule, "vantleDark", true, false, kCustomText, kCustomIcon, kCustomDisable,
             kCustomEnable, std::nullopt, kCustomBody}),
    [](const auto& param) { return param.param.name; });

}  // namespace
