// Host classes a process does not hold: without the icon controller the tap does
// nothing; without the settings class the sheet still opens and closes.
#include "sim/process/Platform.hpp"
#include "tests/quickaction/QuickAction.hpp"

namespace quickaction {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An app has no icon controller to present through: a tap on its own status
// bar's battery icon builds no sheet and gives no haptic that would confirm nothing.
TEST_F(QuickActionTest, InAnAppTheBatteryIconTapDoesNothing) {
  sim::ProcessConfig config;
  config.executablePath = kAppPath;
  sim::Process& process = launch({}, config);
  ASSERT_EQ(objc_getClass("SBIconController"), nullptr);
  id battery = sim::statusBar::batteryView();
  ASSERT_NE(battery, nullptr) << "an app has a status bar of its own";
  EXPECT_EQ(sim::uikit::gestureRecognizersOf(battery).size(), 1u) << "the recogniser is installed in apps too";
  clearEvents();

  tapBatteryIcon();
  EXPECT_EQ(sheetButton(), nullptr);
  EXPECT_EQ(sheetLabel(), nullptr);
  EXPECT_EQ(libraryGlobal("lpmBaseVC"), nullptr);
  EXPECT_THAT(details("haptic"), IsEmpty());
  EXPECT_THAT(sim::uikit::presentations(), IsEmpty());

  sim::suspendApplication();
  EXPECT_FALSE(process.lowPowerMode());
  EXPECT_THAT(lines({"haptic", "low-power-mode", "present", "dismiss"}), IsEmpty());
}

TEST_F(QuickActionTest, WithoutTheSettingsClassThePressStillCloses) {
  sim::leaveOutModule("Preferences");
  sim::Process& process = launch();
  ASSERT_EQ(objc_getClass("PSLowPowerModeSettingsDetail"), nullptr);
  tapBatteryIcon();
  ASSERT_TRUE(shown());
  clearEvents();

  pressSheetButton();
  EXPECT_FALSE(process.lowPowerMode());
  EXPECT_FALSE(shown());
  EXPECT_THAT(lines({"haptic", "low-power-mode", "dismiss"}),
              ElementsAre("haptic 0", "dismiss UIViewController"));
  EXPECT_TRUE(sim::uikit::lastDismissal()->animated);
}

}  // namespace
}  // namespace quickaction
