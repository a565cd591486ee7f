#pragma once
// UITapGestureRecognizer, and attaching recognisers to views.
#include "Foundation/Array.hpp"
#include "UIKit/View.hpp"

namespace UI {

class TapGestureRecognizer : public NS::Object {
 public:
  static Class cls() { return objc::cls<"UITapGestureRecognizer">(); }
  static TapGestureRecognizer* alloc() { return objc::send<TapGestureRecognizer*()>(cls(), objc::sel<"alloc">()); }
  // The target is not retained, as on the platform.
  TapGestureRecognizer* initWithTarget(const void* target, SEL action) {
    return objc::send<TapGestureRecognizer*(id, SEL)>(this, objc::sel<"initWithTarget:action:">(),
                                                      static_cast<id>(const_cast<void*>(target)), action);
  }
};

// The view keeps (retains) the recogniser.
inline void addGestureRecognizer(View* view, TapGestureRecognizer* recognizer) {
  objc::send<void(TapGestureRecognizer*)>(view, objc::sel<"addGestureRecognizer:">(), recognizer);
}

inline NS::Array* gestureRecognizers(View* view) {
  return objc::send<NS::Array*()>(view, objc::sel<"gestureRecognizers">());
}

}  // namespace UI
