#pragma once
// The clear view a popover lays over its presenter's window, beneath the
// popover's content. The platform's documentation: "taps outside the popover
// cause the popover to be dismissed", and "interactions with other views are
// normally disabled until the popover is dismissed". So a tap on this view
// dismisses the popover (animated), and the views beneath it in that window get
// nothing; windows above it keep their touches. Internal to uikit/.
#include "CoreGraphics/Geometry.hpp"
#include "objc/runtime.hpp"

namespace sim::uikit {

void registerDimmingViewClass();

// A new dimming view over `bounds` that dismisses what `presenter` presents when
// tapped, owned by the caller.
id makeDimmingView(id presenter, CG::Rect bounds);

// The presentation ended: the view forgets its presenter and leaves its window.
void retireDimmingView(id dimmingView);

}  // namespace sim::uikit
