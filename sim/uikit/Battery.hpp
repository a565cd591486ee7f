#pragma once
// The device's battery, as tests and the command-line tool set it. UIDevice
// reports it (only while battery monitoring is on, as on the platform); every
// change is recorded as a "battery" event, whether anyone is monitoring or not.
#include <functional>
#include <string>

namespace sim::battery {

// The values of UIDeviceBatteryState.
enum class State : long { Unknown = 0, Unplugged = 1, Charging = 2, Full = 3 };

// 0.0 to 1.0; out-of-range values are clamped and NaN is refused. A device
// starts full and unplugged.
void setLevel(float level);
void setState(State state);
float level();
State state();

// UIDevice's batteryMonitoringEnabled.
bool monitoringEnabled();
void setMonitoringEnabled(bool enabled);

// Called after each level change made here, inside the change's autorelease
// pool (the home screen's own low-power alert listens).
void addLevelListener(std::function<void(float level)> listener);
// Called after each state change made here (the status bar's icon listens).
void addStateListener(std::function<void(State state)> listener);

// "20%", "20.5%", "0.25%": the level in percent with up to two decimals.
std::string percentText(float level);
// "unknown", "unplugged", "charging" or "full".
const char* stateName(State state);

}  // namespace sim::battery
