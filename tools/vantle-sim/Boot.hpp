#pragma once
// Boots the simulated process; a temporary device root it makes is removed
// should SIGINT or SIGTERM stop the run.
#include "sim/process/Process.hpp"

namespace vantlesim {

// The device is the iOS version --ios chose.
sim::Process& bootDevice(sim::ProcessConfig config);

}  // namespace vantlesim
