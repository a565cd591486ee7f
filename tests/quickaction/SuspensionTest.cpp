// Suspension closes whatever the icon controller presents.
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
  EXPECT_THAT(details("dismiss"), ElementsAre("UIViewController animated"));
}

TEST_F(QuickActionTest, SuspensionClosesWhatElseTheIconControllerPresents) {
  launch();
  Class alertClass = objc::ClassBuilder("TestAlertController", objc::cls<"UIViewController">()).registerClass();
  auto* alert = reinterpret_cast<UI::ViewController*>(objc::send<id()>(alertClass, objc::sel<"new">()));
  reinterpret_cast<UI::ViewController*>(iconController())->presentViewController(alert, false, nullptr);
  alert->release();
  ASSERT_TRUE(shown());

  sim::suspendApplication();
  EXPECT_FALSE(shown());
  EXPECT_THAT(lines({"present", "dismiss"}),
              ElementsAre("present TestAlertController sheet", "dismiss TestAlertController"));
}

TEST_F(QuickActionTest, SuspensionWithNothingShowingDismissesNothing) {
  launch();
  sim::suspendApplication();
  EXPECT_THAT(details("dismiss"), IsEmpty());
  tapBatteryIcon();
  EXPECT_TRUE(shown()) << "a sheet opens as usual afterwards";
}

}  // namespace
}  // namespace quickaction
