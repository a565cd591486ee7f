#pragma once
// What an attribute means along its axis: a weighted sum of an item's origin and size
// on that axis (a right edge is origin + size, a centre origin + size / 2).
#include "sim/layout/Solver.hpp"

namespace sim::layout {

enum class Axis { Horizontal, Vertical };

struct AxisWeights {
  double origin;
  double size;
};

inline Axis axisOf(Attribute attribute) {
  switch (attribute) {
    case Attribute::Top:
    case Attribute::Bottom:
    case Attribute::CenterY:
    case Attribute::Height:
      return Axis::Vertical;
    default:
      return Axis::Horizontal;
  }
}

inline bool isSize(Attribute attribute) {
  return attribute == Attribute::Width || attribute == Attribute::Height;
}

inline AxisWeights weightsOf(Attribute attribute) {
  switch (attribute) {
    case Attribute::Left:
    case Attribute::Leading:
    case Attribute::Top:
      return {1, 0};
    case Attribute::Right:
    case Attribute::Trailing:
    case Attribute::Bottom:
      return {1, 1};
    case Attribute::CenterX:
    case Attribute::CenterY:
      return {1, 0.5};
    case Attribute::Width:
    case Attribute::Height:
      return {0, 1};
  }
  return {0, 0};
}

inline const char* nameOf(Attribute attribute) {
  switch (attribute) {
    case Attribute::Left: return "left";
    case Attribute::Right: return "right";
    case Attribute::Leading: return "leading";
    case Attribute::Trailing: return "trailing";
    case Attribute::Top: return "top";
    case Attribute::Bottom: return "bottom";
    case Attribute::CenterX: return "centerX";
    case Attribute::CenterY: return "centerY";
    case Attribute::Width: return "width";
    case Attribute::Height: return "height";
  }
  return "?";
}

inline const char* nameOf(Axis axis) { return axis == Axis::Horizontal ? "horizontal" : "vertical"; }

// The attributes a frame's own origin and size stand for on an axis.
inline Attribute originAttribute(Axis axis) { return axis == Axis::Horizontal ? Attribute::Left : Attribute::Top; }
inline Attribute sizeAttribute(Axis axis) { return axis == Axis::Horizontal ? Attribute::Width : Attribute::Height; }

inline double originOf(const Frame& frame, Axis axis) { return axis == Axis::Horizontal ? frame.x : frame.y; }
inline double sizeOf(const Frame& frame, Axis axis) { return axis == Axis::Horizontal ? frame.width : frame.height; }

inline void place(Frame& frame, Axis axis, double origin, double size) {
  if (axis == Axis::Horizontal) {
    frame.x = origin;
    frame.width = size;
  } else {
    frame.y = origin;
    frame.height = size;
  }
}

}  // namespace sim::layout
