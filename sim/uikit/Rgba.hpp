#pragma once
// The simulator's one colour: straight (not premultiplied) components, each
// 0...1. UIKit's colours, the renderer and the preference conversions all use
// it; the freestanding kit has its own (tskit::Rgba).

namespace sim {

struct Rgba {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 1;
  bool operator==(const Rgba&) const = default;
};

}  // namespace sim
