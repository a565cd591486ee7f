#pragma once
// The server's copy of the phone's screen, kept up to date from the changed
// parts the device sends, so that a page that connects (or one that fell
// behind) gets the whole screen, or the union of what it missed, at once.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/vantle-sim/serve/FrameDiff.hpp"

namespace vantlesim::serve {

class ScreenCopy {
 public:
  // Applies a Frame message's payload (Wire.hpp); returns the rectangle it
  // changed, empty when the payload is malformed. A new size starts again black.
  PixelRect apply(const std::string& payload);
  // `area` (clipped to the screen) as a message for the page: six 32-bit
  // little-endian numbers (screen width and height, x, y, width, height in
  // pixels), then the RGBA pixels row after row.
  std::string message(PixelRect area) const;
  PixelRect whole() const { return {0, 0, width_, height_}; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The pieces of a message, for a page that is sent one piece after another
  // from this one copy: `area` clipped to the screen, the message's header for
  // it, and `count` of its rows from `first` on, appended to `out`. Rows of a
  // screen that has since changed size come out black; the new size's whole
  // screen follows them anyway.
  PixelRect clip(PixelRect area) const;
  std::string header(PixelRect clipped) const;
  void appendRows(PixelRect clipped, int screenWidth, int screenHeight, int first, int count, std::string& out) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<unsigned char> rgba_;
};

}  // namespace vantlesim::serve
