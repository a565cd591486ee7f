#include "sim/layout/ItemTree.hpp"

#include <cmath>
#include <cstdio>

namespace sim::layout {

namespace {

std::string addressName(ItemKey key) {
  char text[32];
  std::snprintf(text, sizeof text, "item %p", key);
  return text;
}

std::optional<double> usableSize(std::optional<double> size) {
  if (size && std::isfinite(*size) && *size >= 0) return size;
  return std::nullopt;
}

bool finite(const Frame& f) {
  return std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.width) && std::isfinite(f.height);
}

Frame finiteOrZero(const Frame& f) {
  auto clean = [](double v) { return std::isfinite(v) ? v : 0.0; };
  return {clean(f.x), clean(f.y), clean(f.width), clean(f.height)};
}

}  // namespace

ItemTree::ItemTree(std::span<const Item> items, std::vector<std::string>& diagnostics) {
  std::vector<ItemKey> parentKeys;  // one per node
  for (const Item& item : items) {
    const std::string name = item.name.empty() ? addressName(item.key) : item.name;
    if (item.key == nullptr) {
      diagnostics.push_back("an item without a key (" + name + ") is ignored");
      continue;
    }
    if (indexOf_.count(item.key) != 0) {
      diagnostics.push_back(name + " is listed twice; the first entry is used");
      continue;
    }
    if (!finite(item.frame)) {
      diagnostics.push_back(name + " has a frame that is not finite; its non-finite values count as 0");
    }
    indexOf_.emplace(item.key, nodes_.size());
    parentKeys.push_back(item.parent);
    nodes_.push_back({item.key, std::nullopt, 0, finiteOrZero(item.frame), item.keepsFrame,
                      usableSize(item.intrinsicWidth), usableSize(item.intrinsicHeight), name});
  }

  // Parent links are resolved after every key is known, so order does not matter.
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    ItemNode& node = nodes_[i];
    const ItemKey parentKey = parentKeys[i];
    if (parentKey == nullptr) continue;
    node.parent = find(parentKey);
    if (!node.parent) {
      diagnostics.push_back(node.name + " has a parent that is not among the items (" +
                            addressName(parentKey) + "); it is treated as a root");
    }
  }
  breakParentLoops(diagnostics);

  for (ItemNode& node : nodes_) {
    for (auto up = node.parent; up; up = nodes_[*up].parent) ++node.depth;
  }
}

void ItemTree::breakParentLoops(std::vector<std::string>& diagnostics) {
  enum class Mark { Unseen, OnPath, Done };
  std::vector<Mark> marks(nodes_.size(), Mark::Unseen);
  std::vector<std::size_t> path;
  for (std::size_t start = 0; start < nodes_.size(); ++start) {
    path.clear();
    for (std::size_t at = start; marks[at] == Mark::Unseen;) {
      marks[at] = Mark::OnPath;
      path.push_back(at);
      const auto parent = nodes_[at].parent;
      if (!parent) break;
      if (marks[*parent] == Mark::OnPath) {
        diagnostics.push_back(nodes_[at].name + " is its own ancestor; it is treated as a root");
        nodes_[at].parent.reset();
        break;
      }
      at = *parent;
    }
    for (std::size_t at : path) marks[at] = Mark::Done;
  }
}

std::optional<std::size_t> ItemTree::find(ItemKey key) const {
  const auto found = indexOf_.find(key);
  if (found == indexOf_.end()) return std::nullopt;
  return found->second;
}

std::string ItemTree::nameOf(ItemKey key) const {
  const auto index = find(key);
  return index ? nodes_[*index].name : addressName(key);
}

}  // namespace sim::layout
