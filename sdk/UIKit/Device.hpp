#pragma once
// UIDevice: the battery as the platform reports it.
#include "Foundation/Object.hpp"

namespace UI {

enum DeviceBatteryState : long {
  DeviceBatteryStateUnknown = 0,
  DeviceBatteryStateUnplugged = 1,
  DeviceBatteryStateCharging = 2,
  DeviceBatteryStateFull = 3,
};

class Device : public NS::Object {
 public:
  static Class cls() { return objc::cls<"UIDevice">(); }
  static Device* currentDevice() { return objc::send<Device*()>(cls(), objc::sel<"currentDevice">()); }
  bool isBatteryMonitoringEnabled() { return objc::send<bool()>(this, objc::sel<"isBatteryMonitoringEnabled">()); }
  void setBatteryMonitoringEnabled(bool enabled) {
    objc::send<void(bool)>(this, objc::sel<"setBatteryMonitoringEnabled:">(), enabled);
  }
  // 0.0 to 1.0, or -1.0 while the level is unknown (monitoring off).
  float batteryLevel() { return objc::send<float()>(this, objc::sel<"batteryLevel">()); }
  DeviceBatteryState batteryState() { return objc::send<DeviceBatteryState()>(this, objc::sel<"batteryState">()); }
};

inline constexpr const char* DeviceBatteryLevelDidChangeNotification = "UIDeviceBatteryLevelDidChangeNotification";
inline constexpr const char* DeviceBatteryStateDidChangeNotification = "UIDeviceBatteryStateDidChangeNotification";

}  // namespace UI
