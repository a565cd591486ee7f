// Layout passes make battery views tappable: the status bar's, and those inside
// the prompt views.
#include "tests/quickaction/QuickAction.hpp"

namespace quickaction {
namespace {

using ::testing::ElementsAre;

TEST_F(QuickActionTest, LaunchLeavesTheStatusBarIconTappable) {
  launch();
  id battery = sim::statusBar::batteryView();
  ASSERT_NE(battery, nullptr);
  EXPECT_TRUE(sim::uikit::viewState(battery)->userInteractionEnabled);
  EXPECT_EQ(sim::uikit::gestureRecognizersOf(battery).size(), 1u);
}

TEST_F(QuickActionTest, ManyLayoutPassesLeaveOneRecogniserAndOneSheetPerTap) {
  launch();
  for (int pass = 0; pass < 1000; ++pass) sim::statusBar::layoutPass();
  id battery = sim::statusBar::batteryView();
  EXPECT_EQ(sim::uikit::gestureRecognizersOf(battery).size(), 1u);
  clearEvents();
  tapBatteryIcon();
  EXPECT_THAT(lines({"present", "haptic"}), ElementsAre("haptic 0", "present UIViewController popover"));
}

TEST_F(QuickActionTest, WithoutTheQuickActionTheIconStaysAnIcon) {
  launch({{"toggleQuickAction", false}});
  sim::statusBar::layoutPass();
  EXPECT_TRUE(sim::uikit::gestureRecognizersOf(sim::statusBar::batteryView()).empty());
  tapBatteryIcon();
  EXPECT_FALSE(shown());
  EXPECT_TRUE(details("haptic").empty());
}

struct PromptCase {
  const char* name;
  long long interfaceStyle;
  const char* global;
};

class PromptBattery : public QuickActionTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(PromptBattery, BecomesTappableAtTheLayoutOfThePromptWindow) {
  launch({{"vantleInterfaceStyle", GetParam().interfaceStyle}});
  id prompt = libraryGlobal(GetParam().global);
  ASSERT_NE(prompt, nullptr);
  id battery = objc::send<id()>(prompt, objc::sel<"battery">());
  ASSERT_NE(battery, nullptr);
  id window = objc::send<id()>(prompt, objc::sel<"window">());
  ASSERT_NE(window, nullptr);

  objc::send<void()>(window, objc::sel<"setNeedsLayout">());
  sim::uikit::layoutIfNeeded(window);
  EXPECT_TRUE(sim::uikit::viewState(battery)->userInteractionEnabled);
  std::vector<id> recognisers = sim::uikit::gestureRecognizersOf(battery);
  ASSERT_EQ(recognisers.size(), 1u);
  EXPECT_EQ(objc::send<id()>(recognisers[0], objc::sel<"view">()), battery);
}

INSTANTIATE_TEST_SUITE_P(Prompts, PromptBattery,
                         ::testing::Values(PromptCase{"Banner", 0, "bannerView"},
                                           PromptCase{"Capsule", 1, "capsuleView"}),
                         [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace quickaction
