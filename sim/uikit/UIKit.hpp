#pragma once
// What tests and the rest of the simulator use to steer the simulated UIKit.
#include <optional>

#include "CoreGraphics/Geometry.hpp"
#include "objc/runtime.hpp"

namespace sim::uikit {

// The next -[UIView initWithFrame:] (and so -init) releases the view and returns
// nil, as an initialiser that fails does.
void failNextViewInitialisation();

// The main screen's size from now on, as when the device rotates or a test wants
// another width. The device model's size until then.
void setScreenSize(CG::Size size);

// The style a UIBlurEffect was made with; nothing for nil or another object.
std::optional<long> blurEffectStyle(id effect);

// Lays out the whole tree `view` is in when anything in it needs layout, as the
// run loop does before drawing. The same as sending it layoutIfNeeded.
void layoutIfNeeded(id view);

}  // namespace sim::uikit
