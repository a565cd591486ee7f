// UIView: creation, appearance and teardown. The tree lives in Hierarchy.cpp,
// layout in Layout.cpp, anchors in Anchor.cpp.
#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/uikit/Animation.hpp"
#include "sim/uikit/Constraints.hpp"
#include "sim/uikit/Registration.hpp"
#include "sim/uikit/Tree.hpp"
#include "sim/uikit/UIKit.hpp"

namespace sim::uikit {
namespace {

Attached<ViewState> state("_simView");
bool failNextInitialisation = false;

// Retains the new object and releases the old one held in `slot`.
void assign(id& slot, id object) {
  if (object == slot) return;
  objc::retain(object);
  id old = slot;
  slot = object;
  objc::release(old);
}

id layerOf(id self) {
  ViewState& view = stateOf(self);
  if (view.layer == nullptr) view.layer = objc::send<id()>(objc::cls<"CALayer">(), objc::sel<"new">());
  return view.layer;
}

// Through a send, so a subclass's initWithFrame: runs.
id init(id self, SEL) { return objc::send<id(CG::Rect)>(self, objc::sel<"initWithFrame:">(), CG::RectZero); }

id initWithFrame(id self, SEL, CG::Rect frame) {
  if (failNextInitialisation) {
    failNextInitialisation = false;
    objc::release(self);
    return nullptr;
  }
  self = objc::sendSuper<id()>(self, objc::cls<"NSObject">(), objc::sel<"init">());
  if (self == nullptr) return nullptr;
  stateOf(self).frame = frame;
  layerOf(self);
  return self;
}

CG::Rect frame(id self, SEL) { return stateOf(self).frame; }

void setFrame(id self, SEL, CG::Rect frame) {
  ViewState& view = stateOf(self);
  if (view.frame == frame) return;
  frameWillChange(self);
  view.frame = frame;
  markNeedsLayout(self);
}

CG::Rect bounds(id self, SEL) { return CG::Rect{{0, 0}, stateOf(self).frame.size}; }

id backgroundColor(id self, SEL) { return stateOf(self).backgroundColor; }
void setBackgroundColor(id self, SEL, id color) { assign(stateOf(self).backgroundColor, color); }

// Unset, the tint comes from the superview, and at the root it is the system blue.
id tintColor(id self, SEL) {
  ViewState& view = stateOf(self);
  if (view.tintColor != nullptr) return view.tintColor;
  if (view.superview != nullptr) return objc::send<id()>(view.superview, objc::sel<"tintColor">());
  return makeColor(Rgba{0, 122 / 255.0, 1, 1});
}
void setTintColor(id self, SEL, id color) { assign(stateOf(self).tintColor, color); }

double alpha(id self, SEL) { return stateOf(self).alpha; }
void setAlpha(id self, SEL, double value) { stateOf(self).alpha = value; }

bool isHidden(id self, SEL) { return stateOf(self).hidden; }
void setHidden(id self, SEL, bool hidden) { stateOf(self).hidden = hidden; }

bool isUserInteractionEnabled(id self, SEL) { return stateOf(self).userInteractionEnabled; }
void setUserInteractionEnabled(id self, SEL, bool enabled) { stateOf(self).userInteractionEnabled = enabled; }

// One flag with the layer's masksToBounds.
bool clipsToBounds(id self, SEL) { return layerState(layerOf(self))->masksToBounds; }
void setClipsToBounds(id self, SEL, bool clips) { layerState(layerOf(self))->masksToBounds = clips; }

id layer(id self, SEL) { return layerOf(self); }

bool translatesAutoresizingMask(id self, SEL) { return stateOf(self).translatesAutoresizingMaskIntoConstraints; }
void setTranslatesAutoresizingMask(id self, SEL, bool translates) {
  stateOf(self).translatesAutoresizingMaskIntoConstraints = translates;
  markNeedsLayout(self);
}

// A view in a superview is retained by it, so it has none by now.
void dealloc(id self, SEL) {
  if (ViewState* view = state.peek(self)) {
    releaseHeldConstraints(*view);
    for (id subview : view->subviews) {
      stateOf(subview).superview = nullptr;
      objc::release(subview);
    }
    view->subviews.clear();
    for (id& anchor : view->anchors) {
      detachAnchor(anchor);
      objc::release(anchor);
      anchor = nullptr;
    }
    objc::release(view->layer);
    objc::release(view->backgroundColor);
    objc::release(view->tintColor);
  }
  forgetItem(self);
  state.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

}  // namespace

ViewState& stateOf(id view) { return state.of(view); }

bool isView(id object) {
  Class viewClass = objc::cls<"UIView">();
  return object != nullptr && viewClass != nullptr &&
         objc::send<bool(Class)>(object, objc::sel<"isKindOfClass:">(), viewClass);
}

ViewState* viewState(id view) { return isView(view) ? &state.of(view) : nullptr; }

void failNextViewInitialisation() { failNextInitialisation = true; }

void registerViewClass() {
  objc::ClassBuilder builder("UIView", objc::cls<"NSObject">());
  state.declare(builder);
  builder.method<&init>("init")
      .method<&initWithFrame>("initWithFrame:")
      .method<&frame>("frame")
      .method<&setFrame>("setFrame:")
      .method<&bounds>("bounds")
      .method<&backgroundColor>("backgroundColor")
      .method<&setBackgroundColor>("setBackgroundColor:")
      .method<&tintColor>("tintColor")
      .method<&setTintColor>("setTintColor:")
      .method<&alpha>("alpha")
      .method<&setAlpha>("setAlpha:")
      .method<&isHidden>("isHidden")
      .method<&setHidden>("setHidden:")
      .method<&isUserInteractionEnabled>("isUserInteractionEnabled")
      .method<&setUserInteractionEnabled>("setUserInteractionEnabled:")
      .method<&clipsToBounds>("clipsToBounds")
      .method<&setClipsToBounds>("setClipsToBounds:")
      .method<&layer>("layer")
      .method<&translatesAutoresizingMask>("translatesAutoresizingMaskIntoConstraints")
      .method<&setTranslatesAutoresizingMask>("setTranslatesAutoresizingMaskIntoConstraints:")
      .method<&dealloc>("dealloc");
  addHierarchyMethods(builder);
  addLayoutMethods(builder);
  addAnchorMethods(builder);
  state.resolve(builder.registerClass());
}

}  // namespace sim::uikit
