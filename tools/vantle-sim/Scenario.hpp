#pragma once
// One run of the simulated home screen: the battery walks from one level to
// another, the library shows its prompt, taps are made, screenshots are taken.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sim/process/Process.hpp"
#include "sim/uikit/Battery.hpp"
#include "tools/vantle-sim/PreferencesFile.hpp"

namespace vantlesim {

struct RunOptions {
  sim::DeviceModel device;
  Preferences preferences;
  std::string executablePath = sim::kHomeScreenPath;
  double fromPercent = 25;
  double toPercent = 15;
  sim::battery::State state = sim::battery::State::Unplugged;
  bool lowPowerMode = false;
  std::vector<std::string> taps;
  std::optional<std::filesystem::path> shots;
  std::optional<std::filesystem::path> record;
  std::optional<std::filesystem::path> root;
  std::filesystem::path library;
};

// The actions --tap accepts.
const std::vector<std::string>& tapActions();

// "25:15" into {25, 15}; throws UsageError outside 0 to 100 or when malformed.
std::pair<double, double> parseBatteryWalk(const std::string& text);

// Checks the options, then runs the scenario, printing the timeline to stdout.
// Throws UsageError for bad input found before anything was written.
void runScenario(const RunOptions& options);

}  // namespace vantlesim
