#include "tools/vantle-sim/serve/ScreenCopy.hpp"

#include <algorithm>
#include <cstring>

namespace vantlesim::serve {
namespace {

constexpr std::size_t kHeader = 6 * sizeof(std::uint32_t);
constexpr std::uint32_t kLargestSide = 8192;

}  // namespace

PixelRect ScreenCopy::apply(const std::string& payload) {
  if (payload.size() < kHeader) return {};
  std::uint32_t head[6];
  std::memcpy(head, payload.data(), kHeader);
  const std::uint32_t width = head[0], height = head[1], x = head[2], y = head[3], w = head[4], h = head[5];
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide) return {};
  if (x > width || y > height || w > width - x || h > height - y) return {};
  if (payload.size() != kHeader + std::size_t(w) * h * 4) return {};
  if (int(width) != width_ || int(height) != height_) {
    width_ = int(width);
    height_ = int(height);
    rgba_.assign(std::size_t(width) * height * 4, 0);
    for (std::size_t i = 3; i < rgba_.size(); i += 4) rgba_[i] = 255;
  }
  const char* from = payload.data() + kHeader;
  for (std::uint32_t row = 0; row < h; ++row)
    std::memcpy(&rgba_[(std::size_t(y + row) * width + x) * 4], from + std::size_t(row) * w * 4, std::size_t(w) * 4);
  return {int(x), int(y), int(w), int(h)};
}

PixelRect ScreenCopy::clip(PixelRect area) const {
  const int left = std::max(area.x, 0), top = std::max(area.y, 0);
  const int right = std::min(area.x + area.width, width_), bottom = std::min(area.y + area.height, height_);
  if (right <= left || bottom <= top) return {};
  return {left, top, right - left, bottom - top};
}

std::string ScreenCopy::header(PixelRect clipped) const {
  const std::uint32_t head[6] = {std::uint32_t(width_),       std::uint32_t(height_),
                                 std::uint32_t(clipped.x),     std::uint32_t(clipped.y),
                                 std::uint32_t(clipped.width), std::uint32_t(clipped.height)};
  return std::string(reinterpret_cast<const char*>(head), kHeader);  // x86 and arm64 are little-endian
}

void ScreenCopy::appendRows(PixelRect clipped, int screenWidth, int screenHeight, int first, int count,
                            std::string& out) const {
  const std::size_t rowBytes = std::size_t(clipped.width) * 4;
  const bool sameScreen = screenWidth == width_ && screenHeight == height_;
  for (int row = clipped.y + first; row < clipped.y + first + count; ++row) {
    if (!sameScreen) {
      out.append(rowBytes, '\0');
      continue;
    }
    const auto* from = &rgba_[(std::size_t(row) * std::size_t(width_) + std::size_t(clipped.x)) * 4];
    out.append(reinterpret_cast<const char*>(from), rowBytes);
  }
}

std::string ScreenCopy::message(PixelRect area) const {
  const PixelRect clipped = clip(area);
  if (clipped.empty()) return {};
  std::string out = header(clipped);
  out.reserve(kHeader + std::size_t(clipped.width) * std::size_t(clipped.height) * 4);
  appendRows(clipped, width_, height_, 0, clipped.height, out);
  return out;
}

}  // namespace vantlesim::serve
