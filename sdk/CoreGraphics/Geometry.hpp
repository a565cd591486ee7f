#pragma once
// Core Graphics geometry. CGFloat is double on every 64-bit target.
#include "objc/Encoding.hpp"

namespace CG {

using Float = double;

struct Point {
  static constexpr const char* objcType = "{CGPoint=dd}";
  Float x = 0;
  Float y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  static constexpr const char* objcType = "{CGSize=dd}";
  Float width = 0;
  Float height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
  static constexpr const char* objcType = "{CGRect={CGPoint=dd}{CGSize=dd}}";
  Point origin;
  Size size;
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline constexpr Rect makeRect(Float x, Float y, Float width, Float height) { return Rect{{x, y}, {width, height}}; }

inline constexpr Rect RectZero{};

}  // namespace CG

namespace UI {

struct EdgeInsets {
  static constexpr const char* objcType = "{UIEdgeInsets=dddd}";
  CG::Float top = 0;
  CG::Float left = 0;
  CG::Float bottom = 0;
  CG::Float right = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

}  // namespace UI
