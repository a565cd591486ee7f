#pragma once
// The whole screen of the current process at the clock's current instant:
// wallpaper (the home screen's icons on it in the home screen's process),
// status bar, then every visible window by level, at the device's scale.
#include <cairo.h>

#include <filesystem>
#include <string>

namespace sim::render {

// Writes the screen as a PNG of (width x scale) by (height x scale) pixels.
// Returns false and fills `error` (when given) when no process is booted or the
// file cannot be written.
bool renderScreen(const std::filesystem::path& png, std::string* error);

// The screen as a new ARGB32 surface the caller destroys; null when no process
// is booted or the surface cannot be made.
cairo_surface_t* renderScreenSurface();
// The same at `scale` pixels per point in place of the device's own.
cairo_surface_t* renderScreenSurface(double scale);

// Draws the screen again into `surface` (made by renderScreenSurface for this
// process) inside the rectangle of whole pixels at (x, y), `width` by `height`,
// leaving every pixel outside it as it was. For a picture that follows the
// clock: only what moved needs drawing again.
void redrawScreenPixels(cairo_surface_t* surface, int x, int y, int width, int height);

}  // namespace sim::render
