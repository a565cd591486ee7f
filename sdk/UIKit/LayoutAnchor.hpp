#pragma once
// NSLayoutAnchor and its three kinds. An anchor makes constraints only with an
// anchor of its own kind, so each kind takes only its own kind here. The
// constraints returned are autoreleased and inactive.
#include "CoreGraphics/Geometry.hpp"
#include "Foundation/Object.hpp"
#include "UIKit/LayoutConstraint.hpp"

namespace NS {

template <typename Kind>
class LayoutAnchorOf : public Object {
 public:
  LayoutConstraint* constraintEqualToAnchor(Kind* anchor) {
    return objc::send<LayoutConstraint*(Kind*)>(this, objc::sel<"constraintEqualToAnchor:">(), anchor);
  }
  LayoutConstraint* constraintEqualToAnchorConstant(Kind* anchor, CG::Float constant) {
    return objc::send<LayoutConstraint*(Kind*, CG::Float)>(this, objc::sel<"constraintEqualToAnchor:constant:">(),
                                                          anchor, constant);
  }
};

class LayoutXAxisAnchor : public LayoutAnchorOf<LayoutXAxisAnchor> {
 public:
  static Class cls() { return objc::cls<"NSLayoutXAxisAnchor">(); }
};

class LayoutYAxisAnchor : public LayoutAnchorOf<LayoutYAxisAnchor> {
 public:
  static Class cls() { return objc::cls<"NSLayoutYAxisAnchor">(); }
};

class LayoutDimension : public LayoutAnchorOf<LayoutDimension> {
 public:
  static Class cls() { return objc::cls<"NSLayoutDimension">(); }

  LayoutConstraint* constraintEqualToConstant(CG::Float constant) {
    return objc::send<LayoutConstraint*(CG::Float)>(this, objc::sel<"constraintEqualToConstant:">(), constant);
  }
  LayoutConstraint* constraintEqualToAnchorMultiplier(LayoutDimension* anchor, CG::Float multiplier) {
    return objc::send<LayoutConstraint*(LayoutDimension*, CG::Float)>(
        this, objc::sel<"constraintEqualToAnchor:multiplier:">(), anchor, multiplier);
  }
  LayoutConstraint* constraintEqualToAnchorMultiplierConstant(LayoutDimension* anchor, CG::Float multiplier,
                                                               CG::Float constant) {
    return objc::send<LayoutConstraint*(LayoutDimension*, CG::Float, CG::Float)>(
        this, objc::sel<"constraintEqualToAnchor:multiplier:constant:">(), anchor, multiplier, constant);
  }
};

}  // namespace NS
