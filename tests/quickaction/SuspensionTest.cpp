// Suspension closes the quick action's sheet, and only that.
#include "tests/quickaction/QuickAction.hpp"

namespace quickaction {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(QuickActionTest, SuspensionClosesTheSheet) {
  launch();
  tapBatteryIcon();
  ASSERT_TRUE(shown());
  sim::suspendApplication();
  EXPECT_FALSE(shown());
  EXPECT_THAT(details("dismiss"), ElementsAre("UIViewController"));
  ASSERT_TRUE(sim::uikit::lastDismissal());
  EXPECT_TRUE(sim::uikit::lastDismissal()->animated);
}

// A second tap while a sheet shows builds a sheet the icon controller cannot
// present, and lpmBaseVC then holds that one: the sheet on the screen is still
// the quick action's, and suspension closes it.
TEST_F(QuickActionTest, SuspensionClosesTheSheetShownAfterASecondTap) {
  launch();
  tapBatteryIcon();
  ASSERT_TRUE(shown());
  const id first = shown()->controller;
  tapBatteryIcon();
  ASSERT_TRUE(shown());
  ASSERT_EQ(shown()->controller, first);
  ASSERT_NE(libraryGlobal("lpmBaseVC"), first);
  sim::suspendApplication();
  EXPECT_FALSE(shown());
  EXPECT_THAT(details("dismiss"), ElementsAre("UIViewController"));
}

// What the home screen presents of its own stays, whether or not a sheet was
// shown and closed before it.
class OwnPresentation : public QuickActionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OwnPresentation, SuspensionLeavesTheHomeScreensOwnPresentation) {
  launch();
  if (GetParam()) {
    tapBatteryIcon();
    pressSheetButton();
    ASSERT_FALSE(shown());
  }
  clearEvents();
  Class alertClass = objc::ClassBuilder("TestAlertController", objc::cls<"UIViewController">()).registerClass();
  auto* alert = reinterpret_cast<UI::ViewController*>(objc::send<id()>(alertClass, objc::sel<"new">()));
  reinterpret_cast<UI::ViewController*>(iconController())->presentViewController(alert, false, nullptr);
  finishTransitions();
  ASSERT_TRUE(shown());

  sim::suspendApplication();
  ASSERT_TRUE(shown());
  EXPECT_EQ(shown()->controller, reinterpret_cast<id>(alert));
  EXPECT_THAT(lines({"present", "dismiss"}), ElementsAre("present TestAlertController sheet"));
  reinterpret_cast<UI::ViewController*>(iconController())->dismissViewControllerAnimated(false, nullptr);
  alert->release();
}

INSTANTIATE_TEST_SUITE_P(SheetBefore, OwnPresentation, ::testing::Bool(),
                         [](const auto& param) { return std::string(param.param ? "ShownAndClosed" : "Never"); });

TEST_F(QuickActionTest, SuspensionWithNothingShowingDismissesNothing) {
  launch();
  sim::suspendApplication();
  EXPECT_THAT(details("dismiss"), IsEmpty());
  tapBatteryIcon();
  EXPECT_TRUE(shown()) << "a sheet opens as usual afterwards";
}

}  // namespace
}  // namespace quickaction
