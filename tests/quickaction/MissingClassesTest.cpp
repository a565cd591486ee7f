// Host classes a process does not hold: the sheet is still built, and the parts
// that need the missing class do nothing.
#include "sim/process/Platform.hpp"
#include "tests/quickaction/QuickAction.hpp"

namespace quickaction {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(QuickActionTest, AnAppBuildsTheSheetButPresentsNothing) {
  sim::ProcessConfig config;
  config.executablePath = kAppPath;
  sim::Process& process = launch({}, config);
  ASSERT_EQ(objc_getClass("SBIconController"), nullptr);
  EXPECT_EQ(sim::statusBar::batteryView(), nullptr) << "an app has no status bar of its own";

  auto* battery = reinterpret_cast<UI::View*>(objc::send<id()>(objc::cls<"_UIBatteryView">(), objc::sel<"new">()));
  sim::uikit::layoutIfNeeded(reinterpret_cast<id>(battery));
  EXPECT_EQ(sim::uikit::gestureRecognizersOf(reinterpret_cast<id>(battery)).size(), 1u);
  clearEvents();

  sim::uikit::tapView(reinterpret_cast<id>(battery));
  ASSERT_NE(sheetLabel(), nullptr);
  EXPECT_EQ(text(sheetLabel()), "Enable LPM");
  EXPECT_THAT(details("haptic"), ElementsAre("0"));
  EXPECT_THAT(sim::uikit::presentations(), IsEmpty());

  // No settings class either: the press changes nothing, and there is nothing to close.
  pressSheetButton();
  EXPECT_FALSE(process.lowPowerMode());
  EXPECT_THAT(lines({"haptic", "low-power-mode", "dismiss"}), ElementsAre("haptic 0", "haptic 0"));
  battery->release();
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
