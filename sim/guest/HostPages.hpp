#pragma once
// Host memory the guest reaches on its own: objects, their instance variables,
// C strings, class data. Rather than copying, the page the guest touched is
// mapped into the CPU at its own address the first time: read and write where
// the host allocated it, read only in a file's mapping, never code (see
// hostRangeAt in HostPages.cpp).
//
// Why on demand and not an arena: every object the simulated runtime makes, and
// every string it hands out, would have to come from one arena, which would
// reach far into the simulator. Mapping on demand keeps the simulator unaware
// of the guest. What it needs in return is that host memory the guest has seen
// stays mapped: the heap is kept from giving memory back to the system (see
// keepHeapMapped), and stacks and images stay for the life of the process.
#include <cstddef>
#include <cstdint>
#include <map>

struct uc_struct;

namespace sim::guest {

class HostPages {
 public:
  // Records a range already mapped (images, the guest stack, traps).
  void markMapped(uint64_t start, uint64_t end);
  bool isMapped(uint64_t address) const;
  // Maps the host memory around `address` if the host has it. False when the
  // host has nothing readable there: a true bad address.
  bool mapAround(uc_struct* uc, uint64_t address);

  // What the guest may do with the host memory at `address` (UC_PROT_READ,
  // UC_PROT_WRITE, or 0 for nothing), as mapAround would map it; `end` is set
  // to where that stops holding.
  static uint32_t guestProtections(uint64_t address, uint64_t* end);

  // Asks the host allocator never to unmap or trim what it has handed out.
  static void keepHeapMapped();

  // Memory of our own that holds the guest's pointers (its images and stack):
  // under the leak checker, scanned for live pointers like the host's own.
  static void holdsPointers(const void* start, size_t size);

 private:
  std::map<uint64_t, uint64_t> mapped_;  // start -> end
};

}  // namespace sim::guest
