#pragma once
// Tap recognisers on views, and a tap on a view as a person would make it.
#include <vector>

#include "objc/runtime.hpp"

namespace sim::uikit {

// The recognisers attached to `view`, in the order they were added; empty for
// nil or a view without any.
std::vector<id> gestureRecognizersOf(id view);

// A tap on a view: its first recogniser recognises it, inside one autorelease
// pool, as the run loop delivers a touch. A view that is hidden or does not take user
// interaction (it or an ancestor) receives nothing, as a touch would miss it.
void tapView(id view);

// The recognisers on `view` recognise a tap: one wins (the first attached) and
// sends its action inside one autorelease pool; the others fail. The touch path
// calls this for the view a touch ended on; it checks nothing about reachability.
void recognizeTap(id view);

}  // namespace sim::uikit
