#pragma once
// UIView. alloc and init results are owned by the caller; everything else is
// borrowed. A view retains its subviews, its layer and its colours.
#include "CoreGraphics/Geometry.hpp"
#include "Foundation/Array.hpp"
#include "Foundation/Object.hpp"
#include "QuartzCore/Layer.hpp"
#include "UIKit/Color.hpp"
#include "UIKit/LayoutAnchor.hpp"

namespace UI {

// What intrinsicContentSize reports along an axis where the view has no opinion.
inline constexpr CG::Float ViewNoIntrinsicMetric = -1;

class View : public NS::Object {
 public:
  static Class cls() { return objc::cls<"UIView">(); }

  static View* alloc() { return objc::send<View*()>(cls(), objc::sel<"alloc">()); }
  View* init() { return objc::send<View*()>(this, objc::sel<"init">()); }
  View* initWithFrame(CG::Rect frame) { return objc::send<View*(CG::Rect)>(this, objc::sel<"initWithFrame:">(), frame); }

  // Geometry.
  CG::Rect frame() { return objc::send<CG::Rect()>(this, objc::sel<"frame">()); }
  void setFrame(CG::Rect frame) { objc::send<void(CG::Rect)>(this, objc::sel<"setFrame:">(), frame); }
  CG::Rect bounds() { return objc::send<CG::Rect()>(this, objc::sel<"bounds">()); }

  // The tree.
  void addSubview(View* view) { objc::send<void(View*)>(this, objc::sel<"addSubview:">(), view); }
  void insertSubviewAtIndex(View* view, long index) {
    objc::send<void(View*, long)>(this, objc::sel<"insertSubview:atIndex:">(), view, index);
  }
  void removeFromSuperview() { objc::send<void()>(this, objc::sel<"removeFromSuperview">()); }
  NS::Array* subviews() { return objc::send<NS::Array*()>(this, objc::sel<"subviews">()); }
  View* superview() { return objc::send<View*()>(this, objc::sel<"superview">()); }
  // The window the view is in (a UIWindow), or nil.
  View* window() { return objc::send<View*()>(this, objc::sel<"window">()); }

  // Appearance.
  Color* backgroundColor() { return objc::send<Color*()>(this, objc::sel<"backgroundColor">()); }
  void setBackgroundColor(Color* color) { objc::send<void(Color*)>(this, objc::sel<"setBackgroundColor:">(), color); }
  CG::Float alpha() { return objc::send<CG::Float()>(this, objc::sel<"alpha">()); }
  void setAlpha(CG::Float alpha) { objc::send<void(CG::Float)>(this, objc::sel<"setAlpha:">(), alpha); }
  bool isHidden() { return objc::send<bool()>(this, objc::sel<"isHidden">()); }
  void setHidden(bool hidden) { objc::send<void(bool)>(this, objc::sel<"setHidden:">(), hidden); }
  bool isUserInteractionEnabled() { return objc::send<bool()>(this, objc::sel<"isUserInteractionEnabled">()); }
  void setUserInteractionEnabled(bool enabled) {
    objc::send<void(bool)>(this, objc::sel<"setUserInteractionEnabled:">(), enabled);
  }
  bool clipsToBounds() { return objc::send<bool()>(this, objc::sel<"clipsToBounds">()); }
  void setClipsToBounds(bool clips) { objc::send<void(bool)>(this, objc::sel<"setClipsToBounds:">(), clips); }
  CA::Layer* layer() { return objc::send<CA::Layer*()>(this, objc::sel<"layer">()); }
  Color* tintColor() { return objc::send<Color*()>(this, objc::sel<"tintColor">()); }
  void setTintColor(Color* color) { objc::send<void(Color*)>(this, objc::sel<"setTintColor:">(), color); }

  // Layout.
  bool translatesAutoresizingMaskIntoConstraints() {
    return objc::send<bool()>(this, objc::sel<"translatesAutoresizingMaskIntoConstraints">());
  }
  void setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    objc::send<void(bool)>(this, objc::sel<"setTranslatesAutoresizingMaskIntoConstraints:">(), translates);
  }
  void layoutSubviews() { objc::send<void()>(this, objc::sel<"layoutSubviews">()); }
  void setNeedsLayout() { objc::send<void()>(this, objc::sel<"setNeedsLayout">()); }
  void layoutIfNeeded() { objc::send<void()>(this, objc::sel<"layoutIfNeeded">()); }
  CG::Size intrinsicContentSize() { return objc::send<CG::Size()>(this, objc::sel<"intrinsicContentSize">()); }
  void invalidateIntrinsicContentSize() { objc::send<void()>(this, objc::sel<"invalidateIntrinsicContentSize">()); }

  // Anchors.
  NS::LayoutYAxisAnchor* topAnchor() { return objc::send<NS::LayoutYAxisAnchor*()>(this, objc::sel<"topAnchor">()); }
  NS::LayoutYAxisAnchor* bottomAnchor() {
    return objc::send<NS::LayoutYAxisAnchor*()>(this, objc::sel<"bottomAnchor">());
  }
  NS::LayoutYAxisAnchor* centerYAnchor() {
    return objc::send<NS::LayoutYAxisAnchor*()>(this, objc::sel<"centerYAnchor">());
  }
  NS::LayoutXAxisAnchor* leadingAnchor() {
    return objc::send<NS::LayoutXAxisAnchor*()>(this, objc::sel<"leadingAnchor">());
  }
  NS::LayoutXAxisAnchor* trailingAnchor() {
    return objc::send<NS::LayoutXAxisAnchor*()>(this, objc::sel<"trailingAnchor">());
  }
  NS::LayoutXAxisAnchor* leftAnchor() { return objc::send<NS::LayoutXAxisAnchor*()>(this, objc::sel<"leftAnchor">()); }
  NS::LayoutXAxisAnchor* rightAnchor() { return objc::send<NS::LayoutXAxisAnchor*()>(this, objc::sel<"rightAnchor">()); }
  NS::LayoutXAxisAnchor* centerXAnchor() {
    return objc::send<NS::LayoutXAxisAnchor*()>(this, objc::sel<"centerXAnchor">());
  }
  NS::LayoutDimension* widthAnchor() { return objc::send<NS::LayoutDimension*()>(this, objc::sel<"widthAnchor">()); }
  NS::LayoutDimension* heightAnchor() { return objc::send<NS::LayoutDimension*()>(this, objc::sel<"heightAnchor">()); }
};

}  // namespace UI
