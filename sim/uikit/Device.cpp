// UIDevice: the one current device and its battery, read from the battery model.
// While monitoring is off the platform reports an unknown level and state.
#include "objc/objc.hpp"
#include "sim/process/Platform.hpp"
#include "sim/uikit/Battery.hpp"

namespace sim::uikit {
namespace {

// Made on first request and kept for the life of the process, as the platform's is.
id currentDevice(id cls, SEL) {
  static id device = objc::send<id()>(cls, objc::sel<"new">());
  return device;
}

bool isBatteryMonitoringEnabled(id, SEL) { return battery::monitoringEnabled(); }
void setBatteryMonitoringEnabled(id, SEL, bool enabled) { battery::setMonitoringEnabled(enabled); }

// A battery whose state is unknown (monitoring off, or a device that cannot tell)
// has no level either.
float batteryLevel(id, SEL) {
  bool known = battery::monitoringEnabled() && battery::state() != battery::State::Unknown;
  return known ? battery::level() : -1.0f;
}

long batteryState(id, SEL) {
  return static_cast<long>(battery::monitoringEnabled() ? battery::state() : battery::State::Unknown);
}

void registerDeviceClass() {
  objc::ClassBuilder builder("UIDevice", objc::cls<"NSObject">());
  builder.classMethod<&currentDevice>("currentDevice")
      .method<&isBatteryMonitoringEnabled>("isBatteryMonitoringEnabled")
      .method<&isBatteryMonitoringEnabled>("batteryMonitoringEnabled")
      .method<&setBatteryMonitoringEnabled>("setBatteryMonitoringEnabled:")
      .method<&batteryLevel>("batteryLevel")
      .method<&batteryState>("batteryState");
  builder.registerClass();
}

PlatformModule deviceModule("UIDevice", 11, &registerDeviceClass, Availability::Everywhere);

}  // namespace
}  // namespace sim::uikit
