#pragma once

#include <cairo.h>

#include <filesystem>
#include <memory>

namespace sim::render {

struct FontFaceRelease {
  void operator()(cairo_font_face_t* face) const { cairo_font_face_destroy(face); }
};
using FontFaceRef = std::unique_ptr<cairo_font_face_t, FontFaceRelease>;

// The Inter face (regular or bold), loaded once from its font file through
// FreeType so that metrics never depend on what fontconfig would match. When the
// file cannot be loaded, Cairo's toy "sans-serif" stands in, noted once on stderr.
// Returns a new reference; never null.
FontFaceRef interFace(bool bold);

inline constexpr const char* kInterFontDirectory = "/usr/share/fonts/opentype/inter";

// Where the Inter files are looked for; kInterFontDirectory by default.
// Changing it drops the cached faces (and notes a missing file afresh).
void setFontDirectory(const std::filesystem::path& directory);

}  // namespace sim::render
