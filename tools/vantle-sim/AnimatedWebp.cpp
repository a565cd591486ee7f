#include "tools/vantle-sim/AnimatedWebp.hpp"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/vantle-sim/AtomicFile.hpp"

namespace vantlesim {
namespace {

// Lossy, at a quality where text stays clean and the pixels the encoder
// carries over from the frame before leave no visible specks; lossless would
// be four times the size and twice the time, for a smooth wallpaper.
constexpr float kQuality = 95;
constexpr int kMethod = 4;

std::string encoderError(WebPAnimEncoder* encoder) {
  const char* text = WebPAnimEncoderGetError(encoder);
  return text != nullptr && *text != '\0' ? text : "unknown encoder error";
}

struct PictureRelease {
  void operator()(WebPPicture* picture) const { WebPPictureFree(picture); }
};

}  // namespace

void AnimatedWebp::EncoderRelease::operator()(WebPAnimEncoder* encoder) const { WebPAnimEncoderDelete(encoder); }

AnimatedWebp::AnimatedWebp(int width, int height) : width_(width), height_(height) {
  WebPAnimEncoderOptions options;
  if (!WebPAnimEncoderOptionsInit(&options)) throw std::runtime_error("the WebP library does not match its headers");
  options.anim_params.loop_count = 0;  // forever
  options.kmax = 0;                    // no forced key frames: most of the screen never changes
  encoder_.reset(WebPAnimEncoderNew(width, height, &options));
  if (!encoder_) throw std::runtime_error("cannot start the WebP encoder");
}

AnimatedWebp::~AnimatedWebp() = default;

void AnimatedWebp::add(cairo_surface_t* frame, int startMs) {
  if (cairo_image_surface_get_width(frame) != width_ || cairo_image_surface_get_height(frame) != height_ ||
      cairo_image_surface_get_format(frame) != CAIRO_FORMAT_ARGB32)
    throw std::runtime_error("a recording frame has the wrong size or layout");
  cairo_surface_flush(frame);

  WebPConfig config;
  WebPPicture picture;
  if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
    throw std::runtime_error("the WebP library does not match its headers");
  config.quality = kQuality;
  config.method = kMethod;
  picture.use_argb = 1;
  picture.width = width_;
  picture.height = height_;
  std::unique_ptr<WebPPicture, PictureRelease> owned(&picture);
  // Cairo's ARGB32 is one native word per pixel: B, G, R, A in memory here.
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "ARGB32 read as BGRA bytes");
  if (!WebPPictureImportBGRX(&picture, cairo_image_surface_get_data(frame), cairo_image_surface_get_stride(frame)))
    throw std::runtime_error("out of memory for a recording frame");
  if (!WebPAnimEncoderAdd(encoder_.get(), &picture, startMs, &config))
    throw std::runtime_error("cannot encode a recording frame: " + encoderError(encoder_.get()));
}

void AnimatedWebp::write(const std::filesystem::path& file, int endMs) {
  if (!WebPAnimEncoderAdd(encoder_.get(), nullptr, endMs, nullptr))
    throw std::runtime_error("cannot end the recording: " + encoderError(encoder_.get()));
  WebPData data;
  WebPDataInit(&data);
  if (!WebPAnimEncoderAssemble(encoder_.get(), &data))
    throw std::runtime_error("cannot assemble the recording: " + encoderError(encoder_.get()));
  try {
    writeFileChecked(file, std::string_view(reinterpret_cast<const char*>(data.bytes), data.size));
  } catch (...) {
    WebPDataClear(&data);
    throw;
  }
  WebPDataClear(&data);
}

}  // namespace vantlesim
