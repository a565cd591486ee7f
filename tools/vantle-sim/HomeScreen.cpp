#include "tools/vantle-sim/HomeScreen.hpp"

#include "sim/springboard/Launch.hpp"
#include "tools/vantle-sim/IosVersion.hpp"
#include "tools/vantle-sim/Library.hpp"
#include "tools/vantle-sim/PreferencesFile.hpp"
#include "tools/vantle-sim/TempCleanup.hpp"

namespace vantlesim {
namespace {

sim::Process& bootDevice(sim::ProcessConfig config) {
  config.ios = &chosenIosVersion();
  sim::Process* booted = nullptr;
  cleanup::withoutInterruption([&] {
    booted = &sim::Process::boot(config);
    if (config.root.empty()) cleanup::registerPath(booted->root());
  });
  return *booted;
}

}  // namespace

sim::Process& startHomeScreen(const HomeScreenStart& start, const HomeScreenSteps& steps) {
  sim::Process& process = bootDevice(start.config);
  if (start.preferences) installPreferences(process.root(), *start.preferences);
  if (steps.booted) steps.booted(process);
  sim::battery::setState(start.state);
  sim::battery::setLevel(static_cast<float>(start.levelPercent / 100.0));
  if (steps.batterySet) steps.batterySet(process);
  loadVantleLibrary(libraryPath(start.library));
  if (steps.libraryLoaded) steps.libraryLoaded(process);
  sim::launchApplication();
  return process;
}

}  // namespace vantlesim
