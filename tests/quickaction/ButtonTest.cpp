// Pressing the sheet's button: a haptic tap, Low Power Mode flipped by its state
// at the press, and the sheet closed.
#include "tests/quickaction/QuickAction.hpp"

namespace quickaction {
namespace {

using ::testing::ElementsAre;

struct PressCase {
  const char* name;
  bool atOpen;               // Low Power Mode when the sheet opens
  std::optional<bool> meanwhile;  // switched elsewhere while the sheet is open
  bool after;
};

class Press : public QuickActionTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(Press, FlipsTheStateAtThePressAndCloses) {
  const PressCase& c = GetParam();
  sim::ProcessConfig config;
  config.lowPowerMode = c.atOpen;
  sim::Process& process = launch({}, config);
  tapBatteryIcon();
  ASSERT_TRUE(shown());
  id contentView = sheetContentView();
  if (c.meanwhile) process.setLowPowerMode(*c.meanwhile);
  clearEvents();

  pressSheetButton();
  EXPECT_EQ(process.lowPowerMode(), c.after);
  EXPECT_THAT(lines({"haptic", "low-power-mode", "dismiss"}),
              ElementsAre("haptic 0", std::string("low-power-mode ") + (c.after ? "on" : "off"),
                          "dismiss UIViewController"));
  ASSERT_TRUE(sim::uikit::lastDismissal());
  EXPECT_TRUE(sim::uikit::lastDismissal()->animated);
  EXPECT_FALSE(shown());
  EXPECT_EQ(sim::uikit::viewState(contentView)->superview, nullptr) << "the sheet is off screen";
}

INSTANTIATE_TEST_SUITE_P(
    States, Press,
    ::testing::Values(PressCase{"OffTurnsOn", false, std::nullopt, true},
                      PressCase{"OnTurnsOff", true, std::nullopt, false},
                      // The label said "Enable LPM"; the press goes by the state now.
                      PressCase{"SwitchedOnElsewhereTurnsOff", false, true, false},
                      PressCase{"SwitchedOffElsewhereTurnsOn", true, false, true}),
    [](const auto& param) { return param.param.name; });

struct HapticCase {
  const char* name;
  testdevice::Preferences preferences;
  std::vector<std::string> taps;  // haptic details, at the open and at the press
};

class Haptics : public QuickActionTest, public ::testing::WithParamInterface<HapticCase> {};

TEST_P(Haptics, FollowTheSettingsAndNeverStopTheSheet) {
  sim::Process& process = launch(GetParam().preferences);
  clearEvents();
  tapBatteryIcon();
  EXPECT_TRUE(shown());
  pressSheetButton();
  EXPECT_FALSE(shown());
  EXPECT_TRUE(process.lowPowerMode());
  EXPECT_EQ(details("haptic"), GetParam().taps);
  EXPECT_THAT(details("present"), ElementsAre("UIViewController popover"));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, Haptics,
    ::testing::Values(HapticCase{"Default", {}, {"0", "0"}},
                      HapticCase{"Off", {{"toggleHaptic", false}}, {}},
                      HapticCase{"Strong", {{"vantleHapticStrength", 2LL}}, {"2", "2"}},
                      HapticCase{"OutOfRange", {{"vantleHapticStrength", 3LL}}, {}}),
    [](const auto& param) { return param.param.name; });

TEST_F(QuickActionTest, ASecondTapWhileTheSheetIsOpenPresentsNothingMore) {
  launch();
  tapBatteryIcon();
  auto first = shown();
  tapBatteryIcon();
  ASSERT_TRUE(shown());
  EXPECT_EQ(shown()->controller, first->controller);
  EXPECT_THAT(details("present"), ElementsAre("UIViewController popover"));
  // The button of the sheet built last still closes the one showing.
  pressSheetButton();
  EXPECT_FALSE(shown());
  EXPECT_THAT(details("haptic"), ElementsAre("0", "0", "0"));
  EXPECT_THAT(details("dismiss"), ElementsAre("UIViewController"));
  EXPECT_TRUE(sim::uikit::lastDismissal()->animated);
}

}  // namespace
}  // namespace quickaction
