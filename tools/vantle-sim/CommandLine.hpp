#pragma once
// Checks on the command line that the option parser leaves to us.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace vantlesim {

// The arguments with `command` put in front when the first one is an option
// other than --help, -h or --version: `vantle-sim --device iphone-se` is
// `vantle-sim run --device iphone-se`.
std::vector<std::string> withDefaultCommand(int argc, char** argv, const std::string& command);

// An option that takes one value, given twice, is an error with a plain message.
// `arguments` starts with the program's name.
void checkSingleValues(CLI::App& app, const std::vector<std::string>& arguments);

// Each of these options, when given, must not be given an empty value.
void checkNotEmpty(CLI::App& command, const std::vector<std::string>& options);

}  // namespace vantlesim
