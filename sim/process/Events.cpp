/*
 * Events are kept in recording order; the listener runs synchronously after each append, and
 * ofKind copies the matching events in that order.
 */
#include "sim/process/Events.hpp"

namespace sim {

void Events::record(double time, std::string kind, std::string detail) {
  events_.push_back(Event{time, std::move(kind), std::move(detail)});
  if (listener_) listener_(events_.back());
}

std::vector<Event> Events::ofKind(const std::string& kind) const {
  std::vector<Event> matching;
  for (const Event& event : events_)
    if (event.kind == kind) matching.push_back(event);
  return matching;
}

}  // namespace sim
