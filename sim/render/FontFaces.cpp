/*
 * Supplies shared Cairo font faces for a regular and a bold font read through FreeType from a
 * directory that can be changed. interFace loads each face on first use under the cache's lock and
 * returns a new reference on every call, with Cairo's sans-serif toy face standing in when a file
 * fails to load. setFontDirectory empties the cache, so the next request loads from the new
 * directory, while faces already handed out stay with their holders. Locks are taken cache first,
 * FreeType second.
 */
#include "sim/render/FontFaces.hpp"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <iostream>
#include <mutex>
#include <utility>

namespace sim::render {
namespace {

constexpr const char* kRegularFile = "Inter-Regular.otf";
constexpr const char* kBoldFile = "Inter-Bold.otf";

// FreeType asks that creating and destroying faces of one library be serialised.
// Cairo may drop the last reference to a face on any thread, so the destroy
// callback takes this lock too; it is never held while waiting for another lock.
std::mutex& freeTypeMutex() {
  static std::mutex mutex;
  return mutex;
}

FT_Library freeTypeLibrary() {
  // Kept for the whole process: Cairo may release faces during exit.
  static FT_Library library = [] {
    FT_Library made = nullptr;
    return FT_Init_FreeType(&made) == 0 ? made : nullptr;
  }();
  return library;
}

// Only this object's address matters: it tags the FreeType face stored on a Cairo face, whose
// destroy callback frees it once Cairo drops the last reference.
const cairo_user_data_key_t kFreeTypeFaceKey{};

void releaseFreeTypeFace(void* face) {
  std::lock_guard lock(freeTypeMutex());
  FT_Done_Face(static_cast<FT_Face>(face));
}

cairo_font_face_t* loadFace(const std::filesystem::path& file) {
  FT_Face face = nullptr;
  {
    std::lock_guard lock(freeTypeMutex());
    FT_Library library = freeTypeLibrary();
    if (library == nullptr || FT_New_Face(library, file.c_str(), 0, &face) != 0) return nullptr;
  }
  cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  // Until this succeeds Cairo holds no callback for the FreeType face, so on failure the face is
  // released by hand.
  if (cairo_font_face_set_user_data(cairoFace, &kFreeTypeFaceKey, face, releaseFreeTypeFace) !=
      CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cairoFace);
    releaseFreeTypeFace(face);
    return nullptr;
  }
  if (cairo_font_face_status(cairoFace) != CAIRO_STATUS_SUCCESS) {
    cairo_font_face_destroy(cairoFace);  // runs releaseFreeTypeFace
    return nullptr;
  }
  return cairoFace;
}

struct FaceCache {
  std::mutex mutex;
  std::filesystem::path directory = kInterFontDirectory;
  cairo_font_face_t* regular = nullptr;
  cairo_font_face_t* bold = nullptr;
  bool fallbackNoted = false;
};

FaceCache& faceCache() {
  static FaceCache cache;
  return cache;
}

cairo_font_face_t* loadOrFallback(FaceCache& cache, bool bold) {
  const std::filesystem::path file = cache.directory / (bold ? kBoldFile : kRegularFile);
  if (cairo_font_face_t* face = loadFace(file)) return face;
  if (!cache.fallbackNoted) {
    cache.fallbackNoted = true;
    std::cerr << "sim::render: cannot load font " << file
              << "; drawing text with Cairo's sans-serif instead\n";
  }
  return cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                    bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

}  // namespace

FontFaceRef interFace(bool bold) {
  FaceCache& cache = faceCache();
  std::lock_guard lock(cache.mutex);
  cairo_font_face_t*& slot = bold ? cache.bold : cache.regular;
  // A fallback face is cached like a loaded one, so a file that failed is not tried again until
  // the directory changes.
  if (slot == nullptr) slot = loadOrFallback(cache, bold);
  return FontFaceRef(cairo_font_face_reference(slot));
}

void setFontDirectory(const std::filesystem::path& directory) {
  cairo_font_face_t* dropped[2] = {nullptr, nullptr};
  {
    FaceCache& cache = faceCache();
    std::lock_guard lock(cache.mutex);
    cache.directory = directory;
    cache.fallbackNoted = false;
    dropped[0] = std::exchange(cache.regular, nullptr);
    dropped[1] = std::exchange(cache.bold, nullptr);
  }
  // Destroying waits until the cache lock is let go; a face's destroy callback takes the FreeType
  // lock.
  for (cairo_font_face_t* face : dropped) {
    if (face != nullptr) cairo_font_face_destroy(face);
  }
}

}  // namespace sim::render
