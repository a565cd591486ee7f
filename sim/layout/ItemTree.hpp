#pragma once
// The items of one layout pass, indexed, with parent links checked: duplicates,
// unknown parents and parent loops are reported and repaired so the solver can
// always walk up to a root.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/layout/Attributes.hpp"
#include "sim/layout/Solver.hpp"

namespace sim::layout {

struct ItemNode {
  ItemKey key = nullptr;
  std::optional<std::size_t> parent;
  std::size_t depth = 0;  // 0 for a root
  Frame frame;            // non-finite values replaced by 0
  bool keepsFrame = true;
  std::optional<double> intrinsicWidth;  // only finite, non-negative sizes
  std::optional<double> intrinsicHeight;
  std::string name;

  std::optional<double> intrinsicSize(Axis axis) const {
    return axis == Axis::Horizontal ? intrinsicWidth : intrinsicHeight;
  }
};

class ItemTree {
 public:
  ItemTree(std::span<const Item> items, std::vector<std::string>& diagnostics);

  const std::vector<ItemNode>& nodes() const { return nodes_; }
  std::optional<std::size_t> find(ItemKey key) const;
  // The item's name, or the key's address for a key that names no item.
  std::string nameOf(ItemKey key) const;

 private:
  void breakParentLoops(std::vector<std::string>& diagnostics);

  std::vector<ItemNode> nodes_;
  std::unordered_map<ItemKey, std::size_t> indexOf_;
};

}  // namespace sim::layout
