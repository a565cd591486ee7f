// UIDimmingView: a tap anywhere on it ends the popover it lies beneath.
#include "sim/uikit/Dimming.hpp"

#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"

namespace sim::uikit {
namespace {

struct DimmingState {
  id presenter = nullptr;  // not retained; cleared when the presentation ends
};

Attached<DimmingState> state("_simDimming");

void wasTapped(id self, SEL, id) {
  id presenter = state.of(self).presenter;
  if (presenter == nullptr) return;
  objc::send<void(bool, objc::Block*)>(presenter, objc::sel<"dismissViewControllerAnimated:completion:">(), true,
                                       nullptr);
}

void dealloc(id self, SEL) {
  state.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"UIView">(), objc::sel<"dealloc">());
}

}  // namespace

void registerDimmingViewClass() {
  objc::ClassBuilder builder("UIDimmingView", objc::cls<"UIView">());
  state.declare(builder);
  builder.method<&wasTapped>("dimmingViewWasTapped:").method<&dealloc>("dealloc");
  state.resolve(builder.registerClass());
}

id makeDimmingView(id presenter, CG::Rect bounds) {
  id view = objc::send<id()>(objc::cls<"UIDimmingView">(), objc::sel<"alloc">());
  view = objc::send<id(CG::Rect)>(view, objc::sel<"initWithFrame:">(), bounds);
  if (view == nullptr) return nullptr;
  state.of(view).presenter = presenter;
  id tap = objc::send<id()>(objc::cls<"UITapGestureRecognizer">(), objc::sel<"alloc">());
  tap = objc::send<id(id, SEL)>(tap, objc::sel<"initWithTarget:action:">(), view, objc::sel<"dimmingViewWasTapped:">());
  objc::send<void(id)>(view, objc::sel<"addGestureRecognizer:">(), tap);
  objc::release(tap);
  return view;
}

void retireDimmingView(id dimmingView) {
  if (dimmingView == nullptr) return;
  state.of(dimmingView).presenter = nullptr;
  objc::send<void()>(dimmingView, objc::sel<"removeFromSuperview">());
}

}  // namespace sim::uikit
