// UIDevice's battery: what it reports with monitoring off and on, the
// notifications it posts, and the events every change of the model records.
#include <cmath>
#include <limits>

#include "UIKit/Device.hpp"
#include "sim/uikit/Battery.hpp"
#include "tests/device/DeviceTest.hpp"

namespace device_test {
namespace {

using ::testing::ElementsAre;
using State = sim::battery::State;

// The two notification names SetUp observes. The tests expect the device object as each
// notification's sender.
constexpr const char* kLevelChanged = "UIDeviceBatteryLevelDidChangeNotification";
constexpr const char* kStateChanged = "UIDeviceBatteryStateDidChangeNotification";

class Battery : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    observe(kLevelChanged);
    observe(kStateChanged);
  }
  static UI::Device* device() { return UI::Device::currentDevice(); }
};

// currentDevice returns the same object on every call.
TEST_F(Battery, TheDeviceIsOneObject) {
  ASSERT_NE(device(), nullptr);
  EXPECT_EQ(device(), UI::Device::currentDevice());
}

TEST_F(Battery, MonitoringOffReportsUnknownAndPostsNothing) {
  sim::battery::setLevel(0.42f);
  sim::battery::setState(State::Charging);
  EXPECT_FALSE(device()->isBatteryMonitoringEnabled());
  EXPECT_EQ(device()->batteryLevel(), -1.0f);
  EXPECT_EQ(device()->batteryState(), UI::DeviceBatteryStateUnknown);
  EXPECT_TRUE(received().empty());
  // The model still changed, and the changes are on the timeline.
  EXPECT_THAT(details("battery"), ElementsAre("42% unplugged", "42% charging"));
  EXPECT_EQ(sim::battery::level(), 0.42f);
}

TEST_F(Battery, MonitoringOnReportsTheModelAndPostsEachChange) {
  device()->setBatteryMonitoringEnabled(true);
  EXPECT_TRUE(device()->isBatteryMonitoringEnabled());
  // The getter also answers to the selector named after the property.
  EXPECT_TRUE(objc::send<bool()>(device(), objc::sel<"batteryMonitoringEnabled">()));
  EXPECT_EQ(device()->batteryLevel(), 1.0f);  // a device starts full and unplugged
  EXPECT_EQ(device()->batteryState(), UI::DeviceBatteryStateUnplugged);
  EXPECT_TRUE(received().empty());  // switching monitoring on posts nothing

  sim::battery::setLevel(0.2f);
  EXPECT_EQ(device()->batteryLevel(), 0.2f);
  sim::battery::setState(State::Charging);
  EXPECT_EQ(device()->batteryState(), UI::DeviceBatteryStateCharging);
  id object = device()->asId();
  // Each change posts one notification, in the order the changes were made.
  EXPECT_THAT(received(), ElementsAre(Received{kLevelChanged, object}, Received{kStateChanged, object}));

  device()->setBatteryMonitoringEnabled(false);
  sim::battery::setLevel(0.3f);
  EXPECT_EQ(device()->batteryLevel(), -1.0f);
  // Once monitoring is off, a later change posts nothing and the count stays at two.
  EXPECT_EQ(received().size(), 2u);
}

TEST_F(Battery, EveryStateIsReportedAsItsPlatformValue) {
  device()->setBatteryMonitoringEnabled(true);
  const struct {
    State state;
    UI::DeviceBatteryState reported;
    const char* event;
  } cases[] = {
      {State::Charging, UI::DeviceBatteryStateCharging, "100% charging"},
      {State::Full, UI::DeviceBatteryStateFull, "100% full"},
      {State::Unknown, UI::DeviceBatteryStateUnknown, "100% unknown"},
      {State::Unplugged, UI::DeviceBatteryStateUnplugged, "100% unplugged"},
  };
  for (const auto& c : cases) {
    received().clear();
    sim::battery::setState(c.state);
    EXPECT_EQ(device()->batteryState(), c.reported) << c.event;
    EXPECT_EQ(details("battery").back(), c.event);
    EXPECT_THAT(received(), ElementsAre(Received{kStateChanged, device()->asId()})) << c.event;
  }
}

TEST_F(Battery, SettingTheSameValueIsNoChange) {
  device()->setBatteryMonitoringEnabled(true);
  // These are the starting values (full and unplugged), so neither call is a change.
  sim::battery::setLevel(1.0f);
  sim::battery::setState(State::Unplugged);
  EXPECT_TRUE(received().empty());
  EXPECT_TRUE(details("battery").empty());
}

TEST_F(Battery, LevelsOutOfRangeAreClampedAndNaNIsRefused) {
  device()->setBatteryMonitoringEnabled(true);
  sim::battery::setLevel(-0.5f);
  EXPECT_EQ(device()->batteryLevel(), 0.0f);
  sim::battery::setLevel(7.0f);
  EXPECT_EQ(device()->batteryLevel(), 1.0f);
  // Clamping out-of-range levels writes no diagnostic line.
  EXPECT_TRUE(sim::diagnostics().lines().empty());

  sim::battery::setLevel(std::numeric_limits<float>::quiet_NaN());
  // NaN is rejected, so the level stays at the clamped 1.0. It writes one diagnostic line and
  // records no event.
  EXPECT_EQ(device()->batteryLevel(), 1.0f);
  EXPECT_EQ(sim::diagnostics().lines().size(), 1u);
  EXPECT_THAT(details("battery"), ElementsAre("0% unplugged", "100% unplugged"));
}

TEST(BatteryPercentText, ShowsUpToTwoDecimalsInShortestForm) {
  const struct {
    float level;
    const char* text;
  } cases[] = {
      {0.2f, "20%"}, {0.205f, "20.5%"}, {0.0025f, "0.25%"}, {0.0f, "0%"},
      {1.0f, "100%"}, {0.123456f, "12.35%"}, {0.07f, "7%"}, {0.999f, "99.9%"},
  };
  for (const auto& c : cases) EXPECT_EQ(sim::battery::percentText(c.level), c.text) << c.level;
}

}  // namespace
}  // namespace device_test
