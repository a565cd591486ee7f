#pragma once
// Screenshots of the simulated screen, numbered in the order they are taken:
// 01-prompt-shown.png, 02-end.png, ... Each file appears whole or not at all.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantlesim {

class Screenshots {
 public:
  // Makes the folder; throws UsageError when it cannot be written.
  explicit Screenshots(std::optional<std::filesystem::path> folder);

  bool enabled() const { return folder_.has_value(); }
  // Renders the screen now and records "screenshot PATH".
  void take(const std::string& moment);
  // Removes what this run wrote, after a failure.
  void discard();

 private:
  std::optional<std::filesystem::path> folder_;
  std::vector<std::filesystem::path> written_;
};

}  // namespace vantlesim
