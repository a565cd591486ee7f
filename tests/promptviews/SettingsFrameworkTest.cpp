// Low Power Mode is switched through a class of the system settings' framework,
// which the home screen does not load by itself: its class exists only once
// that framework's bundle is loaded, and the prompt's enable button loads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objc/objc.hpp"
#include "sim/process/Platform.hpp"
#include "sim/uikit/Button.hpp"
#include "tests/promptviews/Prompt.hpp"

using namespace testprompt;

namespace {

constexpr const char* kFrameworkPath = "/System/Library/PrivateFrameworks/Preferences.framework";
constexpr const char* kAppPath = "/var/containers/Bundle/Application/0F3A/Maps.app/Maps";

id bundleAt(const char* path) {
  return objc::send<id(id)>(reinterpret_cast<id>(objc::cls<"NSBundle">()), objc::sel<"bundleWithPath:">(),
                            sim::makeString(path));
}

bool settingsClassPresent() { return objc_getClass("PSLowPowerModeSettingsDetail") != nullptr; }

struct BundleCase {
  const char* name;
  const char* executable;
  const char* path;
  bool leftOut;  // the framework is missing from the device
  bool loads;
};

class SettingsFramework : public ::testing::TestWithParam<BundleCase> {};

TEST_P(SettingsFramework, TheClassAppearsOnlyOnceItsBundleLoads) {
  const BundleCase& c = GetParam();
  if (c.leftOut) sim::leaveOutModule("Preferences");
  sim::ProcessConfig config;
  config.executablePath = c.executable;
  testdevice::boot({}, config);
  sim::withAutoreleasePool([&] {
    EXPECT_FALSE(settingsClassPresent()) << "present before any load";
    id bundle = bundleAt(c.path);
    EXPECT_EQ(bundle != nullptr, c.loads);
    const bool loaded = objc::send<bool()>(bundle, objc::sel<"load">());
    EXPECT_EQ(loaded, c.loads);
    EXPECT_EQ(settingsClassPresent(), c.loads);
    // Loading again changes nothing and still answers yes.
    EXPECT_EQ(objc::send<bool()>(bundleAt(c.path), objc::sel<"load">()), c.loads);
  });
}

INSTANTIATE_TEST_SUITE_P(
    Bundles, SettingsFramework,
    ::testing::Values(BundleCase{"HomeScreen", sim::kHomeScreenPath, kFrameworkPath, false, true},
                      BundleCase{"OtherPath", sim::kHomeScreenPath, "/System/Library/PrivateFrameworks/Other.framework",
                                 false, false},
                      BundleCase{"FrameworkMissing", sim::kHomeScreenPath, kFrameworkPath, true, false},
                      BundleCase{"App", kAppPath, kFrameworkPath, false, false}),
    [](const auto& param) { return std::string(param.param.name); });

struct PressCase {
  const char* name;
  Kind kind;
  bool frameworkPresent;
};

class EnableButton : public ::testing::TestWithParam<PressCase> {};

// With the framework on the device, the first press loads it and switches Low
// Power Mode; without it the press changes nothing but still dismisses and taps.
TEST_P(EnableButton, LoadsTheSettingsFrameworkBeforeSwitching) {
  const PressCase& c = GetParam();
  if (!c.frameworkPresent) sim::leaveOutModule("Preferences");
  sim::Process& process = testdevice::boot({});
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([&] {
    UI::View* prompt = makePrompt(c.kind, 390);
    ASSERT_FALSE(settingsClassPresent()) << "nothing has loaded the framework yet";
    sim::uikit::tap(reinterpret_cast<id>(part(prompt, "enableButton")));
    EXPECT_EQ(process.lowPowerMode(), c.frameworkPresent);
    EXPECT_EQ(settingsClassPresent(), c.frameworkPresent);
    sim::uikit::tap(reinterpret_cast<id>(part(prompt, "enableButton")));
    EXPECT_FALSE(process.lowPowerMode()) << "the second press switches back (or never switched)";
    std::vector<std::string> events;
    for (const sim::Event& event : process.events().all())
      if (event.kind == "post" || event.kind == "haptic" || event.kind == "low-power-mode")
        events.push_back(event.line());
    const std::vector<std::string> pressed{"post DismissLPMAlert", "haptic 0"};
    std::vector<std::string> expected;
    if (c.frameworkPresent) expected.push_back("low-power-mode on");
    expected.insert(expected.end(), pressed.begin(), pressed.end());
    if (c.frameworkPresent) expected.push_back("low-power-mode off");
    expected.insert(expected.end(), pressed.begin(), pressed.end());
    EXPECT_EQ(events, expected);
  });
}

INSTANTIATE_TEST_SUITE_P(Presses, EnableButton,
                         ::testing::Values(PressCase{"BannerWithFramework", Kind::Banner, true},
                                           PressCase{"CapsuleWithFramework", Kind::Capsule, true},
                                           PressCase{"BannerWithoutFramework", Kind::Banner, false},
                                           PressCase{"CapsuleWithoutFramework", Kind::Capsule, false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
