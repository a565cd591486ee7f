// UIButton, with the target-action of UIControl folded in. Targets are not
// retained; one that is freed is forgotten, so a tap never reaches freed memory.
#include "sim/uikit/Button.hpp"

#include <algorithm>
#include <unordered_set>

#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/process/Clock.hpp"
#include "sim/runtime/Observer.hpp"
#include "sim/uikit/ControlsRegistration.hpp"
#include "sim/uikit/Image.hpp"

namespace sim::uikit {
namespace {

constexpr unsigned long kControlStateNormal = 0;

Attached<ButtonState> state("_simButton");

// Buttons that hold targets, so that a freed target can be dropped from them.
std::unordered_set<id>& buttonsWithTargets() {
  static std::unordered_set<id> buttons;
  return buttons;
}

bool isButton(id object) {
  Class buttonClass = objc::cls<"UIButton">();
  return object != nullptr && buttonClass != nullptr &&
         objc::send<bool(Class)>(object, objc::sel<"isKindOfClass:">(), buttonClass);
}

void setImage(id self, SEL, id image, unsigned long controlState) {
  std::map<unsigned long, id>& images = state.of(self).images;
  id& slot = images[controlState];
  assignRetained(slot, imageState(image) != nullptr ? image : nullptr);
  if (slot == nullptr) images.erase(controlState);
}

// A state without an image of its own shows the normal one.
id imageForState(id self, SEL, unsigned long controlState) {
  const std::map<unsigned long, id>& images = state.of(self).images;
  auto found = images.find(controlState);
  if (found == images.end()) found = images.find(kControlStateNormal);
  return found == images.end() ? nullptr : found->second;
}

void setImageEdgeInsets(id self, SEL, UI::EdgeInsets insets) { state.of(self).imageEdgeInsets = insets; }
UI::EdgeInsets imageEdgeInsets(id self, SEL) { return state.of(self).imageEdgeInsets; }

// The same target and action again only widens the events it answers.
void addTarget(id self, SEL, id target, SEL action, unsigned long events) {
  if (action == nullptr || events == 0) return;
  std::vector<ControlTarget>& targets = state.of(self).targets;
  auto same = std::find_if(targets.begin(), targets.end(),
                           [&](const ControlTarget& t) { return t.target == target && t.action == action; });
  if (same != targets.end()) {
    same->events |= events;
    return;
  }
  targets.push_back(ControlTarget{target, action, events});
  buttonsWithTargets().insert(self);
}

bool stillRegistered(id button, const ControlTarget& entry) {
  const std::vector<ControlTarget>& targets = state.of(button).targets;
  return std::any_of(targets.begin(), targets.end(), [&](const ControlTarget& t) {
    return t.target == entry.target && t.action == entry.action;
  });
}

// Each target in registration order. An action may free another target or
// change the registrations: a target no longer registered is skipped.
void sendActions(id self, SEL, unsigned long events) {
  objc::retain(self);
  std::vector<ControlTarget> snapshot = state.of(self).targets;
  for (const ControlTarget& entry : snapshot) {
    if ((entry.events & events) == 0 || !stillRegistered(self, entry)) continue;
    performAction(entry.target, entry.action, self);
  }
  objc::release(self);
}

void forgetTarget(id object) {
  for (id button : buttonsWithTargets()) {
    std::vector<ControlTarget>& targets = state.of(button).targets;
    targets.erase(std::remove_if(targets.begin(), targets.end(),
                                 [&](const ControlTarget& t) { return t.target == object; }),
                  targets.end());
  }
}

void dealloc(id self, SEL) {
  if (ButtonState* button = state.peek(self))
    for (auto& [controlState, image] : button->images) objc::release(image);
  buttonsWithTargets().erase(self);
  state.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"UIView">(), objc::sel<"dealloc">());
}

}  // namespace

const ButtonState* buttonState(id button) { return isButton(button) ? &state.of(button) : nullptr; }

id buttonImage(id button) {
  return isButton(button) ? imageForState(button, nullptr, kControlStateNormal) : nullptr;
}

bool isControl(id object) { return isButton(object); }

void sendControlEvents(id control, unsigned long events) {
  if (!isButton(control)) return;
  withAutoreleasePool([control, events] {
    objc::send<void(unsigned long)>(control, objc::sel<"sendActionsForControlEvents:">(), events);
  });
}

void tap(id control) { sendControlEvents(control, kControlEventTouchUpInside); }

void registerButtonClass() {
  objc::ClassBuilder builder("UIButton", objc::cls<"UIView">());
  state.declare(builder);
  builder.method<&setImage>("setImage:forState:")
      .method<&imageForState>("imageForState:")
      .method<&setImageEdgeInsets>("setImageEdgeInsets:")
      .method<&imageEdgeInsets>("imageEdgeInsets")
      .method<&addTarget>("addTarget:action:forControlEvents:")
      .method<&sendActions>("sendActionsForControlEvents:")
      .method<&dealloc>("dealloc");
  state.resolve(builder.registerClass());
  sim_runtime_add_dispose_observer(&forgetTarget);
}

}  // namespace sim::uikit
