#pragma once
// The simulated process's virtual clock. Nothing happens on its own: time moves
// only when the host program or a test advances it, and timers due on the way
// fire in order, each inside its own autorelease pool.
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace sim {

class Clock {
 public:
  using TimerId = uint64_t;

  double now() const { return now_; }

  // Fires `action` once, `delay` seconds from now (a negative delay counts as 0).
  TimerId schedule(double delay, std::function<void()> action);
  void cancel(TimerId id);
  bool isPending(TimerId id) const;
  size_t pendingCount() const { return timers_.size(); }
  // How many timers have fired so far: a change means something may have happened.
  uint64_t firedCount() const { return fired_; }

  // Moves time forward by `seconds`, firing every timer that falls due.
  void advance(double seconds);
  // Moves time to `time` (never backwards).
  void advanceTo(double time);

 private:
  using Key = std::pair<double, TimerId>;
  double now_ = 0.0;
  TimerId next_ = 1;
  uint64_t fired_ = 0;
  std::map<Key, std::function<void()>> timers_;
  std::map<TimerId, Key> keys_;
};

// Runs `body` inside an autorelease pool, as the run loop does for each event.
void withAutoreleasePool(const std::function<void()>& body);

}  // namespace sim
