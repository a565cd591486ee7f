#pragma once
// Builds the items and constraints of one layout pass for the layout tests.
#include <gmock/gmock.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "sim/layout/Solver.hpp"

namespace sim::layout {

inline void PrintTo(const Frame& f, std::ostream* os) {
  *os << "(" << f.x << ", " << f.y << ", " << f.width << ", " << f.height << ")";
}

}  // namespace sim::layout

namespace layout_test {

using sim::layout::Attribute;
using sim::layout::Constraint;
using sim::layout::Frame;
using sim::layout::Item;
using sim::layout::ItemKey;
using sim::layout::Result;

MATCHER_P(IsFrame, expected, "is frame " + ::testing::PrintToString(expected)) {
  constexpr double kTolerance = 1e-9;
  return std::abs(arg.x - expected.x) < kTolerance && std::abs(arg.y - expected.y) < kTolerance &&
         std::abs(arg.width - expected.width) < kTolerance &&
         std::abs(arg.height - expected.height) < kTolerance;
}

class Scene {
 public:
  // An item whose frame is kept as given.
  ItemKey fixed(const std::string& name, Frame frame, ItemKey parent = nullptr) {
    return add(name, frame, parent, true);
  }

  // An item laid out by constraints; `current` is where it is before the pass.
  ItemKey laidOut(const std::string& name, ItemKey parent, Frame current = {}) {
    return add(name, current, parent, false);
  }

  Item& item(ItemKey key) {
    for (Item& candidate : items) {
      if (candidate.key == key) return candidate;
    }
    ADD_FAILURE() << "no item with that key";
    return items.front();
  }

  // item.attribute == toItem.toAttribute * multiplier + constant
  void pin(ItemKey item, Attribute attribute, ItemKey toItem, Attribute toAttribute,
           double constant = 0, double multiplier = 1) {
    constraints.push_back({item, attribute, toItem, toAttribute, multiplier, constant});
  }

  // item.attribute == constant
  void set(ItemKey item, Attribute attribute, double constant) {
    constraints.push_back({item, attribute, nullptr, Attribute::Left, 1, constant});
  }

  Result solve() const { return sim::layout::solve(items, constraints); }

  // A key that names no item of the scene.
  static ItemKey strayKey() { return keyFor(100000); }

  std::vector<Item> items;
  std::vector<Constraint> constraints;

 private:
  static ItemKey keyFor(std::size_t n) {
    return reinterpret_cast<ItemKey>(static_cast<std::uintptr_t>(n + 1) * 16);
  }

  ItemKey add(const std::string& name, Frame frame, ItemKey parent, bool keepsFrame) {
    Item item;
    item.key = keyFor(items.size());
    item.parent = parent;
    item.frame = frame;
    item.keepsFrame = keepsFrame;
    item.name = name;
    items.push_back(item);
    return item.key;
  }
};

// True when some diagnostic contains every one of the fragments.
inline bool mentions(const Result& result, const std::vector<std::string>& fragments) {
  for (const std::string& line : result.diagnostics) {
    bool all = true;
    for (const std::string& fragment : fragments) all = all && line.find(fragment) != std::string::npos;
    if (all) return true;
  }
  return false;
}

}  // namespace layout_test
