#include "sim/guest/FixupSlots.hpp"

#include <algorithm>

#include "sim/guest/Fault.hpp"

namespace sim::guest {

FixupSlots::FixupSlots(const MachOFile& file) : claimed_(file.bytes.size(), false) {
  for (const MachOSegment& segment : file.segments)
    if (segment.fileSize >= 8) segments_.push_back(&segment);
  std::sort(segments_.begin(), segments_.end(),
            [](const MachOSegment* a, const MachOSegment* b) { return a->address < b->address; });
}

bool FixupSlots::claim(uint64_t address, const char* kind, std::string* error) {
  auto after = std::upper_bound(segments_.begin(), segments_.end(), address,
                                [](uint64_t value, const MachOSegment* segment) { return value < segment->address; });
  const MachOSegment* segment = after == segments_.begin() ? nullptr : *std::prev(after);
  if (segment == nullptr || address - segment->address > segment->fileSize - 8) {
    *error = std::string("a ") + kind + " at " + hex(address) + " lies outside the file's segments";
    return false;
  }
  const uint64_t offset = segment->fileOffset + (address - segment->address);
  for (uint64_t at = offset; at < offset + 8; ++at) {
    if (claimed_[at]) {
      *error = "the pointer at " + hex(address) + " is fixed up twice";
      return false;
    }
    claimed_[at] = true;
  }
  return true;
}

}  // namespace sim::guest
