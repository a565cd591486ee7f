#pragma once
// One `vantle-sim serve` session: the phone's state as the page controls it
// (battery, Low Power Mode, device model, settings), the device process that
// simulates it, the session's timeline and the server's copy of the screen.
// Everything here runs on the server's one event-loop thread.
//
// The device is starting, running, or stopped (it failed to start, or ended).
// While it is stopped, changes and touches are answered 503 with the reason,
// until a restart brings it up again. At most one device starts or runs, and
// at most limits::kEndingDevices more are still ending.
#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/process/Process.hpp"
#include "tools/vantle-sim/serve/DeviceLink.hpp"
#include "tools/vantle-sim/serve/ScreenCopy.hpp"

namespace vantlesim::serve {

// A page connected over a WebSocket. It is told that something changed and
// reads it from the session when it has room to send it.
class Watcher {
 public:
  virtual ~Watcher() = default;
  virtual void stateChanged() = 0;
  virtual void lineAdded(const std::string& json) = 0;
  virtual void screenChanged(const PixelRect& area) = 0;
};

struct Reply {
  int status = 200;
  std::string body = "ok";
};

class Session {
 public:
  using Done = std::function<void(const Reply&)>;

  Session(boost::asio::io_context& loop, std::filesystem::path program, std::filesystem::path library,
          std::filesystem::path folder);

  // Writes the preferences and starts the phone; `done` hears 200 once the
  // home screen runs, or 503 and the reason when the device stops first.
  void start(Done done);

  // POST /set: pairs of level, battery, lpm, device or a setting key and its
  // value. Every pair is checked before any is applied. A device change
  // answers once the new device runs (or stops).
  void set(const std::string& form, Done done);
  // POST /touch: phase=down|up, x and y in points.
  Reply touch(const std::string& form);
  // POST /restart: the home screen starts again with the settings as stored;
  // answered once it runs (or stops).
  void restart(Done done);

  std::string stateJson() const;
  std::string timelineJson() const;
  std::string timelineText() const;
  std::size_t linesLeftOut() const { return linesLeftOut_; }
  const ScreenCopy& screen() const { return screen_; }
  // Why the device stopped; empty while it starts or runs.
  const std::string& stopReason() const { return stopReason_; }

  void watch(const std::shared_ptr<Watcher>& watcher);
  void unwatch(const Watcher* watcher);

 private:
  enum class DeviceState { Starting, Running, Stopped };

  void launch(Done done);
  void spawnWhenRoom();
  void spawn();
  void received(unsigned generation, Message message);
  void ended(unsigned generation);
  void settle(const Reply& reply);
  std::optional<Reply> stopped() const;
  void addLine(double time, const std::string& line);
  void forEachWatcher(const std::function<void(Watcher&)>& tell);
  void writePreferences(const std::map<std::string, std::string>& settings);
  double sessionTime() const;

  std::filesystem::path program_, library_, folder_;
  sim::DeviceModel device_;
  double levelPercent_ = 50;
  std::string batteryState_ = "unplugged";
  bool lowPowerMode_ = false;
  std::map<std::string, std::string> settings_;     // key -> stored value
  std::map<std::string, std::string> startedWith_;  // what the running home screen read at start
  std::deque<std::string> timeline_;                // the last limits::kTimelineLines lines
  std::size_t linesLeftOut_ = 0;
  ScreenCopy screen_;
  std::vector<std::weak_ptr<Watcher>> watchers_;
  std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
  double deviceStart_ = 0;  // session time when the running process started
  unsigned generation_ = 0;
  DeviceState state_ = DeviceState::Stopped;
  std::string stopReason_ = "the device has not been started";
  std::string failure_;          // what the running process said when it could not start
  std::vector<Done> waiting_;    // answers owed once the starting device runs or stops
  boost::asio::steady_timer startLimit_;  // a device that neither runs nor stops in time is let go
  boost::asio::steady_timer roomWait_;    // a start waiting for devices let go to end
  bool launchPending_ = false;            // a start is waiting for room
  DeviceLink link_;
};

}  // namespace vantlesim::serve
