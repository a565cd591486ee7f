#pragma once
// What the stress tests share: the home screen with the library loaded, a count of
// live runtime objects, and a trimmed event record so that memory stays flat.
#include <cstddef>
#include <string>

#include "sim/process/Process.hpp"
#include "sim/runtime/Observer.hpp"
#include "sim/springboard/Application.hpp"
#include "tests/promptwindow/HomeScreen.hpp"

namespace stress {

inline unsigned long liveObjects() { return sim_runtime_live_objects(); }

// How many events of exactly this line were recorded since `from`.
inline std::size_t count(const std::string& line, std::size_t from) {
  std::size_t n = 0;
  const auto& all = sim::Process::current().events().all();
  for (std::size_t i = from; i < all.size(); ++i)
    if (all[i].line() == line) ++n;
  return n;
}

// The record grows by every event; long runs drop it now and then.
inline void trimEvents() { sim::Process::current().events().clear(); }

inline id application() { return sim::makeApplicationObject(); }

}  // namespace stress
