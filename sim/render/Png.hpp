#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace sim::render {

// Pixels in Cairo's ARGB32 layout: one native-endian word per pixel, alpha in the
// top byte, colour premultiplied by alpha, rows top to bottom without padding.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// Limits that keep a hostile or broken file from costing much memory.
inline constexpr std::uintmax_t kMaxPngFileBytes = 8u * 1024u * 1024u;
inline constexpr std::uint32_t kMaxPngSide = 4096;

// Decodes a PNG file. Gives nullopt for anything that is not a readable regular
// file holding a well-formed PNG within the limits above.
std::optional<Image> loadPng(const std::filesystem::path& file);

// Decodes PNG bytes held in memory, with the same checks as loadPng.
std::optional<Image> decodePng(std::span<const std::uint8_t> bytes);

struct SurfaceRelease {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfaceRef = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

// A Cairo image surface holding a copy of the image, for use as a source or mask;
// null when the image's size and pixel count disagree.
SurfaceRef makeSurface(const Image& image);

// Covers the context's whole target with `surface`, pixel for pixel, whatever
// the context's transform: for backgrounds drawn once and cached.
void paintWholeTarget(cairo_t* context, cairo_surface_t* surface);

}  // namespace sim::render
