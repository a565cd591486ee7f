#pragma once
// Touches as a person makes them on the glass: a touch lands on the view that
// hit-testing finds through the windows, from the highest level down, and is
// then delivered as the platform does: a control tracks it and sends its
// touch-up-inside or touch-up-outside actions; otherwise the first tap
// recogniser of the nearest view (the one hit or an ancestor) that has any
// recognises a tap. One finger at a time.
#include <optional>

#include "CoreGraphics/Geometry.hpp"
#include "objc/runtime.hpp"

namespace sim::uikit {

// The view a touch at `point` (screen coordinates) lands on, or nil: each
// visible window from the highest level down (among windows of one level, the
// latest shown first) is asked with hitTest:withEvent: in its own coordinates,
// and the first answer wins. Lays out what needs layout first, as the run loop
// does before it delivers a touch.
id hitTestScreen(CG::Point point);

// A finger goes down at `point`: the touch begins on the view hit. A control
// there (or above it) starts tracking and gets its touch-down actions. A touch
// already down is lifted first, where it went down.
void touchDown(CG::Point point);
// The finger comes up at `point`: the control that tracked the touch sends
// touch-up-inside when `point` lies inside it or within the platform's tracking
// margin around it, and touch-up-outside when not;
// without a control, a tap recogniser recognises when the finger moved at most
// a few points. Nothing happens when no touch is down.
void touchUp(CG::Point point);
// Down and up at one point.
void tapAt(CG::Point point);

// The centre of `view` on screen: the view's frame carried through its
// ancestors into its window, then the window's place on screen. Nothing when
// the view is not in a window.
std::optional<CG::Point> screenCentre(id view);

}  // namespace sim::uikit
