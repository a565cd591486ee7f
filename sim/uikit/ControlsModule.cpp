#include "sim/process/Platform.hpp"
#include "sim/uikit/ControlsRegistration.hpp"

namespace sim::uikit {
namespace {

// After UIKit: labels, buttons and the battery glyph are views.
void registerControls() {
  registerFontClass();
  registerImageClass();
  registerLabelClass();
  registerButtonClass();
  registerBatteryViewClass();
}

PlatformModule controls("UIKit controls", 12, &registerControls, Availability::Everywhere);

}  // namespace
}  // namespace sim::uikit
