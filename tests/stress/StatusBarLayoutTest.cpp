// 10,000 layout passes of the status bar with the quick action on: the battery
// view keeps exactly one tap recogniser (one tap, one sheet, one haptic), and the
// passes leave no objects behind.
#include <gtest/gtest.h>

#include "sim/springboard/StatusBar.hpp"
#include "sim/uikit/GestureRecognizer.hpp"
#include "tests/stress/Stress.hpp"

namespace {

TEST(StatusBarLayout, ManyPassesKeepOneRecogniserAndAFlatObjectCount) {
  testhome::launch({{"toggleQuickAction", true}, {"toggleHaptic", true}, {"vantleHapticStrength", 1LL}});
  id battery = sim::statusBar::batteryView();
  ASSERT_NE(battery, nullptr);

  constexpr int kPasses = 10000;
  constexpr int kWarmUp = 100;
  unsigned long settled = 0;
  for (int pass = 0; pass < kPasses; ++pass) {
    sim::statusBar::layoutPass();
    if (pass == kWarmUp) settled = stress::liveObjects();
    if (pass % 1000 == 999) stress::trimEvents();
  }
  EXPECT_EQ(stress::liveObjects(), settled);
  ASSERT_EQ(sim::uikit::gestureRecognizersOf(battery).size(), 1u);

  const std::size_t before = testhome::mark();
  sim::uikit::tapView(battery);
  EXPECT_EQ(testhome::lines({"haptic"}, before), (std::vector<std::string>{"haptic 1"}));
}

}  // namespace
