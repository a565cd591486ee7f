// UIPopoverPresentationController: where a popover hangs and whether it stays a
// popover. Its delegate is not retained; one that is freed becomes nil.
#include "sim/uikit/Popover.hpp"

#include <algorithm>
#include <vector>

#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/runtime/Observer.hpp"
#include "sim/uikit/Color.hpp"
#include "sim/uikit/ControlsRegistration.hpp"
#include "sim/uikit/Presentation.hpp"
#include "sim/uikit/ViewState.hpp"

namespace sim::uikit {
namespace {

constexpr long kModalPresentationNone = -1;

Attached<PopoverState> state("_simPopover");

// Popovers with a delegate, so that a freed delegate can be dropped. Never
// destroyed: objects may still be freed while the process exits.
std::vector<id>& withDelegates() {
  static auto* list = new std::vector<id>();
  return *list;
}

void forgetPopover(id popover) {
  std::vector<id>& list = withDelegates();
  list.erase(std::remove(list.begin(), list.end(), popover), list.end());
}

void forgetDelegate(id object) {
  for (id popover : withDelegates())
    if (state.of(popover).delegate == object) state.of(popover).delegate = nullptr;
}

id delegate(id self, SEL) { return state.of(self).delegate; }
void setDelegate(id self, SEL, id object) {
  state.of(self).delegate = object;
  forgetPopover(self);
  if (object != nullptr) withDelegates().push_back(self);
}

unsigned long permittedArrowDirections(id self, SEL) { return state.of(self).permittedArrowDirections; }
void setPermittedArrowDirections(id self, SEL, unsigned long directions) {
  state.of(self).permittedArrowDirections = directions;
}

id sourceView(id self, SEL) { return state.of(self).sourceView; }
void setSourceView(id self, SEL, id view) { assignRetained(state.of(self).sourceView, view); }

id backgroundColor(id self, SEL) { return state.of(self).backgroundColor; }
void setBackgroundColor(id self, SEL, id color) {
  assignRetained(state.of(self).backgroundColor, colorComponents(color) ? color : nullptr);
}

id presentedViewController(id self, SEL) { return state.of(self).presentedController; }

void dealloc(id self, SEL) {
  forgetPopover(self);
  if (PopoverState* popover = state.peek(self)) {
    objc::release(popover->sourceView);
    objc::release(popover->backgroundColor);
  }
  state.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

double clamp(double value, double low, double high) { return std::max(low, std::min(value, high)); }

}  // namespace

id makePopover(id controller) {
  id popover = objc::send<id()>(objc::cls<"UIPopoverPresentationController">(), objc::sel<"new">());
  state.of(popover).presentedController = controller;
  return popover;
}

PopoverState* popoverState(id popover) {
  Class cls = objc_getClass("UIPopoverPresentationController");
  if (popover == nullptr || cls == nullptr || !objc::send<bool(Class)>(popover, objc::sel<"isKindOfClass:">(), cls))
    return nullptr;
  return &state.of(popover);
}

bool staysPopover(id popover, bool compactWidth) {
  if (!compactWidth) return true;
  id asked = state.of(popover).delegate;
  SEL question = objc::sel<"adaptivePresentationStyleForPresentationController:traitCollection:">();
  // Asked of the runtime, not by message: an optional delegate method left out
  // is no missing method, and the timeline records only those.
  if (asked == nullptr || !class_respondsToSelector(object_getClass(asked), question)) return false;
  // No trait collection is passed: the delegates the platform runs here ignore it.
  return objc::send<long(id, id)>(asked, question, popover, nullptr) == kModalPresentationNone;
}

PopoverPlacement placePopover(CG::Rect source, CG::Size content, CG::Size screen, unsigned long permitted) {
  const double margin = kPopoverScreenMargin;
  bool above = (permitted & kArrowUp) == 0 && (permitted & kArrowDown) != 0;
  CG::Point tip{source.origin.x + source.size.width / 2,
                above ? source.origin.y : source.origin.y + source.size.height};
  double width = std::min(content.width, screen.width - 2 * margin);
  double x = clamp(tip.x - width / 2, margin, screen.width - margin - width);
  double y;
  double height;
  if (above) {
    double bottom = tip.y - kPopoverArrowHeight;
    height = std::min(content.height, std::max(0.0, bottom - margin));
    y = bottom - height;
  } else {
    y = tip.y + kPopoverArrowHeight;
    height = std::min(content.height, std::max(0.0, screen.height - margin - y));
  }
  return {CG::makeRect(x, y, width, height), tip, above ? kArrowDown : kArrowUp};
}

void registerPopoverClass() {
  objc::ClassBuilder builder("UIPopoverPresentationController", objc::cls<"NSObject">());
  state.declare(builder);
  builder.method<&delegate>("delegate")
      .method<&setDelegate>("setDelegate:")
      .method<&permittedArrowDirections>("permittedArrowDirections")
      .method<&setPermittedArrowDirections>("setPermittedArrowDirections:")
      .method<&sourceView>("sourceView")
      .method<&setSourceView>("setSourceView:")
      .method<&backgroundColor>("backgroundColor")
      .method<&setBackgroundColor>("setBackgroundColor:")
      .method<&presentedViewController>("presentedViewController")
      .method<&dealloc>("dealloc");
  state.resolve(builder.registerClass());
  sim_runtime_add_dispose_observer(&forgetDelegate);
}

}  // namespace sim::uikit
