#include "tools/vantle-sim/RunCommand.hpp"

#include <cstdio>
#include <tuple>

#include "settings/PreferenceKeys.hpp"
#include "tools/vantle-sim/Architecture.hpp"
#include "tools/vantle-sim/BatteryStates.hpp"
#include "tools/vantle-sim/CommandLine.hpp"
#include "tools/vantle-sim/Devices.hpp"
#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/IosVersion.hpp"
#include "tools/vantle-sim/Library.hpp"
#include "tools/vantle-sim/PreferenceKeys.hpp"
#include "tools/vantle-sim/UsageError.hpp"

namespace vantlesim {

RunCommand::RunCommand(CLI::App& app) : library_(defaultLibrary().string()) {
  command_ = app.add_subcommand("run", "Run one scenario and print its timeline (the default).");
  command_->add_option("--device", device_, "A device name (see below) or WIDTHxHEIGHT@SCALE")->capture_default_str();
  command_->add_option("--prefs", prefsFile_, std::string("A property list installed as ") + vantle::preferences::kDomain);
  command_->add_option("--set", options_.preferences.assignments,
                       "KEY=VALUE, one preference over --prefs (or over the --root device's own); repeatable");
  command_->add_option("--process", options_.executablePath, "The executable path of the simulated process")
      ->capture_default_str();
  command_->add_option("--battery", battery_, "FROM:TO percent, one percent per simulated minute")->capture_default_str();
  command_->add_option("--state", state_, kBatteryStateNames)->capture_default_str();
  command_->add_option("--lpm", lpm_, "Low Power Mode at boot: on or off")->capture_default_str();
  command_->add_option("--tap", options_.taps,
                       "enable, dismiss, battery-icon, sheet-button, suspend or X,Y (a point on the screen, in "
                       "points); repeatable, 1 s apart after the prompt first shows");
  command_->add_option("--shots", shots_, "Write a PNG at each notable moment into this folder");
  command_->add_option("--record", record_, "Write the run as an animated WebP to this file");
  command_->add_option("--root", root_,
                       "The device file-system root (default: a fresh temporary folder); its own preferences "
                       "are kept unless --prefs or --set is given");
  command_->add_option("--library", library_, "The library to load")->capture_default_str();
  addArchitectureOption(*command_);
  addIosVersionOption(*command_);
  std::string devices = "Devices:";
  for (const auto& known : knownDevices()) {
    char line[96];
    std::snprintf(line, sizeof line, "\n  %-18s %gx%g@%g", known.name.c_str(), known.width, known.height, known.scale);
    devices += line;
  }
  devices += "\n  or " + customDeviceRule() + "\n\n" + preferenceKeysHelp();
  command_->footer(devices);
}

void RunCommand::checkGiven() {
  checkNotEmpty(*command_, {"--prefs", "--shots", "--record", "--root", "--library", "--process"});
}

void RunCommand::run() {
  options_.device = parseDevice(device_);
  std::tie(options_.fromPercent, options_.toPercent) = parseBatteryWalk(battery_);
  options_.state = parseBatteryState(state_);
  if (lpm_ != "on" && lpm_ != "off") throw UsageError("--lpm takes on or off, got '" + shown(lpm_) + "'");
  options_.lowPowerMode = lpm_ == "on";
  if (!prefsFile_.empty()) options_.preferences.file = prefsFile_;
  if (!shots_.empty()) options_.shots = shots_;
  if (!record_.empty()) options_.record = record_;
  if (!root_.empty()) options_.root = root_;
  options_.library = library_;
  runScenario(options_);
}

}  // namespace vantlesim
