#pragma once
// --ios: which iOS version the simulated device is (14.4 unless told).
// Commands that start child processes hand the choice on.
#include <string>
#include <vector>

#include "sim/versions/Profile.hpp"

namespace CLI {
class App;
}

namespace vantlesim {

void addIosVersionOption(CLI::App& command);

// The version chosen on the command line, else the default.
const sim::versions::Profile& chosenIosVersion();

// {"--ios", VERSION} when one was chosen, else nothing: for a child's arguments.
std::vector<std::string> iosVersionArguments();

}  // namespace vantlesim
