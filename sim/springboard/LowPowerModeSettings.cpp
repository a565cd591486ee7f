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

// The system settings' framework: the home screen holds it but does not load it
// by itself.
PlatformModule settingsModule("Preferences", 30, &registerLowPowerModeSettings, Availability::HomeScreenOnly,
                              "/System/Library/PrivateFrameworks/Preferences.framework");

}  // namespace
}  // namespace sim
