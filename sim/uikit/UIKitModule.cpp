#include "sim/process/Platform.hpp"
#include "sim/uikit/Registration.hpp"

namespace sim::uikit {
namespace {

// Colours and layers first: views make layers and hand out colours.
void registerUIKit() {
  registerColorClass();
  registerScreenClass();
  registerLayerClass();
  registerConstraintClass();
  registerAnchorClasses();
  registerViewClass();
  registerVisualEffectClasses();
}

PlatformModule uikit("UIKit", 10, &registerUIKit, Availability::Everywhere);

}  // namespace
}  // namespace sim::uikit
