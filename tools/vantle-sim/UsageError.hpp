#pragma once
// Bad input from the person running the tool: one clear line, exit status 2.
#include <stdexcept>
#include <string>

namespace vantlesim {

class UsageError : public std::runtime_error {
 public:
  explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vantlesim
