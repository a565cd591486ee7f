#pragma once
// Counts heap allocations (malloc, calloc, realloc and so operator new) made
// anywhere in the process, the simulated device and the library included.
#include <cstdint>

namespace bench {

std::uint64_t allocationCount();

}  // namespace bench
