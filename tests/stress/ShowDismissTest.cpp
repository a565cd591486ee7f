// 1,000 show and dismiss cycles at random gaps of 0 to 1 s (a fixed seed), so that
// many a showing lands inside the 0.4 s before a dismissal hides the window.
// Once each cycle settles, the window and the prompt are where the last action
// put them, no timer is left pending, and the process holds no more objects.
#include <gtest/gtest.h>

#include <random>

#include "Foundation/Notification.hpp"
#include "tests/stress/Stress.hpp"

namespace {

void show(id application) {
  sim::withAutoreleasePool([&] { objc::send<void()>(application, objc::sel<"invokeLPMBanner">()); });
}

// As the prompt's buttons do.
void dismiss() {
  sim::withAutoreleasePool([] {
    NS::NotificationCenter::defaultCenter()->postNotificationName(NS::String::string("DismissLPMAlert"), nullptr);
  });
}

TEST(ShowDismiss, EverySettledCycleEndsAsItsLastActionSaid) {
  testhome::launch({{"vantleInterfaceStyle", 0LL}});
  id application = stress::application();
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> gap(0.0, 1.0);
  std::bernoulli_distribution showAgain(0.5);
  constexpr double kSettle = 1.0;  // past the 0.3 s slide and the 0.4 s hide
  constexpr double kShownY = 40, kHiddenY = -150;
  constexpr int kCycles = 1000;
  constexpr int kWarmUp = 20;
  unsigned long settled = 0;
  int showsInsideTheHideWindow = 0;

  for (int cycle = 0; cycle < kCycles; ++cycle) {
    show(application);
    testhome::advance(gap(random));
    dismiss();
    const double afterDismiss = gap(random);
    testhome::advance(afterDismiss);
    const bool shownLast = showAgain(random);
    if (shownLast) {
      if (afterDismiss < 0.4) ++showsInsideTheHideWindow;
      show(application);
      testhome::advance(gap(random));
    }
    testhome::advance(kSettle);

    ASSERT_EQ(testhome::promptWindowVisible(), shownLast) << "cycle " << cycle;
    ASSERT_EQ(testhome::shownFrame().origin.y, shownLast ? kShownY : kHiddenY) << "cycle " << cycle;
    ASSERT_EQ(sim::Process::current().clock().pendingCount(), 0u) << "cycle " << cycle;
    if (cycle == kWarmUp) settled = stress::liveObjects();
    if (cycle % 100 == 99) stress::trimEvents();
  }
  EXPECT_GT(showsInsideTheHideWindow, kCycles / 10) << "the seed reaches into the hide window";
  EXPECT_EQ(stress::liveObjects(), settled);
}

}  // namespace
