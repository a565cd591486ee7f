#pragma once
// CALayer: the drawing properties a view's layer carries.
#include "CoreGraphics/Color.hpp"
#include "CoreGraphics/Geometry.hpp"
#include "Foundation/Object.hpp"

namespace CA {

class Layer : public NS::Object {
 public:
  static Class cls() { return objc::cls<"CALayer">(); }

  CG::Float cornerRadius() { return objc::send<CG::Float()>(this, objc::sel<"cornerRadius">()); }
  void setCornerRadius(CG::Float radius) {
    objc::send<void(CG::Float)>(this, objc::sel<"setCornerRadius:">(), radius);
  }

  bool masksToBounds() { return objc::send<bool()>(this, objc::sel<"masksToBounds">()); }
  void setMasksToBounds(bool masks) { objc::send<void(bool)>(this, objc::sel<"setMasksToBounds:">(), masks); }

  CG::ColorRef shadowColor() { return objc::send<CG::ColorRef()>(this, objc::sel<"shadowColor">()); }
  void setShadowColor(CG::ColorRef color) {
    objc::send<void(CG::ColorRef)>(this, objc::sel<"setShadowColor:">(), color);
  }

  float shadowOpacity() { return objc::send<float()>(this, objc::sel<"shadowOpacity">()); }
  void setShadowOpacity(float opacity) {
    objc::send<void(float)>(this, objc::sel<"setShadowOpacity:">(), opacity);
  }

  CG::Size shadowOffset() { return objc::send<CG::Size()>(this, objc::sel<"shadowOffset">()); }
  void setShadowOffset(CG::Size offset) {
    objc::send<void(CG::Size)>(this, objc::sel<"setShadowOffset:">(), offset);
  }

  CG::Float shadowRadius() { return objc::send<CG::Float()>(this, objc::sel<"shadowRadius">()); }
  void setShadowRadius(CG::Float radius) {
    objc::send<void(CG::Float)>(this, objc::sel<"setShadowRadius:">(), radius);
  }
};

}  // namespace CA
