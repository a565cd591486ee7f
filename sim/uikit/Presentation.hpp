#pragma once
// What the rest of the simulator (drawing, the home screen) uses of view
// controller presentations: what is presented, how, and where on screen.
#include <optional>
#include <string>
#include <vector>

#include "CoreGraphics/Geometry.hpp"
#include "objc/runtime.hpp"

namespace sim::uikit {

enum class PresentedAs { Sheet, Popover };

// A popover's arrow is this high, and the popover keeps this far from the
// screen's edges.
inline constexpr double kPopoverArrowHeight = 13;
inline constexpr double kPopoverScreenMargin = 8;
// Screens narrower than this are compact-width: every iPhone in portrait.
inline constexpr double kRegularWidth = 600;

struct Presentation {
  id presenter = nullptr;
  id controller = nullptr;  // the presented view controller
  PresentedAs style = PresentedAs::Sheet;
  CG::Rect contentFrame;  // the presented controller's view, in screen coordinates
  // Popover only: the point of the source view the arrow touches, and the
  // direction it points (a UIPopoverArrowDirection bit; 0 for a sheet).
  CG::Point arrowTip;
  unsigned long arrowDirection = 0;
  id backgroundColor = nullptr;  // the popover's own; nil means the platform's default
};

// Every presentation showing, in the order they began.
std::vector<Presentation> presentations();
// What `presenter` presents; nothing for nil, a non-controller, or one that
// presents nothing.
std::optional<Presentation> presentationBy(id presenter);
// The presentation whose content is `view` (a presented controller's view).
std::optional<Presentation> presentationShowing(id view);

// The first button, depth first, in what is presented on screen now (the
// earliest presentation first): what a person sees of a sheet, whatever was
// built since. Nil when nothing presented holds one.
id presentedButton();

// The latest presentation that ended: the class of what was presented and
// whether its dismissal was asked to animate. The timeline's `dismiss CLASS`
// line does not say, to keep its fixed form.
struct Dismissal {
  std::string controllerClass;
  bool animated = false;
};
std::optional<Dismissal> lastDismissal();

}  // namespace sim::uikit
