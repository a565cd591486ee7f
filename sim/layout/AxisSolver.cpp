#include "sim/layout/AxisSolver.hpp"

#include <algorithm>
#include <cstdio>

#include "sim/layout/LinearSystem.hpp"

namespace sim::layout {

namespace {

std::string formatNumber(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// Builds and solves the equations of one axis. Each item taking part has two
// variables: its origin and its size, in root coordinates.
class AxisProblem {
 public:
  AxisProblem(Axis axis, const ItemTree& tree, const std::vector<bool>& takesPart,
              std::vector<std::string>& diagnostics)
      : axis_(axis), tree_(tree), diagnostics_(diagnostics), variableOf_(tree.nodes().size()) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < takesPart.size(); ++i) {
      if (takesPart[i]) variableOf_[i] = 2 * count++;
    }
    system_.emplace(2 * count);
  }

  // Equations that must hold: kept frames, then the constraints. False when some
  // contradict the ones before them.
  bool addRequired(std::span<const ResolvedConstraint> constraints) {
    for (std::size_t i = 0; i < tree_.nodes().size(); ++i) {
      if (variableOf_[i] && tree_.nodes()[i].keepsFrame) addKeptFrame(i);
    }
    for (const ResolvedConstraint& c : constraints) {
      if (c.axis != axis_) continue;
      const AxisWeights first = weightsOf(c.attribute);
      std::vector<Term> terms = {{origin(c.item), first.origin}, {size(c.item), first.size}};
      if (c.toItem) {
        const AxisWeights second = weightsOf(c.toAttribute);
        terms.push_back({origin(*c.toItem), -c.multiplier * second.origin});
        terms.push_back({size(*c.toItem), -c.multiplier * second.size});
      }
      addTracked(terms, c.constant, c.description);
    }
    return consistent_;
  }

  // Fills in what the constraints leave open, most wanted first: intrinsic sizes,
  // current sizes, then current origins within the parent, outermost items first
  // so children follow their parents. Each is used only where nothing stronger
  // already decides.
  void addPreferences() {
    std::vector<std::size_t> laidOut;
    for (std::size_t i = 0; i < tree_.nodes().size(); ++i) {
      if (variableOf_[i] && !tree_.nodes()[i].keepsFrame) laidOut.push_back(i);
    }
    for (std::size_t i : laidOut) {
      if (auto intrinsic = tree_.nodes()[i].intrinsicSize(axis_)) prefer({{size(i), 1}}, *intrinsic);
    }
    for (std::size_t i : laidOut) prefer({{size(i), 1}}, sizeOf(tree_.nodes()[i].frame, axis_));
    std::stable_sort(laidOut.begin(), laidOut.end(), [&](std::size_t a, std::size_t b) {
      return tree_.nodes()[a].depth < tree_.nodes()[b].depth;
    });
    for (std::size_t i : laidOut) prefer(originInParent(i), originOf(tree_.nodes()[i].frame, axis_));
  }

  std::vector<std::optional<AxisPlacement>> placements() const {
    std::vector<std::optional<AxisPlacement>> result(tree_.nodes().size());
    for (std::size_t i = 0; i < result.size(); ++i) {
      if (!variableOf_[i]) continue;
      const auto o = system_->value(origin(i));
      const auto s = system_->value(size(i));
      if (o && s) result[i] = AxisPlacement{*o, *s};
    }
    return result;
  }

 private:
  std::size_t origin(std::size_t item) const { return *variableOf_[item]; }
  std::size_t size(std::size_t item) const { return *variableOf_[item] + 1; }

  // origin - parent's origin: the item's origin in its parent's coordinates.
  std::vector<Term> originInParent(std::size_t item) const {
    std::vector<Term> terms = {{origin(item), 1}};
    if (auto parent = tree_.nodes()[item].parent) terms.push_back({origin(*parent), -1});
    return terms;
  }

  void addKeptFrame(std::size_t item) {
    const ItemNode& node = tree_.nodes()[item];
    const double at = originOf(node.frame, axis_);
    const double extent = sizeOf(node.frame, axis_);
    const std::string originName = node.name + "." + nameOf(originAttribute(axis_));
    const std::string originText =
        node.parent ? originName + " == " + tree_.nodes()[*node.parent].name + "." +
                          nameOf(originAttribute(axis_)) + " + " + formatNumber(at)
                    : originName + " == " + formatNumber(at);
    addTracked(originInParent(item), at, originText + " (kept frame)");
    addTracked({{size(item), 1}}, extent,
               node.name + "." + nameOf(sizeAttribute(axis_)) + " == " + formatNumber(extent) +
                   " (kept frame)");
  }

  void addTracked(const std::vector<Term>& terms, double constant, std::string description) {
    const std::size_t tag = descriptions_.size();
    descriptions_.push_back(std::move(description));
    const auto addition = system_->add(terms, constant, tag);
    if (addition.outcome != LinearSystem::Outcome::Inconsistent) return;
    consistent_ = false;
    diagnostics_.push_back(describeConflict(tag, addition.contradicts));
  }

  void prefer(const std::vector<Term>& terms, double constant) { system_->add(terms, constant); }

  std::string describeConflict(std::size_t tag, const std::vector<std::size_t>& others) const {
    std::string text = std::string(nameOf(axis_)) + " conflict: '" + descriptions_[tag] + "'";
    if (others.empty()) {
      text += " can never hold";
    } else {
      text += " contradicts ";
      for (std::size_t k = 0; k < others.size(); ++k) {
        if (k != 0) text += k + 1 == others.size() ? " and " : ", ";
        text += "'" + descriptions_[others[k]] + "'";
      }
    }
    return text + "; " + nameOf(axis_) + " frames are left as they were";
  }

  Axis axis_;
  const ItemTree& tree_;
  std::vector<std::string>& diagnostics_;
  std::vector<std::optional<std::size_t>> variableOf_;  // per node: its origin variable
  std::optional<LinearSystem> system_;
  std::vector<std::string> descriptions_;  // per tag
  bool consistent_ = true;
};

}  // namespace

std::optional<std::vector<std::optional<AxisPlacement>>> solveAxis(
    Axis axis, const ItemTree& tree, std::span<const ResolvedConstraint> constraints,
    const std::vector<bool>& takesPart, std::vector<std::string>& diagnostics) {
  AxisProblem problem(axis, tree, takesPart, diagnostics);
  if (!problem.addRequired(constraints)) return std::nullopt;
  problem.addPreferences();
  return problem.placements();
}

}  // namespace sim::layout

