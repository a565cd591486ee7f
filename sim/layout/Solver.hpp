#pragma once
// The layout engine: solves equality constraints between views' edges, centres and
// sizes into frames. It knows nothing of views; the UIKit side gathers a window's
// items and active constraints at each layout pass and applies the frames it returns.
//
// Positions are compared in root coordinates (the space a root item's frame is in),
// so a constraint may join items in different branches of the tree. The horizontal
// and vertical axes are solved separately. Where the constraints leave something
// open, an item takes its intrinsic size, then keeps its current size, then keeps
// its current origin in its parent. A contradiction leaves every frame of that axis
// as it was and is reported.
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace sim::layout {

// Identifies an item; the UIKit side passes its view pointers.
using ItemKey = const void*;

struct Frame {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  bool operator==(const Frame&) const = default;
};

struct Item {
  ItemKey key = nullptr;
  ItemKey parent = nullptr;  // the superview; nullptr for a root
  Frame frame;               // in the parent's coordinates
  // True: the frame is kept as given (autoresizing mask translated into
  // constraints). False: the frame comes from the constraints.
  bool keepsFrame = true;
  // Size the content wants; nothing (or a negative value) where it has no opinion.
  std::optional<double> intrinsicWidth;
  std::optional<double> intrinsicHeight;
  std::string name;  // shown in diagnostics; empty: the key's address
};

// Left-to-right only: leading is left and trailing is right.
enum class Attribute { Left, Right, Leading, Trailing, Top, Bottom, CenterX, CenterY, Width, Height };

// item.attribute == toItem.toAttribute * multiplier + constant, or, without toItem,
// item.attribute == constant (width and height only). A multiplier other than 1 is
// accepted between sizes only: a position times a factor would depend on where the
// root happens to be.
struct Constraint {
  ItemKey item = nullptr;
  Attribute attribute = Attribute::Left;
  ItemKey toItem = nullptr;
  Attribute toAttribute = Attribute::Left;
  double multiplier = 1;
  double constant = 0;
};

struct Result {
  // Every item's frame in its parent's coordinates.
  std::unordered_map<ItemKey, Frame> frames;
  // Conflicts and rejected input, one sentence each, naming items and attributes.
  std::vector<std::string> diagnostics;
};

Result solve(std::span<const Item> items, std::span<const Constraint> constraints);

}  // namespace sim::layout
