// The status bar: the time from the virtual clock, and one battery icon, drawn
// here or by the home screen's status-bar window.
#include "sim/render/StatusBar.hpp"
#include "sim/springboard/StatusBar.hpp"
#include "sim/uikit/Battery.hpp"
#include "tests/screen/ScreenTest.hpp"

namespace screen_test {
namespace {

struct TimeCase {
  double seconds;
  const char* shown;
};

class StatusBarTime : public ::testing::TestWithParam<TimeCase> {};

TEST_P(StatusBarTime, StartsAtNineFortyOneAndCountsWholeMinutes) {
  EXPECT_EQ(sim::render::statusBarTime(GetParam().seconds), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Clock, StatusBarTime,
                         ::testing::Values(TimeCase{0, "9:41"}, TimeCase{59.9, "9:41"}, TimeCase{60, "9:42"},
                                           TimeCase{19 * 60, "10:00"}, TimeCase{(2 * 60 + 19) * 60, "12:00"},
                                           TimeCase{(3 * 60 + 19) * 60, "1:00"}, TimeCase{24 * 3600, "9:41"},
                                           TimeCase{-30, "9:41"}, TimeCase{std::nan(""), "9:41"},
                                           TimeCase{HUGE_VAL, "9:41"}));

// A point inside the battery's fill on a 390-point-wide notched screen, when
// the battery is more than a fifth full.
constexpr double kFillX = 350;
constexpr double kFillY = 22;

bool isWhiteText(const Pixel& p) { return p.red > 240 && p.green > 240 && p.blue > 240; }

class StatusBar : public ScreenTest {};

TEST_F(StatusBar, ShowsTheTimeInWhiteAtTheLeft) {
  Shot shot;
  int white = 0;
  for (double y = 12; y < 32; y += 0.34)
    for (double x = 20; x < 90; x += 0.34) white += isWhiteText(shot.at(x, y));
  EXPECT_GT(white, 300);
  int elsewhere = 0;
  for (double y = 12; y < 32; y += 0.34)
    for (double x = 120; x < 270; x += 0.34) elsewhere += isWhiteText(shot.at(x, y));
  EXPECT_EQ(elsewhere, 0) << "the middle stays clear";
}

struct BatteryCase {
  const char* name;
  float level;
  sim::battery::State state;
  bool lowPowerMode;
  Pixel fill;
};

class StatusBarBattery : public StatusBar, public ::testing::WithParamInterface<BatteryCase> {};

TEST_P(StatusBarBattery, FillShowsTheBatteryState) {
  const BatteryCase& c = GetParam();
  sim::battery::setLevel(c.level);
  sim::battery::setState(c.state);
  sim::Process::current().setLowPowerMode(c.lowPowerMode);
  Shot shot;
  EXPECT_TRUE(near(shot.at(kFillX, kFillY), c.fill, 2)) << shot.at(kFillX, kFillY);
}

INSTANTIATE_TEST_SUITE_P(
    States, StatusBarBattery,
    ::testing::Values(BatteryCase{"Unplugged", 0.8f, sim::battery::State::Unplugged, false, kWhitePixel},
                      BatteryCase{"Low", 0.2f, sim::battery::State::Unplugged, false, {255, 59, 48, 255}},
                      BatteryCase{"LowPowerMode", 0.2f, sim::battery::State::Unplugged, true, {255, 204, 0, 255}},
                      BatteryCase{"Charging", 0.2f, sim::battery::State::Charging, true, {52, 199, 89, 255}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(StatusBar, StatusBarWindowsBatteryReplacesTheDrawnOne) {
  sim::battery::setLevel(0.9f);
  sim::battery::setState(sim::battery::State::Charging);
  Shot own;
  EXPECT_TRUE(near(own.at(kFillX, kFillY), Pixel{52, 199, 89, 255}, 2)) << "green while charging";

  ASSERT_NE(sim::statusBar::window(), nullptr);
  ASSERT_NE(sim::statusBar::batteryView(), nullptr);
  Shot windows;
  EXPECT_TRUE(near(windows.at(kFillX, kFillY), kWhitePixel, 2))
      << "the window's icon, white over the wallpaper: " << windows.at(kFillX, kFillY);
}

}  // namespace
}  // namespace screen_test
