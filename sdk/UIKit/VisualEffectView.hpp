#pragma once
// UIVisualEffectView: a view that shows an effect over what lies behind it.
#include "UIKit/BlurEffect.hpp"
#include "UIKit/View.hpp"

namespace UI {

class VisualEffectView : public View {
 public:
  static Class cls() { return objc::cls<"UIVisualEffectView">(); }

  static VisualEffectView* alloc() { return objc::send<VisualEffectView*()>(cls(), objc::sel<"alloc">()); }
  VisualEffectView* initWithEffect(VisualEffect* effect) {
    return objc::send<VisualEffectView*(VisualEffect*)>(this, objc::sel<"initWithEffect:">(), effect);
  }
  VisualEffectView* initWithFrame(CG::Rect frame) {
    return objc::send<VisualEffectView*(CG::Rect)>(this, objc::sel<"initWithFrame:">(), frame);
  }

  VisualEffect* effect() { return objc::send<VisualEffect*()>(this, objc::sel<"effect">()); }
  void setEffect(VisualEffect* effect) { objc::send<void(VisualEffect*)>(this, objc::sel<"setEffect:">(), effect); }
};

}  // namespace UI
