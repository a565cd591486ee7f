#pragma once
// Reading colours back for assertions, as the simulator's one colour. Colours
// read back and colours written in a test are both rounded to a millionth, so
// values that differ only by arithmetic (2/3 computed two ways) compare equal.
#include <cmath>
#include <optional>
#include <ostream>

#include "UIKit/Color.hpp"
#include "sim/uikit/Rgba.hpp"

namespace sim {

// How gtest shows a colour in a failed assertion.
inline void PrintTo(const Rgba& c, std::ostream* out) {
  *out << "rgba(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha << ")";
}

}  // namespace sim

namespace testcolours {

using Rgba = sim::Rgba;

inline double rounded(double component) { return std::round(component * 1e6) / 1e6; }

inline Rgba rounded(const Rgba& c) { return Rgba{rounded(c.red), rounded(c.green), rounded(c.blue), rounded(c.alpha)}; }

inline std::optional<Rgba> components(const void* colour) {
  if (colour == nullptr) return std::nullopt;
  Rgba c{};
  static_cast<UI::Color*>(const_cast<void*>(colour))->getRedGreenBlueAlpha(&c.red, &c.green, &c.blue, &c.alpha);
  return rounded(c);
}

inline const Rgba kWhite{1, 1, 1, 1};
inline const Rgba kBlack{0, 0, 0, 1};

inline Rgba hex(unsigned rgb, double alpha = 1.0) {
  return rounded(Rgba{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, alpha});
}

}  // namespace testcolours
