#pragma once
// What --tap does: a person's touch on the prompt, the battery icon, the sheet
// or any point of the screen, or the application being suspended.
#include <filesystem>
#include <optional>
#include <string>

#include "CoreGraphics/Geometry.hpp"

namespace vantlesim {

// "X,Y" in points, such as 195,600 or 20.5,30: the point; nothing for any other text.
std::optional<CG::Point> tapPoint(const std::string& text);

// Whether --tap accepts `text`: a named action or a point.
bool isTapArgument(const std::string& text);

class Actions {
 public:
  explicit Actions(const std::filesystem::path& library) : library_(library) {}
  // Records "tap ACTION" (a point as "tap X,Y"), then performs it; "tap ACTION
  // (nothing to tap)" when what it would touch is not there.
  void perform(const std::string& action) const;

 private:
  std::filesystem::path library_;
};

}  // namespace vantlesim
