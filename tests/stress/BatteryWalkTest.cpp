// The battery walking up and down across the alert level a tenth of a percent at
// a time, 100,000 changes: the prompt is announced at exactly the levels whose
// whole hundredths are the alert percentage, never while charging, and the
// process holds no more objects at the end than after the first walks.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/stress/Stress.hpp"

namespace {

struct WalkCase {
  const char* name;
  long long alertPercentage;
  int changes;
};

class BatteryWalk : public ::testing::TestWithParam<WalkCase> {};

// A walk over [low, high] tenths of a percent, turning at both ends.
class Walk {
 public:
  Walk(int low, int high) : low_(low), high_(high), tenth_(low) {}
  int next() {
    if (tenth_ + step_ > high_ || tenth_ + step_ < low_) step_ = -step_;
    tenth_ += step_;
    return tenth_;
  }

 private:
  int low_, high_, tenth_;
  int step_ = 1;
};

bool announces(float level, long long alertPercentage, bool charging) {
  return !charging && std::trunc(static_cast<double>(level) * 100.0 + 0.0001) == static_cast<double>(alertPercentage);
}

TEST_P(BatteryWalk, AnnouncesExactlyAtTheAlertLevelAndHoldsNoMore) {
  const WalkCase& c = GetParam();
  testhome::launch({{"alertPercentage", c.alertPercentage}});
  const int alertTenths = static_cast<int>(c.alertPercentage) * 10;
  Walk walk(alertTenths - 30, alertTenths + 30);
  // Charging switches on and off every so many changes; a prime, so the switch
  // lands at ever different levels.
  constexpr int kChargingPeriod = 997;
  constexpr int kWarmUp = 5000;
  bool charging = false;
  unsigned long settled = 0;
  int announced = 0;

  for (int i = 0; i < c.changes; ++i) {
    if (i % kChargingPeriod == kChargingPeriod - 1) {
      charging = !charging;
      sim::battery::setState(charging ? sim::battery::State::Charging : sim::battery::State::Unplugged);
    }
    const float level = static_cast<float>(walk.next() / 1000.0);
    const std::size_t before = testhome::mark();
    sim::battery::setLevel(level);
    testhome::advance(0.05);
    const std::size_t posts = stress::count("post VantlePresented", before);
    ASSERT_EQ(posts, announces(level, c.alertPercentage, charging) ? 1u : 0u)
        << "change " << i << " to " << sim::battery::percentText(level) << (charging ? " charging" : "");
    announced += static_cast<int>(posts);
    if (i % 1000 == 999) stress::trimEvents();
    if (i == kWarmUp) settled = stress::liveObjects();
  }
  EXPECT_GT(announced, c.changes / 20) << "the walk crossed the alert level";
  EXPECT_EQ(stress::liveObjects(), settled);
}

INSTANTIATE_TEST_SUITE_P(Levels, BatteryWalk,
                         ::testing::Values(WalkCase{"Twenty", 20, 100000},
                                           // 0.53f lies a hair below 0.53: the allowance keeps it at 53.
                                           WalkCase{"FiftyThree", 53, 20000}),
                         [](const auto& param) { return param.param.name; });

}  // namespace
