// iOS 17's home screen, whose icon controller presents nothing, with the phone's
// binary: the quick action's taps run to the end on both slices, with the
// Linux build's timeline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/Command.hpp"

namespace {

struct Slice {
  const char* name;
  std::vector<std::string> arguments;
};

// Names each instantiated test after its row, so the two tests end in Arm64 and Arm64e.
std::string sliceName(const ::testing::TestParamInfo<Slice>& row) { return row.param.name; }

class Ios17 : public ::testing::TestWithParam<Slice> {};

TEST_P(Ios17, QuickActionRunsToTheEndAsOnLinux) {
  // Both runs share these arguments, so their timelines can only differ through the library, and
  // the phone run's slice arguments.
  const std::vector<std::string> taps = {"run", "--ios", "17.0", "--prefs",
                                         std::string(VANTLE_SOURCE_DIR) + "/examples/dark-capsule.plist", "--device",
                                         "iphone-se", "--tap", "dismiss", "--tap", "battery-icon", "--tap",
                                         "sheet-button", "--tap", "suspend"};
  std::vector<std::string> linuxRun = taps;
  linuxRun.insert(linuxRun.end(), {"--library", VANTLE_LIBRARY_PATH});
  std::vector<std::string> phoneRun = taps;
  phoneRun.insert(phoneRun.end(), {"--library", std::string(VANTLE_IOS_PACKAGE_DIR) + "/Vantle.dylib"});
  // The row's slice arguments go last: Arm64's row adds none, Arm64e's adds --arch arm64e.
  phoneRun.insert(phoneRun.end(), GetParam().arguments.begin(), GetParam().arguments.end());

  testcli::Result linux = testcli::run(linuxRun);
  testcli::Result phone = testcli::run(phoneRun);
  // Either run failing stops the test before the timelines are compared, printing that run's
  // stderr.
  ASSERT_EQ(linux.status, 0) << linux.err;
  ASSERT_EQ(phone.status, 0) << phone.err;
  // The phone binary's events must match the Linux build's one for one, not just end the same way.
  EXPECT_EQ(testcli::events(phone.out), testcli::events(linux.out));
  // The missing-method event shows the run went through iOS 17's icon controller, which presents
  // nothing.
  EXPECT_TRUE(testcli::contains(testcli::events(phone.out),
                                "missing -[SBIconController presentViewController:animated:completion:]"))
      << phone.out;
}

INSTANTIATE_TEST_SUITE_P(Slices, Ios17,
                         ::testing::Values(Slice{"Arm64", {}}, Slice{"Arm64e", {"--arch", "arm64e"}}),
                         &sliceName);

}  // namespace
