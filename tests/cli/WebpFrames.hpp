#pragma once
// Decodes an animated WebP through libwebp's own animation decoder, one whole
// frame at a time, with the time it starts and how long it shows.
#include <webp/demux.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/cli/Command.hpp"

namespace testcli {

struct WebpFrame {
  int index = 0;
  int startMs = 0;
  int durationMs = 0;
  int width = 0;
  int height = 0;
  const uint8_t* rgba = nullptr;  // width * height pixels, R G B A

  // One channel value scaled to 0..1.
  double channel(int x, int y, int c) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + c] / 255.0; }
  bool isNearWhite(int x, int y) const {
    return channel(x, y, 0) > 0.9 && channel(x, y, 1) > 0.9 && channel(x, y, 2) > 0.9;
  }
};

// Calls `each` for every frame in order. Returns false when the file is not an
// animated WebP the library can decode.
inline bool decodeWebp(const std::filesystem::path& file, const std::function<void(const WebpFrame&)>& each) {
  std::string bytes = slurp(file);
  WebPData data{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return false;
  options.color_mode = MODE_RGBA;
  WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
  if (decoder == nullptr) return false;
  WebPAnimInfo info;
  bool ok = WebPAnimDecoderGetInfo(decoder, &info) != 0 && info.frame_count > 0;
  WebpFrame frame;
  frame.width = static_cast<int>(info.canvas_width);
  frame.height = static_cast<int>(info.canvas_height);
  while (ok && WebPAnimDecoderHasMoreFrames(decoder)) {
    uint8_t* pixels = nullptr;
    int endMs = 0;  // the decoder gives each frame's end
    if (!WebPAnimDecoderGetNext(decoder, &pixels, &endMs)) {
      ok = false;
      break;
    }
    frame.startMs += frame.durationMs;
    frame.durationMs = endMs - frame.startMs;
    frame.rgba = pixels;
    each(frame);
    ++frame.index;
  }
  WebPAnimDecoderDelete(decoder);
  return ok;
}

}  // namespace testcli
