/*
 * Turns items and equality constraints into parent-relative frames. resolve() drops unusable
 * constraints with a quoted diagnostic, and itemsTakingPart() marks which items need variables.
 * solveAxis() then solves each axis in root coordinates, and applyAxis() writes the results back.
 * Frames start as copies of the input, so anything left unplaced keeps its given frame.
 */
#include "sim/layout/Solver.hpp"

#include <cmath>
#include <cstdio>

#include "sim/layout/Attributes.hpp"
#include "sim/layout/AxisSolver.hpp"
#include "sim/layout/ItemTree.hpp"

namespace sim::layout {

namespace {

// A multiplier of 1 and a constant of 0 are left out, and the constant's sign becomes the
// operator: multiplier 2 and constant -4 end in ' * 2 - 4'.
std::string describe(const Constraint& c, const ItemTree& tree) {
  std::string text = tree.nameOf(c.item) + "." + nameOf(c.attribute) + " == ";
  char number[32];
  if (c.toItem == nullptr) {
    std::snprintf(number, sizeof number, "%g", c.constant);
    return text + number;
  }
  text += tree.nameOf(c.toItem) + "." + nameOf(c.toAttribute);
  if (c.multiplier != 1) {
    std::snprintf(number, sizeof number, " * %g", c.multiplier);
    text += number;
  }
  if (c.constant != 0) {
    std::snprintf(number, sizeof number, " %c %g", c.constant < 0 ? '-' : '+', std::abs(c.constant));
    text += number;
  }
  return text;
}

// Why the constraint cannot be used, or nothing when it can.
std::optional<std::string> rejection(const Constraint& c, const ItemTree& tree) {
  // Checked first, so a NaN or infinity is reported before anything about the items.
  if (!std::isfinite(c.multiplier) || !std::isfinite(c.constant)) {
    return "its multiplier or constant is not a finite number";
  }
  if (!tree.find(c.item)) return "its item is not among the items";
  // Without a second item the equation fixes the attribute to a number, which only sizes allow.
  if (c.toItem == nullptr) {
    if (!isSize(c.attribute)) return "only a width or a height can equal a constant";
    return std::nullopt;
  }
  if (!tree.find(c.toItem)) return "its second item is not among the items";
  if (axisOf(c.attribute) != axisOf(c.toAttribute)) {
    return "it relates the horizontal axis to the vertical one";
  }
  if (isSize(c.attribute) != isSize(c.toAttribute)) return "it relates a size to a position";
  if (!isSize(c.attribute) && c.multiplier != 1) return "only sizes can have a multiplier";
  return std::nullopt;
}

std::vector<ResolvedConstraint> resolve(std::span<const Constraint> constraints, const ItemTree& tree,
                                        std::vector<std::string>& diagnostics) {
  std::vector<ResolvedConstraint> resolved;
  for (const Constraint& c : constraints) {
    // Built before the checks so that a rejected constraint can be quoted.
    std::string description = describe(c, tree);
    if (auto why = rejection(c, tree)) {
      diagnostics.push_back("'" + description + "' is ignored: " + *why);
      continue;
    }
    // rejection() has already found both items, so find() succeeds here; toItem stays empty for a
    // constant constraint.
    resolved.push_back({axisOf(c.attribute), *tree.find(c.item), c.attribute,
                        c.toItem ? tree.find(c.toItem) : std::nullopt, c.toAttribute, c.multiplier,
                        c.constant, std::move(description)});
  }
  return resolved;
}

// Items laid out by constraints, items named by one, and all their ancestors (whose
// origins convert between root and parent coordinates). Other items keep their
// frames and need no variables.
std::vector<bool> itemsTakingPart(const ItemTree& tree, std::span<const ResolvedConstraint> constraints) {
  const auto& nodes = tree.nodes();
  std::vector<bool> takesPart(nodes.size(), false);
  auto include = [&](std::size_t item) {
    // The walk stops at the first marked node, because each walk runs up to a root or to a marked
    // node, so every marked node's ancestors are already marked.
    for (std::optional<std::size_t> at = item; at && !takesPart[*at]; at = nodes[*at].parent) {
      takesPart[*at] = true;
    }
  };
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // Items whose frames come from constraints take part even when no constraint names them.
    if (!nodes[i].keepsFrame) include(i);
  }
  for (const ResolvedConstraint& c : constraints) {
    include(c.item);
    if (c.toItem) include(*c.toItem);
  }
  return takesPart;
}

// Moves the solved placements, in root coordinates, into the frames of the items laid
// out by constraints, in their parents' coordinates.
void applyAxis(Axis axis, const ItemTree& tree, const std::vector<std::optional<AxisPlacement>>& placed,
               std::vector<Frame>& frames) {
  const auto& nodes = tree.nodes();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].keepsFrame || !placed[i]) continue;
    double parentOrigin = 0;
    if (const auto parent = nodes[i].parent) {
      // Without the parent's placement there is no origin to convert against, so the child keeps
      // its frame.
      if (!placed[*parent]) continue;
      parentOrigin = placed[*parent]->origin;
    }
    // A parent at 100 and a child at 130 in root coordinates give the child an origin of 30.
    place(frames[i], axis, placed[i]->origin - parentOrigin, placed[i]->size);
  }
}

}  // namespace

Result solve(std::span<const Item> items, std::span<const Constraint> constraints) {
  Result result;
  const ItemTree tree(items, result.diagnostics);
  const std::vector<ResolvedConstraint> resolved = resolve(constraints, tree, result.diagnostics);
  const std::vector<bool> takesPart = itemsTakingPart(tree, resolved);

  std::vector<Frame> frames;
  for (const ItemNode& node : tree.nodes()) frames.push_back(node.frame);
  for (Axis axis : {Axis::Horizontal, Axis::Vertical}) {
    // When solveAxis() gives nothing, this axis of every frame stays as copied, and the other axis
    // is still applied.
    if (auto placed = solveAxis(axis, tree, resolved, takesPart, result.diagnostics)) {
      applyAxis(axis, tree, *placed, frames);
    }
  }

  // emplace keeps the first frame when two nodes share a key.
  for (std::size_t i = 0; i < frames.size(); ++i) result.frames.emplace(tree.nodes()[i].key, frames[i]);
  return result;
}

}  // namespace sim::layout
