// The home screen's status bar as the platform builds it, before any library acts
// on it.
#include "sim/uikit/Battery.hpp"
#include "sim/uikit/BatteryViewState.hpp"
#include "sim/uikit/Window.hpp"
#include "tests/quickaction/QuickAction.hpp"

namespace quickaction {
namespace {

// barHeight is the expected status-bar window height: 44 on notched screens and 20 on the
// home-button screen.
struct BarCase {
  const char* name;
  double width;
  double height;
  double barHeight;
};

class StatusBar : public QuickActionTest, public ::testing::WithParamInterface<BarCase> {};

// The window a view is shown in, through the bar's own views.
id windowOf(id view) {
  while (view != nullptr && sim::uikit::viewState(view)->superview != nullptr) view = sim::uikit::viewState(view)->superview;
  // Climbs superviews to the root view. It returns nil for nil and the view itself when it has no
  // superview.
  return view;
}

// The status bar is a full-width window of height barHeight at window level 1000, last among the
// visible windows. The 25 by 12 battery view is vertically centred in it and starts beyond 80% of
// the width.
TEST_P(StatusBar, IsAWindowAboveTheRestWithTheBatteryAtItsRightEdge) {
  const BarCase& c = GetParam();
  sim::ProcessConfig config;
  config.device.width = c.width;
  config.device.height = c.height;
  sim::Process::boot(config);
  sim::launchApplication();

  id window = sim::statusBar::window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(sim::uikit::viewState(window)->frame, CG::makeRect(0, 0, c.width, c.barHeight));
  EXPECT_EQ(objc::send<double()>(window, objc::sel<"windowLevel">()), 1000);
  EXPECT_EQ(sim::uikit::visibleWindows().back(), window) << "shown, above everything else";

  id battery = sim::statusBar::batteryView();
  ASSERT_NE(battery, nullptr);
  EXPECT_STREQ(object_getClassName(battery), "_UIBatteryView");
  EXPECT_EQ(windowOf(battery), window);
  CG::Rect frame = sim::uikit::viewState(battery)->frame;
  EXPECT_EQ(frame.size, (CG::Size{25, 12}));
  EXPECT_DOUBLE_EQ(frame.origin.y + frame.size.height / 2, c.barHeight / 2);
  EXPECT_GT(frame.origin.x, c.width * 0.8);
  EXPECT_LE(frame.origin.x + frame.size.width, c.width);
}

INSTANTIATE_TEST_SUITE_P(Screens, StatusBar,
                         ::testing::Values(BarCase{"Notched", 390, 844, 44}, BarCase{"HomeButton", 375, 667, 20},
                                           BarCase{"SmallestNotched", 375, 812, 44}),
                         [](const auto& param) { return param.param.name; });

// The charge percentage follows setLevel at once. The charging flag shows only after a status-bar
// layout pass.
TEST_F(QuickActionTest, TheBatteryIconShowsTheBatteryLevel) {
  sim::Process::boot({});
  id battery = sim::statusBar::batteryView();
  EXPECT_DOUBLE_EQ(sim::uikit::batteryViewState(battery)->chargePercent, 1.0);
  sim::battery::setLevel(0.25f);
  EXPECT_DOUBLE_EQ(sim::uikit::batteryViewState(battery)->chargePercent, 0.25);
  sim::battery::setState(sim::battery::State::Charging);
  sim::statusBar::layoutPass();
  EXPECT_TRUE(sim::uikit::batteryViewState(battery)->charging);
}

int batteryLayouts = 0;
// Counts each layoutSubviews call on the battery view.
void countLayout(id, SEL) { ++batteryLayouts; }

TEST_F(QuickActionTest, EveryLayoutPassLaysOutTheBatteryIcon) {
  sim::Process::boot({});
  // The method is replaced before launch so that launch's own layout is counted. Each of the three
  // passes then adds one: 1 + 3 = 4.
  class_replaceMethod(objc::cls<"_UIBatteryView">(), objc::sel<"layoutSubviews">(),
                      reinterpret_cast<IMP>(&countLayout), "v@:");
  sim::launchApplication();
  EXPECT_EQ(batteryLayouts, 1) << "launch lays the status bar out once";
  for (int pass = 0; pass < 3; ++pass) sim::statusBar::layoutPass();
  EXPECT_EQ(batteryLayouts, 4) << "with nothing changed in between";
}

// An app process boots with its own status-bar window at level 1000, holding a battery view at
// full charge.
TEST_F(QuickActionTest, AnAppHasAStatusBarOfItsOwn) {
  sim::ProcessConfig config;
  config.executablePath = kAppPath;
  sim::Process::boot(config);
  sim::launchApplication();
  id window = sim::statusBar::window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(objc::send<double()>(window, objc::sel<"windowLevel">()), 1000);
  id battery = sim::statusBar::batteryView();
  ASSERT_NE(battery, nullptr);
  EXPECT_STREQ(object_getClassName(battery), "_UIBatteryView");
  EXPECT_EQ(windowOf(battery), window);
  EXPECT_DOUBLE_EQ(sim::uikit::batteryViewState(battery)->chargePercent, 1.0);
}

}  // namespace
}  // namespace quickaction
