#include "sim/guest/HostPages.hpp"

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
#define VANTLE_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTLE_LEAK_CHECKER 1
#endif
#endif
#if defined(VANTLE_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif
#include <unicorn/unicorn.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>

namespace sim::guest {
namespace {

constexpr uint64_t kPage = 0x1000;
// Mapped a chunk at a time, so the CPU's region list stays short.
constexpr uint64_t kChunk = 0x10000;
// Nothing at the bottom of the address space is ever mapped: a null pointer
// with a small offset stays a fault.
constexpr uint64_t kLowest = 0x100000;

struct HostRange {
  uint64_t start = 0;
  uint64_t end = 0;
  uint32_t protections = 0;
};

// The host mapping holding `address`, from /proc/self/maps, with what the
// guest may do there: nothing in code (the host's, or the emulator's
// translations, which the guest could otherwise rewrite); only read a file's
// mapping (the host's programs and libraries, their data and tables of
// addresses among them); read and write memory the host allocated (its heap,
// anonymous maps and stacks), where the objects and buffers it hands the
// guest live. False when the guest may not read there.
bool hostRangeAt(uint64_t address, HostRange* found) {
  std::FILE* maps = std::fopen("/proc/self/maps", "r");
  if (maps == nullptr) return false;
  char line[512];
  bool ok = false;
  while (std::fgets(line, sizeof line, maps) != nullptr) {
    uint64_t start = 0;
    uint64_t end = 0;
    char perms[5] = {};
    int consumed = 0;
    if (std::sscanf(line, "%" SCNx64 "-%" SCNx64 " %4s %*s %*s %*s %n", &start, &end, perms, &consumed) != 3) continue;
    if (address < start || address >= end) continue;
    const char* path = line + consumed;
    const bool allocated = *path == '\n' || *path == '\0' || *path == '[';
    found->start = start;
    found->end = end;
    found->protections = (perms[0] == 'r' ? UC_PROT_READ : 0) | (perms[1] == 'w' && allocated ? UC_PROT_WRITE : 0);
    ok = perms[0] == 'r' && perms[2] != 'x';
    break;
  }
  std::fclose(maps);
  return ok;
}

}  // namespace

void HostPages::markMapped(uint64_t start, uint64_t end) { mapped_[start] = end; }

bool HostPages::isMapped(uint64_t address) const {
  auto after = mapped_.upper_bound(address);
  if (after == mapped_.begin()) return false;
  return address < std::prev(after)->second;
}

uint32_t HostPages::guestProtections(uint64_t address, uint64_t* end) {
  if (address < kLowest) return 0;
  // Ranges found readable are kept: the heap is never given back (see
  // keepHeapMapped), and a range that went away after all is still caught,
  // by the fault guard. What was not readable is looked up again, as the
  // heap grows.
  static auto* known = new std::map<uint64_t, HostRange>;
  auto after = known->upper_bound(address);
  if (after != known->begin() && address < std::prev(after)->second.end) {
    *end = std::prev(after)->second.end;
    return std::prev(after)->second.protections;
  }
  HostRange host;
  if (!hostRangeAt(address, &host)) return 0;
  (*known)[host.start] = host;
  *end = host.end;
  return host.protections;
}

bool HostPages::mapAround(uc_struct* uc, uint64_t address) {
  if (address < kLowest || isMapped(address)) return false;
  HostRange host;
  if (!hostRangeAt(address, &host)) return false;
  uint64_t start = std::max(host.start, address & ~(kChunk - 1));
  uint64_t end = std::min(host.end, (address & ~(kChunk - 1)) + kChunk);
  // Leave out whatever part is mapped already.
  auto after = mapped_.upper_bound(address);
  if (after != mapped_.end()) end = std::min(end, after->first);
  if (after != mapped_.begin()) start = std::max(start, std::prev(after)->second);
  start &= ~(kPage - 1);
  if (start >= end) return false;
  if (uc_mem_map_ptr(uc, start, end - start, host.protections, reinterpret_cast<void*>(start)) != UC_ERR_OK)
    return false;
  markMapped(start, end);
  return true;
}

void HostPages::holdsPointers(const void* start, size_t size) {
#if defined(VANTLE_LEAK_CHECKER)
  __lsan_register_root_region(start, size);
#else
  (void)start;
  (void)size;
#endif
}

void HostPages::keepHeapMapped() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

}  // namespace sim::guest
