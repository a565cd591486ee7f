#pragma once
// UIVisualEffect and UIBlurEffect: immutable descriptions of an effect.
#include "Foundation/Object.hpp"

namespace UI {

enum BlurEffectStyle : long {
  BlurEffectStyleExtraLight = 0,
  BlurEffectStyleLight = 1,
  BlurEffectStyleDark = 2,
  BlurEffectStyleRegular = 4,
  BlurEffectStyleProminent = 5,
};

class VisualEffect : public NS::Object {
 public:
  static Class cls() { return objc::cls<"UIVisualEffect">(); }
};

class BlurEffect : public VisualEffect {
 public:
  static Class cls() { return objc::cls<"UIBlurEffect">(); }

  // Autoreleased.
  static BlurEffect* effectWithStyle(BlurEffectStyle style) {
    return objc::send<BlurEffect*(long)>(cls(), objc::sel<"effectWithStyle:">(), static_cast<long>(style));
  }
};

}  // namespace UI
