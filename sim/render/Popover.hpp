#pragma once
// A presented popover's panel: rounded, with an arrow pointing at its source and
// a soft shadow. The content controller's view is drawn over it, clipped to it.
#include <cairo.h>

#include <optional>

#include "objc/runtime.hpp"
#include "sim/render/Geometry.hpp"

namespace sim::render {

inline constexpr double kPopoverCornerRadius = 13;
inline constexpr double kPopoverArrowHeight = 13;

struct PopoverPanel {
  Rect content;  // the content's rectangle, in the context's user space
  // The arrow rises kPopoverArrowHeight above the top edge (or hangs below the
  // bottom edge), its tip at this x.
  double arrowTipX = 0;
  bool arrowUp = true;
  std::optional<Rgba> background;  // white when unset
};

// The panel for `view` when it is the content of a presented popover whose
// content lies at `frame`; nothing otherwise.
std::optional<PopoverPanel> presentedPopoverPanel(id view, Rect frame);

// Draws the shadow, the panel and its arrow. The arrow stays on the straight
// part of its edge however far to the side the source lies.
void drawPopoverPanel(cairo_t* context, const PopoverPanel& popover);

}  // namespace sim::render
