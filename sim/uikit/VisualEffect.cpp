// UIVisualEffect, UIBlurEffect and UIVisualEffectView. The effect itself is drawn
// by the renderer, which reads the view's effect and the blur's style.
#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/uikit/Registration.hpp"
#include "sim/uikit/UIKit.hpp"

namespace sim::uikit {
namespace {

struct BlurState {
  long style = 0;
};

Attached<BlurState> blur("_simBlur");
Attached<id> effectSlot("_simEffect");  // retained UIVisualEffect, or nil

bool isBlurEffect(id object) {
  return object != nullptr &&
         objc::send<bool(Class)>(object, objc::sel<"isKindOfClass:">(), objc::cls<"UIBlurEffect">());
}

id effectWithStyle(id cls, SEL, long style) {
  id effect = objc::send<id()>(cls, objc::sel<"new">());
  blur.of(effect).style = style;
  return objc::send<id()>(effect, objc::sel<"autorelease">());
}

void blurDealloc(id self, SEL) {
  blur.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"UIVisualEffect">(), objc::sel<"dealloc">());
}

id effect(id self, SEL) { return effectSlot.of(self); }

void setEffect(id self, SEL, id newEffect) {
  id& slot = effectSlot.of(self);
  if (slot == newEffect) return;
  objc::retain(newEffect);
  objc::release(slot);
  slot = newEffect;
}

id initWithEffect(id self, SEL, id newEffect) {
  self = objc::send<id(CG::Rect)>(self, objc::sel<"initWithFrame:">(), CG::RectZero);
  if (self == nullptr) return nullptr;
  setEffect(self, nullptr, newEffect);
  return self;
}

void effectViewDealloc(id self, SEL) {
  if (id* slot = effectSlot.peek(self)) objc::release(*slot);
  effectSlot.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"UIView">(), objc::sel<"dealloc">());
}

}  // namespace

std::optional<long> blurEffectStyle(id effect) {
  if (!isBlurEffect(effect)) return std::nullopt;
  return blur.of(effect).style;
}

void registerVisualEffectClasses() {
  Class visualEffect = objc::ClassBuilder("UIVisualEffect", objc::cls<"NSObject">()).registerClass();

  objc::ClassBuilder blurBuilder("UIBlurEffect", visualEffect);
  blur.declare(blurBuilder);
  blurBuilder.classMethod<&effectWithStyle>("effectWithStyle:").method<&blurDealloc>("dealloc");
  blur.resolve(blurBuilder.registerClass());

  objc::ClassBuilder view("UIVisualEffectView", objc::cls<"UIView">());
  effectSlot.declare(view);
  view.method<&initWithEffect>("initWithEffect:")
      .method<&effect>("effect")
      .method<&setEffect>("setEffect:")
      .method<&effectViewDealloc>("dealloc");
  effectSlot.resolve(view.registerClass());
}

}  // namespace sim::uikit
