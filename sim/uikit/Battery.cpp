// The battery model behind UIDevice: the true level and state, the monitoring
// switch, and the platform's notifications when they change.
#include "sim/uikit/Battery.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

#include "objc/objc.hpp"
#include "sim/foundation/Notifications.hpp"
#include "sim/process/Clock.hpp"
#include "sim/process/Diagnostics.hpp"
#include "sim/process/Process.hpp"

namespace sim::battery {
namespace {

float currentLevel = 1.0f;
State currentState = State::Unplugged;
bool monitoring = false;

std::vector<std::function<void(float)>>& levelListeners() {
  static std::vector<std::function<void(float)>> list;
  return list;
}

std::vector<std::function<void(State)>>& stateListeners() {
  static std::vector<std::function<void(State)>> list;
  return list;
}

id currentDevice() { return objc::send<id()>(objc::cls<"UIDevice">(), objc::sel<"currentDevice">()); }

void recordChange() {
  Process::current().record("battery", percentText(currentLevel) + " " + stateName(currentState));
}

}  // namespace

void setLevel(float value) {
  if (std::isnan(value)) {
    diagnostics().note("battery: a level must be a number from 0 to 1");
    return;
  }
  if (!(value > 0.0f)) value = 0.0f;  // also turns -0 into 0
  if (value > 1.0f) value = 1.0f;
  if (value == currentLevel) return;
  currentLevel = value;
  withAutoreleasePool([&] {
    recordChange();
    if (monitoring) postNotification("UIDeviceBatteryLevelDidChangeNotification", currentDevice());
    for (const auto& listener : levelListeners()) listener(value);
  });
}

void setState(State value) {
  if (value < State::Unknown || value > State::Full) {
    diagnostics().note("battery: unknown state " + std::to_string(static_cast<long>(value)));
    return;
  }
  if (value == currentState) return;
  currentState = value;
  withAutoreleasePool([&] {
    recordChange();
    if (monitoring) postNotification("UIDeviceBatteryStateDidChangeNotification", currentDevice());
    for (const auto& listener : stateListeners()) listener(value);
  });
}

float level() { return currentLevel; }
State state() { return currentState; }

bool monitoringEnabled() { return monitoring; }
void setMonitoringEnabled(bool enabled) { monitoring = enabled; }

void addLevelListener(std::function<void(float)> listener) { levelListeners().push_back(std::move(listener)); }
void addStateListener(std::function<void(State)> listener) { stateListeners().push_back(std::move(listener)); }

std::string percentText(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value) * 100.0);
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown + "%";
}

const char* stateName(State value) {
  switch (value) {
    case State::Unplugged: return "unplugged";
    case State::Charging: return "charging";
    case State::Full: return "full";
    case State::Unknown: break;
  }
  return "unknown";
}

}  // namespace sim::battery
