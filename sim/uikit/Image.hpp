#pragma once
// What the rest of the simulator uses of UIImage: the decoded pixels (shared by
// an image and the images made from it), how to draw them, and their scale.
#include <filesystem>
#include <memory>

#include "objc/runtime.hpp"
#include "sim/render/Png.hpp"

namespace sim::uikit {

struct ImageState {
  std::shared_ptr<const render::Image> pixels;
  long renderingMode = 0;  // UIImageRenderingMode: 0 automatic, 1 original, 2 template
  double scale = 1;        // pixels per point
};

// The state of a UIImage; nullptr for nil or another object.
const ImageState* imageState(id image);

// The scale a file's name asks for: 2 for "name@2x.png", 3 for "name@3x.png",
// otherwise 1.
double scaleOfFileName(const std::filesystem::path& file);

}  // namespace sim::uikit
