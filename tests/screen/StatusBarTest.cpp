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

// The virtual clock's seconds count whole minutes from 9:41, with the fraction dropped, so 59.9 s
// still shows "9:41". The hour is on a 12-hour face with no leading zero: 3 h 19 min later shows
// "1:00". A full day wraps back, and negative, NaN or infinite seconds all show "9:41".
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

// All three channels above 240 count as the bar's white text, which tolerates some antialiasing.
bool isWhiteText(const Pixel& p) { return p.red > 240 && p.green > 240 && p.blue > 240; }

class StatusBar : public ScreenTest {};

// Steps of 0.34 points land in every device pixel at scales up to 3. For the left box of 70 × 20
// points, that is about 206 × 59 samples, of which more than 300 must be white. The middle band,
// from x 120 to 270, must have none.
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

// `fill` is the pixel expected at the fill point for this level, charge state and low-power
// setting.
struct BatteryCase {
  const char* name;
  float level;
  sim::battery::State state;
  bool lowPowerMode;
  Pixel fill;
};

constexpr Pixel kRedFill{255, 59, 48, 255};
constexpr Pixel kGreenFill{52, 199, 89, 255};
constexpr Pixel kYellowFill{255, 204, 0, 255};

// The same whether the status-bar window's own icon shows (made before the
// device changes, so it must follow them) or the screen draws one.
class StatusBarBattery : public StatusBar, public ::testing::WithParamInterface<std::tuple<BatteryCase, bool>> {};

// With `windowIcon`, the status-bar window's battery view is asked for before any of the level,
// state or mode changes. Without it, the screen's drawn icon is what shows. Low-power mode gives
// yellow in every case, even at 80 % or while charging. Otherwise, 20 % unplugged is red, charging
// is green and 80 % unplugged is white.
TEST_P(StatusBarBattery, FillShowsTheBatteryState) {
  const auto& [c, windowIcon] = GetParam();
  if (windowIcon) {
    ASSERT_NE(sim::statusBar::batteryView(), nullptr);
  }
  sim::battery::setLevel(c.level);
  sim::battery::setState(c.state);
  sim::Process::current().setLowPowerMode(c.lowPowerMode);
  Shot shot;
  EXPECT_TRUE(near(shot.at(kFillX, kFillY), c.fill, 2)) << shot.at(kFillX, kFillY);
}

INSTANTIATE_TEST_SUITE_P(
    States, StatusBarBattery,
    ::testing::Combine(
        ::testing::Values(BatteryCase{"Unplugged", 0.8f, sim::battery::State::Unplugged, false, kWhitePixel},
                          BatteryCase{"Low", 0.2f, sim::battery::State::Unplugged, false, kRedFill},
                          BatteryCase{"LowInLowPowerMode", 0.2f, sim::battery::State::Unplugged, true, kYellowFill},
                          BatteryCase{"HighInLowPowerMode", 0.8f, sim::battery::State::Unplugged, true, kYellowFill},
                          BatteryCase{"Charging", 0.2f, sim::battery::State::Charging, false, kGreenFill},
                          BatteryCase{"ChargingInLowPowerMode", 0.2f, sim::battery::State::Charging, true,
                                      kYellowFill}),
        ::testing::Bool()),
    [](const auto& row) {
      // The case name takes a suffix for the icon's source, for example
      // "LowInLowPowerModeWindowIcon".
      return std::string(std::get<0>(row.param).name) + (std::get<1>(row.param) ? "WindowIcon" : "Drawn");
    });

// Each shot reads the current mode, so turning low-power mode off takes the 20 % fill from yellow
// back to red.
TEST_F(StatusBar, LowPowerModeSwitchedOffGivesTheLowLevelBackItsRed) {
  ASSERT_NE(sim::statusBar::batteryView(), nullptr);
  sim::battery::setLevel(0.2f);
  sim::Process::current().setLowPowerMode(true);
  EXPECT_TRUE(near(Shot().at(kFillX, kFillY), kYellowFill, 2));
  sim::Process::current().setLowPowerMode(false);
  EXPECT_TRUE(near(Shot().at(kFillX, kFillY), kRedFill, 2));
}

// The first shot is taken before the window's battery view is asked for, so it checks the screen's
// drawn icon on its own.
TEST_F(StatusBar, StatusBarWindowsBatteryReplacesTheDrawnOne) {
  sim::battery::setLevel(0.9f);
  sim::battery::setState(sim::battery::State::Charging);
  Shot own;
  EXPECT_TRUE(near(own.at(kFillX, kFillY), kGreenFill, 2)) << "green while charging";

  id battery = sim::statusBar::batteryView();
  ASSERT_NE(battery, nullptr);
  Shot windows;
  EXPECT_TRUE(near(windows.at(kFillX, kFillY), kGreenFill, 2)) << "the window's icon: " << windows.at(kFillX, kFillY);
  // Only the window's icon shows: emptied, nothing green is left under it.
  objc::send<void(double)>(battery, objc::sel<"setChargePercent:">(), 0.0);
  Shot emptied;
  EXPECT_FALSE(near(emptied.at(kFillX, kFillY), kGreenFill, 2)) << emptied.at(kFillX, kFillY);
}

}  // namespace
}  // namespace screen_test
