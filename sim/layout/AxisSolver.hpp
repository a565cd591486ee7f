#pragma once
// Solves one axis: every item taking part gets an origin and a size along it, in
// root coordinates.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/layout/Attributes.hpp"
#include "sim/layout/ItemTree.hpp"

namespace sim::layout {

// A constraint that passed checking, with its items looked up. Both attributes lie
// on its axis.
struct ResolvedConstraint {
  Axis axis;
  std::size_t item;
  Attribute attribute;
  std::optional<std::size_t> toItem;  // nothing: attribute == constant
  Attribute toAttribute;
  double multiplier;
  double constant;
  std::string description;
};

struct AxisPlacement {
  double origin;
  double size;
};

// takesPart: per node, whether it is solved for; it must hold for every ancestor of
// a node that does. Returns a placement per node (nothing where it does not take
// part), or nothing at all when the constraints on this axis contradict each other,
// in which case diagnostics say which.
std::optional<std::vector<std::optional<AxisPlacement>>> solveAxis(
    Axis axis, const ItemTree& tree, std::span<const ResolvedConstraint> constraints,
    const std::vector<bool>& takesPart, std::vector<std::string>& diagnostics);

}  // namespace sim::layout
