#pragma once
// The battery states a person names, in the simulated device's own words
// (sim::battery::stateName): unplugged, charging or full.
#include <optional>
#include <string>

#include "sim/uikit/Battery.hpp"

namespace vantlesim {

// "unplugged, charging or full", for messages.
inline constexpr const char* kBatteryStateNames = "unplugged, charging or full";

// The state named `name`; nothing for any other text.
std::optional<sim::battery::State> batteryStateNamed(const std::string& name);

// --state's value; throws UsageError for any other text.
sim::battery::State parseBatteryState(const std::string& text);

}  // namespace vantlesim
