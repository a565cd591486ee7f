#pragma once
// The part of the screen that changed since the last frame, so that only that
// part is sent, and nothing at all when nothing changed.
#include <cstdint>
#include <string>
#include <vector>

namespace vantlesim::serve {

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelRect&) const = default;
};

// The smallest rectangle holding both; an empty one adds nothing.
PixelRect unite(const PixelRect& a, const PixelRect& b);

class FrameDiff {
 public:
  // Takes a new frame of 32-bit native-endian ARGB pixels, `stride` bytes a row
  // (cairo's ARGB32), and returns the rectangle that differs from the last one:
  // the whole frame the first time or when the size changes, empty when equal.
  PixelRect update(const unsigned char* pixels, int width, int height, int stride);
  // The same, when only `within` can have changed: nothing outside it is compared.
  PixelRect update(const unsigned char* pixels, int width, int height, int stride, PixelRect within);

  // `area` of the last frame as RGBA bytes, row after row. The screen is
  // opaque, so its premultiplied colours are the colours.
  std::string rgba(const PixelRect& area) const;

  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint32_t> last_;
};

}  // namespace vantlesim::serve
