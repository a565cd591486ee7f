// UIWindow: a view with a level that starts hidden. Showing and hiding a window
// is recorded, since that is what a person sees.
#include "sim/uikit/Window.hpp"

#include <algorithm>

#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/process/Platform.hpp"
#include "sim/process/Process.hpp"
#include "sim/uikit/ViewState.hpp"

namespace sim::uikit {
namespace {

struct WindowState {
  double level = 0;  // UIWindowLevelNormal
  unsigned long shownOrder = 0;  // larger: shown later, so in front within its level
};

// The documentation leaves the order within one level open ("not guaranteed");
// as widely reported, the window shown last is in front of its level's others.
unsigned long nextShownOrder() {
  static unsigned long order = 0;
  return ++order;
}

Attached<WindowState> state("_simWindow");

// In the order the windows were made. Never destroyed: windows may still be
// freed while the process exits.
std::vector<id>& windows() {
  static auto* list = new std::vector<id>();
  return *list;
}

Class viewClass() { return objc::cls<"UIView">(); }

id initWithFrame(id self, SEL, CG::Rect frame) {
  self = objc::sendSuper<id(CG::Rect)>(self, viewClass(), objc::sel<"initWithFrame:">(), frame);
  if (self == nullptr) return nullptr;
  viewState(self)->hidden = true;  // as on the platform: shown by makeKeyAndVisible
  // Windows the home screen puts on screen at once, without showing them, rank
  // by when they were made.
  state.of(self).shownOrder = nextShownOrder();
  if (std::find(windows().begin(), windows().end(), self) == windows().end()) windows().push_back(self);
  return self;
}

double windowLevel(id self, SEL) { return state.of(self).level; }
void setWindowLevel(id self, SEL, double level) { state.of(self).level = level; }

void setHidden(id self, SEL, bool hidden) {
  bool was = viewState(self)->hidden;
  objc::sendSuper<void(bool)>(self, viewClass(), objc::sel<"setHidden:">(), hidden);
  bool now = viewState(self)->hidden;
  if (now == was) return;
  if (!now) state.of(self).shownOrder = nextShownOrder();
  Process::current().record("window", now ? "hidden" : "shown");
}

// Also brings a window already shown to the front of its level.
void makeKeyAndVisible(id self, SEL) {
  state.of(self).shownOrder = nextShownOrder();
  objc::send<void(bool)>(self, objc::sel<"setHidden:">(), false);
}

void dealloc(id self, SEL) {
  std::vector<id>& list = windows();
  list.erase(std::remove(list.begin(), list.end(), self), list.end());
  state.destroy(self);
  objc::sendSuper<void()>(self, viewClass(), objc::sel<"dealloc">());
}

void registerWindowClass() {
  objc::ClassBuilder builder("UIWindow", viewClass());
  state.declare(builder);
  builder.method<&initWithFrame>("initWithFrame:")
      .method<&windowLevel>("windowLevel")
      .method<&setWindowLevel>("setWindowLevel:")
      .method<&setHidden>("setHidden:")
      .method<&makeKeyAndVisible>("makeKeyAndVisible")
      .method<&dealloc>("dealloc");
  state.resolve(builder.registerClass());
}

PlatformModule windowModule("UIWindow", 11, &registerWindowClass, Availability::Everywhere);

}  // namespace

std::vector<id> visibleWindows() {
  std::vector<id> shown;
  for (id window : windows())
    if (!viewState(window)->hidden) shown.push_back(window);
  std::sort(shown.begin(), shown.end(), [](id a, id b) {
    const WindowState& x = state.of(a);
    const WindowState& y = state.of(b);
    return x.level != y.level ? x.level < y.level : x.shownOrder < y.shownOrder;
  });
  return shown;
}

}  // namespace sim::uikit
