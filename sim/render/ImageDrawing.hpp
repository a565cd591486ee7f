#pragma once
// Drawing decoded images: as they are, or as a mask filled with a tint colour.
// Each image's Cairo surface is made once and kept while its pixels live.
#include <cairo.h>

#include <memory>
#include <optional>

#include "sim/render/Geometry.hpp"
#include "sim/render/Png.hpp"

namespace sim::render {

// The image fitted inside `box` keeping its aspect, centred. Its own size does
// not matter, only its shape. With a tint, only its alpha counts.
void drawImageFitted(cairo_t* context, const std::shared_ptr<const Image>& image, Rect box,
                     std::optional<Rgba> tint, double alpha);

// Where drawImageFitted puts an image of `width` by `height` inside `box`
// (empty when either is empty).
Rect aspectFit(double width, double height, Rect box);

}  // namespace sim::render
