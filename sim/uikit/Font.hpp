#pragma once
// What the rest of the simulator uses of UIFont: its size and weight, for
// measuring and drawing text.
#include <optional>

#include "objc/runtime.hpp"
#include "sim/render/Text.hpp"

namespace sim::uikit {

// The platform's default label font: the system font at 17 points.
inline constexpr double kDefaultFontSize = 17;

// The size and weight of a UIFont; nothing for nil or another object.
std::optional<render::Font> fontDescription(id font);

// A new UIFont, autoreleased.
id makeFont(render::Font font);

}  // namespace sim::uikit
