#include "tools/vantle-sim/serve/DeviceProcess.hpp"

#include <cairo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "sim/render/Screen.hpp"
#include "sim/uikit/Animation.hpp"
#include "sim/uikit/Touch.hpp"
#include "sim/uikit/ViewState.hpp"
#include "tools/vantle-sim/BatteryStates.hpp"
#include "tools/vantle-sim/HomeScreen.hpp"
#include "tools/vantle-sim/PreferencesFile.hpp"
#include "tools/vantle-sim/TempCleanup.hpp"
#include "tools/vantle-sim/Timeline.hpp"
#include "tools/vantle-sim/UsageError.hpp"
#include "tools/vantle-sim/serve/FrameDiff.hpp"
#include "tools/vantle-sim/serve/Wire.hpp"

namespace vantlesim::serve {
namespace {

using WallClock = std::chrono::steady_clock;

// Frames while something moves, and how long after the last event or command
// the screen is still looked at that often (a hide follows a slide by 0.4 s).
constexpr double kFrameInterval = 1.0 / 60;
constexpr double kLively = 1.0;
// When nothing happens, the status bar's clock is still looked at.
constexpr double kIdleInterval = 1.0;
constexpr double kLongestSleep = 0.05;
// Room around a sliding view for its shadow, in points.
constexpr double kShadowRoom = 40;

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Device {
 public:
  Device(const DeviceOptions& options, int out) : options_(options), out_(out) {}
  ~Device() { cairo_surface_destroy(screen_); }
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  int run() {
    if (!boot()) return 2;
    const WallClock::time_point start = WallClock::now();
    std::string pending;
    for (;;) {
      const double wall = std::chrono::duration<double>(WallClock::now() - start).count();
      process().clock().advanceTo(wall);
      if (!inputOpen_) return 0;
      double nextFrame = lastFrame_ + (busy(wall) ? kFrameInterval : kIdleInterval);
      if (wall >= nextFrame) {
        if (!sendFrame(!busy(wall))) return 0;
        lastFrame_ = wall;
        nextFrame = wall + (busy(wall) ? kFrameInterval : kIdleInterval);
      }
      // Timers fall due between frames too: wake at least every few frames' time.
      const double wait = std::clamp(nextFrame - wall, 0.0, kLongestSleep);
      pollInput(static_cast<int>(std::ceil(wait * 1000)), pending);
    }
  }

 private:
  static sim::Process& process() { return sim::Process::current(); }

  bool busy(double wall) const { return wall < livelyUntil_ || sim::uikit::anyAnimating(); }
  void liven() { livelyUntil_ = process().clock().now() + kLively; }

  bool boot() {
    HomeScreenStart start;
    start.config.device = options_.device;
    start.config.lowPowerMode = options_.lowPowerMode;
    start.preferences = readFile(options_.preferences);
    start.state = options_.state;
    start.levelPercent = options_.levelPercent;
    start.library = options_.library;
    HomeScreenSteps steps;
    steps.booted = [this](sim::Process& booted) {
      // A signal to the server's whole group reaches this process too, and the
      // temporary root is removed then.
      writeMessage(out_, MessageKind::Root, booted.root().string());
      booted.events().setListener([this](const sim::Event& event) {
        const double time = event.time;
        writeMessage(out_, MessageKind::Event, &time, sizeof time, event.line().data(), event.line().size());
        liven();
        wholeNext_ = true;
      });
      recordInstalls();
    };
    // Checked as `run` checks it.
    try {
      startHomeScreen(start, steps);
    } catch (const UsageError& e) {
      process().record("error", e.what());
      writeMessage(out_, MessageKind::Failed, e.what());
      return false;
    }
    writeMessage(out_, MessageKind::Ready, std::string());
    return true;
  }

  // Only the sliding views change while nothing else happens: then only where
  // they were and are now is drawn again (with room for their shadows). Any
  // event or command, and each idle look, draws the whole screen.
  bool sendFrame(bool idle) {
    PixelRect area;
    if (screen_ == nullptr || wholeNext_ || idle) {
      cairo_surface_destroy(screen_);
      screen_ = sim::render::renderScreenSurface();
      if (screen_ == nullptr) return true;
      area = {0, 0, cairo_image_surface_get_width(screen_), cairo_image_surface_get_height(screen_)};
      wholeNext_ = false;
      movedLast_ = {};
    } else {
      const PixelRect moved = movingArea();
      area = unite(moved, movedLast_);
      movedLast_ = moved;
      sim::render::redrawScreenPixels(screen_, area.x, area.y, area.width, area.height);
    }
    const PixelRect changed =
        diff_.update(cairo_image_surface_get_data(screen_), cairo_image_surface_get_width(screen_),
                     cairo_image_surface_get_height(screen_), cairo_image_surface_get_stride(screen_), area);
    if (changed.empty()) return true;
    const std::uint32_t head[6] = {std::uint32_t(diff_.width()), std::uint32_t(diff_.height()),
                                   std::uint32_t(changed.x),     std::uint32_t(changed.y),
                                   std::uint32_t(changed.width), std::uint32_t(changed.height)};
    const std::string pixels = diff_.rgba(changed);
    return writeMessage(out_, MessageKind::Frame, head, sizeof head, pixels.data(), pixels.size());
  }

  // Where the sliding views are shown now, on screen, in whole pixels.
  PixelRect movingArea() const {
    const sim::DeviceModel& device = process().device();
    PixelRect area;
    for (id view : sim::uikit::animatingViews()) {
      CG::Rect shown = sim::uikit::presentedFrame(view);
      for (id above = sim::uikit::viewState(view)->superview; above != nullptr;
           above = sim::uikit::viewState(above)->superview) {
        const CG::Rect at = sim::uikit::presentedFrame(above);
        shown.origin.x += at.origin.x;
        shown.origin.y += at.origin.y;
      }
      const double left = std::floor((shown.origin.x - kShadowRoom) * device.scale);
      const double top = std::floor((shown.origin.y - kShadowRoom) * device.scale);
      const double right = std::ceil((shown.origin.x + shown.size.width + kShadowRoom) * device.scale);
      const double bottom = std::ceil((shown.origin.y + shown.size.height + kShadowRoom) * device.scale);
      const double width = std::round(device.width * device.scale), height = std::round(device.height * device.scale);
      const int x0 = int(std::clamp(left, 0.0, width)), y0 = int(std::clamp(top, 0.0, height));
      const int x1 = int(std::clamp(right, 0.0, width)), y1 = int(std::clamp(bottom, 0.0, height));
      area = unite(area, PixelRect{x0, y0, x1 - x0, y1 - y0});
    }
    return area;
  }

  // Takes every command waiting (as much as the pipe holds) before the next frame.
  void pollInput(int timeoutMs, std::string& pending) {
    pollfd in{STDIN_FILENO, POLLIN, 0};
    if (::poll(&in, 1, timeoutMs) <= 0) return;
    std::vector<char> buffer(64 * 1024);
    const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got <= 0) {
      inputOpen_ = false;
      return;
    }
    pending.append(buffer.data(), static_cast<std::size_t>(got));
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
      perform(pending.substr(start, end - start));
    pending.erase(0, start);
  }

  // The server checks what it sends; anything else is ignored.
  void perform(const std::string& line) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    liven();
    wholeNext_ = true;
    sim::withAutoreleasePool([&] {
      if (double percent; command == "level" && words >> percent) {
        sim::battery::setLevel(static_cast<float>(percent / 100.0));
      } else if (std::string name; command == "state" && words >> name) {
        if (auto state = batteryStateNamed(name)) sim::battery::setState(*state);
      } else if (std::string value; command == "lpm" && words >> value) {
        process().setLowPowerMode(value == "on");
      } else if (double x, y; (command == "down" || command == "up") && words >> x >> y) {
        touch(command == "down", {x, y});
      } else if (command == "prefs") {
        installPreferences(process().root(), readFile(options_.preferences));
      }
    });
  }

  void touch(bool down, CG::Point point) {
    if (down) {
      char detail[64];
      std::snprintf(detail, sizeof detail, "{%g,%g}", point.x, point.y);
      process().record("touch", detail);
      sim::uikit::touchDown(point);
    } else {
      sim::uikit::touchUp(point);
    }
  }

  DeviceOptions options_;
  int out_;
  FrameDiff diff_;
  cairo_surface_t* screen_ = nullptr;  // the last frame drawn
  bool wholeNext_ = true;
  PixelRect movedLast_;  // where the sliding views were in the last frame
  bool inputOpen_ = true;
  double lastFrame_ = -1;
  double livelyUntil_ = 0;
};

}  // namespace

int runDevice(const DeviceOptions& options) {
  // Whatever the server had open (its listening socket among them) is not ours.
  ::closefrom(3);
  const int out = ::dup(STDOUT_FILENO);
  ::dup2(STDERR_FILENO, STDOUT_FILENO);
  return Device(options, out).run();
}

}  // namespace vantlesim::serve
