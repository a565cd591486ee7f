#include "tools/vantle-sim/Boot.hpp"

#include "tools/vantle-sim/IosVersion.hpp"
#include "tools/vantle-sim/TempCleanup.hpp"

namespace vantlesim {

sim::Process& bootDevice(sim::ProcessConfig config) {
  config.ios = &chosenIosVersion();
  sim::Process* booted = nullptr;
  cleanup::withoutInterruption([&] {
    booted = &sim::Process::boot(config);
    if (config.root.empty()) cleanup::registerPath(booted->root());
  });
  return *booted;
}

}  // namespace vantlesim
