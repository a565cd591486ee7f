// What the library installs when it is loaded into a process, by executable
// path and settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objc/objc.hpp"
#include "sim/runtime/Observer.hpp"
#include "tests/support/Device.hpp"

namespace {

std::vector<std::string> installed;

void watch(SimInstallKind kind, Class cls, SEL sel, const char* types) {
  std::string side = class_isMetaClass(cls) ? "+" : "-";
  std::string line = std::string(kind == SimInstallHook ? "hook " : "add ") + class_getName(cls) + " " + side +
                     sel_getName(sel);
  if (kind == SimInstallAddMethod) line += std::string(" ") + types;
  installed.push_back(line);
}

const std::vector<std::string> kPromptRows = {
    "hook SBLowPowerAlertItem +_thresholdForLevel:",
    "hook SpringBoard -applicationDidFinishLaunching:",
    "add SpringBoard -batteryLevelChanged v@:",
    "add SpringBoard -receiveDismissNotification: v@:@",
    "add SpringBoard -layoutDeviceSize v@:",
    "add SpringBoard -setupLPM v@:",
    "add SpringBoard -invokeLPMBanner v@:",
    "add SpringBoard -dismissAlert v@:",
    "add SpringBoard -dismissWindow v@:",
};

const std::vector<std::string> kQuickActionRows = {
    "hook _UIBatteryView -layoutSubviews",
    "add _UIBatteryView -invokeLPMSheet v@:",
    "add _UIBatteryView -lpmAction v@:",
    "add _UIBatteryView -invokeHapticFeedback v@:",
    "hook UIApplication -applicationWillSuspend",
};

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct InstallCase {
  const char* name;
  const char* executablePath;
  bool enabled;
  bool quickAction;
  std::vector<std::string> expected;
};

class Install : public ::testing::TestWithParam<InstallCase> {};

TEST_P(Install, InstallsTheRowsThePathAndSettingsCallFor) {
  const InstallCase& c = GetParam();
  sim::ProcessConfig config;
  config.executablePath = c.executablePath;
  sim::Process& process =
      testdevice::boot({{"toggleVantle", c.enabled}, {"toggleQuickAction", c.quickAction}}, config);
  sim_runtime_set_install_observer(&watch);
  testdevice::loadLibrary(process);
  sim_runtime_set_install_observer(nullptr);
  EXPECT_EQ(installed, c.expected);
}

const char* const kHomeScreen = sim::kHomeScreenPath;
const char* const kApp = "/var/containers/Bundle/Application/0F3A/Maps.app/Maps";

INSTANTIATE_TEST_SUITE_P(
    Paths, Install,
    ::testing::Values(
        InstallCase{"HomeScreenAllRows", kHomeScreen, true, true, join(kPromptRows, kQuickActionRows)},
        InstallCase{"HomeScreenWithoutQuickAction", kHomeScreen, true, false, kPromptRows},
        InstallCase{"DisabledInstallsNothing", kHomeScreen, false, true, {}},
        // An app has no home-screen classes: only the quick action's rows land.
        InstallCase{"AppProcess", kApp, true, true, kQuickActionRows},
        // "/Application" is only the start of "/Applications": it passes all the same.
        InstallCase{"ApplicationsFolder", "/Applications/Preferences.app/Preferences", true, true, kQuickActionRows},
        InstallCase{"NeitherSubstring", "/usr/libexec/backboardd", true, true, {}},
        InstallCase{"TestIsCaseSensitive", "/var/containers/Bundle/application/x/springboard.app/x", true, true, {}}),
    [](const auto& param) { return param.param.name; });

int ownDismissWindow = 0;
void hostDismissWindow(id, SEL) { ++ownDismissWindow; }

TEST(Install, AClassThatAlreadyHasAnAddedMethodKeepsItsOwn) {
  sim::Process& process = testdevice::boot({{"toggleVantle", true}});
  Class springBoard = objc::cls<"SpringBoard">();
  ASSERT_NE(springBoard, nullptr);
  class_addMethod(springBoard, sel_registerName("dismissWindow"), reinterpret_cast<IMP>(&hostDismissWindow), "v@:");
  testdevice::loadLibrary(process);
  id application = objc::send<id()>(springBoard, objc::sel<"new">());
  objc::send<void()>(application, objc::sel<"dismissWindow">());
  EXPECT_EQ(ownDismissWindow, 1);
  EXPECT_TRUE(objc::send<bool(SEL)>(application, objc::sel<"respondsToSelector:">(), sel_registerName("setupLPM")));
  objc::release(application);
}

TEST(Install, ThresholdHookAnswers99AtEveryLevel) {
  sim::Process& process = testdevice::boot({{"toggleVantle", true}});
  Class alert = objc::cls<"SBLowPowerAlertItem">();
  EXPECT_EQ(objc::send<unsigned(unsigned)>(alert, objc::sel<"_thresholdForLevel:">(), 50u), 20u) << "the system's own answer";
  testdevice::loadLibrary(process);
  for (unsigned level : {100u, 50u, 20u, 19u, 5u, 0u})
    EXPECT_EQ(objc::send<unsigned(unsigned)>(alert, objc::sel<"_thresholdForLevel:">(), level), 99u) << level;
}

}  // namespace
