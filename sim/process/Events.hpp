#pragma once
// What a person or a test would want to see happen in the simulated process:
// notifications posted, haptic taps, Low Power Mode switched, windows shown and
// hidden, system-log lines, and so on, each with its virtual time.
#include <functional>
#include <string>
#include <vector>

namespace sim {

struct Event {
  double time = 0.0;
  std::string kind;    // "log", "post", "haptic", "low-power-mode", "window", ...
  std::string detail;  // the rest of the timeline line

  // The timeline form: the kind, a space, the detail.
  std::string line() const { return detail.empty() ? kind : kind + " " + detail; }
};

class Events {
 public:
  void record(double time, std::string kind, std::string detail);
  const std::vector<Event>& all() const { return events_; }
  std::vector<Event> ofKind(const std::string& kind) const;
  // Called for every event as it is recorded (the command-line tool prints them).
  void setListener(std::function<void(const Event&)> listener) { listener_ = std::move(listener); }
  void clear() { events_.clear(); }

 private:
  std::vector<Event> events_;
  std::function<void(const Event&)> listener_;
};

}  // namespace sim
