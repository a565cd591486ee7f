// The timeline of the command's scenarios, as people and scripts read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/cli/Command.hpp"

using namespace testcli;

namespace {

// Every line: time with three decimals, two spaces, the event.
void expectTimelineShape(const std::string& out) {
  const std::regex shape(R"(\d+\.\d{3}  \S.*)");
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    EXPECT_TRUE(std::regex_match(line, shape)) << line;
    start = end + 1;
  }
}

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
  expectTimelineShape(r.out);
  EXPECT_TRUE(r.out.find("60.000  battery 24% unplugged") != std::string::npos) << "one percent a minute";
}

// File names are echoed with their control characters written out, so that a
// newline in one never splits a timeline line.
TEST(Timeline, FileNamesWithControlCharactersStayOnOneLine) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantle-names-" + std::to_string(::getpid()));
  const std::filesystem::path shots = dir / "shots\nin two", recording = dir / "run\n\x1b[31m.webp";
  Result r = run({"run", "--set", "toggleVantle=YES", "--battery", "21:20", "--shots", shots.string(), "--record",
                  recording.string()});
  std::filesystem::remove_all(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  expectTimelineShape(r.out);
  std::vector<std::string> lines = events(r.out);
  EXPECT_TRUE(contains(lines, "recording " + (dir / "run\\n\\x1B[31m.webp").string())) << r.out;
  EXPECT_TRUE(contains(lines, "screenshot " + (dir / "shots\\nin two/01-prompt-shown.png").string())) << r.out;
}

TEST(Timeline, EnableTapSwitchesLowPowerModeAndHidesThePrompt) {
  Result r = run({"run", "--set", "toggleVantle=YES", "--tap", "enable"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(inOrder(events(r.out), {"post VantlePresented", "window shown", "tap enable", "low-power-mode on",
                                      "post DismissLPMAlert", "haptic 0", "frame BannerView {10,-150,370,110}",
                                      "window hidden"}))
      << r.out;
}

// The prompt's window lies over the status bar while it shows, so the prompt is
// dismissed first.
TEST(Timeline, QuickActionOpensAndClosesTheSheet) {
  Result r = run({"run", "--set", "toggleVantle=YES", "--set", "vantleInterfaceStyle=1", "--tap", "dismiss", "--tap",
                  "battery-icon", "--tap", "sheet-button"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = events(r.out);
  // The popover shows in the transition after the tap's handler, which gave the haptic.
  EXPECT_TRUE(inOrder(lines, {"frame CapsuleView {60,40,270,60}", "tap dismiss", "window hidden", "tap battery-icon",
                              "haptic 0", "present UIViewController popover", "tap sheet-button", "haptic 0",
                              "low-power-mode on"}))
      << r.out;
  // The fixed form: `dismiss CLASS`, nothing after the class.
  EXPECT_TRUE(inOrder(lines, {"tap sheet-button", "dismiss UIViewController"})) << r.out;
  for (const auto& line : lines) {
    if (line.rfind("dismiss ", 0) == 0) {
      EXPECT_EQ(line, "dismiss UIViewController");
    }
  }
}

// Taps after a walk that stays above the alert, so no prompt covers the icon.
struct SheetTaps {
  const char* name;
  std::vector<std::string> taps;
  std::vector<std::string> expected;  // in this order
  bool switchesLowPowerMode;
};

class SheetTapCases : public ::testing::TestWithParam<SheetTaps> {};

TEST_P(SheetTapCases, TapWhatIsOnTheScreen) {
  std::vector<std::string> arguments = {"run", "--set", "toggleVantle=YES", "--battery", "22:21"};
  for (const std::string& tap : GetParam().taps) arguments.insert(arguments.end(), {"--tap", tap});
  Result r = run(arguments);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = events(r.out);
  EXPECT_TRUE(inOrder(lines, GetParam().expected)) << r.out;
  EXPECT_EQ(contains(lines, "low-power-mode on"), GetParam().switchesLowPowerMode) << r.out;
  for (const auto& line : lines) EXPECT_EQ(line.find("nothing to tap"), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Sheet, SheetTapCases,
    ::testing::Values(
        // The second tap builds a sheet that cannot be presented; the first one's button is pressed.
        SheetTaps{"SecondIconTapThenTheSheetButton",
                  {"battery-icon", "battery-icon", "sheet-button"},
                  {"present UIViewController popover", "tap battery-icon", "tap sheet-button", "low-power-mode on",
                   "dismiss UIViewController"},
                  true},
        // Outside the sheet, on the home screen beneath it: the sheet closes.
        SheetTaps{"PointOutsideTheSheet",
                  {"battery-icon", "195,600"},
                  {"present UIViewController popover", "tap 195,600", "dismiss UIViewController"},
                  false},
        // The point form reaches the sheet's button like the named action.
        SheetTaps{"PointOnTheSheetButton",
                  {"battery-icon", "347,73.5"},
                  {"present UIViewController popover", "tap 347,73.5", "low-power-mode on",
                   "dismiss UIViewController"},
                  true}),
    [](const auto& param) { return param.param.name; });

TEST(Timeline, PointOffTheScreenHasNothingToTap) {
  Result r = run({"run", "--set", "toggleVantle=YES", "--battery", "22:21", "--tap", "5000,10"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(events(r.out), "tap 5000,10 (nothing to tap)")) << r.out;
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

// A touch goes to the topmost window at its point: the battery icon under the
// showing prompt's window is out of reach, and the prompt stays.
TEST(Timeline, BatteryIconUnderTheShowingPromptIsOutOfReach) {
  Result r = run({"run", "--set", "toggleVantle=YES", "--tap", "battery-icon", "--tap", "enable"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = events(r.out);
  EXPECT_TRUE(inOrder(lines, {"window shown", "tap battery-icon", "tap enable", "low-power-mode on", "window hidden"}))
      << r.out;
  for (const auto& line : lines) EXPECT_NE(line.rfind("present ", 0), 0u) << line;
}

TEST(Timeline, DisabledLibraryInstallsNothingAndShowsNothing) {
  Result r = run({"run"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = events(r.out);
  EXPECT_FALSE(contains(lines, "post VantlePresented"));
  for (const auto& line : lines) EXPECT_NE(line.rfind("hook ", 0), 0u) << line;
}

// The first battery line is where the walk starts, in the state asked for; no
// line before it says anything else.
struct WalkStart {
  const char* name;
  std::vector<std::string> arguments;
  const char* first;
};

class WalkStarts : public ::testing::TestWithParam<WalkStart> {};

TEST_P(WalkStarts, HaveOneStartingBatteryLine) {
  std::vector<std::string> arguments = {"run"};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  Result r = run(arguments);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> batteryLines;
  for (const std::string& line : events(r.out))
    if (line.rfind("battery ", 0) == 0) batteryLines.push_back(line);
  ASSERT_FALSE(batteryLines.empty()) << r.out;
  EXPECT_EQ(batteryLines.front(), GetParam().first) << r.out;
  EXPECT_EQ(r.out.find("0.000  " + std::string(GetParam().first)), 0u) << "the timeline starts with it:\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WalkStarts,
    ::testing::Values(WalkStart{"Default", {}, "battery 25% unplugged"},
                      WalkStart{"Charging", {"--state", "charging", "--battery", "21:20"}, "battery 21% charging"},
                      WalkStart{"FromFull", {"--battery", "100:99"}, "battery 100% unplugged"},
                      WalkStart{"FullAtHundred", {"--state", "full", "--battery", "100:100"}, "battery 100% full"},
                      WalkStart{"Rising", {"--battery", "15.5:17"}, "battery 15.5% unplugged"}),
    [](const auto& param) { return param.param.name; });

// The reference's sample is what a run prints: every line of it appears, in order.
TEST(Timeline, ReferenceSampleMatchesARun) {
  const std::string reference = slurp(VANTLE_SOURCE_DIR "/docs/vantle-sim.md");
  const std::string marker = "<!-- sample: ";
  auto at = reference.find(marker);
  ASSERT_NE(at, std::string::npos) << "the reference names the command of its sample";
  auto end = reference.find(" -->", at);
  std::string command = reference.substr(at + marker.size(), end - at - marker.size());
  auto block = reference.find("```\n", end) + 4;
  auto blockEnd = reference.find("```", block);
  std::vector<std::string> sample = events(reference.substr(block, blockEnd - block));
  ASSERT_FALSE(sample.empty());

  std::vector<std::string> arguments;
  size_t from = 0;
  while (from < command.size()) {
    size_t space = command.find(' ', from);
    if (space == std::string::npos) space = command.size();
    arguments.push_back(command.substr(from, space - from));
    from = space + 1;
  }
  arguments.erase(arguments.begin());  // the program's own name
  Result r = run(arguments);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(inOrder(events(r.out), sample)) << r.out;
  EXPECT_TRUE(contains(sample, "frame BannerView {10,-150,370,110}")) << "the slide-out";
  bool threshold = false;
  for (const auto& line : sample) threshold = threshold || line.rfind("threshold ", 0) == 0;
  EXPECT_TRUE(threshold) << "the threshold line";
}

}  // namespace
