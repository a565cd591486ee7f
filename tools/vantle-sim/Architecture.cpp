#include "tools/vantle-sim/Architecture.hpp"

#include <CLI/CLI.hpp>

#include "sim/guest/Guest.hpp"

namespace vantlesim {
namespace {

std::string& chosen() {
  static std::string architecture;
  return architecture;
}

}  // namespace

void addArchitectureOption(CLI::App& command) {
  command
      .add_option_function<std::string>(
          "--arch",
          [](const std::string& architecture) {
            chosen() = architecture;
            sim::guest::setDefaultArchitecture(architecture);
          },
          "The slice of a universal Mach-O library to run: arm64 (the default) or arm64e")
      ->check(CLI::IsMember({"arm64", "arm64e"}));
}

std::vector<std::string> architectureArguments() {
  if (chosen().empty()) return {};
  return {"--arch", chosen()};
}

}  // namespace vantlesim
