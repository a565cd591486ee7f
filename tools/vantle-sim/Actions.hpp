#pragma once
// What --tap does: a person's touch on the prompt, the battery icon or the
// sheet, or the application being suspended.
#include <filesystem>
#include <string>

namespace vantlesim {

class Actions {
 public:
  explicit Actions(const std::filesystem::path& library) : library_(library) {}
  // Records "tap ACTION", then performs it; "tap ACTION (nothing to tap)" when
  // what it would touch is not there.
  void perform(const std::string& action) const;

 private:
  std::filesystem::path library_;
};

}  // namespace vantlesim
