// The home screen's own low-power alert: at every battery level change it asks
// SBLowPowerAlertItem for the threshold of the new level. The question goes
// through a real message send, so a hook on it changes the answer.
#include <string>

#include "objc/objc.hpp"
#include "sim/process/Platform.hpp"
#include "sim/process/Process.hpp"
#include "sim/uikit/Battery.hpp"

namespace sim {
namespace {

void askThreshold(float level) {
  int percent = static_cast<int>(level * 100.0f);  // whole percent, truncated
  // The method takes and gives unsigned 32-bit numbers on every version.
  unsigned threshold = objc::send<unsigned(unsigned)>(
      objc::cls<"SBLowPowerAlertItem">(), objc::sel<"_thresholdForLevel:">(), static_cast<unsigned>(percent));
  Process::current().record("threshold", std::to_string(percent) + " -> " + std::to_string(threshold));
}

void watchBattery() { battery::addLevelListener(&askThreshold); }

// After SBLowPowerAlertItem is registered.
PlatformModule lowPowerAlertModule("SBLowPowerAlertItem watch", 41, &watchBattery, Availability::HomeScreenOnly);

}  // namespace
}  // namespace sim
