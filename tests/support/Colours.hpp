#pragma once
// Reading colours back for assertions.
#include <cmath>
#include <optional>
#include <ostream>

#include "UIKit/Color.hpp"

namespace testcolours {

struct Rgba {
  double r, g, b, a;
  friend bool operator==(const Rgba& x, const Rgba& y) {
    auto near = [](double p, double q) { return std::fabs(p - q) < 1e-6; };
    return near(x.r, y.r) && near(x.g, y.g) && near(x.b, y.b) && near(x.a, y.a);
  }
  friend std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
  }
};

inline std::optional<Rgba> components(const void* colour) {
  if (colour == nullptr) return std::nullopt;
  Rgba c{};
  static_cast<UI::Color*>(const_cast<void*>(colour))->getRedGreenBlueAlpha(&c.r, &c.g, &c.b, &c.a);
  return c;
}

inline constexpr Rgba kWhite{1, 1, 1, 1};
inline constexpr Rgba kBlack{0, 0, 0, 1};

inline Rgba hex(unsigned rgb, double alpha = 1.0) {
  return Rgba{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha};
}

}  // namespace testcolours
