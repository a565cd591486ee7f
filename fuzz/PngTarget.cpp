// PNG bytes through the decoder, from memory and from a file, and through
// +[UIImage imageWithContentsOfFile:] from a file under the device root. All three
// must agree, and a decoded image must keep within the decoder's limits.
#include <cstddef>
#include <cstdint>
#include <span>

#include "Foundation/String.hpp"
#include "UIKit/Image.hpp"
#include "fuzz/Check.hpp"
#include "fuzz/Device.hpp"
#include "sim/render/Png.hpp"

namespace {

constexpr const char* kImagePath = "var/mobile/Media/fuzz.png";
constexpr const char* kImageDevicePath = "/var/mobile/Media/fuzz.png";

bool sameImage(const std::optional<sim::render::Image>& a, const std::optional<sim::render::Image>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->width == b->width && a->height == b->height && a->pixels == b->pixels);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzdevice::boot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto decoded = sim::render::decodePng(std::span<const std::uint8_t>(data, size));
  if (decoded) {
    fuzzcheck::require(decoded->width >= 0 && decoded->height >= 0, "sizes are not negative");
    fuzzcheck::require(static_cast<std::uint32_t>(decoded->width) <= sim::render::kMaxPngSide &&
                           static_cast<std::uint32_t>(decoded->height) <= sim::render::kMaxPngSide,
                       "sizes keep within the limit");
    fuzzcheck::require(decoded->pixels.size() ==
                           static_cast<std::size_t>(decoded->width) * static_cast<std::size_t>(decoded->height),
                       "one word per pixel");
  }

  auto file = fuzzdevice::replaceFile(kImagePath, data, size);
  fuzzcheck::require(sameImage(decoded, sim::render::loadPng(file)), "a file decodes as its bytes do");

  void* pool = objc_autoreleasePoolPush();
  UI::Image* image = UI::Image::imageWithContentsOfFile(NS::String::string(kImageDevicePath));
  const bool drawable = decoded && decoded->width > 0 && decoded->height > 0;
  fuzzcheck::require((image != nullptr) == drawable, "an image is made exactly from a decodable file");
  if (image != nullptr) {
    CG::Size shown = image->size();
    fuzzcheck::require(shown.width == decoded->width && shown.height == decoded->height,
                       "an image has the file's size in points at scale 1");
  }
  objc_autoreleasePoolPop(pool);
  return 0;
}
