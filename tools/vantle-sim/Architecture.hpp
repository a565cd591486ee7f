#pragma once
// --arch: which slice of a universal Mach-O library runs (arm64 unless told).
// Commands that start child processes hand the choice on.
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace vantlesim {

void addArchitectureOption(CLI::App& command);

// {"--arch", NAME} when one was chosen, else nothing: for a child's arguments.
std::vector<std::string> architectureArguments();

}  // namespace vantlesim
