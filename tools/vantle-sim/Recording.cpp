#include "tools/vantle-sim/Recording.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "sim/process/Process.hpp"
#include "sim/render/Screen.hpp"
#include "sim/render/StatusBar.hpp"
#include "sim/uikit/Animation.hpp"
#include "tools/vantle-sim/OutputPath.hpp"
#include "tools/vantle-sim/RecordingPath.hpp"
#include "tools/vantle-sim/RunFailure.hpp"

namespace vantlesim {
namespace {

// Frame times lie on a grid of whole fortieths of a second, so whole seconds,
// where the scenario's timers fall, are exactly on it.
constexpr double kFramesPerSecond = 40;
// Nothing changing for longer than this is idle (taps come a second apart, so
// the pauses between them play as they happened)...
constexpr double kIdleAfter = 1.5;
// ...and is shown for this long.
constexpr double kHold = 0.4;
// Pixels per point: enough for sharp text at the size a page shows a phone.
constexpr double kMostPixelsPerPoint = 2;

int milliseconds(double seconds) { return static_cast<int>(std::lround(seconds * 1000)); }

bool samePixels(cairo_surface_t* a, cairo_surface_t* b) {
  const int height = cairo_image_surface_get_height(a);
  const int stride = cairo_image_surface_get_stride(a);
  if (height != cairo_image_surface_get_height(b) || stride != cairo_image_surface_get_stride(b)) return false;
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  return std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                     static_cast<size_t>(stride) * static_cast<size_t>(height)) == 0;
}

// How long a stretch of `virtualSeconds` in which nothing changes is shown.
double shownSeconds(double virtualSeconds) { return virtualSeconds > kIdleAfter ? kHold : virtualSeconds; }

}  // namespace

Recording::Recording(const std::optional<std::filesystem::path>& file) {
  if (!file) return;
  file_ = checkRecordingPath(*file);
  named_ = *file;
}

Recording::~Recording() = default;

void Recording::start(sim::Clock& clock) {
  if (!enabled()) return;
  tick_ = static_cast<int64_t>(std::floor(clock.now() * kFramesPerSecond));
  mayHaveChanged(clock);
  take(clock);
}

void Recording::advance(sim::Clock& clock, double seconds) {
  if (!enabled()) {
    clock.advance(seconds);
    return;
  }
  const double target = clock.now() + std::max(seconds, 0.0);
  for (;;) {
    const double next = static_cast<double>(tick_ + 1) / kFramesPerSecond;
    if (next > target + 1e-9) break;
    clock.advanceTo(next);
    ++tick_;
    if (mayHaveChanged(clock)) take(clock);
  }
  clock.advanceTo(target);
}

bool Recording::mayHaveChanged(const sim::Clock& clock) {
  const size_t events = sim::Process::current().events().all().size();
  std::string barTime = sim::render::statusBarTime(clock.now());
  bool changed = sim::uikit::anyAnimating() || clock.firedCount() != timersSeen_ || events != eventsSeen_ ||
                 barTime != barTimeSeen_;
  timersSeen_ = clock.firedCount();
  eventsSeen_ = events;
  barTimeSeen_ = std::move(barTime);
  return changed;
}

void Recording::take(const sim::Clock& clock) {
  const double scale = std::min(sim::Process::current().device().scale, kMostPixelsPerPoint);
  Surface frame(sim::render::renderScreenSurface(scale));
  if (!frame || cairo_surface_status(frame.get()) != CAIRO_STATUS_SUCCESS)
    throw RunFailure("recording " + named_.string() + " failed: cannot draw a frame");
  if (shown_ && samePixels(frame.get(), shown_.get())) return;
  try {
    if (!encoder_) {
      encoder_ = std::make_unique<AnimatedWebp>(cairo_image_surface_get_width(frame.get()),
                                                cairo_image_surface_get_height(frame.get()));
    } else {
      elapsed_ += shownSeconds(clock.now() - shownSince_);
    }
    encoder_->add(frame.get(), milliseconds(elapsed_));
  } catch (const std::runtime_error& e) {
    throw RunFailure("recording " + named_.string() + " failed: " + e.what());
  }
  shown_ = std::move(frame);
  shownSince_ = clock.now();
}

void Recording::finish(const sim::Clock& clock) {
  if (!enabled() || !encoder_) return;
  const double end = elapsed_ + std::max(shownSeconds(clock.now() - shownSince_), 1 / kFramesPerSecond);
  std::string error;
  bool written = writeWhole(
      *file_,
      [&](const std::filesystem::path& partial) {
        try {
          encoder_->write(partial, milliseconds(end));
          return true;
        } catch (const std::runtime_error& e) {
          error = e.what();
          return false;
        }
      },
      &error);
  if (!written) throw RunFailure("recording " + named_.string() + " failed: " + error);
  sim::Process::current().record("recording", named_.string());
}

}  // namespace vantlesim
