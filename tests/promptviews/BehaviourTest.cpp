// The prompts' figures and buttons.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Foundation/Notification.hpp"
#include "objc/objc.hpp"
#include "sim/uikit/Battery.hpp"
#include "sim/uikit/BatteryViewState.hpp"
#include "sim/uikit/Button.hpp"
#include "tests/promptviews/Prompt.hpp"

using namespace testprompt;

namespace {

std::vector<std::string> eventLines(const std::vector<std::string>& kinds) {
  std::vector<std::string> lines;
  for (const sim::Event& event : sim::Process::current().events().all())
    for (const std::string& kind : kinds)
      if (event.kind == kind) lines.push_back(event.line());
  return lines;
}

class Prompts : public ::testing::TestWithParam<Kind> {};

struct Figures {
  float level;
  sim::battery::State state;
  const char* text;
  double charge;
};

TEST_P(Prompts, ShowTheBatteryFiguresAtEachAnnouncement) {
  sim::Process& process = testdevice::boot({});
  testdevice::loadLibrary(process);
  const Figures cases[] = {{0.2f, sim::battery::State::Unplugged, "20%", 0.2},
                           {1.0f, sim::battery::State::Unplugged, "100%", 1.0},
                           {0.5f, sim::battery::State::Unknown, "-100%", -1.0}};
  sim::withAutoreleasePool([&] {
    UI::View* prompt = makePrompt(GetParam(), 390);
    for (const Figures& c : cases) {
      sim::battery::setState(c.state);
      sim::battery::setLevel(c.level);
      NS::NotificationCenter::defaultCenter()->postNotificationName(NS::String::string("VantlePresented"), nullptr);
      EXPECT_EQ(text(part<UI::Label>(prompt, "percentageLabel")), c.text);
      auto* battery = sim::uikit::batteryViewState(reinterpret_cast<id>(part(prompt, "battery")));
      EXPECT_NEAR(battery->chargePercent, c.charge, 1e-6) << c.text;
    }
    // Another name refreshes nothing.
    sim::battery::setState(sim::battery::State::Unplugged);
    sim::battery::setLevel(0.42f);
    NS::NotificationCenter::defaultCenter()->postNotificationName(NS::String::string("SomethingElse"), nullptr);
    EXPECT_EQ(text(part<UI::Label>(prompt, "percentageLabel")), "-100%");
  });
}

// The enable button only ever switches Low Power Mode on: pressed while it is
// already on, it leaves it on and still closes the prompt with a tap.
TEST_P(Prompts, EnableOnlySwitchesLowPowerModeOnAndDismissLeavesIt) {
  sim::Process& process = testdevice::boot({});
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([&] {
    UI::View* prompt = makePrompt(GetParam(), 390);
    id enable = reinterpret_cast<id>(part(prompt, "enableButton"));
    id dismiss = reinterpret_cast<id>(part(prompt, "disableButton"));
    sim::uikit::tap(enable);
    EXPECT_TRUE(process.lowPowerMode());
    sim::uikit::tap(dismiss);
    EXPECT_TRUE(process.lowPowerMode());
    sim::uikit::tap(enable);
    EXPECT_TRUE(process.lowPowerMode()) << "already on: stays on";
    process.setLowPowerMode(false);  // switched off elsewhere
    sim::uikit::tap(dismiss);
    EXPECT_FALSE(process.lowPowerMode());
    sim::uikit::tap(enable);
    EXPECT_TRUE(process.lowPowerMode());
    EXPECT_EQ(eventLines({"post", "haptic", "low-power-mode"}),
              (std::vector<std::string>{"low-power-mode on", "post DismissLPMAlert", "haptic 0",
                                        "post DismissLPMAlert", "haptic 0",
                                        "post DismissLPMAlert", "haptic 0",
                                        "low-power-mode off",
                                        "post DismissLPMAlert", "haptic 0",
                                        "low-power-mode on", "post DismissLPMAlert", "haptic 0"}));
  });
}

id lastDismissObject = nullptr;
void onDismiss(id, SEL, id note) { lastDismissObject = objc::send<id()>(note, objc::sel<"object">()); }

TEST_P(Prompts, ButtonsPostDismissWithThePromptAsObject) {
  sim::Process& process = testdevice::boot({});
  testdevice::loadLibrary(process);
  Class watcherClass = objc::ClassBuilder("DismissWatcher", objc::cls<"NSObject">()).method<&onDismiss>("seen:").registerClass();
  id watcher = objc::send<id()>(watcherClass, objc::sel<"new">());
  NS::NotificationCenter::defaultCenter()->addObserver(watcher, objc::sel<"seen:">(),
                                                       NS::String::string("DismissLPMAlert"), nullptr);
  sim::withAutoreleasePool([&] {
    UI::View* prompt = makePrompt(GetParam(), 390);
    sim::uikit::tap(reinterpret_cast<id>(part(prompt, "disableButton")));
    EXPECT_EQ(lastDismissObject, reinterpret_cast<id>(prompt));
  });
  objc::send<void()>(watcher, objc::sel<"release">());
}

struct HapticCase {
  const char* name;
  bool enabled;
  long long strength;
  std::vector<std::string> expected;
};

class PromptHaptics : public ::testing::TestWithParam<std::tuple<Kind, HapticCase>> {};

TEST_P(PromptHaptics, FollowTheSwitchAndStrength) {
  // Plain variables, not a structured binding: the lambda below captures them.
  const Kind kind = std::get<0>(GetParam());
  const HapticCase c = std::get<1>(GetParam());
  sim::Process& process = testdevice::boot({{"toggleHaptic", c.enabled}, {"vantleHapticStrength", c.strength}});
  testdevice::loadLibrary(process);
  sim::withAutoreleasePool([&] {
    UI::View* prompt = makePrompt(kind, 390);
    sim::uikit::tap(reinterpret_cast<id>(part(prompt, "disableButton")));
    EXPECT_EQ(eventLines({"haptic"}), c.expected);
    EXPECT_EQ(eventLines({"post"}), (std::vector<std::string>{"post DismissLPMAlert"}));
  });
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PromptHaptics,
    ::testing::Combine(::testing::Values(Kind::Banner, Kind::Capsule),
                       ::testing::Values(HapticCase{"Off", false, 0, {}}, HapticCase{"Zero", true, 0, {"haptic 0"}},
                                         HapticCase{"One", true, 1, {"haptic 1"}},
                                         HapticCase{"Two", true, 2, {"haptic 2"}}, HapticCase{"Three", true, 3, {}},
                                         HapticCase{"MinusOne", true, -1, {}})),
    [](const auto& param) {
      return std::string(className(std::get<0>(param.param))) + std::get<1>(param.param).name;
    });

TEST_P(Prompts, AMissingImageLeavesAWorkingButton) {
  sim::Process& process = testdevice::boot({});
  testdevice::loadLibrary(process);
  std::filesystem::remove(*process.hostPath("/var/RAZ/Application Support/Vantle.bundle/Assets/enable.png"));
  sim::withAutoreleasePool([&] {
    UI::View* prompt = makePrompt(GetParam(), 390);
    UI::Button* enable = part<UI::Button>(prompt, "enableButton");
    EXPECT_EQ(enable->imageForState(UI::ControlStateNormal), nullptr);
    EXPECT_NE(part<UI::Button>(prompt, "disableButton")->imageForState(UI::ControlStateNormal), nullptr);
    sim::uikit::tap(reinterpret_cast<id>(enable));
    EXPECT_TRUE(process.lowPowerMode());
  });
}

TEST_P(Prompts, WithoutTheSettingsClassEnableStillDismissesAndTaps) {
  sim::ProcessConfig app;
  app.executablePath = "/var/containers/Bundle/Application/0F3A/Maps.app/Maps";
  sim::Process& process = testdevice::boot({}, app);
  testdevice::loadLibrary(process);
  ASSERT_EQ(objc::cls<"PSLowPowerModeSettingsDetail">(), nullptr);
  sim::withAutoreleasePool([&] {
    UI::View* prompt = makePrompt(GetParam(), 390);
    sim::uikit::tap(reinterpret_cast<id>(part(prompt, "enableButton")));
    EXPECT_FALSE(process.lowPowerMode());
    EXPECT_EQ(eventLines({"post", "haptic"}), (std::vector<std::string>{"post DismissLPMAlert", "haptic 0"}));
  });
}

INSTANTIATE_TEST_SUITE_P(Kinds, Prompts, ::testing::Values(Kind::Banner, Kind::Capsule),
                         [](const auto& param) { return std::string(className(param.param)); });

}  // namespace
