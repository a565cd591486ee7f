#pragma once
// Screenshots of the simulated screen, numbered in the order they are taken:
// 01-prompt-shown.png, 02-end.png, ... Each file appears whole or not at all.
// The first shot that cannot be written ends the taking: failure() says which
// and why, and the run fails.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantlesim {

class Screenshots {
 public:
  // Taps repeated many times bring the prompt back many times; past this many
  // shots only the end is shot (so at most kMaxMoments + 1 files).
  static constexpr std::size_t kMaxMoments = 20;
  // The moments a run shoots, the last part of each file's name.
  static constexpr const char* kMoments[] = {"prompt-shown", "sheet-shown", "end"};

  // Makes the folder; throws UsageError when it cannot be written, or when
  // something other than a regular file stands at a name a shot may take.
  explicit Screenshots(std::optional<std::filesystem::path> folder);

  bool enabled() const { return folder_.has_value(); }
  // Renders the screen now and records "screenshot PATH". Every shot counts
  // toward the numbering, written or not.
  void take(const std::string& moment);
  // Why a shot could not be written, once one could not.
  const std::optional<std::string>& failure() const { return failure_; }
  // Removes what this run wrote, after a failure.
  void discard();

 private:
  static std::string shotName(std::size_t number, const std::string& moment);

  std::optional<std::filesystem::path> folder_;  // with links followed
  std::filesystem::path named_;
  std::vector<std::filesystem::path> written_;
  std::size_t taken_ = 0;
  bool capNoted_ = false;
  std::optional<std::string> failure_;
};

}  // namespace vantlesim
