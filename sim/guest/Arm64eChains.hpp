#pragma once
// Walking the fixup chains of an image (mach-o/fixup-chains.h), which LLVM's
// Object library reads the starts and imports of; we walk them ourselves, so
// that a chain is held to its page. Each page's chain starts at its page_start
// and goes on `next` strides at a time.
//
// DYLD_CHAINED_PTR_ARM64E: 8-byte strides, `next` in bits 51-61; every pointer
// is one of four kinds, told apart by its top two bits (auth, bind):
//   plain rebase  target vmaddr in bits 0-42, high8 in 43-50
//   plain bind    import ordinal in 0-15, signed 19-bit addend in 32-50
//   auth rebase   target offset from the image's start in 0-31
//   auth bind     import ordinal in 0-15
// the authenticated ones with diversity in 32-47, address diversity in 48 and
// the key in 49-50.
//
// DYLD_CHAINED_PTR_64 and _64_OFFSET: 4-byte strides, `next` in bits 51-62,
// bind in bit 63 (see add64 in the source).
#include <cstdint>
#include <string>
#include <vector>

#include "sim/guest/MachOFile.hpp"

namespace sim::guest {

inline constexpr uint16_t kChainedPointerArm64e = 1;

// One segment's starts, as dyld_chained_starts_in_segment gives them.
struct ChainStarts {
  uint64_t segmentOffset = 0;  // from the image's start
  uint16_t pageSize = 0;
  uint16_t pointerFormat = 0;
  std::vector<uint16_t> pageStarts;
};

// An entry of the import table.
struct ChainImport {
  std::string symbol;
  int ordinal = 0;
  int64_t addend = 0;
  bool weakImport = false;
};

// Appends one fixup per pointer on the chains to `file.fixups` (reading the
// pointers from `file.bytes` through `file.segments`). False, with one line in
// `error`, when a chain leaves its page or segment or names an import that is
// not there. The starts must have passed checkChainedFixups.
bool walkArm64eChains(const std::vector<ChainStarts>& starts, const std::vector<ChainImport>& imports,
                      MachOFile& file, std::string* error);

}  // namespace sim::guest
