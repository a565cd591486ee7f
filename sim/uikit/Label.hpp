#pragma once
// What the rest of the simulator uses of UILabel: what a label shows, with its
// defaults filled in, for drawing and for tests.
#include <optional>
#include <string>

#include "objc/runtime.hpp"
#include "sim/render/Text.hpp"
#include "sim/uikit/Color.hpp"

namespace sim::uikit {

struct LabelContent {
  std::string text;
  render::Font font;
  Rgba textColor;
  render::Alignment alignment = render::Alignment::left;
};

// What a UILabel shows; nothing for nil or another object.
std::optional<LabelContent> labelContent(id label);

}  // namespace sim::uikit
