#pragma once
// Prints the simulated process's events as the timeline: the virtual time in
// seconds with three decimals, two spaces, then the event.
#include <cstdio>
#include <functional>

#include "sim/process/Process.hpp"

namespace vantlesim {

// Prints every event of `process` to `out` as it is recorded, then hands it to
// `then`; and records the hooks and added methods that a library installs on the
// platform's classes from now on.
void printTimeline(sim::Process& process, std::FILE* out, std::function<void(const sim::Event&)> then = {});

// While held, lines are kept back rather than printed; releasing prints them.
// A run holds its timeline until its library is in, so that a library that will
// not load leaves no timeline behind its error.
void holdTimeline();
void releaseTimeline();

// Records the hooks and added methods that a library installs from now on as
// events ("hook ...", "add-method ...").
void recordInstalls();

}  // namespace vantlesim
