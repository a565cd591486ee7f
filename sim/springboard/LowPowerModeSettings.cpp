// The system settings' Low Power Mode switch.
#include "objc/objc.hpp"
#include "sim/process/Platform.hpp"
#include "sim/process/Process.hpp"

namespace sim {
namespace {

void setEnabled(id, SEL, bool on) { Process::current().setLowPowerMode(on); }

void registerLowPowerModeSettings() {
  objc::ClassBuilder detail("PSLowPowerModeSettingsDetail", objc::cls<"NSObject">());
  detail.classMethod<&setEnabled>("setEnabled:");
  detail.registerClass();
}

PlatformModule settingsModule("Preferences", 30, &registerLowPowerModeSettings, Availability::HomeScreenOnly);

}  // namespace
}  // namespace sim
