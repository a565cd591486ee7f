#pragma once
// The contact sheet: every device, with the banner and the capsule, in light,
// dark and custom colours, each at rest, labelled.
#include <filesystem>
#include <string>

#include "sim/process/Process.hpp"

namespace vantlesim {

struct TileOptions {
  sim::DeviceModel device;
  std::string style;  // "banner" or "capsule"
  std::string look;   // "light", "dark" or "custom"
  std::filesystem::path out;
  std::filesystem::path library;
};

// Renders one tile: the top of the screen with the prompt at rest. Runs in a
// process of its own, since a simulated process boots once.
void renderTile(const TileOptions& options);

// Renders every tile in a child process of this program, then lays them out.
void renderGallery(const std::filesystem::path& out, const std::filesystem::path& library);

}  // namespace vantlesim
