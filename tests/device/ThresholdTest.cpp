// The home screen's own low-power alert asks SBLowPowerAlertItem for the
// threshold at every battery level change, through a send a hook can answer.
#include "UIKit/Device.hpp"
#include "sim/uikit/Battery.hpp"
#include "tests/device/DeviceTest.hpp"

namespace device_test {
namespace {

using ::testing::ElementsAre;

std::vector<unsigned>& asked() {
  static std::vector<unsigned> list;
  return list;
}

// As a tweak would: never warn.
unsigned neverWarn(id, SEL, unsigned level) {
  asked().push_back(level);
  return 0;
}

class Threshold : public DeviceTest {
 protected:
  void SetUp() override {
    DeviceTest::SetUp();
    asked().clear();
  }
};

TEST_F(Threshold, AskedAtEveryLevelChangeWithTheWholePercent) {
  const struct {
    float level;
    const char* event;
  } cases[] = {
      {0.5f, "50 -> 20"}, {0.2f, "20 -> 20"}, {0.199f, "19 -> 20"}, {0.1f, "10 -> 10"},
      {0.07f, "7 -> 10"}, {0.0599f, "5 -> 5"}, {0.0f, "0 -> 5"}, {0.29f, "29 -> 20"},
  };
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    sim::battery::setLevel(c.level);  // monitoring is off: the system asks all the same
    expected.push_back(c.event);
  }
  EXPECT_EQ(details("threshold"), expected);
}

TEST_F(Threshold, OnlyLevelChangesAsk) {
  sim::battery::setState(sim::battery::State::Charging);
  sim::battery::setLevel(1.0f);  // unchanged
  EXPECT_TRUE(details("threshold").empty());
  UI::Device::currentDevice()->setBatteryMonitoringEnabled(true);
  sim::battery::setLevel(0.15f);
  EXPECT_THAT(details("threshold"), ElementsAre("15 -> 20"));
}

TEST_F(Threshold, AHookAnswers) {
  Class alertItem = objc::cls<"SBLowPowerAlertItem">();
  class_replaceMethod(object_getClass(reinterpret_cast<id>(alertItem)), objc::sel<"_thresholdForLevel:">(),
                      reinterpret_cast<IMP>(&neverWarn), "I@:I");
  sim::battery::setLevel(0.2f);
  sim::battery::setLevel(0.042f);
  EXPECT_THAT(asked(), ElementsAre(20u, 4u));
  EXPECT_THAT(details("threshold"), ElementsAre("20 -> 0", "4 -> 0"));
}

TEST(ThresholdInAnApp, IsNeverAsked) {
  sim::ProcessConfig config;
  config.executablePath = "/var/containers/Bundle/Application/Example.app/Example";
  sim::Process::boot(config);
  sim::battery::setLevel(0.1f);
  EXPECT_EQ(objc::cls<"SBLowPowerAlertItem">(), nullptr);
  EXPECT_TRUE(details("threshold").empty());
  EXPECT_THAT(details("battery"), ElementsAre("10% unplugged"));
}

}  // namespace
}  // namespace device_test
