/*
 * Measures and draws single lines of Inter text so that the two agree. Both use the same unhinted
 * font options and the same clamped size. lineMetrics builds a scaled font with an identity device
 * matrix to read the line's advance and the font's extents; measure rounds those up, and draw uses
 * them to place the baseline before showing the text on the caller's context. Text passes through
 * validUtf8 before Cairo sees it.
 */
#include "sim/render/Text.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "sim/render/FontFaces.hpp"
#include "sim/render/Utf8.hpp"

namespace sim::render {
namespace {

// Beyond this Cairo's glyph cache gains nothing and coordinates grow absurd.
constexpr double kMaxFontSize = 4096;
// Keeps 14.000000000001 from rounding up to 15.
constexpr double kRoundingSlack = 1e-6;

// unique_ptr deleters, so the scaled font and options are destroyed on every return path.
struct ScaledFontRelease {
  void operator()(cairo_scaled_font_t* font) const { cairo_scaled_font_destroy(font); }
};
using ScaledFontRef = std::unique_ptr<cairo_scaled_font_t, ScaledFontRelease>;

struct FontOptionsRelease {
  void operator()(cairo_font_options_t* options) const { cairo_font_options_destroy(options); }
};
using FontOptionsRef = std::unique_ptr<cairo_font_options_t, FontOptionsRelease>;

struct LineMetrics {
  double advance = 0;
  double ascent = 0;
  double descent = 0;
};

bool usable(Font font) { return std::isfinite(font.size) && font.size > 0; }

bool finite(Rect box) {
  return std::isfinite(box.x) && std::isfinite(box.y) && std::isfinite(box.width) &&
         std::isfinite(box.height);
}

// Sizes above kMaxFontSize are both measured and drawn at kMaxFontSize.
double clampedSize(Font font) { return std::min(font.size, kMaxFontSize); }

// Unhinted metrics scale linearly with size and do not depend on the device
// scale, so a measured label and the drawn text agree at every scale.
FontOptionsRef unhintedOptions() {
  FontOptionsRef options(cairo_font_options_create());
  cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
  return options;
}

LineMetrics lineMetrics(const std::string& validText, Font font) {
  FontFaceRef face = interFace(font.bold);
  FontOptionsRef options = unhintedOptions();
  cairo_matrix_t fontMatrix;
  cairo_matrix_t identity;
  cairo_matrix_init_scale(&fontMatrix, clampedSize(font), clampedSize(font));
  cairo_matrix_init_identity(&identity);
  // An identity device matrix keeps the metrics in points, whatever scale the drawing context
  // later has.
  ScaledFontRef scaled(cairo_scaled_font_create(face.get(), &fontMatrix, &identity, options.get()));
  if (cairo_scaled_font_status(scaled.get()) != CAIRO_STATUS_SUCCESS) return {};

  cairo_font_extents_t fontExtents;
  cairo_text_extents_t textExtents;
  cairo_scaled_font_extents(scaled.get(), &fontExtents);
  cairo_scaled_font_text_extents(scaled.get(), validText.c_str(), &textExtents);
  // A negative advance counts as zero width.
  return {std::max(textExtents.x_advance, 0.0), fontExtents.ascent, fontExtents.descent};
}

// 14.0000001 rounds to 14, while 14.2 still rounds to 15.
double roundUp(double value) { return std::ceil(value - kRoundingSlack); }

double channel(double value) { return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0; }

double lineStart(Rect box, double advance, Alignment alignment) {
  switch (alignment) {
    case Alignment::center:
      // A box at x 0, 80 wide, with an advance of 30 starts the line at 25; a line wider than the
      // box overflows equally on both sides.
      return box.x + (box.width - advance) / 2;
    case Alignment::right:
      return box.x + box.width - advance;
    case Alignment::left:
      break;
  }
  return box.x;
}

}  // namespace

Size measure(const std::string& utf8, Font font) {
  if (!usable(font)) return {};
  const LineMetrics metrics = lineMetrics(validUtf8(utf8), font);
  return {roundUp(metrics.advance), roundUp(metrics.ascent + metrics.descent)};
}

void draw(cairo_t* context, const std::string& utf8, Font font, Rect box, Rgba colour,
          Alignment alignment) {
  if (context == nullptr || cairo_status(context) != CAIRO_STATUS_SUCCESS || !usable(font) ||
      !finite(box)) {
    return;
  }
  const std::string text = validUtf8(utf8);
  const LineMetrics metrics = lineMetrics(text, font);
  const double x = lineStart(box, metrics.advance, alignment);
  // Ascent plus descent is centred in the box and the baseline sits one ascent below that top: a
  // box at y 0, 20 high, with ascent 15 and descent 4 puts it at 15.5.
  const double baseline =
      box.y + (box.height - (metrics.ascent + metrics.descent)) / 2 + metrics.ascent;

  FontFaceRef face = interFace(font.bold);
  FontOptionsRef options = unhintedOptions();
  // Font, size, options and source are set between save and restore, so the caller's context comes
  // back unchanged.
  cairo_save(context);
  cairo_set_font_face(context, face.get());
  cairo_set_font_size(context, clampedSize(font));
  cairo_set_font_options(context, options.get());
  cairo_set_source_rgba(context, channel(colour.red), channel(colour.green), channel(colour.blue),
                        channel(colour.alpha));
  cairo_move_to(context, x, baseline);
  cairo_show_text(context, text.c_str());
  cairo_restore(context);
}

}  // namespace sim::render
