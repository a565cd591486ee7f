#pragma once
// The chained-fixup data of LC_DYLD_CHAINED_FIXUPS (mach-o/fixup-chains.h),
// checked before LLVM's reader or our walker is handed it, by the rules dyld
// applies (apple-oss-distributions/dyld, mach_o/ChainedFixups.cpp,
// validLinkedit): the header's offsets lie within the data and in order, the
// import and symbol formats are known, there are no more starts than segments,
// each segment's starts lie before the imports with a 4 or 16 KiB page, one
// known pointer format for all, every page start within its page, and the
// imports fit the format's ordinals. Ours besides, so that no pointer can be
// reached from two starts: each segment's starts name that segment's own offset
// and no more pages than it has, only a segment with sections has starts, and
// every import's name lies in the data.
#include <cstdint>
#include <string>

#include "sim/guest/MachOFile.hpp"

namespace sim::guest {

// `file.bytes` and `file.segments` read; the data is `size` bytes at file offset `offset`.
bool checkChainedFixups(const MachOFile& file, uint64_t offset, uint64_t size, std::string* error);

}  // namespace sim::guest
