#include "tools/vantle-sim/serve/FrameDiff.hpp"

#include <algorithm>
#include <cstring>

namespace vantlesim::serve {

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
  const int right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
  return {left, top, right - left, bottom - top};
}

PixelRect FrameDiff::update(const unsigned char* pixels, int width, int height, int stride) {
  return update(pixels, width, height, stride, PixelRect{0, 0, width, height});
}

PixelRect FrameDiff::update(const unsigned char* pixels, int width, int height, int stride, PixelRect within) {
  const auto rowWords = static_cast<std::size_t>(width);
  const bool fresh = width != width_ || height != height_;
  if (fresh) {
    width_ = width;
    height_ = height;
    last_.assign(rowWords * static_cast<std::size_t>(height), 0);
    within = {0, 0, width, height};
  }
  const int x0 = std::clamp(within.x, 0, width), x1 = std::clamp(within.x + within.width, 0, width);
  const int y0 = std::clamp(within.y, 0, height), y1 = std::clamp(within.y + within.height, 0, height);
  if (x1 <= x0 || y1 <= y0) return {};
  const auto span = static_cast<std::size_t>(x1 - x0);
  int top = height, bottom = -1, left = width, right = -1;
  for (int y = y0; y < y1; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
    std::uint32_t* kept = last_.data() + static_cast<std::size_t>(y) * rowWords;
    if (!fresh && std::memcmp(row + x0, kept + x0, span * 4) == 0) continue;
    top = std::min(top, y);
    bottom = y;
    int first = x0;
    while (first < x1 && row[first] == kept[first] && !fresh) ++first;
    int last = x1 - 1;
    while (last > first && row[last] == kept[last] && !fresh) --last;
    left = std::min(left, first);
    right = std::max(right, last);
    std::memcpy(kept + x0, row + x0, span * 4);
  }
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

std::string FrameDiff::rgba(const PixelRect& area) const {
  std::string out(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 4, '\0');
  auto* to = reinterpret_cast<unsigned char*>(out.data());
  for (int y = area.y; y < area.y + area.height; ++y) {
    const std::uint32_t* from = last_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    for (int x = area.x; x < area.x + area.width; ++x) {
      const std::uint32_t pixel = from[x];
      *to++ = static_cast<unsigned char>(pixel >> 16);
      *to++ = static_cast<unsigned char>(pixel >> 8);
      *to++ = static_cast<unsigned char>(pixel);
      *to++ = static_cast<unsigned char>(pixel >> 24);
    }
  }
  return out;
}

}  // namespace vantlesim::serve
