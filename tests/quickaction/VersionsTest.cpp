// The home screen of each simulated iOS version, shaped as Apple's class dumps
// show it, and the quick action where a version lacks what the library sends:
// on 17 the icon controller presents nothing, so the tap shows no sheet and
// nothing ends the home screen.
#include <algorithm>

#include "sim/uikit/BatteryViewState.hpp"
#include "sim/versions/Profile.hpp"
#include "tests/quickaction/QuickAction.hpp"

namespace quickaction {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

sim::ProcessConfig on(const char* version) {
  sim::ProcessConfig config;
  config.ios = sim::versions::findProfile(version);
  return config;
}

std::string className(id object) { return object == nullptr ? "(nil)" : object_getClassName(object); }
std::string superclassName(const char* cls) { return class_getName(class_getSuperclass(objc_getClass(cls))); }
id superviewOf(id view) { return sim::uikit::viewState(view)->superview; }

struct VersionCase {
  const char* version;
  const char* bar;
  const char* foreground;
  const char* battery;
  const char* springBoardSuperclass;
  const char* iconControllerSuperclass;
};

// "iOS170" for 17.0.
std::string versionName(const ::testing::TestParamInfo<VersionCase>& row) {
  std::string name = std::string("iOS") + row.param.version;
  name.erase(std::remove(name.begin(), name.end(), '.'), name.end());
  return name;
}

class HomeScreen : public QuickActionTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(HomeScreen, IsBuiltFromItsVersionsFacts) {
  const VersionCase& c = GetParam();
  ASSERT_NE(on(c.version).ios, nullptr);
  launch({}, on(c.version));

  id battery = sim::statusBar::batteryView();
  ASSERT_NE(battery, nullptr);
  EXPECT_EQ(className(battery), c.battery);
  EXPECT_NE(sim::uikit::batteryViewState(battery), nullptr) << "a _UIBatteryView, drawn as the glyph";
  id foreground = superviewOf(battery);
  EXPECT_EQ(className(foreground), c.foreground);
  id bar = superviewOf(foreground);
  EXPECT_EQ(className(bar), c.bar);
  EXPECT_EQ(superviewOf(bar), sim::statusBar::window());
  EXPECT_EQ(objc::send<id()>(bar, objc::sel<"foregroundView">()), foreground);
  EXPECT_NE(objc::send<id()>(bar, objc::sel<"actionGestureRecognizer">()), nullptr);

  EXPECT_EQ(superclassName("UIApplication"), "UIResponder");
  EXPECT_EQ(superclassName("SpringBoard"), c.springBoardSuperclass);
  EXPECT_EQ(superclassName("SBIconController"), c.iconControllerSuperclass);
  Method threshold = class_getClassMethod(objc::cls<"SBLowPowerAlertItem">(), objc::sel<"_thresholdForLevel:">());
  ASSERT_NE(threshold, nullptr);
  EXPECT_STREQ(method_getTypeEncoding(threshold), "I@:I");

  // The library's recogniser reaches the version's battery view through the
  // hook on _UIBatteryView, the class it is or derives from.
  EXPECT_FALSE(sim::uikit::gestureRecognizersOf(battery).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Versions, HomeScreen,
    ::testing::Values(
        VersionCase{"14.4", "_UIStatusBar", "_UIStatusBarForegroundView", "_UIBatteryView", "UISystemShellApplication",
                    "UIViewController"},
        VersionCase{"15.0", "_UIStatusBar", "_UIStatusBarForegroundView", "_UIBatteryView", "UISystemShellApplication",
                    "UIViewController"},
        VersionCase{"16.0", "_UIStatusBar", "_UIStatusBarForegroundView", "_UIBatteryView", "UISystemShellApplication",
                    "UIViewController"},
        VersionCase{"17.0", "STUIStatusBar", "STUIStatusBarForegroundView", "STUIStatusBarBatteryView",
                    "UISystemShellApplication", "NSObject"}),
    &versionName);

class MissingMethods : public QuickActionTest {};

// The icon controller of 17 is no view controller: sent the sheet, the home
// screen would end.
TEST_F(MissingMethods, TheBatteryIconShowsNoSheetAndTheHomeScreenGoesOn) {
  launch({}, on("17.0"));
  clearEvents();
  tapBatteryIcon();

  EXPECT_THAT(lines({"present", "haptic"}), IsEmpty()) << "no sheet, and no haptic confirming nothing";
  EXPECT_THAT(details("missing"), ElementsAre("-[SBIconController presentViewController:animated:completion:]"));
  EXPECT_THAT(details("log"), IsEmpty()) << "nothing reported on the phone";

  // The rest of the process goes on: another tap, and the battery watch.
  tapBatteryIcon();
  EXPECT_EQ(details("missing").size(), 2u);
}

TEST_F(MissingMethods, SuspendingAsksForNoPresentedSheet) {
  launch({}, on("17.0"));
  clearEvents();
  sim::suspendApplication();
  EXPECT_THAT(details("missing"), ElementsAre("-[SBIconController presentedViewController]"));
  EXPECT_THAT(lines({"dismiss"}), IsEmpty());
}

// On 16 the same taps present the sheet as always, with nothing missing.
TEST_F(MissingMethods, SixteenStillPresentsTheSheet) {
  launch({}, on("16.0"));
  clearEvents();
  tapBatteryIcon();
  EXPECT_THAT(lines({"present", "haptic"}), ElementsAre("haptic 0", "present UIViewController popover"));
  sim::suspendApplication();
  EXPECT_THAT(details("missing"), IsEmpty());
}

// Another framework's class named as the kit's haptic utility, without the
// kit's methods, registered before the kit loads: the kit leaves the taken name
// alone, so the library finds that class. It sends it nothing it lacks: the
// haptic is left out and the quick action goes on.
TEST_F(MissingMethods, AForeignTSUtilitiesGivesNoHapticAndNoCrash) {
  sim::Process& process = sim::Process::boot(sim::ProcessConfig{});
  objc::ClassBuilder("TSUtilities", objc::cls<"NSObject">()).registerClass();
  testdevice::writePreferences({{"toggleVantle", true}});
  testdevice::loadKit(process);
  testdevice::loadLibrary(process);
  sim::launchApplication();
  clearEvents();

  tapBatteryIcon();
  EXPECT_THAT(lines({"present", "haptic"}), ElementsAre("present UIViewController popover"));
  EXPECT_THAT(details("missing"), ElementsAre("+[TSUtilities sharedInstance]"));
  pressSheetButton();
  EXPECT_THAT(details("low-power-mode"), ElementsAre("on")) << "the button still switches Low Power Mode";
  EXPECT_THAT(details("haptic"), IsEmpty());
  EXPECT_THAT(details("log"), IsEmpty());
}

}  // namespace
}  // namespace quickaction
