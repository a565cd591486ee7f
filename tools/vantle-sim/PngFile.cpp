#include "tools/vantle-sim/PngFile.hpp"

#include <stdexcept>
#include <string>

#include "tools/vantle-sim/AtomicFile.hpp"

namespace vantlesim {
namespace {

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void writePng(cairo_surface_t* surface, const std::filesystem::path& file) {
  // Encoded in memory first, so that the file is written by one checked writer.
  std::string png;
  const cairo_status_t status = cairo_surface_write_to_png_stream(surface, &append, &png);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot encode '" + file.string() + "': " + cairo_status_to_string(status));
  writeFileChecked(file, png);
}

}  // namespace vantlesim
