#include "tools/vantle-sim/CommandLine.hpp"

#include <map>

#include "tools/vantle-sim/UsageError.hpp"

namespace vantlesim {

std::vector<std::string> withDefaultCommand(int argc, char** argv, const std::string& command) {
  std::vector<std::string> arguments(argv, argv + argc);
  if (arguments.size() > 1) {
    const std::string& first = arguments[1];
    if (first.starts_with("-") && first != "--help" && first != "-h" && first != "--version")
      arguments.insert(arguments.begin() + 1, command);
  }
  return arguments;
}

void checkSingleValues(CLI::App& app, const std::vector<std::string>& arguments) {
  CLI::App* command = nullptr;
  std::map<std::string, int> seen;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (command == nullptr && !argument.starts_with("-")) {
      try {
        command = app.get_subcommand(argument);
      } catch (const CLI::OptionNotFound&) {
        return;  // the parser reports it
      }
      continue;
    }
    if (command == nullptr || !argument.starts_with("--")) continue;
    const std::string name = argument.substr(0, argument.find('='));
    const CLI::Option* option = command->get_option_no_throw(name);
    if (option == nullptr || option->get_expected_max() != 1 || option->get_items_expected_max() > 1) continue;
    if (++seen[name] == 2) throw UsageError(name + " was given more than once; give it once");
  }
}

void checkNotEmpty(CLI::App& command, const std::vector<std::string>& options) {
  if (!command) return;
  for (const std::string& name : options) {
    const CLI::Option* option = command.get_option_no_throw(name);
    if (option == nullptr || option->count() == 0) continue;
    for (const std::string& value : option->results())
      if (value.empty()) throw UsageError(name + " needs a value; it was given an empty one");
  }
}

}  // namespace vantlesim
