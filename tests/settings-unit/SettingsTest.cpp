// The settings snapshot and the view modules' readings, driven directly.
#include <gtest/gtest.h>

#include <string>

#include "core/Initializer.hpp"
#include "settings/Settings.hpp"
#include "tests/support/Colours.hpp"
#include "tests/support/Device.hpp"
#include "views/ColourScheme.hpp"

namespace {

namespace keys = vantle::preferences;

// Each key's default, as the table of preference keys gives it.
bool defaultSwitch(const keys::Key& key) { return keys::fallbackSwitch(key); }
int64_t defaultNumber(const keys::Key& key) { return keys::fallbackNumber(key); }

TEST(Settings, EmptyStoreGivesEveryDefault) {
  testdevice::boot({});
  void* pool = objc_autoreleasePoolPush();
  SettingsChanged();
  EXPECT_EQ(enabled, defaultSwitch(keys::kToggleVantle));
  EXPECT_EQ(interfaceStyle, defaultNumber(keys::kInterfaceStyle));
  EXPECT_EQ(colourScheme, defaultSwitch(keys::kToggleColourScheme));
  EXPECT_EQ(hapticEnabled, defaultSwitch(keys::kToggleHaptic));
  EXPECT_EQ(quickActionEnabled, defaultSwitch(keys::kToggleQuickAction));
  EXPECT_EQ(hapticStrength, defaultNumber(keys::kHapticStrength));
  EXPECT_EQ(alertPercentage, defaultNumber(keys::kAlertPercentage));

  ViewSettings view;
  LoadViewSettings(view);
  EXPECT_TRUE(appearanceIs(view, keys::kInterfaceAppearance.fallback));
  EXPECT_EQ(view.colourScheme, defaultSwitch(keys::kToggleColourScheme));
  EXPECT_EQ(view.hapticEnabled, defaultSwitch(keys::kToggleHaptic));
  EXPECT_EQ(view.hapticStrength, defaultNumber(keys::kHapticStrength));
  view.interfaceAppearance = nullptr;  // a Strong holder releases only when told
  objc_autoreleasePoolPop(pool);
}

TEST(Settings, StoredValuesReachTheSnapshotAndNegativeIntsKeepTheirSign) {
  testdevice::boot({{"toggleVantle", true},
                    {"vantleInterfaceStyle", -1LL},
                    {"toggleColourScheme", true},
                    {"toggleHaptic", false},
                    {"toggleQuickAction", false},
                    {"vantleHapticStrength", -1LL},
                    {"alertPercentage", 53LL}});
  SettingsChanged();
  EXPECT_TRUE(enabled);
  EXPECT_EQ(interfaceStyle, -1);
  EXPECT_TRUE(colourScheme);
  EXPECT_FALSE(hapticEnabled);
  EXPECT_FALSE(quickActionEnabled);
  EXPECT_EQ(hapticStrength, -1);
  EXPECT_EQ(alertPercentage, 53);
}

TEST(Settings, ViewReadingsAreFreshPerModuleAndTheSnapshotIsNot) {
  testdevice::boot({{"vantleInterfaceAppearance", std::string("vantleDark")}, {"alertPercentage", 20LL}});
  void* pool = objc_autoreleasePoolPush();
  SettingsChanged();
  ViewSettings first;
  ViewSettings second;
  LoadViewSettings(first);
  EXPECT_TRUE(appearanceIs(first, kAppearanceDark));

  testdevice::writePreferences({{"vantleInterfaceAppearance", std::string("VantleLight")}, {"alertPercentage", 30LL}});
  LoadViewSettings(second);
  EXPECT_TRUE(appearanceIs(first, kAppearanceDark)) << "a module's copies change only by its own reading";
  EXPECT_FALSE(appearanceIs(second, kAppearanceLight)) << "appearance is compared case-sensitively";
  EXPECT_FALSE(appearanceIs(second, kAppearanceDark));
  EXPECT_EQ(alertPercentage, 20) << "the snapshot is taken once";
  first.interfaceAppearance = nullptr;  // a Strong holder releases only when told
  second.interfaceAppearance = nullptr;
  objc_autoreleasePoolPop(pool);
}

// Every setting away from its default, so that a default read shows.
const testdevice::Preferences kEverySettingChanged = {
    {"toggleVantle", true},           {"vantleInterfaceStyle", 1LL},
    {"toggleColourScheme", true},     {"toggleHaptic", false},
    {"toggleQuickAction", false},     {"vantleHapticStrength", 2LL},
    {"alertPercentage", 50LL},        {"vantleInterfaceAppearance", std::string("vantleDark")},
    {"backgroundChroma", std::string("#FF0000")},
};

struct KitCase {
  const char* name;
  bool kitLoaded;
  // What the reads give: the stored values, or every default.
  bool enabled, colourScheme, hapticEnabled, quickActionEnabled;
  int64_t interfaceStyle, hapticStrength, alertPercentage;
  const char* appearance;
  testcolours::Rgba background;
  bool installs;  // the initialiser installs its methods (only with the master switch on)
};

class KitPresence : public ::testing::TestWithParam<KitCase> {};

TEST_P(KitPresence, ReadsGiveTheStoreOrWithoutTheKitEveryDefault) {
  const KitCase& c = GetParam();
  if (c.kitLoaded)
    testdevice::boot(kEverySettingChanged);
  else
    testdevice::bootWithoutKit(kEverySettingChanged);
  ASSERT_EQ(objc_getClass("TSPrefsManager") != nullptr, c.kitLoaded);
  ASSERT_EQ(objc_getClass("TSUtilities") != nullptr, c.kitLoaded);
  void* pool = objc_autoreleasePoolPush();

  VantleInitialize();
  EXPECT_EQ(enabled, c.enabled);
  EXPECT_EQ(interfaceStyle, c.interfaceStyle);
  EXPECT_EQ(colourScheme, c.colourScheme);
  EXPECT_EQ(hapticEnabled, c.hapticEnabled);
  EXPECT_EQ(quickActionEnabled, c.quickActionEnabled);
  EXPECT_EQ(hapticStrength, c.hapticStrength);
  EXPECT_EQ(alertPercentage, c.alertPercentage);
  const bool installed =
      class_getInstanceMethod(objc_getClass("SpringBoard"), sel_registerName("invokeLPMBanner")) != nullptr;
  EXPECT_EQ(installed, c.installs);

  ViewSettings view;
  LoadViewSettings(view);
  EXPECT_TRUE(appearanceIs(view, c.appearance));
  EXPECT_EQ(view.colourScheme, c.colourScheme);
  EXPECT_EQ(view.hapticEnabled, c.hapticEnabled);
  EXPECT_EQ(view.hapticStrength, c.hapticStrength);
  EXPECT_EQ(testcolours::components(vantle::backgroundColor()), c.background);
  view.interfaceAppearance = nullptr;  // a Strong holder releases only when told
  objc_autoreleasePoolPop(pool);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, KitPresence,
    ::testing::Values(KitCase{"Loaded", true, true, true, false, false, 1, 2, 50, kAppearanceDark,
                              testcolours::hex(0xFF0000), true},
                      KitCase{"Missing", false, defaultSwitch(keys::kToggleVantle), defaultSwitch(keys::kToggleColourScheme),
                              defaultSwitch(keys::kToggleHaptic), defaultSwitch(keys::kToggleQuickAction),
                              defaultNumber(keys::kInterfaceStyle), defaultNumber(keys::kHapticStrength),
                              defaultNumber(keys::kAlertPercentage), keys::kInterfaceAppearance.fallback,
                              testcolours::kWhite, false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
