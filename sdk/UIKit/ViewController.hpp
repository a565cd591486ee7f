#pragma once
// UIViewController and its presentation.
#include "CoreGraphics/Geometry.hpp"
#include "UIKit/View.hpp"
#include "objc/Block.hpp"

namespace UI {

enum ModalPresentationStyle : long {
  ModalPresentationNone = -1,
  ModalPresentationFullScreen = 0,
  ModalPresentationPageSheet = 1,
  ModalPresentationPopover = 7,
};

class PopoverPresentationController;

class ViewController : public NS::Object {
 public:
  static Class cls() { return objc::cls<"UIViewController">(); }
  static ViewController* alloc() { return objc::send<ViewController*()>(cls(), objc::sel<"alloc">()); }
  ViewController* init() { return objc::send<ViewController*()>(this, objc::sel<"init">()); }

  // Made on first use.
  View* view() { return objc::send<View*()>(this, objc::sel<"view">()); }
  ModalPresentationStyle modalPresentationStyle() {
    return objc::send<ModalPresentationStyle()>(this, objc::sel<"modalPresentationStyle">());
  }
  void setModalPresentationStyle(ModalPresentationStyle style) {
    objc::send<void(ModalPresentationStyle)>(this, objc::sel<"setModalPresentationStyle:">(), style);
  }
  CG::Size preferredContentSize() { return objc::send<CG::Size()>(this, objc::sel<"preferredContentSize">()); }
  void setPreferredContentSize(CG::Size size) {
    objc::send<void(CG::Size)>(this, objc::sel<"setPreferredContentSize:">(), size);
  }
  PopoverPresentationController* popoverPresentationController() {
    return objc::send<PopoverPresentationController*()>(this, objc::sel<"popoverPresentationController">());
  }
  void presentViewController(ViewController* controller, bool animated, objc::Block* completion) {
    objc::send<void(ViewController*, bool, objc::Block*)>(this, objc::sel<"presentViewController:animated:completion:">(),
                                                           controller, animated, completion);
  }
  void dismissViewControllerAnimated(bool animated, objc::Block* completion) {
    objc::send<void(bool, objc::Block*)>(this, objc::sel<"dismissViewControllerAnimated:completion:">(), animated,
                                         completion);
  }
  ViewController* presentedViewController() {
    return objc::send<ViewController*()>(this, objc::sel<"presentedViewController">());
  }
};

enum PopoverArrowDirection : unsigned long {
  PopoverArrowDirectionUp = 1,
  PopoverArrowDirectionDown = 2,
  PopoverArrowDirectionLeft = 4,
  PopoverArrowDirectionRight = 8,
};

// How a presented controller shows; the delegate may ask that a popover is not
// adapted into a sheet on a compact-width screen.
class PopoverPresentationController : public NS::Object {
 public:
  static Class cls() { return objc::cls<"UIPopoverPresentationController">(); }
  NS::Object* delegate() { return objc::send<NS::Object*()>(this, objc::sel<"delegate">()); }
  // The delegate is not retained, as on the platform.
  void setDelegate(const void* delegate) {
    objc::send<void(id)>(this, objc::sel<"setDelegate:">(), static_cast<id>(const_cast<void*>(delegate)));
  }
  PopoverArrowDirection permittedArrowDirections() {
    return objc::send<PopoverArrowDirection()>(this, objc::sel<"permittedArrowDirections">());
  }
  void setPermittedArrowDirections(PopoverArrowDirection directions) {
    objc::send<void(PopoverArrowDirection)>(this, objc::sel<"setPermittedArrowDirections:">(), directions);
  }
  View* sourceView() { return objc::send<View*()>(this, objc::sel<"sourceView">()); }
  void setSourceView(View* view) { objc::send<void(View*)>(this, objc::sel<"setSourceView:">(), view); }
  Color* backgroundColor() { return objc::send<Color*()>(this, objc::sel<"backgroundColor">()); }
  void setBackgroundColor(Color* color) { objc::send<void(Color*)>(this, objc::sel<"setBackgroundColor:">(), color); }
};

}  // namespace UI
