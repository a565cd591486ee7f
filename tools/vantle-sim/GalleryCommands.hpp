#pragma once
// `vantle-sim gallery`, and the hidden `vantle-sim tile` that renders one of
// its tiles in a process of its own.
#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "tools/vantle-sim/Gallery.hpp"

namespace vantlesim {

class GalleryCommands {
 public:
  // Adds both subcommands to the tool's command line.
  explicit GalleryCommands(CLI::App& app);
  // After parsing: the checks the option parser leaves to us.
  void checkGiven();
  // After parsing: the exit status of the one that was chosen, or nothing when
  // neither was. Throws UsageError on bad input.
  std::optional<int> run();

 private:
  CLI::App* gallery_;
  CLI::App* tile_;
  std::string library_, galleryOut_, tileOut_, device_;
  TileOptions tileOptions_;
};

}  // namespace vantlesim
