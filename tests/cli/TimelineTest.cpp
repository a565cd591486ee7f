// The timeline of the command's scenarios, as people and scripts read it.
#include <gtest/gtest.h>

#include <regex>

#include "tests/cli/Command.hpp"

using namespace testcli;

namespace {

TEST(Timeline, DefaultScenarioShowsTheBannerAtTwentyPercent) {
  Result r = run({"run", "--set", "toggleVantle=YES"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = events(r.out);
  EXPECT_TRUE(inOrder(lines, {
                                 "hook SBLowPowerAlertItem +_thresholdForLevel:",
                                 "hook SpringBoard -applicationDidFinishLaunching:",
                                 "add-method SpringBoard -batteryLevelChanged v@:",
                                 "add-method SpringBoard -receiveDismissNotification: v@:@",
                                 "add-method SpringBoard -dismissWindow v@:",
                                 "hook _UIBatteryView -layoutSubviews",
                                 "hook UIApplication -applicationWillSuspend",
                                 "battery 21% unplugged",
                                 "battery 20% unplugged",
                                 "post VantlePresented",
                                 "window shown",
                                 "log \"Battery at 20 percent\"",
                                 "frame BannerView {10,40,370,110}",
                                 "battery 19% unplugged",
                                 "log \"Battery is below 20 percent\"",
                             }))
      << r.out;
  // Every line: time with three decimals, two spaces, the event.
  std::regex shape(R"(\d+\.\d{3}  \S.*)");
  size_t start = 0;
  while (start < r.out.size()) {
    size_t end = r.out.find('\n', start);
    std::string line = r.out.substr(start, end - start);
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
    start = end + 1;
  }
  EXPECT_TRUE(r.out.find("60.000  battery 24% unplugged") != std::string::npos) << "one percent a minute";
}

TEST(Timeline, EnableTapSwitchesLowPowerModeAndHidesThePrompt) {
  Result r = run({"run", "--set", "toggleVantle=YES", "--tap", "enable"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(inOrder(events(r.out), {"post VantlePresented", "window shown", "tap enable", "low-power-mode on",
                                      "post DismissLPMAlert", "haptic 0", "frame BannerView {10,-150,370,110}",
                                      "window hidden"}))
      << r.out;
}

TEST(Timeline, QuickActionOpensAndClosesTheSheet) {
  Result r = run({"run", "--set", "toggleVantle=YES", "--set", "vantleInterfaceStyle=1", "--tap", "battery-icon",
                  "--tap", "sheet-button"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = events(r.out);
  // The popover shows in the transition after the tap's handler, which gave the haptic.
  EXPECT_TRUE(inOrder(lines, {"frame CapsuleView {60,40,270,60}", "tap battery-icon", "haptic 0",
                              "present UIViewController popover", "tap sheet-button", "haptic 0", "low-power-mode on"}))
      << r.out;
  // The fixed form: `dismiss CLASS`, nothing after the class.
  EXPECT_TRUE(inOrder(lines, {"tap sheet-button", "dismiss UIViewController"})) << r.out;
  for (const auto& line : lines) {
    if (line.rfind("dismiss ", 0) == 0) {
      EXPECT_EQ(line, "dismiss UIViewController");
    }
  }
}

TEST(Timeline, InAnAppTheBatteryIconTapDoesNothing) {
  Result r = run({"run", "--set", "toggleVantle=YES", "--process",
                  "/var/containers/Bundle/Application/4C1D/Notes.app/Notes", "--tap", "battery-icon"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = events(r.out);
  EXPECT_TRUE(contains(lines, "hook _UIBatteryView -layoutSubviews")) << r.out;
  EXPECT_TRUE(contains(lines, "tap battery-icon")) << "the app's own icon is tapped: " << r.out;
  for (const auto& line : lines) {
    EXPECT_NE(line.rfind("haptic", 0), 0u) << line;
    EXPECT_NE(line.rfind("present", 0), 0u) << line;
  }
}

TEST(Timeline, DisabledLibraryInstallsNothingAndShowsNothing) {
  Result r = run({"run"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = events(r.out);
  EXPECT_FALSE(contains(lines, "post VantlePresented"));
  for (const auto& line : lines) EXPECT_NE(line.rfind("hook ", 0), 0u) << line;
}

}  // namespace
