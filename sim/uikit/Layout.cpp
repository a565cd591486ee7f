// The layout pass: the whole tree of the root ancestor is solved at once, so a
// constraint may join views in different branches. Frames go back through
// setFrame: and then every view gets layoutSubviews, parents before children.
#include <cstdio>
#include <unordered_set>

#include "objc/objc.hpp"
#include "sim/layout/Solver.hpp"
#include "sim/uikit/Constraints.hpp"
#include "sim/uikit/Registration.hpp"
#include "sim/uikit/Tree.hpp"
#include "sim/uikit/UIKit.hpp"

namespace sim::uikit {
namespace {

// Roots in the middle of a pass: a layoutIfNeeded sent from inside one (by a
// setFrame: or layoutSubviews override) does nothing rather than recurse.
std::unordered_set<id>& rootsInPass() {
  static std::unordered_set<id> roots;
  return roots;
}

std::optional<layout::Attribute> attributeOf(long attribute) {
  using A = layout::Attribute;
  static const A byValue[] = {A::Left, A::Left, A::Right, A::Top, A::Bottom, A::Leading,
                              A::Trailing, A::Width, A::Height, A::CenterX, A::CenterY};
  if (attribute < 1 || attribute > 10) return std::nullopt;
  return byValue[attribute];
}

layout::Frame toFrame(const CG::Rect& rect) {
  return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

CG::Rect toRect(const layout::Frame& frame) { return CG::makeRect(frame.x, frame.y, frame.width, frame.height); }

std::optional<double> wanted(double metric) {
  return metric < 0 ? std::nullopt : std::optional<double>(metric);
}

layout::Item itemFor(id view) {
  const ViewState& state = stateOf(view);
  CG::Size intrinsic = objc::send<CG::Size()>(view, objc::sel<"intrinsicContentSize">());
  char name[64];
  std::snprintf(name, sizeof name, "<%s: %p>", object_getClassName(view), static_cast<void*>(view));
  return {view, state.superview, toFrame(state.frame), state.translatesAutoresizingMaskIntoConstraints,
          wanted(intrinsic.width), wanted(intrinsic.height), name};
}

// The active constraints held in the tree, as the solver's equations. One whose
// view has gone, or whose attributes are not ones the solver knows, is skipped.
std::vector<layout::Constraint> equationsOf(const std::vector<id>& views) {
  std::vector<layout::Constraint> equations;
  for (id view : views) {
    for (id constraint : stateOf(view).constraints) {
      const ConstraintState* c = constraintState(constraint);
      if (c == nullptr || c->firstItem == nullptr) continue;
      auto first = attributeOf(c->firstAttribute);
      if (!first) continue;
      layout::Constraint equation{c->firstItem, *first, nullptr, *first, c->multiplier, c->constant};
      if (c->secondItem != nullptr) {
        auto second = attributeOf(c->secondAttribute);
        if (!second) continue;
        equation.toItem = c->secondItem;
        equation.toAttribute = *second;
      } else if (c->secondAttribute != 0) {
        continue;  // its view has gone
      }
      equations.push_back(equation);
    }
  }
  return equations;
}

void runPass(id root) {
  std::vector<id> views = treeOf(root);
  // Held for the pass: an override may take views out of the tree on the way.
  for (id view : views) objc::retain(view);

  std::vector<layout::Item> items;
  items.reserve(views.size());
  for (id view : views) items.push_back(itemFor(view));
  layout::Result result = layout::solve(items, equationsOf(views));
  for (const std::string& line : result.diagnostics) reportProblem("layout: " + line);

  for (id view : views) {
    auto solved = result.frames.find(view);
    if (solved == result.frames.end()) continue;
    CG::Rect frame = toRect(solved->second);
    if (!(frame == stateOf(view).frame)) objc::send<void(CG::Rect)>(view, objc::sel<"setFrame:">(), frame);
  }
  for (id view : views) stateOf(view).needsLayout = false;
  for (id view : views) objc::send<void()>(view, objc::sel<"layoutSubviews">());

  for (id view : views) objc::release(view);
}

bool treeNeedsLayout(id root) {
  for (id view : treeOf(root))
    if (stateOf(view).needsLayout) return true;
  return false;
}

void layoutSubviews(id, SEL) {}

void setNeedsLayout(id self, SEL) { markNeedsLayout(self); }

void layoutIfNeededMethod(id self, SEL) { layoutIfNeeded(self); }

CG::Size intrinsicContentSize(id, SEL) { return CG::Size{-1, -1}; }

void invalidateIntrinsicContentSize(id self, SEL) { markNeedsLayout(self); }

}  // namespace

void layoutIfNeeded(id view) {
  if (!isView(view)) return;
  id root = rootOf(view);
  if (rootsInPass().count(root) != 0 || !treeNeedsLayout(root)) return;
  rootsInPass().insert(root);
  objc::retain(root);
  runPass(root);
  rootsInPass().erase(root);
  objc::release(root);
}

CG::Rect frameInRoot(id view) {
  if (!isView(view)) return CG::RectZero;
  CG::Rect frame{{0, 0}, stateOf(view).frame.size};
  for (id at = view; stateOf(at).superview != nullptr; at = stateOf(at).superview) {
    frame.origin.x += stateOf(at).frame.origin.x;
    frame.origin.y += stateOf(at).frame.origin.y;
  }
  return frame;
}

void addLayoutMethods(objc::ClassBuilder& view) {
  view.method<&layoutSubviews>("layoutSubviews")
      .method<&setNeedsLayout>("setNeedsLayout")
      .method<&layoutIfNeededMethod>("layoutIfNeeded")
      .method<&intrinsicContentSize>("intrinsicContentSize")
      .method<&invalidateIntrinsicContentSize>("invalidateIntrinsicContentSize");
}

}  // namespace sim::uikit
