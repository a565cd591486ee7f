// The library's prompts on the home screen, rendered to out/screen/ for people
// to look at, with what must show on them checked.
#include <filesystem>
#include <string>

#include "sim/springboard/Launch.hpp"
#include "sim/springboard/StatusBar.hpp"
#include "sim/uikit/Animation.hpp"
#include "sim/uikit/Battery.hpp"
#include "sim/uikit/GestureRecognizer.hpp"
#include "sim/uikit/ViewState.hpp"
#include "tests/screen/ScreenTest.hpp"
#include "tests/support/Device.hpp"

namespace screen_test {
namespace {

const std::filesystem::path kOut = std::filesystem::path(VANTLE_SOURCE_DIR) / "out" / "screen";

void launch(testdevice::Preferences preferences) {
  preferences.insert(preferences.begin(), {"toggleVantle", true});
  sim::Process& process = testdevice::boot(preferences);
  sim::diagnostics().setEchoToStderr(false);
  testdevice::loadLibrary(process);
  sim::battery::setState(sim::battery::State::Unplugged);
  sim::battery::setLevel(0.5f);
  sim::launchApplication();
}

void save(const std::string& name) {
  std::filesystem::create_directories(kOut);
  std::string error;
  const std::filesystem::path file = kOut / (name + ".png");
  ASSERT_TRUE(sim::render::renderScreen(file, &error)) << error;
  EXPECT_GT(std::filesystem::file_size(file), 0u);
}

struct Scene {
  const char* name;
  long long interfaceStyle;
  const char* appearance;
  double seconds;  // after the battery reached the alert level
  double promptMiddleY;  // where the prompt's middle shows, in points; < 0: not shown
};

class SampleScene : public ::testing::TestWithParam<Scene> {
 protected:
  void SetUp() override { pool_ = objc_autoreleasePoolPush(); }
  void TearDown() override { objc_autoreleasePoolPop(pool_); }
  void* pool_ = nullptr;
};

TEST_P(SampleScene, PromptShowsOverTheWallpaper) {
  const Scene& scene = GetParam();
  launch({{"vantleInterfaceStyle", scene.interfaceStyle},
          {"vantleInterfaceAppearance", std::string(scene.appearance)},
          {"alertPercentage", 20LL}});
  Shot before;
  sim::battery::setLevel(0.2f);
  sim::Process::current().clock().advance(scene.seconds);
  save(scene.name);

  Shot shot;
  const double x = 195;
  const double y = scene.promptMiddleY;
  EXPECT_NE(shot.at(x, y), before.at(x, y)) << "the prompt covers the wallpaper there";
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, SampleScene,
    ::testing::Values(Scene{"banner-light", 0, "vantleLight", 0.3, 95}, Scene{"banner-dark", 0, "vantleDark", 0.3, 95},
                      Scene{"banner-sliding", 0, "vantleDark", 0.15, 40}, Scene{"capsule-light", 1, "vantleLight", 0.3, 70},
                      Scene{"capsule-dark", 1, "vantleDark", 0.3, 70}),
    [](const auto& row) {
      std::string name = row.param.name;
      std::erase(name, '-');
      return name;
    });

TEST(SampleSceneQuickAction, PopoverHangsBelowTheBatteryIcon) {
  void* pool = objc_autoreleasePoolPush();
  launch({{"toggleQuickAction", true}});
  sim::uikit::tapView(sim::statusBar::batteryView());
  sim::Process::current().clock().advance(0);  // the rest of the tap's run-loop turn: the popover's transition
  save("quick-action");
  Shot shot;
  const CG::Rect icon = sim::uikit::frameInRoot(sim::statusBar::batteryView());
  // The panel is white where nothing lies on it, just below the arrow's tip.
  const double tipX = icon.origin.x + icon.size.width / 2;
  const double tipY = icon.origin.y + icon.size.height;
  EXPECT_TRUE(near(shot.at(tipX - 10, tipY + 14), kWhitePixel, 1)) << shot.at(tipX - 10, tipY + 14);
  objc_autoreleasePoolPop(pool);
}

}  // namespace
}  // namespace screen_test
