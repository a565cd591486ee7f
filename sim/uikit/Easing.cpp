#include "sim/uikit/Easing.hpp"

#include <cmath>

namespace sim::uikit {
namespace {

// One coordinate of the curve at parameter t, with end points 0 and 1.
double bezier(double t, double p1, double p2) {
  double u = 1 - t;
  return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double slope(double t, double p1, double p2) {
  double u = 1 - t;
  return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

}  // namespace

double TimingCurve::valueAt(double progress) const {
  if (!(progress > 0)) return 0;
  if (progress >= 1) return 1;
  // Find the parameter whose x is `progress`: Newton's method from a good first
  // guess, falling back on bisection (x grows with t for control x in [0, 1]).
  double t = progress;
  for (int i = 0; i < 8; ++i) {
    double error = bezier(t, x1, x2) - progress;
    if (std::fabs(error) < 1e-12) return bezier(t, y1, y2);
    double d = slope(t, x1, x2);
    if (std::fabs(d) < 1e-9) break;
    t -= error / d;
    if (t < 0 || t > 1) break;
  }
  double low = 0, high = 1;
  t = progress;
  for (int i = 0; i < 64; ++i) {
    t = (low + high) / 2;
    double x = bezier(t, x1, x2);
    if (std::fabs(x - progress) < 1e-12) break;
    (x < progress ? low : high) = t;
  }
  return bezier(t, y1, y2);
}

}  // namespace sim::uikit
