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

std::string ScreenCopy::message(PixelRect area) const {
  const int left = std::max(area.x, 0), top = std::max(area.y, 0);
  const int right = std::min(area.x + area.width, width_), bottom = std::min(area.y + area.height, height_);
  if (right <= left || bottom <= top) return {};
  const std::uint32_t head[6] = {std::uint32_t(width_), std::uint32_t(height_), std::uint32_t(left),
                                 std::uint32_t(top),    std::uint32_t(right - left), std::uint32_t(bottom - top)};
  std::string out(kHeader + std::size_t(right - left) * std::size_t(bottom - top) * 4, '\0');
  std::memcpy(out.data(), head, kHeader);  // x86 and arm64 are little-endian
  char* to = out.data() + kHeader;
  const std::size_t rowBytes = std::size_t(right - left) * 4;
  for (int row = top; row < bottom; ++row, to += rowBytes)
    std::memcpy(to, &rgba_[(std::size_t(row) * std::size_t(width_) + std::size_t(left)) * 4], rowBytes);
  return out;
}

}  // namespace vantlesim::serve
