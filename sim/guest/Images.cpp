#include "sim/guest/Images.hpp"

#include <algorithm>
#include <memory>

#include "sim/guest/Fault.hpp"

namespace sim::guest {
namespace {

std::vector<std::unique_ptr<Image>>& images() {
  static auto* loaded = new std::vector<std::unique_ptr<Image>>;
  return *loaded;
}

std::string nearestSymbol(uint64_t address) {
  const Image* image = imageAt(address);
  if (image == nullptr) return {};
  auto after =
      std::upper_bound(image->symbols.begin(), image->symbols.end(), std::make_pair(address, std::string("\xff")));
  if (after == image->symbols.begin()) return "in " + image->name;
  const auto& [at, name] = *std::prev(after);
  return name + "+" + hex(address - at) + " in " + image->name;
}

}  // namespace

void addImage(Image image) {
  images().push_back(std::make_unique<Image>(std::move(image)));
  setSymbolizer(nearestSymbol);
}

const Image* imageAt(uint64_t address) {
  for (const auto& image : images())
    if (address >= image->start && address < image->end) return image.get();
  return nullptr;
}

const Image* imageWithPath(const std::filesystem::path& path) {
  for (const auto& image : images())
    if (image->path == path) return image.get();
  return nullptr;
}

bool isGuestAddress(uint64_t address) { return imageAt(address) != nullptr; }

}  // namespace sim::guest
