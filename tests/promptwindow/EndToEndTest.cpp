// The prompt from the battery's fall to its dismissal, as a person sees it.
#include <gtest/gtest.h>

#include "sim/uikit/Button.hpp"
#include "tests/promptwindow/HomeScreen.hpp"

using namespace testhome;

namespace {

struct Style {
  const char* name;
  long long interfaceStyle;
  CG::Rect shown;   // on the default 390x844 screen
  CG::Rect hidden;
};

class PromptEndToEnd : public ::testing::TestWithParam<Style> {};

TEST_P(PromptEndToEnd, ShowsAtTheAlertLevelAndGoesAwayOnEnable) {
  const Style& style = GetParam();
  sim::Process& process = launch({{"vantleInterfaceStyle", style.interfaceStyle}, {"alertPercentage", 20LL}});
  id prompt = promptView();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(shownFrame(), style.hidden);
  EXPECT_FALSE(promptWindowVisible());

  size_t before = mark();
  setLevel(22);
  setLevel(21);
  EXPECT_EQ(lines({"post", "window"}, before), std::vector<std::string>{});

  setLevel(20);
  EXPECT_EQ(lines({"post", "window"}, before), (std::vector<std::string>{"post VantlePresented", "window shown"}));
  EXPECT_TRUE(promptWindowVisible());
  advance(0.15);
  EXPECT_NE(shownFrame(), style.shown) << "still sliding";
  advance(0.15);
  EXPECT_EQ(shownFrame(), style.shown);

  size_t pressed = mark();
  sim::uikit::tap(objc::send<id()>(prompt, objc::sel<"enableButton">()));
  EXPECT_TRUE(process.lowPowerMode());
  EXPECT_EQ(lines({"low-power-mode", "post", "haptic"}, pressed),
            (std::vector<std::string>{"low-power-mode on", "post DismissLPMAlert", "haptic 0"}));
  advance(0.3);
  EXPECT_EQ(shownFrame(), style.hidden);
  EXPECT_TRUE(promptWindowVisible()) << "hidden only 0.4 s after the slide-out began";
  advance(0.09);
  EXPECT_TRUE(promptWindowVisible());
  advance(0.02);
  EXPECT_FALSE(promptWindowVisible());

  size_t after = mark();
  setLevel(19);
  setLevel(18);
  EXPECT_EQ(lines({"post", "window"}, after), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Styles, PromptEndToEnd,
                         ::testing::Values(Style{"Banner", 0, CG::makeRect(10, 40, 370, 110),
                                                 CG::makeRect(10, -150, 370, 110)},
                                           Style{"Capsule", 1, CG::makeRect(60, 40, 270, 60),
                                                 CG::makeRect(60, -150, 270, 60)}),
                         [](const auto& param) { return param.param.name; });

struct StateCase {
  const char* name;
  sim::battery::State state;
  bool shows;
};

class BatteryStates : public ::testing::TestWithParam<StateCase> {};

TEST_P(BatteryStates, OnlyChargingKeepsThePromptAway) {
  launch({});
  sim::battery::setState(GetParam().state);
  size_t before = mark();
  setLevel(20);
  EXPECT_EQ(promptWindowVisible(), GetParam().shows);
  EXPECT_EQ(lines({"post"}, before).size(), GetParam().shows ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(States, BatteryStates,
                         ::testing::Values(StateCase{"Unplugged", sim::battery::State::Unplugged, true},
                                           StateCase{"Charging", sim::battery::State::Charging, false},
                                           StateCase{"Full", sim::battery::State::Full, true}),
                         [](const auto& param) { return param.param.name; });

TEST(PromptWindow, AnUnknownStyleShowsTheEmptyWindow) {
  launch({{"vantleInterfaceStyle", 2LL}});
  EXPECT_EQ(promptView(), nullptr);
  size_t before = mark();
  setLevel(20);
  advance(1);
  EXPECT_EQ(lines({"post", "window"}, before), (std::vector<std::string>{"post VantlePresented", "window shown"}));
}

TEST(PromptWindow, ShowingWhileShownAnnouncesAgainAndStays) {
  launch({});
  setLevel(20);
  advance(0.5);
  size_t before = mark();
  objc::send<void()>(objc::send<id()>(objc::cls<"UIApplication">(), objc::sel<"sharedApplication">()),
                     objc::sel<"invokeLPMBanner">());
  advance(0.5);
  EXPECT_EQ(lines({"post", "window"}, before), (std::vector<std::string>{"post VantlePresented"}));
  EXPECT_EQ(shownFrame(), CG::makeRect(10, 40, 370, 110));
}

TEST(PromptWindow, DismissingWhileHiddenShowsNothing) {
  launch({});
  id app = objc::send<id()>(objc::cls<"UIApplication">(), objc::sel<"sharedApplication">());
  size_t before = mark();
  objc::send<void()>(app, objc::sel<"dismissAlert">());
  advance(1);
  EXPECT_FALSE(promptWindowVisible());
  EXPECT_EQ(lines({"window"}, before), std::vector<std::string>{});
  EXPECT_EQ(shownFrame(), CG::makeRect(10, -150, 370, 110));
}

TEST(PromptWindow, ASecondSetupChangesNothing) {
  sim::Process& process = launch({});
  id banner = promptView();
  testdevice::writePreferences({{"toggleVantle", true}, {"vantleInterfaceStyle", 1LL}});
  id app = objc::send<id()>(objc::cls<"UIApplication">(), objc::sel<"sharedApplication">());
  objc::send<void()>(app, objc::sel<"setupLPM">());
  EXPECT_EQ(promptView(), banner);
  EXPECT_EQ(exported("capsuleView"), nullptr);
  (void)process;
}

// A hide still pending from a dismissal must not hide a prompt shown again
// within the 0.4 s.
TEST(PromptWindow, ShowingAgainSoonAfterADismissalStaysVisible) {
  launch({});
  setLevel(20);
  advance(0.5);
  sim::uikit::tap(objc::send<id()>(promptView(), objc::sel<"disableButton">()));
  advance(0.2);
  setLevel(21);
  setLevel(20);
  advance(1.0);
  EXPECT_TRUE(promptWindowVisible());
  EXPECT_EQ(shownFrame(), CG::makeRect(10, 40, 370, 110));
}

}  // namespace
