#pragma once
// A run that started but could not finish what was asked (a screenshot that
// could not be written): one line on stderr after the timeline so far, status 1.
#include <stdexcept>
#include <string>

namespace vantlesim {

inline constexpr int kRunFailed = 1;

class RunFailure : public std::runtime_error {
 public:
  explicit RunFailure(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vantlesim
