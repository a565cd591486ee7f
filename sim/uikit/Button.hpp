#pragma once
// What the rest of the simulator uses of UIButton: its images and insets for
// drawing, and a tap as a person would make it.
#include <map>
#include <vector>

#include "CoreGraphics/Geometry.hpp"
#include "objc/runtime.hpp"

namespace sim::uikit {

// UIControlEvents bits the simulator sends.
inline constexpr unsigned long kControlEventTouchDown = 1ul << 0;
inline constexpr unsigned long kControlEventTouchUpInside = 1ul << 6;
inline constexpr unsigned long kControlEventTouchUpOutside = 1ul << 7;

struct ControlTarget {
  id target;  // not retained, as on the platform; forgotten when it is freed
  SEL action;
  unsigned long events;
};

struct ButtonState {
  std::map<unsigned long, id> images;  // retained UIImage by UIControlState
  UI::EdgeInsets imageEdgeInsets;
  std::vector<ControlTarget> targets;  // in registration order
};

// The state of a UIButton; nullptr for nil or another object.
const ButtonState* buttonState(id button);

// The image a button shows in the normal state, or nil.
id buttonImage(id button);

// Whether `object` is a control (a UIButton here).
bool isControl(id object);

// Sends the control's actions for `events` inside an autorelease pool, as the
// run loop delivers a touch. Does nothing for nil or a non-button.
void sendControlEvents(id control, unsigned long events);

// A tap on a control: sends its touch-up-inside actions inside an autorelease
// pool, as the run loop delivers a touch. Does nothing for nil or a non-button.
void tap(id control);

}  // namespace sim::uikit
