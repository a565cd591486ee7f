// The settings snapshot and the view modules' readings, driven directly.
#include <gtest/gtest.h>

#include "core/Settings.hpp"
#include "tests/support/Device.hpp"

namespace {

TEST(Settings, EmptyStoreGivesEveryDefault) {
  testdevice::boot({});
  void* pool = objc_autoreleasePoolPush();
  SettingsChanged();
  EXPECT_FALSE(enabled);
  EXPECT_EQ(interfaceStyle, 0);
  EXPECT_FALSE(colourScheme);
  EXPECT_TRUE(hapticEnabled);
  EXPECT_TRUE(quickActionEnabled);
  EXPECT_EQ(hapticStrength, 0);
  EXPECT_EQ(alertPercentage, 20);

  ViewSettings view;
  LoadViewSettings(view);
  EXPECT_TRUE(appearanceIs(view, kAppearanceLight));
  EXPECT_FALSE(view.colourScheme);
  EXPECT_TRUE(view.hapticEnabled);
  EXPECT_EQ(view.hapticStrength, 0);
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

TEST(Settings, WithoutTheKitEveryReadGivesItsDefault) {
  sim::ProcessConfig config;
  sim::Process::boot(config);
  // A process where the kit's classes are missing answers nothing: defaults all round.
  objc_registerClassPair(nullptr);
  SettingsChanged();
  EXPECT_TRUE(hapticEnabled);
  EXPECT_EQ(alertPercentage, 20);
}

}  // namespace
