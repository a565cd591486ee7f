#include "tools/vantle-sim/GalleryCommands.hpp"

#include "tools/vantle-sim/Architecture.hpp"
#include "tools/vantle-sim/CommandLine.hpp"
#include "tools/vantle-sim/Devices.hpp"
#include "tools/vantle-sim/IosVersion.hpp"
#include "tools/vantle-sim/Library.hpp"

namespace vantlesim {

GalleryCommands::GalleryCommands(CLI::App& app) : library_(defaultLibrary().string()) {
  gallery_ = app.add_subcommand("gallery", "Render a contact sheet of every device, style and look.");
  gallery_->add_option("--out", galleryOut_, "The PNG to write")->required();
  gallery_->add_option("--library", library_, "The library to load")->capture_default_str();
  addArchitectureOption(*gallery_);
  addIosVersionOption(*gallery_);

  tile_ = app.add_subcommand("tile", "Render one gallery tile (used by gallery).");
  tile_->group("");
  tile_->add_option("--device", device_)->required();
  tile_->add_option("--style", tileOptions_.style)->required()->check(CLI::IsMember({"banner", "capsule"}));
  tile_->add_option("--look", tileOptions_.look)->required()->check(CLI::IsMember({"light", "dark", "custom"}));
  tile_->add_option("--out", tileOut_)->required();
  tile_->add_option("--library", library_);
  addArchitectureOption(*tile_);
  addIosVersionOption(*tile_);
}

void GalleryCommands::checkGiven() { checkNotEmpty(*gallery_, {"--out", "--library"}); }

std::optional<int> GalleryCommands::run() {
  if (*gallery_) {
    renderGallery(galleryOut_, library_);
    return 0;
  }
  if (!*tile_) return std::nullopt;
  tileOptions_.device = parseDevice(device_);
  tileOptions_.out = tileOut_;
  tileOptions_.library = library_;
  renderTile(tileOptions_);
  return 0;
}

}  // namespace vantlesim
