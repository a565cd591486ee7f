// UITapGestureRecognizer and the recogniser list of UIView. A view retains its
// recognisers; a recogniser knows its view and its target without retaining
// either, and forgets a target that is freed, so a tap never reaches freed memory.
#include "sim/uikit/GestureRecognizer.hpp"

#include <algorithm>
#include <unordered_map>

#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/process/Clock.hpp"
#include "sim/process/Platform.hpp"
#include "sim/runtime/Observer.hpp"
#include "sim/uikit/ViewState.hpp"

namespace sim::uikit {
namespace {

struct RecognizerState {
  id target = nullptr;  // not retained
  SEL action = nullptr;
  id view = nullptr;  // not retained: the view retains us
};

Attached<RecognizerState> state("_simGestureRecognizer");

// Views with recognisers, each list retained and back in order. Never destroyed:
// views may still be freed while the process exits.
std::unordered_map<id, std::vector<id>>& attached() {
  static auto* views = new std::unordered_map<id, std::vector<id>>();
  return *views;
}

// Recognisers whose target is set, so that a freed target can be dropped.
std::vector<id>& withTargets() {
  static auto* list = new std::vector<id>();
  return *list;
}

bool isRecognizer(id object) {
  Class cls = objc_getClass("UIGestureRecognizer");
  return object != nullptr && cls != nullptr && objc::send<bool(Class)>(object, objc::sel<"isKindOfClass:">(), cls);
}

id initWithTarget(id self, SEL, id target, SEL action) {
  self = objc::sendSuper<id()>(self, objc::cls<"NSObject">(), objc::sel<"init">());
  if (self == nullptr) return nullptr;
  state.of(self).target = target;
  state.of(self).action = action;
  if (target != nullptr) withTargets().push_back(self);
  return self;
}

id recognizerView(id self, SEL) { return state.of(self).view; }

void forgetRecognizer(id recognizer) {
  std::vector<id>& list = withTargets();
  list.erase(std::remove(list.begin(), list.end(), recognizer), list.end());
}

void recognizerDealloc(id self, SEL) {
  forgetRecognizer(self);
  state.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

// Adding one the view already has changes nothing; one on another view moves.
void addGestureRecognizer(id self, SEL, id recognizer) {
  if (!isRecognizer(recognizer)) return;
  RecognizerState& recognizerState = state.of(recognizer);
  if (recognizerState.view == self) return;
  objc::retain(recognizer);
  if (recognizerState.view != nullptr)
    objc::send<void(id)>(recognizerState.view, objc::sel<"removeGestureRecognizer:">(), recognizer);
  recognizerState.view = self;
  attached()[self].push_back(recognizer);
}

void removeGestureRecognizer(id self, SEL, id recognizer) {
  auto found = attached().find(self);
  if (found == attached().end()) return;
  std::vector<id>& list = found->second;
  auto at = std::find(list.begin(), list.end(), recognizer);
  if (at == list.end()) return;
  list.erase(at);
  if (list.empty()) attached().erase(found);
  state.of(recognizer).view = nullptr;
  objc::release(recognizer);
}

// nil when the view has none, as on the platform.
id gestureRecognizers(id self, SEL) {
  auto found = attached().find(self);
  return found == attached().end() ? nullptr : makeArray(found->second);
}

// A freed object may be a view holding recognisers or the target of some.
void forgetFreed(id object) {
  for (id recognizer : withTargets())
    if (state.of(recognizer).target == object) state.of(recognizer).target = nullptr;
  auto found = attached().find(object);
  if (found == attached().end()) return;
  std::vector<id> list = std::move(found->second);
  attached().erase(found);
  for (id recognizer : list) {
    state.of(recognizer).view = nullptr;
    objc::release(recognizer);
  }
}

bool reachable(id view) {
  for (id at = view; at != nullptr; at = viewState(at)->superview) {
    const ViewState* s = viewState(at);
    if (!s->userInteractionEnabled || s->hidden) return false;
  }
  return true;
}

void registerGestureRecognizers() {
  objc::ClassBuilder base("UIGestureRecognizer", objc::cls<"NSObject">());
  state.declare(base);
  base.method<&initWithTarget>("initWithTarget:action:")
      .method<&recognizerView>("view")
      .method<&recognizerDealloc>("dealloc");
  state.resolve(base.registerClass());
  objc::ClassBuilder("UITapGestureRecognizer", objc::cls<"UIGestureRecognizer">()).registerClass();

  Class view = objc::cls<"UIView">();
  objc::ClassBuilder::addTo<&addGestureRecognizer>(view, "addGestureRecognizer:");
  objc::ClassBuilder::addTo<&removeGestureRecognizer>(view, "removeGestureRecognizer:");
  objc::ClassBuilder::addTo<&gestureRecognizers>(view, "gestureRecognizers");
  sim_runtime_add_dispose_observer(&forgetFreed);
}

// After UIView.
PlatformModule gestureModule("UIGestureRecognizer", 13, &registerGestureRecognizers, Availability::Everywhere);

}  // namespace

std::vector<id> gestureRecognizersOf(id view) {
  auto found = attached().find(view);
  return found == attached().end() ? std::vector<id>{} : found->second;
}

void tapView(id view) {
  if (viewState(view) == nullptr || !reachable(view)) return;
  recognizeTap(view);
}

// UIKit "normally allows the recognition of only one gesture at a time on a
// single view" (Coordinating multiple gesture recognizers). Which of several
// equal tap recognisers wins is not documented; here the one attached first, as
// the view lists them, recognises and the others fail.
void recognizeTap(id view) {
  const std::vector<id> attachedNow = gestureRecognizersOf(view);
  if (viewState(view) == nullptr || attachedNow.empty()) return;
  id winner = objc::retain(attachedNow.front());
  withAutoreleasePool([&] {
    const RecognizerState& r = state.of(winner);
    performAction(r.target, r.action, winner);
  });
  objc::release(winner);
}

}  // namespace sim::uikit
