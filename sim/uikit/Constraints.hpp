#pragma once
// NSLayoutConstraint and NSLayoutAnchor internals. Internal to uikit/.
//
// An active constraint is kept (retained) by the nearest common ancestor of its
// views, in that view's ViewState::constraints, as the platform installs it.
// Activating one whose views share no ancestor is refused with a diagnostic.
// When a view leaves its superview, the constraints held above it that reach into
// it are deactivated. Constraints hold their views weakly: a view that goes away
// leaves nil behind.
#include <string>

#include "objc/runtime.hpp"
#include "sim/uikit/ViewState.hpp"

namespace sim::uikit {

struct ConstraintState {
  id firstItem = nullptr;  // weak
  long firstAttribute = 0;
  id secondItem = nullptr;  // weak; nil for a constant
  long secondAttribute = 0;
  double multiplier = 1;
  double constant = 0;
  id holder = nullptr;  // the view keeping it while active
};

// A new inactive constraint, autoreleased.
id makeConstraint(const ConstraintState& state);
const ConstraintState* constraintState(id constraint);
std::string describeConstraint(id constraint);

// Deactivates the constraints held above `view` that reach into its subtree.
void dropConstraintsReaching(id view);
// Lets go of the constraints a deallocating view holds.
void releaseHeldConstraints(ViewState& view);
// Clears a deallocating view out of every constraint that names it.
void forgetItem(id view);

// A new anchor for (view, NSLayoutAttribute), owned by the caller.
id makeAnchor(id view, long attribute);
// The anchor's view is going away.
void detachAnchor(id anchor);

void reportProblem(const std::string& line);

}  // namespace sim::uikit
