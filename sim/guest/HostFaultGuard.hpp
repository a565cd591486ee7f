#pragma once
// The last line of defence at the boundary: a memory fault (SIGSEGV, SIGBUS)
// that still happens in the host while it works on a call from the library is
// that call's fault, reported as a guest fault naming the call and the address,
// rather than killing the process. Faults anywhere else are left to whatever
// handled them before (the default action, or a sanitizer's report).
//
// The checks at the boundary (GuestMemory.hpp) come first; this catches what
// they cannot see, such as a structure the library overwrote.
#include <cstdint>
#include <functional>
#include <string>

namespace sim::guest {

// Runs `work`; a memory fault inside it ends the run as a guest fault at
// `callSite`, saying it happened while `what`. Nests.
void runGuarded(const std::function<void()>& work, uint64_t callSite, const std::function<std::string()>& what);

}  // namespace sim::guest
