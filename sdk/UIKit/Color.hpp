#pragma once
// UIColor. Every colour returned here is autoreleased (borrowed by the caller).
#include "CoreGraphics/Color.hpp"
#include "CoreGraphics/Geometry.hpp"
#include "Foundation/Object.hpp"

namespace UI {

class Color : public NS::Object {
 public:
  static Class cls() { return objc::cls<"UIColor">(); }

  static Color* colorWithRedGreenBlueAlpha(CG::Float red, CG::Float green, CG::Float blue, CG::Float alpha) {
    return objc::send<Color*(CG::Float, CG::Float, CG::Float, CG::Float)>(
        cls(), objc::sel<"colorWithRed:green:blue:alpha:">(), red, green, blue, alpha);
  }
  static Color* colorWithWhiteAlpha(CG::Float white, CG::Float alpha) {
    return objc::send<Color*(CG::Float, CG::Float)>(cls(), objc::sel<"colorWithWhite:alpha:">(), white, alpha);
  }

  static Color* whiteColor() { return objc::send<Color*()>(cls(), objc::sel<"whiteColor">()); }
  static Color* blackColor() { return objc::send<Color*()>(cls(), objc::sel<"blackColor">()); }
  static Color* clearColor() { return objc::send<Color*()>(cls(), objc::sel<"clearColor">()); }
  static Color* lightGrayColor() { return objc::send<Color*()>(cls(), objc::sel<"lightGrayColor">()); }
  static Color* systemRedColor() { return objc::send<Color*()>(cls(), objc::sel<"systemRedColor">()); }
  static Color* systemGreenColor() { return objc::send<Color*()>(cls(), objc::sel<"systemGreenColor">()); }
  static Color* systemBlueColor() { return objc::send<Color*()>(cls(), objc::sel<"systemBlueColor">()); }
  static Color* labelColor() { return objc::send<Color*()>(cls(), objc::sel<"labelColor">()); }

  Color* colorWithAlphaComponent(CG::Float alpha) {
    return objc::send<Color*(CG::Float)>(this, objc::sel<"colorWithAlphaComponent:">(), alpha);
  }

  // Owned by the colour: valid while the colour lives.
  CG::ColorRef CGColor() { return objc::send<CG::ColorRef()>(this, objc::sel<"CGColor">()); }

  // Any out-pointer may be null.
  bool getRedGreenBlueAlpha(CG::Float* red, CG::Float* green, CG::Float* blue, CG::Float* alpha) {
    return objc::send<bool(CG::Float*, CG::Float*, CG::Float*, CG::Float*)>(
        this, objc::sel<"getRed:green:blue:alpha:">(), red, green, blue, alpha);
  }
};

}  // namespace UI
