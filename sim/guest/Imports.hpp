#pragma once
// The one table from an imported symbol to the simulator's implementation of it.
#include <cstdint>
#include <optional>
#include <string>

namespace sim::guest {

// The guest address an import binds to (a trap for a function, the host's own
// address for data); nothing when the simulator does not provide it. `symbol`
// is the Mach-O name, with its leading underscore.
std::optional<uint64_t> importAddress(const std::string& symbol);

}  // namespace sim::guest
