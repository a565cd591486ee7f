#pragma once
// UIScreen: the device's display.
#include "CoreGraphics/Geometry.hpp"
#include "Foundation/Object.hpp"

namespace UI {

class Screen : public NS::Object {
 public:
  static Class cls() { return objc::cls<"UIScreen">(); }

  static Screen* mainScreen() { return objc::send<Screen*()>(cls(), objc::sel<"mainScreen">()); }
  CG::Rect bounds() { return objc::send<CG::Rect()>(this, objc::sel<"bounds">()); }
  CG::Float scale() { return objc::send<CG::Float()>(this, objc::sel<"scale">()); }
};

}  // namespace UI
