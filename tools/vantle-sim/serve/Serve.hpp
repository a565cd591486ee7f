#pragma once
// `vantle-sim serve [--port N]`, and the hidden `vantle-sim device` that runs
// the simulated phone for it.
#include <CLI/CLI.hpp>

#include <optional>

namespace vantlesim::serve {

class ServeCommands {
 public:
  // Adds both subcommands to the tool's command line.
  explicit ServeCommands(CLI::App& app);
  // After parsing: the exit status of the one that was chosen, or nothing when
  // neither was. Throws UsageError on bad input.
  std::optional<int> run();

 private:
  CLI::App* serve_;
  CLI::App* device_;
  std::string port_ = "8420";
  std::string library_;
  std::string deviceName_ = "iphone-12", prefs_, state_ = "unplugged", lpm_ = "off", level_ = "50";
};

}  // namespace vantlesim::serve
