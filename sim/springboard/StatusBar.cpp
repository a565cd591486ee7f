#include "sim/springboard/StatusBar.hpp"

#include <string>

#include "objc/objc.hpp"
#include "sim/process/Clock.hpp"
#include "sim/process/Process.hpp"
#include "sim/springboard/StatusBarClasses.hpp"
#include "sim/uikit/Battery.hpp"
#include "sim/uikit/BatteryViewState.hpp"
#include "sim/uikit/ViewState.hpp"

namespace sim::statusBar {
namespace {

constexpr double kWindowLevelStatusBar = 1000;
constexpr CG::Size kBatterySize{25, 12};

struct Bar {
  id window = nullptr;
  id battery = nullptr;  // held by the window, through the bar's views
  id item = nullptr;     // the battery item, owned here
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

id makeView(const versions::ClassFact& cls, CG::Rect frame) { return makeView(std::string(cls.value).c_str(), frame); }

// Adds `view` to `parent`, which then holds it.
id place(id parent, id view) {
  objc::send<void(id)>(parent, objc::sel<"addSubview:">(), view);
  objc::release(view);
  return view;
}

// The bar's own action recogniser, targetless here: what the real one does is
// not the library's concern, only that it is there above the battery view.
id makeActionRecognizer(id barView) {
  id recognizer = objc::send<id()>(objc::cls<"UITapGestureRecognizer">(), objc::sel<"alloc">());
  recognizer = objc::send<id(id, SEL)>(recognizer, objc::sel<"initWithTarget:action:">(), nullptr, nullptr);
  objc::send<void(id)>(barView, objc::sel<"addGestureRecognizer:">(), recognizer);
  objc::release(recognizer);
  return recognizer;
}

void build() {
  CG::Size screen = screenSize();
  double barHeight = height();
  bar.window = makeView("UIWindow", CG::makeRect(0, 0, screen.width, barHeight));
  objc::send<void(double)>(bar.window, objc::sel<"setWindowLevel:">(), kWindowLevelStatusBar);
  // On screen from the start: the status bar does not appear, it is there.
  uikit::viewState(bar.window)->hidden = false;

  // The version's chain of views: bar, foreground view, battery view.
  const versions::PlatformFacts& facts = Process::current().ios().platform;
  const CG::Rect whole = CG::makeRect(0, 0, screen.width, barHeight);
  id barView = place(bar.window, makeView(facts.statusBarClass, whole));
  id foreground = place(barView, makeView(facts.statusBarForegroundClass, whole));
  setStatusBarParts(barView, foreground, makeActionRecognizer(barView));

  double rightMargin = barHeight >= 44 ? 20 : 6;  // notched screens keep the icons off the corners
  bar.battery = place(foreground, makeView(facts.batteryViewClass,
                                           CG::makeRect(screen.width - rightMargin - kBatterySize.width,
                                                        (barHeight - kBatterySize.height) / 2,
                                                        kBatterySize.width, kBatterySize.height)));
  bar.item = objc::send<id()>(objc_getClass(std::string(facts.batteryItemClass.value).c_str()), objc::sel<"new">());
  setBatteryItemView(bar.item, bar.battery);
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
