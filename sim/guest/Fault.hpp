#pragma once
// A guest fault ends the run: one line naming the guest address, the nearest
// symbol and what was being done, then the handler (by default: the line on
// stderr and exit status 3). Nothing the guest does may crash the host.
#include <cstdint>
#include <functional>
#include <string>

namespace sim::guest {

inline constexpr int kGuestFaultStatus = 3;

// Called with the fault's line; must not return (if it does, the process exits).
using FaultHandler = std::function<void(const std::string& line)>;
void setFaultHandler(FaultHandler handler);

// "symbol+0x10 in Image" for a guest address, or the bare address.
using Symbolizer = std::function<std::string(uint64_t address)>;
void setSymbolizer(Symbolizer symbolizer);
std::string describeAddress(uint64_t address);
// "0x1f00".
std::string hex(uint64_t value);

[[noreturn]] void fault(uint64_t address, const std::string& what);

}  // namespace sim::guest
