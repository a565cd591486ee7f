#pragma once
// UIButton with the target-action of UIControl.
#include "CoreGraphics/Geometry.hpp"
#include "UIKit/Image.hpp"
#include "UIKit/View.hpp"

namespace UI {

enum ControlState : unsigned long { ControlStateNormal = 0 };
enum ControlEvents : unsigned long { ControlEventTouchUpInside = 1 << 6 };

class Button : public View {
 public:
  static Class cls() { return objc::cls<"UIButton">(); }
  static Button* alloc() { return objc::send<Button*()>(cls(), objc::sel<"alloc">()); }
  Button* init() { return objc::send<Button*()>(this, objc::sel<"init">()); }

  void setImage(Image* image, ControlState state) {
    objc::send<void(Image*, ControlState)>(this, objc::sel<"setImage:forState:">(), image, state);
  }
  Image* imageForState(ControlState state) {
    return objc::send<Image*(ControlState)>(this, objc::sel<"imageForState:">(), state);
  }
  void setImageEdgeInsets(EdgeInsets insets) {
    objc::send<void(EdgeInsets)>(this, objc::sel<"setImageEdgeInsets:">(), insets);
  }
  EdgeInsets imageEdgeInsets() { return objc::send<EdgeInsets()>(this, objc::sel<"imageEdgeInsets">()); }
  // The target is not retained, as on the platform.
  void addTarget(const void* target, SEL action, ControlEvents events) {
    objc::send<void(id, SEL, ControlEvents)>(this, objc::sel<"addTarget:action:forControlEvents:">(),
                                             static_cast<id>(const_cast<void*>(target)), action, events);
  }
  void sendActionsForControlEvents(ControlEvents events) {
    objc::send<void(ControlEvents)>(this, objc::sel<"sendActionsForControlEvents:">(), events);
  }
};

}  // namespace UI
