#pragma once
// UIPopoverPresentationController as its view controller uses it. Internal to uikit/.
#include "CoreGraphics/Geometry.hpp"
#include "objc/runtime.hpp"

namespace sim::uikit {

inline constexpr unsigned long kArrowUp = 1;
inline constexpr unsigned long kArrowDown = 2;
inline constexpr unsigned long kArrowAny = 15;

struct PopoverState {
  id delegate = nullptr;  // not retained; nil once it is freed
  unsigned long permittedArrowDirections = kArrowAny;
  id sourceView = nullptr;       // retained
  id backgroundColor = nullptr;  // retained UIColor, or nil for the default
  id presentedController = nullptr;  // not retained: the controller retains us
};

void registerPopoverClass();

// A new popover presentation controller for `controller`, owned by the caller.
id makePopover(id controller);
// The state of a popover presentation controller; nullptr for nil or another object.
PopoverState* popoverState(id popover);

// Whether the popover stays a popover: always on a regular-width screen; on a
// compact-width one only when its delegate answers UIModalPresentationNone.
bool staysPopover(id popover, bool compactWidth);

struct PopoverPlacement {
  CG::Rect contentFrame;
  CG::Point arrowTip;
  unsigned long arrowDirection;
};

// Hangs `content` below the source (arrow up) or, when only a downward arrow is
// permitted, above it; kept on screen with the screen margin on every side.
PopoverPlacement placePopover(CG::Rect source, CG::Size content, CG::Size screen, unsigned long permitted);

}  // namespace sim::uikit
