#pragma once
// What the loader checks of a library's segments and sections before it trusts
// any of their numbers, as dyld does (apple-oss-distributions/dyld,
// dyld3/MachOAnalyzer.cpp, validSegments): no range wraps, each lies within the
// file, segments neither overlap nor start off a page, sections lie within their
// segment. Beyond that, the simulator's own defence limit on size.
#include <cstdint>
#include <string>
#include <vector>

#include "sim/guest/MachOFile.hpp"

namespace sim::guest {

// The simulator's own defence limit, not a fact about the phone: a library or
// kit file, and the span of one image's segments, of at most 32 MiB. A tweak is
// far smaller; a larger file is refused before it is read.
inline constexpr uint64_t kLargestImage = uint64_t{32} << 20;

// True when [offset, offset + size) lies within `length` bytes, with no sum that wraps.
inline bool withinBytes(uint64_t offset, uint64_t size, uint64_t length) {
  return offset <= length && size <= length - offset;
}

// One segment on its own, in a file of `fileSize` bytes.
bool checkSegment(const MachOSegment& segment, uint64_t fileSize, std::string* error);

// The segments together: no two overlap in memory or in the file, and all of
// them span no more than the limit.
bool checkSegmentLayout(const std::vector<MachOSegment>& segments, std::string* error);

// A section at [address, address + size), which must lie within `segment`.
bool checkSection(const MachOSegment& segment, const std::string& name, uint64_t address, uint64_t size,
                  std::string* error);

}  // namespace sim::guest
