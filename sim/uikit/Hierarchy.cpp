// The view tree: a view retains its subviews and knows its superview.
#include <algorithm>

#include "objc/objc.hpp"
#include "sim/foundation/Foundation.hpp"
#include "sim/uikit/Constraints.hpp"
#include "sim/uikit/Registration.hpp"
#include "sim/uikit/Tree.hpp"

namespace sim::uikit {
namespace {

// Puts `view` at `index` among the subviews of `self` (clamped to the end),
// taking it from wherever it was.
void insert(id self, id view, std::size_t index) {
  if (!isView(view)) {
    reportProblem("addSubview: needs a view");
    return;
  }
  if (isWithin(self, view)) {
    reportProblem("a view cannot be added to itself or to one of its own subviews");
    return;
  }
  std::vector<id>& siblings = stateOf(self).subviews;
  if (stateOf(view).superview == self) {
    // A move among siblings keeps the view and its constraints.
    siblings.erase(std::find(siblings.begin(), siblings.end(), view));
  } else {
    objc::retain(view);
    detachFromSuperview(view);
    stateOf(view).superview = self;
  }
  siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), view);
  markNeedsLayout(self);
}

void addSubview(id self, SEL, id view) { insert(self, view, stateOf(self).subviews.size()); }

void insertSubviewAtIndex(id self, SEL, id view, long index) {
  insert(self, view, index < 0 ? 0 : static_cast<std::size_t>(index));
}

void removeFromSuperview(id self, SEL) { detachFromSuperview(self); }

id subviews(id self, SEL) { return makeArray(stateOf(self).subviews); }

id superview(id self, SEL) { return stateOf(self).superview; }

// UIWindow is registered later than UIView, and perhaps not at all.
id window(id self, SEL) {
  Class windowClass = objc_getClass("UIWindow");
  if (windowClass == nullptr) return nullptr;
  for (id view = self; view != nullptr; view = stateOf(view).superview)
    if (objc::send<bool(Class)>(view, objc::sel<"isKindOfClass:">(), windowClass)) return view;
  return nullptr;
}

}  // namespace

id rootOf(id view) {
  while (stateOf(view).superview != nullptr) view = stateOf(view).superview;
  return view;
}

bool isWithin(id view, id ancestor) {
  for (; view != nullptr; view = stateOf(view).superview)
    if (view == ancestor) return true;
  return false;
}

std::vector<id> treeOf(id root) {
  std::vector<id> views{root};
  for (std::size_t i = 0; i < views.size(); ++i) {
    const std::vector<id>& children = stateOf(views[i]).subviews;
    views.insert(views.begin() + static_cast<std::ptrdiff_t>(i) + 1, children.begin(), children.end());
  }
  return views;
}

void markNeedsLayout(id view) { stateOf(view).needsLayout = true; }

void detachFromSuperview(id view) {
  id parent = stateOf(view).superview;
  if (parent == nullptr) return;
  dropConstraintsReaching(view);
  std::vector<id>& siblings = stateOf(parent).subviews;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), view), siblings.end());
  stateOf(view).superview = nullptr;
  markNeedsLayout(parent);
  objc::release(view);
}

void addHierarchyMethods(objc::ClassBuilder& view) {
  view.method<&addSubview>("addSubview:")
      .method<&insertSubviewAtIndex>("insertSubview:atIndex:")
      .method<&removeFromSuperview>("removeFromSuperview")
      .method<&subviews>("subviews")
      .method<&superview>("superview")
      .method<&window>("window");
}

}  // namespace sim::uikit
