// The battery watch's arithmetic and the system alert's threshold.
#include <gtest/gtest.h>

#include "tests/promptwindow/HomeScreen.hpp"

using namespace testhome;

namespace {

// The home screen's question, with the method's own types (unsigned in and out).
int thresholdFor(int level) {
  return static_cast<int>(objc::send<unsigned(unsigned)>(objc::cls<"SBLowPowerAlertItem">(),
                                                         objc::sel<"_thresholdForLevel:">(), static_cast<unsigned>(level)));
}

TEST(Threshold, Is99AtEveryLevelChargingOrNot) {
  launch({});
  for (auto state : {sim::battery::State::Unplugged, sim::battery::State::Charging}) {
    sim::battery::setState(state);
    for (int level : {100, 50, 21, 20, 19, 5, 0}) EXPECT_EQ(thresholdFor(level), 99) << level;
  }
}

TEST(Threshold, LogsItsThreeMessagesAtExactlyTheirLevels) {
  launch({});
  struct Case {
    int level;
    std::vector<std::string> logged;
  };
  const Case cases[] = {{20, {"log \"Battery at 20 percent\""}},
                        {19, {"log \"Battery is below 20 percent\""}},
                        {21, {}},
                        {50, {}},
                        {5, {}}};
  for (const Case& c : cases) {
    size_t before = mark();
    thresholdFor(c.level);
    EXPECT_EQ(lines({"log"}, before), c.logged) << c.level;
  }
  sim::battery::setState(sim::battery::State::Charging);
  size_t charging = mark();
  for (int level : {21, 20, 19}) thresholdFor(level);
  EXPECT_EQ(lines({"log"}, charging), std::vector<std::string>{});
}

TEST(Threshold, TheSystemAlertIsAnswered99AsTheBatteryFalls) {
  launch({});
  size_t before = mark();
  setLevel(20);
  EXPECT_EQ(lines({"threshold"}, before), (std::vector<std::string>{"threshold 20 -> 99"}));
}

struct MatchCase {
  const char* name;
  long long alertPercentage;
  double levelPercent;
  bool shows;
};

class BatteryWatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(BatteryWatch, MatchesWholeHundredthsTruncated) {
  launch({{"alertPercentage", GetParam().alertPercentage}});
  size_t before = mark();
  setLevel(GetParam().levelPercent);
  EXPECT_EQ(lines({"post"}, before).size(), GetParam().shows ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, BatteryWatch,
    ::testing::Values(MatchCase{"Exact", 20, 20, true}, MatchCase{"TruncatedDown", 20, 20.9, true},
                      MatchCase{"JustBelow", 20, 19.9, false},
                      // 0.53 and 0.59 as floats are a hair below; they still count as 53 and 59.
                      MatchCase{"FiftyThree", 53, 53, true}, MatchCase{"FiftyNine", 59, 59, true},
                      MatchCase{"NeverNegative", -100, 0, false}, MatchCase{"Zero", 0, 0, true},
                      MatchCase{"Full", 100, 100, true}),
    [](const auto& param) { return param.param.name; });

TEST(BatteryWatch, AnUnknownLevelNeverMatches) {
  launch({{"alertPercentage", -100LL}});
  sim::battery::setState(sim::battery::State::Unknown);
  size_t before = mark();
  setLevel(33);
  objc::send<void()>(objc::send<id()>(objc::cls<"UIApplication">(), objc::sel<"sharedApplication">()),
                     objc::sel<"batteryLevelChanged">());
  EXPECT_EQ(lines({"post"}, before).size(), 0u);
}

struct ScreenCase {
  double height;
  double bannerHeight;
  double restingY;
};

class BannerSize : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(BannerSize, FollowsTheScreenHeight) {
  launch({}, screen(390, GetParam().height));
  setLevel(20);
  advance(0.3);
  EXPECT_EQ(shownFrame(), CG::makeRect(10, GetParam().restingY, 370, GetParam().bannerHeight));
}

// Unlisted heights take the nearest listed row (smaller on a tie).
INSTANTIATE_TEST_SUITE_P(Heights, BannerSize,
                         ::testing::Values(ScreenCase{667, 100, 25}, ScreenCase{736, 110, 25},
                                           ScreenCase{812, 110, 40}, ScreenCase{896, 120, 40},
                                           ScreenCase{844, 110, 40}, ScreenCase{780, 110, 25},
                                           ScreenCase{926, 120, 40}, ScreenCase{568, 100, 25},
                                           ScreenCase{852, 110, 40}, ScreenCase{932, 120, 40}));

}  // namespace
