#include "tools/vantle-sim/IosVersion.hpp"

#include <CLI/CLI.hpp>

#include "tools/vantle-sim/Echo.hpp"

namespace vantlesim {
namespace {

const sim::versions::Profile*& chosen() {
  static const sim::versions::Profile* profile = nullptr;
  return profile;
}

}  // namespace

void addIosVersionOption(CLI::App& command) {
  command.add_option_function<std::string>(
      "--ios",
      [](const std::string& version) {
        const sim::versions::Profile* profile = sim::versions::findProfile(version);
        if (profile == nullptr)
          throw CLI::ValidationError("--ios", "no simulated iOS " + shown(version) + "; the versions are " +
                                                  sim::versions::profileNames());
        chosen() = profile;
      },
      "The iOS version the device is: " + sim::versions::profileNames() + " (default " +
          std::string(sim::versions::defaultProfile().name) + ")");
}

const sim::versions::Profile& chosenIosVersion() {
  return chosen() != nullptr ? *chosen() : sim::versions::defaultProfile();
}

std::vector<std::string> iosVersionArguments() {
  if (chosen() == nullptr) return {};
  return {"--ios", std::string(chosen()->name)};
}

}  // namespace vantlesim
