#include "fuzz/ScenarioChecks.hpp"

#include <cstdio>
#include <string_view>
#include <vector>

#include "fuzz/Check.hpp"
#include "fuzz/ScenarioPhone.hpp"
#include "objc/objc.hpp"
#include "sim/process/Process.hpp"
#include "sim/runtime/Observer.hpp"
#include "sim/springboard/StatusBar.hpp"
#include "sim/uikit/Animation.hpp"
#include "sim/uikit/Battery.hpp"
#include "sim/uikit/GestureRecognizer.hpp"
#include "sim/uikit/Presentation.hpp"
#include "sim/uikit/ViewState.hpp"
#include "sim/uikit/Window.hpp"

namespace scenario {
namespace {

// Both slides take 0.3 s and the window hides 0.4 s after a slide-out starts.
constexpr double kSettled = 0.5;
constexpr double kHiddenY = -150;
// Objects the phone may hold beyond those of launch: two sheets (the one
// presented and the last one built, about 33 objects each: controller, views,
// constraints, images, popover, delegate) and the colours read for them. A leak
// of one object per event passes this within an input.
constexpr unsigned long kRoomForObjects = 100;

sim::Process& process() { return sim::Process::current(); }

// A sheet the quick action built: its popover's delegate is the library's.
bool isQuickActionSheet(const sim::uikit::Presentation& shown) {
  id popover = objc::send<id()>(shown.controller, objc::sel<"popoverPresentationController">());
  id delegate = popover != nullptr ? objc::send<id()>(popover, objc::sel<"delegate">()) : nullptr;
  return delegate != nullptr && std::string_view(object_getClassName(delegate)) == "LPMPopViewController";
}

std::size_t countSince(std::size_t mark, const char* kind, const char* detail) {
  std::size_t count = 0;
  const auto& all = process().events().all();
  for (std::size_t i = mark; i < all.size(); ++i)
    if (all[i].kind == kind && all[i].detail == detail) ++count;
  return count;
}

void batteryViewsUnder(id view, std::vector<id>& found) {
  const sim::uikit::ViewState* state = sim::uikit::viewState(view);
  if (state == nullptr) return;
  if (objc::send<bool(Class)>(view, objc::sel<"isKindOfClass:">(), objc_getClass("_UIBatteryView")))
    found.push_back(view);
  for (id child : state->subviews) batteryViewsUnder(child, found);
}

// The presented controllers' views that lie in the shown windows' trees: what
// a person sees presented, whoever presented it.
std::size_t presentedOnScreen(id view) {
  const sim::uikit::ViewState* state = sim::uikit::viewState(view);
  if (state == nullptr || state->hidden) return 0;
  if (sim::uikit::presentationShowing(view)) return 1;
  std::size_t count = 0;
  for (id child : state->subviews) count += presentedOnScreen(child);
  return count;
}

}  // namespace

Watch::Watch(const Boot& boot)
    : switchedOn_(boot.switchedOn),
      alertPercentage_(boot.alertPercentage),
      objectsAtLaunch_(sim_runtime_live_objects()) {}

void Watch::before(const Event&) {
  mark_ = process().events().all().size();
  levelBefore_ = sim::battery::level();
}

void Watch::after(const Event& event) {
  ++played_;
  checkAnnouncement(event);
  checkRestingPrompt();
  checkSheets(event);
  checkRecognisers();
  checkObjects();
}

void Watch::require(bool holds, const char* what) const {
  if (!holds) std::fprintf(stderr, "scenario: after event %zu of the input\n", played_);
  fuzzcheck::require(holds, what);
}

// "VantlePresented" is posted once exactly on a change of the battery level to
// a whole percentage equal to the alert percentage of the settings file, when
// that file switched the library on, that the device reports while it is not
// charging (a full battery is not charging), and on nothing else.
void Watch::checkAnnouncement(const Event& event) const {
  const auto state = sim::battery::state();
  const bool reported = sim::battery::monitoringEnabled() && state != sim::battery::State::Unknown;
  const bool matches = event.kind == EventKind::Level && sim::battery::level() != levelBefore_ && switchedOn_ &&
                       reported && state != sim::battery::State::Charging && event.level / 100 == alertPercentage_;
  require(countSince(mark_, "post", "VantlePresented") == (matches ? 1u : 0u),
          "the prompt is announced exactly on a level change to the alert percentage while not charging");
}

// Once every slide and the hide after it are over, the prompt's window is
// hidden exactly when its view rests above the screen.
void Watch::checkRestingPrompt() const {
  const auto lastAnimation = sim::uikit::lastAnimationStart();
  if (lastAnimation && process().clock().now() < *lastAnimation + kSettled) return;
  id prompt = promptView();
  if (prompt == nullptr) return;
  const sim::uikit::ViewState* window = sim::uikit::viewState(sim::uikit::viewState(prompt)->superview);
  require(window != nullptr, "the prompt view lies in its window");
  const bool atHiddenFrame = sim::uikit::presentedFrame(prompt).origin.y == kHiddenY;
  require(window->hidden == atHiddenFrame, "at rest, the prompt's window is hidden exactly when its view is");
}

// At most one sheet shows in the windows, and a suspension closes the quick action's.
void Watch::checkSheets(const Event& event) const {
  std::size_t onScreen = 0;
  for (id window : sim::uikit::visibleWindows()) onScreen += presentedOnScreen(window);
  require(onScreen <= 1, "at most one sheet is presented");
  if (event.kind != EventKind::Suspend) return;
  for (const sim::uikit::Presentation& sheet : sim::uikit::presentations())
    require(!isQuickActionSheet(sheet), "a suspension closes the quick action's sheet");
}

void Watch::checkRecognisers() const {
  std::vector<id> batteries;
  batteryViewsUnder(sim::statusBar::window(), batteries);
  if (id prompt = promptView()) batteryViewsUnder(prompt, batteries);
  for (id battery : batteries)
    require(sim::uikit::gestureRecognizersOf(battery).size() <= 1, "a battery view carries at most one recogniser");
}

void Watch::checkObjects() const {
  require(sim_runtime_live_objects() <= objectsAtLaunch_ + kRoomForObjects,
          "the live runtime objects stay within two sheets' worth of those at launch");
}

}  // namespace scenario
