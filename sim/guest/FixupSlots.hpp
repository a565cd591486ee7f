#pragma once
// The 8 bytes each fixup writes, claimed once: a pointer fixed twice, two
// fixups that overlap, or one outside the bytes the file gives its segments
// make the file broken. The work of reading the fixups is then bounded by the
// file's size, however its chains or opcodes repeat themselves.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/guest/MachOFile.hpp"

namespace sim::guest {

class FixupSlots {
 public:
  // The segments must have passed checkSegment and checkSegmentLayout.
  explicit FixupSlots(const MachOFile& file);

  // Claims the 8 bytes at unslid `address` for one fixup of `kind` ("bind", "rebase").
  bool claim(uint64_t address, const char* kind, std::string* error);

 private:
  std::vector<const MachOSegment*> segments_;  // those with file bytes, by address
  std::vector<bool> claimed_;                  // by file offset
};

}  // namespace sim::guest
