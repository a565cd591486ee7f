/*
 * Reads PNG files under fixed limits and converts images to and from Cairo image surfaces. loadPng
 * reads the file with readLimited and passes the bytes to decodePng. decodePng checks the header's
 * dimensions and every chunk's length before feeding the bytes to Cairo's stream decoder through
 * ByteReader. The decoded surface is repainted as ARGB32 and copied row by row into an Image
 * without row padding; makeSurface copies the other way, into a new surface's stride.
 */
#include "sim/render/Png.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

namespace sim::render {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Signature, then the IHDR chunk's length, type, width and height.
constexpr std::size_t kLengthOffset = 8;
// The 8-byte signature is followed by a 4-byte length at 8, the type at 12, width at 16 and height
// at 20, so the fixed header ends at byte 24.
constexpr std::size_t kTypeOffset = 12;
constexpr std::size_t kWidthOffset = 16;
constexpr std::size_t kHeightOffset = 20;
constexpr std::size_t kHeaderBytes = 24;
constexpr std::uint32_t kIhdrLength = 13;

// The caller must make sure four bytes exist from `at`; for example, the bytes 00 00 01 00 give
// 256.
std::uint32_t bigEndian32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | std::uint32_t{bytes[at + 3]};
}

// Reads the dimensions from the header without decoding, so that a file claiming
// an absurd size is refused before anything is allocated for it.
bool headerWithinLimits(std::span<const std::uint8_t> bytes) {
  // This size check comes first, so the fixed-offset reads below stay inside the bytes.
  if (bytes.size() < kHeaderBytes) return false;
  if (!std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) return false;
  if (bigEndian32(bytes, kLengthOffset) != kIhdrLength) return false;
  if (std::memcmp(bytes.data() + kTypeOffset, "IHDR", 4) != 0) return false;
  const std::uint32_t width = bigEndian32(bytes, kWidthOffset);
  const std::uint32_t height = bigEndian32(bytes, kHeightOffset);
  // A zero width or height is refused here as well as any side over kMaxPngSide.
  return width > 0 && height > 0 && width <= kMaxPngSide && height <= kMaxPngSide;
}

// Walks the chunks up to IEND: each must lie wholly inside the bytes. The decoder
// allocates what a chunk's length field claims before reading it, so a 70-byte
// file claiming a 2 GB text chunk would otherwise cost 2 GB.
bool chunksFitInBytes(std::span<const std::uint8_t> bytes) {
  constexpr std::size_t kChunkOverhead = 12;  // length, type, CRC
  constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
  std::size_t at = kSignature.size();
  // `at` never passes the end, because each step first checks that the whole chunk fits; comparing
  // the remaining bytes rather than adding to `at` avoids wrapping around.
  while (bytes.size() - at >= kChunkOverhead) {
    const std::uint32_t length = bigEndian32(bytes, at);
    // The spec caps chunk lengths at 2^31 - 1; the fit test is written as a subtraction so at + 12
    // + length cannot overflow.
    if (length > kMaxChunkLength || bytes.size() - at - kChunkOverhead < length) return false;
    // Bytes after IEND are not examined.
    if (std::memcmp(bytes.data() + at + 4, "IEND", 4) == 0) return true;
    at += kChunkOverhead + length;
  }
  // Running out of bytes before IEND, even mid-chunk, refuses the file.
  return false;
}

struct ByteReader {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

cairo_status_t readBytes(void* closure, unsigned char* into, unsigned int length) {
  auto* reader = static_cast<ByteReader*>(closure);
  // Measures the remaining bytes instead of adding to the position, so a large length cannot
  // overflow; a short read reports an error to the decoder rather than padding.
  if (reader->bytes.size() - reader->position < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(into, reader->bytes.data() + reader->position, length);
  reader->position += length;
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Resetting to the identity matrix maps each source pixel onto one target pixel, and the SOURCE
// operator replaces the target instead of blending; save and restore give the caller back its
// matrix and operator.
void paintWholeTarget(cairo_t* context, cairo_surface_t* surface) {
  cairo_save(context);
  cairo_identity_matrix(context);
  cairo_set_source_surface(context, surface, 0, 0);
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  cairo_paint(context);
  cairo_restore(context);
}

namespace {

// Cairo may decode to RGB24 (opaque files) or other formats; painting onto an
// ARGB32 surface gives the one layout Image promises.
SurfaceRef toArgb32(cairo_surface_t* decoded, int width, int height) {
  SurfaceRef converted(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  cairo_t* context = cairo_create(converted.get());
  // SOURCE copies alpha as it is, so transparent pixels stay transparent instead of blending over
  // the new surface's cleared contents.
  cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(context, decoded, 0, 0);
  cairo_paint(context);
  const bool painted = cairo_status(context) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(context);
  if (!painted || cairo_surface_status(converted.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  cairo_surface_flush(converted.get());
  return converted;
}

Image copyPixels(cairo_surface_t* surface, int width, int height) {
  // The pixel count is computed in size_t; with sides capped at 4096 this is at most 16777216
  // pixels.
  Image image{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height))};
  const unsigned char* data = cairo_image_surface_get_data(surface);
  // The surface's stride may exceed width times four, so only rowBytes are taken from each row and
  // the padding is dropped.
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
  const std::size_t rowBytes = std::size_t(width) * sizeof(std::uint32_t);
  for (std::size_t row = 0; row < std::size_t(height); ++row) {
    std::memcpy(image.pixels.data() + row * std::size_t(width), data + row * stride, rowBytes);
  }
  return image;
}

// Asks for one byte more than the size seen, so a file that changed between the
// size check and the read is refused rather than half read.
std::optional<std::vector<std::uint8_t>> readLimited(const std::filesystem::path& file) {
  std::error_code error;
  // Directories, sockets and missing paths are refused here, before anything is opened.
  if (!std::filesystem::is_regular_file(file, error) || error) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  if (error || size > kMaxPngFileBytes) return std::nullopt;

  std::ifstream stream(file, std::ios::binary);
  if (!stream) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size) + 1);
  stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A gcount of exactly `size` means the file ended where expected: one that grew reads size + 1
  // bytes and one that shrank reads fewer, and both are refused. Only bad() is tested because
  // reaching the end of the file sets failbit.
  if (stream.bad() || static_cast<std::uintmax_t>(stream.gcount()) != size) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(size));
  return bytes;
}

}  // namespace

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) {
  // The cheap checks run first, and short-circuiting means the chunk walk only runs on bytes with
  // a valid header of at least 24 bytes.
  if (bytes.size() > kMaxPngFileBytes || !headerWithinLimits(bytes) || !chunksFitInBytes(bytes)) return std::nullopt;
  ByteReader reader{bytes};
  // The reader lives on this stack frame, which is enough because the decoder reads everything
  // before it returns.
  SurfaceRef decoded(cairo_image_surface_create_from_png_stream(readBytes, &reader));
  if (cairo_surface_status(decoded.get()) != CAIRO_STATUS_SUCCESS) return std::nullopt;

  const int width = cairo_image_surface_get_width(decoded.get());
  const int height = cairo_image_surface_get_height(decoded.get());
  // The decoded size must match the header checked above, so the limits enforced on the header
  // hold for the pixels too.
  if (std::uint32_t(width) != bigEndian32(bytes, kWidthOffset) ||
      std::uint32_t(height) != bigEndian32(bytes, kHeightOffset)) {
    return std::nullopt;
  }
  SurfaceRef argb = toArgb32(decoded.get(), width, height);
  if (!argb) return std::nullopt;
  return copyPixels(argb.get(), width, height);
}

std::optional<Image> loadPng(const std::filesystem::path& file) {
  const std::optional<std::vector<std::uint8_t>> bytes = readLimited(file);
  if (!bytes) return std::nullopt;
  return decodePng(*bytes);
}

SurfaceRef makeSurface(const Image& image) {
  // The pixel count must match width times height exactly, otherwise the row copy below would read
  // past the vector.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != std::size_t(image.width) * std::size_t(image.height)) {
    return nullptr;
  }
  SurfaceRef surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width, image.height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  // Cairo requires a flush before its data is written directly and mark_dirty afterwards, so that
  // any cached copy of the surface is refreshed.
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
  const std::size_t rowBytes = std::size_t(image.width) * sizeof(std::uint32_t);
  for (std::size_t row = 0; row < std::size_t(image.height); ++row) {
    std::memcpy(data + row * stride, image.pixels.data() + row * std::size_t(image.width), rowBytes);
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

}  // namespace sim::render
