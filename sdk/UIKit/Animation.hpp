#pragma once
// UIView's block animations. The block runs at once; the platform animates
// from the old values to the ones it set, ease-in-out.
#include "UIKit/View.hpp"
#include "objc/Block.hpp"

namespace UI {

inline void animateWithDuration(double duration, objc::Block* animations) {
  objc::send<void(double, objc::Block*)>(View::cls(), objc::sel<"animateWithDuration:animations:">(), duration,
                                         animations);
}

}  // namespace UI
