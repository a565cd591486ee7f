#pragma once
// One `vantle-sim serve` session: the phone's state as the page controls it
// (battery, Low Power Mode, device model, settings), the device process that
// simulates it, the session's timeline and the server's copy of the screen.
// Everything here runs on the server's one event-loop thread; the device
// process's messages are posted to it.
#include <boost/asio/io_context.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sim/process/Process.hpp"
#include "tools/vantle-sim/serve/DeviceLink.hpp"
#include "tools/vantle-sim/serve/ScreenCopy.hpp"

namespace vantlesim::serve {

// A page connected over a WebSocket.
class Watcher {
 public:
  virtual ~Watcher() = default;
  virtual void sendText(const std::string& json) = 0;
  virtual void screenChanged(const PixelRect& area) = 0;
};

struct Reply {
  int status = 200;
  std::string body = "ok";
};

class Session {
 public:
  Session(boost::asio::io_context& loop, std::filesystem::path program, std::filesystem::path library,
          std::filesystem::path folder);
  ~Session();

  // Starts the phone. Throws std::runtime_error when it cannot.
  void start();

  // POST /set: pairs of level, battery, lpm, device or a setting key and its
  // value. Every pair is checked before any is applied.
  Reply set(const std::string& form);
  // POST /touch: phase=down|up, x and y in points.
  Reply touch(const std::string& form);
  // POST /restart: the home screen starts again with the settings as stored.
  Reply restart();

  std::string stateJson() const;
  std::string timelineJson() const;
  std::string timelineText() const;
  const ScreenCopy& screen() const { return screen_; }

  void watch(const std::shared_ptr<Watcher>& watcher);
  void unwatch(const Watcher* watcher);

 private:
  void launch();
  void received(unsigned generation, Message message);
  void addLine(double time, const std::string& line);
  void broadcast(const std::string& json);
  void writePreferences();
  double sessionTime() const;

  boost::asio::io_context& loop_;
  std::filesystem::path program_, library_, folder_;
  sim::DeviceModel device_;
  double levelPercent_ = 50;
  std::string batteryState_ = "unplugged";
  bool lowPowerMode_ = false;
  std::map<std::string, std::string> settings_;   // key -> stored value
  std::map<std::string, std::string> startedWith_;  // what the running home screen read at start
  std::vector<std::string> timeline_;
  ScreenCopy screen_;
  std::vector<std::weak_ptr<Watcher>> watchers_;
  std::chrono::steady_clock::time_point began_ = std::chrono::steady_clock::now();
  double deviceStart_ = 0;  // session time when the running process started
  unsigned generation_ = 0;
  DeviceLink link_;
};

}  // namespace vantlesim::serve
