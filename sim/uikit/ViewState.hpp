#pragma once
// The C++ state behind every UIView and CALayer, for the rest of the simulator
// (drawing reads frames, colours and layer properties from here).
#include <array>
#include <optional>
#include <vector>

#include "CoreGraphics/Geometry.hpp"
#include "objc/runtime.hpp"
#include "sim/uikit/Color.hpp"

namespace sim::uikit {

// Anchors by NSLayoutAttribute value (1 left ... 10 centerY); 0 is unused.
inline constexpr std::size_t kAnchorSlots = 11;

struct ViewState {
  CG::Rect frame;                       // in the superview's coordinates
  id superview = nullptr;               // not retained: the superview retains us
  std::vector<id> subviews;             // retained, back to front
  id layer = nullptr;                   // retained CALayer
  id backgroundColor = nullptr;         // retained UIColor, or nil
  id tintColor = nullptr;               // retained UIColor; nil inherits
  double alpha = 1;
  bool hidden = false;
  bool userInteractionEnabled = true;
  bool translatesAutoresizingMaskIntoConstraints = true;
  bool needsLayout = true;
  // Active constraints whose nearest common ancestor is this view, retained.
  std::vector<id> constraints;
  std::array<id, kAnchorSlots> anchors{};  // retained, made on first request
};

struct LayerState {
  double cornerRadius = 0;
  bool masksToBounds = false;  // the view's clipsToBounds
  // The platform's default shadow colour is opaque black; NULL set by the caller
  // means no colour at all.
  std::optional<Rgba> shadowColor = Rgba{0, 0, 0, 1};
  id shadowColorOwner = nullptr;  // retained UIColor whose CGColor was set
  float shadowOpacity = 0;
  CG::Size shadowOffset{0, -3};
  double shadowRadius = 3;
};

// The state of a UIView (or subclass); nullptr for nil or any other object.
ViewState* viewState(id view);
// The state of a CALayer; nullptr for nil or any other object.
LayerState* layerState(id layer);

// A view's frame in its root ancestor's own coordinates (for a window: window
// coordinates). The root itself gives its bounds.
CG::Rect frameInRoot(id view);

}  // namespace sim::uikit
