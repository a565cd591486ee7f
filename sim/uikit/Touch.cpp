// Hit-testing (UIView's hitTest:withEvent: and pointInside:withEvent:) and
// delivering one finger's touch, as the platform's touch path does.
#include "sim/uikit/Touch.hpp"

#include <cmath>
#include <vector>

#include "objc/objc.hpp"
#include "sim/process/Clock.hpp"
#include "sim/process/Platform.hpp"
#include "sim/uikit/Animation.hpp"
#include "sim/uikit/Button.hpp"
#include "sim/uikit/GestureRecognizer.hpp"
#include "sim/uikit/UIKit.hpp"
#include "sim/uikit/ViewState.hpp"
#include "sim/uikit/Window.hpp"

namespace sim::uikit {
namespace {

// Views this transparent take no touches, as on the platform.
constexpr double kMinimumAlpha = 0.01;
// A tap recogniser fails once the finger has moved further than this.
constexpr double kTapAllowableMovement = 10;
// A control tracking a touch still counts it as inside this far beyond its
// bounds. The documentation speaks only of "inside the bounds of the control";
// the margin is the platform's widely reported behaviour (about 70 points).
constexpr double kControlTrackingMargin = 70;

bool pointInside(id self, SEL, CG::Point point, id) {
  const CG::Size size = viewState(self)->frame.size;
  return point.x >= 0 && point.y >= 0 && point.x < size.width && point.y < size.height;
}

// Hidden views, views that take no user interaction, nearly transparent ones and
// ones being animated are skipped with everything below them; subviews are asked
// front to back, so the topmost one containing the point wins, else the view itself.
id hitTest(id self, SEL, CG::Point point, id event) {
  const ViewState* view = viewState(self);
  if (view->hidden || !view->userInteractionEnabled || view->alpha < kMinimumAlpha) return nullptr;
  if (ignoresTouchesWhileAnimating(self)) return nullptr;
  if (!objc::send<bool(CG::Point, id)>(self, objc::sel<"pointInside:withEvent:">(), point, event)) return nullptr;
  const std::vector<id> subviews = view->subviews;  // a send may change the list
  for (auto at = subviews.rbegin(); at != subviews.rend(); ++at) {
    const CG::Point origin = viewState(*at)->frame.origin;
    const CG::Point local{point.x - origin.x, point.y - origin.y};
    if (id hit = objc::send<id(CG::Point, id)>(*at, objc::sel<"hitTest:withEvent:">(), local, event)) return hit;
  }
  return self;
}

void addHitTesting() {
  Class view = objc::cls<"UIView">();
  objc::ClassBuilder::addTo<&pointInside>(view, "pointInside:withEvent:");
  objc::ClassBuilder::addTo<&hitTest>(view, "hitTest:withEvent:");
}

// After UIView.
PlatformModule touchModule("UIView hit-testing", 13, &addHitTesting, Availability::Everywhere);

struct ActiveTouch {
  id view = nullptr;     // retained: the view the touch began on
  id control = nullptr;  // retained: the control tracking it, or nil
  CG::Point start;
};

ActiveTouch* active() {
  static ActiveTouch touch;
  return &touch;
}

id nearestControl(id view) {
  for (id at = view; at != nullptr; at = viewState(at)->superview)
    if (isControl(at)) return at;
  return nullptr;
}

id nearestWithRecognizers(id view) {
  for (id at = view; at != nullptr; at = viewState(at)->superview)
    if (!gestureRecognizersOf(at).empty()) return at;
  return nullptr;
}

CG::Point windowOrigin(id view) {
  id root = view;
  while (viewState(root)->superview != nullptr) root = viewState(root)->superview;
  return viewState(root)->frame.origin;
}

bool isWindow(id view) {
  Class windowClass = objc_getClass("UIWindow");
  return windowClass != nullptr && objc::send<bool(Class)>(view, objc::sel<"isKindOfClass:">(), windowClass);
}

// `point` on screen, in the coordinates of `view`.
CG::Point toView(id view, CG::Point point) {
  const CG::Rect inRoot = frameInRoot(view);
  const CG::Point origin = windowOrigin(view);
  return {point.x - origin.x - inRoot.origin.x, point.y - origin.y - inRoot.origin.y};
}

// Whether a tracking control counts a finger at `screenPoint` as inside it.
bool insideWhileTracking(id control, CG::Point screenPoint) {
  const CG::Point local = toView(control, screenPoint);
  const CG::Size size = viewState(control)->frame.size;
  const double margin = kControlTrackingMargin;
  return local.x >= -margin && local.y >= -margin && local.x < size.width + margin && local.y < size.height + margin;
}

void endTouch(CG::Point point) {
  ActiveTouch& touch = *active();
  const ActiveTouch ended = touch;
  touch = ActiveTouch{};
  if (ended.control != nullptr) {
    sendControlEvents(ended.control,
                      insideWhileTracking(ended.control, point) ? kControlEventTouchUpInside
                                                                : kControlEventTouchUpOutside);
  } else if (ended.view != nullptr) {
    const double moved = std::hypot(point.x - ended.start.x, point.y - ended.start.y);
    if (moved <= kTapAllowableMovement)
      if (id recognizing = nearestWithRecognizers(ended.view)) recognizeTap(recognizing);
  }
  objc::release(ended.control);
  objc::release(ended.view);
}

}  // namespace

id hitTestScreen(CG::Point point) {
  id hit = nullptr;
  withAutoreleasePool([&] {
    for (id window : visibleWindows()) layoutIfNeeded(window);
    const std::vector<id> windows = visibleWindows();  // lowest level first
    for (auto at = windows.rbegin(); at != windows.rend() && hit == nullptr; ++at) {
      const CG::Point origin = viewState(*at)->frame.origin;
      hit = objc::send<id(CG::Point, id)>(*at, objc::sel<"hitTest:withEvent:">(),
                                          CG::Point{point.x - origin.x, point.y - origin.y}, nullptr);
    }
  });
  return hit;
}

void touchDown(CG::Point point) {
  if (active()->view != nullptr) endTouch(active()->start);
  id hit = hitTestScreen(point);
  if (hit == nullptr) return;
  ActiveTouch& touch = *active();
  touch.view = objc::retain(hit);
  touch.control = objc::retain(nearestControl(hit));
  touch.start = point;
  if (touch.control != nullptr) sendControlEvents(touch.control, kControlEventTouchDown);
}

void touchUp(CG::Point point) {
  if (active()->view != nullptr) endTouch(point);
}

void tapAt(CG::Point point) {
  touchDown(point);
  touchUp(point);
}

std::optional<CG::Point> screenCentre(id view) {
  if (viewState(view) == nullptr) return std::nullopt;
  id root = view;
  while (viewState(root)->superview != nullptr) root = viewState(root)->superview;
  if (!isWindow(root)) return std::nullopt;
  layoutIfNeeded(root);
  const CG::Rect inRoot = frameInRoot(view);
  const CG::Point origin = viewState(root)->frame.origin;
  return CG::Point{origin.x + inRoot.origin.x + inRoot.size.width / 2,
                   origin.y + inRoot.origin.y + inRoot.size.height / 2};
}

}  // namespace sim::uikit
