/*
 * Timers live in two maps kept in step: timers_ ordered by due time then id, and keys_ mapping
 * each id to that key, so cancel and isPending need no search.
 */
#include "sim/process/Clock.hpp"

#include "objc/runtime.hpp"

namespace sim {

Clock::TimerId Clock::schedule(double delay, std::function<void()> action) {
  TimerId id = next_++;
  Key key{now_ + (delay > 0.0 ? delay : 0.0), id};
  timers_.emplace(key, std::move(action));
  keys_.emplace(id, key);
  return id;
}

void Clock::cancel(TimerId id) {
  auto it = keys_.find(id);
  if (it == keys_.end()) return;
  timers_.erase(it->second);
  keys_.erase(it);
}

bool Clock::isPending(TimerId id) const { return keys_.count(id) != 0; }

void Clock::advance(double seconds) { advanceTo(now_ + (seconds > 0.0 ? seconds : 0.0)); }

void Clock::advanceTo(double time) {
  // Ties fire in scheduling order because ids only grow. Each timer leaves both maps, and now_
  // reaches its due time, before it runs, so its action may schedule or cancel timers; a timer it
  // schedules that falls due by `time` fires within this same loop.
  while (!timers_.empty() && timers_.begin()->first.first <= time) {
    auto first = timers_.begin();
    Key key = first->first;
    std::function<void()> action = std::move(first->second);
    timers_.erase(first);
    keys_.erase(key.second);
    if (key.first > now_) now_ = key.first;
    ++fired_;
    withAutoreleasePool(action);
  }
  if (time > now_) now_ = time;
}

void withAutoreleasePool(const std::function<void()>& body) {
  void* pool = objc_autoreleasePoolPush();
  body();
  objc_autoreleasePoolPop(pool);
}

}  // namespace sim
