#pragma once
// NSLayoutConstraint: firstItem.firstAttribute == secondItem.secondAttribute *
// multiplier + constant. An active constraint is kept by the platform until it is
// deactivated or one of its views leaves the hierarchy.
#include "CoreGraphics/Geometry.hpp"
#include "Foundation/Array.hpp"
#include "Foundation/Object.hpp"

namespace NS {

enum LayoutAttribute : long {
  LayoutAttributeNotAnAttribute = 0,
  LayoutAttributeLeft = 1,
  LayoutAttributeRight = 2,
  LayoutAttributeTop = 3,
  LayoutAttributeBottom = 4,
  LayoutAttributeLeading = 5,
  LayoutAttributeTrailing = 6,
  LayoutAttributeWidth = 7,
  LayoutAttributeHeight = 8,
  LayoutAttributeCenterX = 9,
  LayoutAttributeCenterY = 10,
};

class LayoutConstraint : public Object {
 public:
  static Class cls() { return objc::cls<"NSLayoutConstraint">(); }

  // Each element of the array is a LayoutConstraint.
  static void activateConstraints(Array* constraints) {
    objc::send<void(Array*)>(cls(), objc::sel<"activateConstraints:">(), constraints);
  }
  static void deactivateConstraints(Array* constraints) {
    objc::send<void(Array*)>(cls(), objc::sel<"deactivateConstraints:">(), constraints);
  }

  bool isActive() { return objc::send<bool()>(this, objc::sel<"isActive">()); }
  void setActive(bool active) { objc::send<void(bool)>(this, objc::sel<"setActive:">(), active); }

  CG::Float constant() { return objc::send<CG::Float()>(this, objc::sel<"constant">()); }
  void setConstant(CG::Float constant) { objc::send<void(CG::Float)>(this, objc::sel<"setConstant:">(), constant); }
  CG::Float multiplier() { return objc::send<CG::Float()>(this, objc::sel<"multiplier">()); }

  Object* firstItem() { return objc::send<Object*()>(this, objc::sel<"firstItem">()); }
  Object* secondItem() { return objc::send<Object*()>(this, objc::sel<"secondItem">()); }
  LayoutAttribute firstAttribute() {
    return static_cast<LayoutAttribute>(objc::send<long()>(this, objc::sel<"firstAttribute">()));
  }
  LayoutAttribute secondAttribute() {
    return static_cast<LayoutAttribute>(objc::send<long()>(this, objc::sel<"secondAttribute">()));
  }
};

}  // namespace NS
