#pragma once
// Timing curves of view animations: cubic Bézier curves from (0,0) to (1,1).

namespace sim::uikit {

struct TimingCurve {
  double x1, y1, x2, y2;

  // How far along the animated value is (0 to 1) when `progress` of the
  // duration has passed (clamped to 0 to 1).
  double valueAt(double progress) const;
};

// The platform's default curve for block animations.
inline constexpr TimingCurve kEaseInOut{0.42, 0, 0.58, 1};

}  // namespace sim::uikit
