#pragma once
// What the rest of the simulator uses of UIColor: reading a colour's components
// (drawing, tests) and making one.
#include <optional>

#include "CoreGraphics/Color.hpp"
#include "objc/runtime.hpp"
#include "sim/uikit/Rgba.hpp"

namespace sim {

// The components of a UIColor; nothing for nil or an object that is not one.
std::optional<Rgba> colorComponents(id color);
// The components of a CGColor handed out by a UIColor; nothing for NULL.
std::optional<Rgba> colorComponents(CG::ColorRef color);

// A new UIColor, autoreleased.
id makeColor(const Rgba& rgba);

namespace uikit {
// The UIColor that owns a CGColor (whoever keeps the CGColor retains this).
id colorOwning(CG::ColorRef color);
}  // namespace uikit

}  // namespace sim

// The simulator's CGColor: made by a UIColor on first request and freed with it.
struct CGColor {
  id owner = nullptr;
  sim::Rgba rgba;
};
