#pragma once
// View animations on the virtual clock. Inside an animation block a view's frame
// takes its new value at once; what is shown slides there over the duration.
#include <optional>
#include <vector>

#include "CoreGraphics/Geometry.hpp"
#include "objc/runtime.hpp"

namespace sim::uikit {

// The frame `view` shows at the clock's current time: part of the way along its
// animation, or its frame when it is not animating. Zero for nil or a non-view.
CG::Rect presentedFrame(id view);

// Whether `view` slides now in an animation that lets it take no touches. The
// platform's documentation: "During an animation, user interactions are
// temporarily disabled for the views being animated", unless the animation is
// given the allow-user-interaction option, which the methods here do not take.
bool ignoresTouchesWhileAnimating(id view);

// Whether any view is sliding at the clock's current time, and which.
bool anyAnimating();
std::vector<id> animatingViews();

// -[UIView setFrame:] calls this just before a view's frame changes: inside an
// animation block the change is animated, outside one it stops any animation.
void frameWillChange(id view);

// The clock time at which the latest animation block ran, or nothing before the
// first one: a harness can tell when every slide must have come to rest.
std::optional<double> lastAnimationStart();

}  // namespace sim::uikit
