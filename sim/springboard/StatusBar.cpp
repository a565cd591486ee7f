#include "sim/springboard/StatusBar.hpp"

#include "objc/objc.hpp"
#include "sim/process/Clock.hpp"
#include "sim/process/Process.hpp"
#include "sim/uikit/Battery.hpp"
#include "sim/uikit/BatteryViewState.hpp"
#include "sim/uikit/ViewState.hpp"

namespace sim::statusBar {
namespace {

constexpr double kWindowLevelStatusBar = 1000;
constexpr CG::Size kBatterySize{25, 12};

struct Bar {
  id window = nullptr;
  id battery = nullptr;  // held by the window
};

Bar bar;

CG::Size screenSize() {
  id screen = objc::send<id()>(objc::cls<"UIScreen">(), objc::sel<"mainScreen">());
  return objc::send<CG::Rect()>(screen, objc::sel<"bounds">()).size;
}

// The icon shows the battery's true level, monitored or not, whether it
// charges, and Low Power Mode.
void showCharge() {
  if (bar.battery == nullptr) return;
  objc::send<void(double)>(bar.battery, objc::sel<"setChargePercent:">(), static_cast<double>(battery::level()));
  uikit::BatteryViewState* state = uikit::batteryViewState(bar.battery);
  state->charging = battery::state() == battery::State::Charging;
  state->saverModeActive = Process::current().lowPowerMode();
}

id makeView(const char* className, CG::Rect frame) {
  id view = objc::send<id()>(objc_getClass(className), objc::sel<"alloc">());
  return objc::send<id(CG::Rect)>(view, objc::sel<"initWithFrame:">(), frame);
}

void build() {
  CG::Size screen = screenSize();
  double barHeight = height();
  bar.window = makeView("UIWindow", CG::makeRect(0, 0, screen.width, barHeight));
  objc::send<void(double)>(bar.window, objc::sel<"setWindowLevel:">(), kWindowLevelStatusBar);
  // On screen from the start: the status bar does not appear, it is there.
  uikit::viewState(bar.window)->hidden = false;

  double rightMargin = barHeight >= 44 ? 20 : 6;  // notched screens keep the icons off the corners
  bar.battery = makeView("_UIBatteryView", CG::makeRect(screen.width - rightMargin - kBatterySize.width,
                                                        (barHeight - kBatterySize.height) / 2,
                                                        kBatterySize.width, kBatterySize.height));
  objc::send<void(id)>(bar.window, objc::sel<"addSubview:">(), bar.battery);
  objc::release(bar.battery);
  showCharge();
  battery::addLevelListener([](float) { showCharge(); });
  battery::addStateListener([](battery::State) { showCharge(); });
  Process::current().addLowPowerModeListener([](bool) { showCharge(); });
}

bool ensureBuilt() {
  if (bar.window == nullptr) withAutoreleasePool(&build);
  return bar.window != nullptr;
}

}  // namespace

double height() { return screenSize().height >= 812 ? 44 : 20; }

id window() { return ensureBuilt() ? bar.window : nullptr; }

id batteryView() { return ensureBuilt() ? bar.battery : nullptr; }

void layoutPass() {
  if (!ensureBuilt()) return;
  withAutoreleasePool([] {
    showCharge();
    objc::send<void()>(bar.window, objc::sel<"setNeedsLayout">());
    objc::send<void()>(bar.window, objc::sel<"layoutIfNeeded">());
  });
}

}  // namespace sim::statusBar
