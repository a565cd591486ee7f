#pragma once
// `vantle-sim run`, the default command: one scenario, its timeline on stdout.
#include <CLI/CLI.hpp>

#include <string>

#include "tools/vantle-sim/Scenario.hpp"

namespace vantlesim {

class RunCommand {
 public:
  // Adds the subcommand, with the devices and preference keys under its help.
  explicit RunCommand(CLI::App& app);
  // After parsing: the checks the option parser leaves to us.
  void checkGiven();
  // Runs the scenario; throws UsageError on bad input.
  void run();

 private:
  CLI::App* command_;
  RunOptions options_;
  std::string device_ = "iphone-12", battery_ = "25:15", state_ = "unplugged", lpm_ = "off";
  std::string library_, prefsFile_, root_, shots_, record_;
};

}  // namespace vantlesim
