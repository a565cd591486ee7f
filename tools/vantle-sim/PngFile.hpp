#pragma once
// A picture written as a PNG file, every write checked (see AtomicFile.hpp).
#include <cairo.h>

#include <filesystem>

namespace vantlesim {

// Encodes `surface` and writes it into `file`. Throws std::runtime_error, its
// message naming the file and the reason, when either fails.
void writePng(cairo_surface_t* surface, const std::filesystem::path& file);

}  // namespace vantlesim
