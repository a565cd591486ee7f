// The same taps on each simulated iOS version: 16 runs as the home screen always
// has, and 17, whose icon controller presents nothing, runs to the end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Command.hpp"

namespace {

using testcli::contains;
using testcli::events;

std::vector<std::string> quickActionRun(const std::vector<std::string>& version) {
  std::vector<std::string> arguments = {"run", "--prefs", std::string(VANTLE_SOURCE_DIR) + "/examples/dark-capsule.plist",
                                        "--device", "iphone-se", "--tap", "dismiss", "--tap", "battery-icon",
                                        "--tap", "sheet-button"};
  arguments.insert(arguments.begin() + 1, version.begin(), version.end());
  return arguments;
}

TEST(IosVersions, SixteenGivesTheTimelineOfTheOldestVersion) {
  testcli::Result oldest = testcli::run(quickActionRun({}));
  testcli::Result sixteen = testcli::run(quickActionRun({"--ios", "16.0"}));
  ASSERT_EQ(oldest.status, 0) << oldest.err;
  ASSERT_EQ(sixteen.status, 0) << sixteen.err;
  EXPECT_EQ(events(sixteen.out), events(oldest.out));
  const std::vector<std::string> lines = events(sixteen.out);
  EXPECT_TRUE(contains(lines, "present UIViewController popover")) << sixteen.out;
  EXPECT_TRUE(contains(lines, "low-power-mode on")) << sixteen.out;
}

TEST(IosVersions, SeventeenRunsToTheEndWithoutTheSheet) {
  testcli::Result seventeen = testcli::run(quickActionRun({"--ios", "17.0"}));
  ASSERT_EQ(seventeen.status, 0) << seventeen.err;
  const std::vector<std::string> lines = events(seventeen.out);
  EXPECT_TRUE(contains(lines, "missing -[SBIconController presentViewController:animated:completion:]"))
      << seventeen.out;
  EXPECT_TRUE(contains(lines, "tap sheet-button (nothing to tap)")) << seventeen.out;
  EXPECT_FALSE(contains(lines, "present UIViewController popover")) << seventeen.out;
  EXPECT_FALSE(contains(lines, "low-power-mode on")) << seventeen.out;
}

}  // namespace
