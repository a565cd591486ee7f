#include "tools/vantle-sim/GuestFaults.hpp"

#include <cstdio>
#include <cstdlib>

#include "sim/guest/Fault.hpp"
#include "tools/vantle-sim/Echo.hpp"
#include "tools/vantle-sim/Timeline.hpp"

namespace vantlesim {

void reportGuestFaults() {
  static_assert(kGuestFault == sim::guest::kGuestFaultStatus);
  sim::guest::setFaultHandler([](const std::string& line) {
    releaseTimeline();
    std::fprintf(stderr, "vantle-sim: %s\n", escapeControls(line).c_str());
    std::fflush(nullptr);
    std::exit(kGuestFault);
  });
}

}  // namespace vantlesim
