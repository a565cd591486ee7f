#pragma once
// --record: the run as an animated picture. While anything on screen moves or
// changes, a frame is taken every 25 ms of virtual time and shown for as long;
// a stretch in which nothing changes for more than a second and a half is
// shown as a short hold, so a ten-minute battery walk plays in seconds while
// the status bar's clock and battery tell how much time went by.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "sim/process/Clock.hpp"
#include "tools/vantle-sim/AnimatedWebp.hpp"

namespace vantlesim {

class Recording {
 public:
  // Checks that the file can be written; throws UsageError when it cannot.
  explicit Recording(const std::optional<std::filesystem::path>& file);
  ~Recording();

  bool enabled() const { return file_.has_value(); }
  // Takes the first frame: the screen as it is now. Like advance(), throws
  // RunFailure when a frame cannot be drawn or encoded.
  void start(sim::Clock& clock);
  // Moves the clock `seconds` on, taking frames on the way.
  void advance(sim::Clock& clock, double seconds);
  // Ends the last frame now and writes the file whole; throws RunFailure
  // when it cannot.
  void finish(const sim::Clock& clock);

 private:
  struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
  };
  using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

  // Whether anything could have changed on screen since the last look.
  bool mayHaveChanged(const sim::Clock& clock);
  void take(const sim::Clock& clock);

  std::optional<std::filesystem::path> file_;  // where it is written: a link followed
  std::filesystem::path named_;                // as the person named it
  std::unique_ptr<AnimatedWebp> encoder_;
  Surface shown_;          // the last frame given to the encoder
  double shownSince_ = 0;  // its virtual time
  double elapsed_ = 0;     // seconds of the picture before it
  int64_t tick_ = 0;       // the last frame time looked at, in frame intervals
  uint64_t timersSeen_ = 0;
  size_t eventsSeen_ = 0;
  std::string barTimeSeen_;
};

}  // namespace vantlesim
