#pragma once
// Frames into one animated WebP through libwebp's animation encoder, which
// keeps of each frame only the part that changed since the one before.
#include <cairo.h>

#include <filesystem>
#include <memory>

struct WebPAnimEncoder;

namespace vantlesim {

class AnimatedWebp {
 public:
  // Throws std::runtime_error when the encoder cannot be made.
  AnimatedWebp(int width, int height);
  ~AnimatedWebp();
  AnimatedWebp(const AnimatedWebp&) = delete;
  AnimatedWebp& operator=(const AnimatedWebp&) = delete;

  // An opaque frame in Cairo's ARGB32 layout, of the size given above, shown
  // from `startMs` until the next frame starts. Throws std::runtime_error.
  void add(cairo_surface_t* frame, int startMs);
  // Ends the last frame at `endMs`, then writes the picture, looping forever.
  // Throws std::runtime_error when it cannot be encoded or written.
  void write(const std::filesystem::path& file, int endMs);

 private:
  struct EncoderRelease {
    void operator()(WebPAnimEncoder* encoder) const;
  };
  std::unique_ptr<WebPAnimEncoder, EncoderRelease> encoder_;
  int width_;
  int height_;
};

}  // namespace vantlesim
