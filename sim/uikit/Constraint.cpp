// NSLayoutConstraint: activation, deactivation and the constant; see
// Constraints.hpp for who keeps an active constraint.
#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_set>

#include "objc/objc.hpp"
#include "sim/foundation/Attached.hpp"
#include "sim/process/Diagnostics.hpp"
#include "sim/uikit/Constraints.hpp"
#include "sim/uikit/Registration.hpp"
#include "sim/uikit/Tree.hpp"

namespace sim::uikit {
namespace {

Attached<ConstraintState> state("_simConstraint");

// Constraints made by anchors, so a view going away can be cleared out of them.
std::unordered_set<id>& liveConstraints() {
  static std::unordered_set<id> set;
  return set;
}

const char* attributeName(long attribute) {
  static const char* const names[] = {"notAnAttribute", "left",  "right",   "top",     "bottom", "leading",
                                      "trailing",       "width", "height",  "centerX", "centerY"};
  return attribute >= 0 && attribute <= 10 ? names[attribute] : "?";
}

std::string describeItem(id item) {
  if (item == nullptr) return "nil";
  char address[32];
  std::snprintf(address, sizeof address, "%p", static_cast<void*>(item));
  return std::string("<") + object_getClassName(item) + ": " + address + ">";
}

id nearestCommonAncestor(id first, id second) {
  if (first == nullptr) return nullptr;
  if (second == nullptr) return first;
  std::unordered_set<id> ancestors;
  for (id view = first; view != nullptr; view = stateOf(view).superview) ancestors.insert(view);
  for (id view = second; view != nullptr; view = stateOf(view).superview)
    if (ancestors.count(view) != 0) return view;
  return nullptr;
}

void activate(id self) {
  ConstraintState& constraint = state.of(self);
  id holder = nearestCommonAncestor(constraint.firstItem, constraint.secondItem);
  if (holder == nullptr) {
    reportProblem("Unable to activate constraint " + describeConstraint(self) +
                  ": its items have no common ancestor");
    return;
  }
  constraint.holder = holder;
  stateOf(holder).constraints.push_back(objc::retain(self));
  markNeedsLayout(holder);
}

void deactivate(id self) {
  ConstraintState& constraint = state.of(self);
  id holder = constraint.holder;
  if (holder == nullptr) return;
  std::vector<id>& held = stateOf(holder).constraints;
  held.erase(std::remove(held.begin(), held.end(), self), held.end());
  constraint.holder = nullptr;
  markNeedsLayout(holder);
  objc::release(self);  // may free the constraint: nothing touches it after this
}

bool isActive(id self, SEL) { return state.of(self).holder != nullptr; }

void setActive(id self, SEL, bool active) {
  if (active == isActive(self, nullptr)) return;
  if (active)
    activate(self);
  else
    deactivate(self);
}

template <bool Active>
void setAllActive(id, SEL, id constraints) {
  unsigned long count = objc::send<unsigned long()>(constraints, objc::sel<"count">());
  for (unsigned long i = 0; i < count; ++i) {
    id constraint = objc::send<id(unsigned long)>(constraints, objc::sel<"objectAtIndex:">(), i);
    objc::send<void(bool)>(constraint, objc::sel<"setActive:">(), Active);
  }
}

double constant(id self, SEL) { return state.of(self).constant; }

void setConstant(id self, SEL, double value) {
  ConstraintState& constraint = state.of(self);
  constraint.constant = value;
  if (constraint.holder != nullptr) markNeedsLayout(constraint.holder);
}

double multiplier(id self, SEL) { return state.of(self).multiplier; }
id firstItem(id self, SEL) { return state.of(self).firstItem; }
id secondItem(id self, SEL) { return state.of(self).secondItem; }
long firstAttribute(id self, SEL) { return state.of(self).firstAttribute; }
long secondAttribute(id self, SEL) { return state.of(self).secondAttribute; }

void dealloc(id self, SEL) {
  liveConstraints().erase(self);
  state.destroy(self);
  objc::sendSuper<void()>(self, objc::cls<"NSObject">(), objc::sel<"dealloc">());
}

}  // namespace

id makeConstraint(const ConstraintState& initial) {
  id constraint = objc::send<id()>(objc::cls<"NSLayoutConstraint">(), objc::sel<"new">());
  ConstraintState& made = state.of(constraint);
  made = initial;
  made.holder = nullptr;
  liveConstraints().insert(constraint);
  return objc::send<id()>(constraint, objc::sel<"autorelease">());
}

const ConstraintState* constraintState(id constraint) { return state.peek(constraint); }

std::string describeConstraint(id constraint) {
  const ConstraintState* c = constraintState(constraint);
  if (c == nullptr) return "<empty constraint>";
  std::string text = describeItem(c->firstItem) + "." + attributeName(c->firstAttribute) + " == ";
  if (c->secondItem != nullptr) {
    text += describeItem(c->secondItem) + "." + attributeName(c->secondAttribute);
    if (c->multiplier != 1) text += " * " + std::to_string(c->multiplier);
    text += " + ";
  }
  return text + std::to_string(c->constant);
}

void dropConstraintsReaching(id view) {
  for (id ancestor = stateOf(view).superview; ancestor != nullptr; ancestor = stateOf(ancestor).superview) {
    std::vector<id> held = stateOf(ancestor).constraints;  // deactivate() edits the list
    for (id constraint : held) {
      const ConstraintState& c = state.of(constraint);
      bool reaches = (c.firstItem != nullptr && isWithin(c.firstItem, view)) ||
                     (c.secondItem != nullptr && isWithin(c.secondItem, view));
      if (reaches) deactivate(constraint);
    }
  }
}

void releaseHeldConstraints(ViewState& view) {
  std::vector<id> held;
  held.swap(view.constraints);
  for (id constraint : held) {
    state.of(constraint).holder = nullptr;
    objc::release(constraint);
  }
}

void forgetItem(id view) {
  for (id constraint : liveConstraints()) {
    ConstraintState& c = state.of(constraint);
    if (c.firstItem == view) c.firstItem = nullptr;
    if (c.secondItem == view) c.secondItem = nullptr;
  }
}

void reportProblem(const std::string& line) { diagnostics().note("UIKit: " + line); }

void registerConstraintClass() {
  objc::ClassBuilder builder("NSLayoutConstraint", objc::cls<"NSObject">());
  state.declare(builder);
  builder.classMethod<&setAllActive<true>>("activateConstraints:")
      .classMethod<&setAllActive<false>>("deactivateConstraints:")
      .method<&isActive>("isActive")
      .method<&setActive>("setActive:")
      .method<&constant>("constant")
      .method<&setConstant>("setConstant:")
      .method<&multiplier>("multiplier")
      .method<&firstItem>("firstItem")
      .method<&secondItem>("secondItem")
      .method<&firstAttribute>("firstAttribute")
      .method<&secondAttribute>("secondAttribute")
      .method<&dealloc>("dealloc");
  state.resolve(builder.registerClass());
}

}  // namespace sim::uikit
