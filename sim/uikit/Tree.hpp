#pragma once
// Walking and marking the view tree. Internal to uikit/.
#include <vector>

#include "objc/runtime.hpp"
#include "sim/uikit/ViewState.hpp"

namespace sim::uikit {

// The state of an object known to be a view.
ViewState& stateOf(id view);
bool isView(id object);

// The topmost ancestor (the view itself when it has no superview).
id rootOf(id view);
// True when `view` is `ancestor` or lies below it.
bool isWithin(id view, id ancestor);
// `root` and everything below it, parents before children, back to front.
std::vector<id> treeOf(id root);

// The tree `view` is in needs a layout pass.
void markNeedsLayout(id view);

// Takes a view out of its superview: drops the constraints that reached into it
// from outside, then releases it.
void detachFromSuperview(id view);

}  // namespace sim::uikit
