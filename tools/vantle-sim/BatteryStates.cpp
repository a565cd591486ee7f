#include "tools/vantle-sim/BatteryStates.hpp"

#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/UsageError.hpp"

namespace vantlesim {

std::optional<sim::battery::State> batteryStateNamed(const std::string& name) {
  using sim::battery::State;
  for (State state : {State::Unplugged, State::Charging, State::Full})
    if (name == sim::battery::stateName(state)) return state;
  return std::nullopt;
}

sim::battery::State parseBatteryState(const std::string& text) {
  if (auto state = batteryStateNamed(text)) return *state;
  throw UsageError(std::string("--state takes ") + kBatteryStateNames + ", got '" + shown(text) + "'");
}

}  // namespace vantlesim
