#include "sim/guest/ChainedStarts.hpp"

#include <cstring>
#include <vector>

#include "sim/guest/SegmentChecks.hpp"

namespace sim::guest {
namespace {

constexpr uint64_t kHeaderSize = 28;          // dyld_chained_fixups_header
constexpr uint64_t kSegmentStartsSize = 22;   // dyld_chained_starts_in_segment up to page_start[]
constexpr uint16_t kStartNone = 0xffff;       // DYLD_CHAINED_PTR_START_NONE
constexpr uint16_t kStartMulti = 0x8000;      // DYLD_CHAINED_PTR_START_MULTI
constexpr uint16_t kStartLast = 0x8000;       // DYLD_CHAINED_PTR_START_LAST, in the overflow entries

// Reads little-endian numbers from the data; the caller has checked the bounds.
class Data {
 public:
  Data(const unsigned char* at, uint64_t size) : at_(at), size_(size) {}
  uint64_t size() const { return size_; }
  template <typename T>
  T read(uint64_t offset) const {
    T value{};
    std::memcpy(&value, at_ + offset, sizeof(T));
    return value;
  }
  const unsigned char* at(uint64_t offset) const { return at_ + offset; }

 private:
  const unsigned char* at_;
  uint64_t size_;
};

// The bits an import's ordinal has in each pointer format a 64-bit ARM library
// may use (DYLD_CHAINED_PTR_ARM64E, _64, _64_OFFSET, _ARM64E_USERLAND,
// _ARM64E_USERLAND24); 0 for any other format.
unsigned bindOrdinalBits(uint16_t format) {
  switch (format) {
    case 1:
    case 9: return 16;
    case 2:
    case 6:
    case 12: return 24;
    default: return 0;
  }
}

std::string segmentNumber(uint32_t index) { return "the chained fixups of segment #" + std::to_string(index); }

// The page starts of one segment, `entries` uint16s from `starts`.
bool checkPageStarts(const Data& data, uint64_t starts, uint64_t entries, uint16_t pageCount, uint16_t pageSize,
                     uint32_t index, std::string* error) {
  for (uint16_t page = 0; page < pageCount; ++page) {
    uint16_t start = data.read<uint16_t>(starts + 2 * uint64_t{page});
    if (start == kStartNone) continue;
    if ((start & kStartMulti) == 0) {
      if (uint32_t{start} + 8 > pageSize) {
        *error = segmentNumber(index) + " start a chain past the end of page " + std::to_string(page);
        return false;
      }
      continue;
    }
    // An index into the overflow entries after the page starts, ascending
    // offsets within the page until one marked last.
    uint64_t overflow = start & ~kStartMulti;
    uint32_t previous = 0;
    for (bool last = false; !last; ++overflow) {
      if (overflow >= entries) {
        *error = segmentNumber(index) + " list a page's starts past their end";
        return false;
      }
      uint16_t entry = data.read<uint16_t>(starts + 2 * overflow);
      last = (entry & kStartLast) != 0;
      uint32_t offset = entry & ~kStartLast;
      if (offset + 8 > pageSize || (previous != 0 && offset <= previous)) {
        *error = segmentNumber(index) + " list a page's starts out of order or past the page";
        return false;
      }
      previous = offset;
    }
  }
  return true;
}

}  // namespace

bool checkChainedFixups(const MachOFile& file, uint64_t offset, uint64_t size, std::string* error) {
  if (!withinBytes(offset, size, file.bytes.size()) || size < kHeaderSize) {
    *error = "its chained fixups lie past the end of the file";
    return false;
  }
  const Data data(file.bytes.data() + offset, size);
  const uint32_t version = data.read<uint32_t>(0);
  const uint64_t startsOffset = data.read<uint32_t>(4);
  const uint64_t importsOffset = data.read<uint32_t>(8);
  const uint64_t symbolsOffset = data.read<uint32_t>(12);
  const uint64_t importsCount = data.read<uint32_t>(16);
  const uint32_t importsFormat = data.read<uint32_t>(20);
  const uint32_t symbolsFormat = data.read<uint32_t>(24);
  static constexpr uint64_t kImportSizes[] = {0, 4, 8, 16};  // DYLD_CHAINED_IMPORT, _ADDEND, _ADDEND64
  if (version != 0 || symbolsFormat != 0 || importsFormat < 1 || importsFormat > 3) {
    *error = "its chained fixups are in an unknown version or format";
    return false;
  }
  const uint64_t importSize = kImportSizes[importsFormat];
  if (startsOffset + 4 > importsOffset || importsOffset > symbolsOffset || symbolsOffset > size ||
      importsCount * importSize > symbolsOffset - importsOffset) {
    *error = "its chained fixups' starts, imports and symbols are out of place";
    return false;
  }

  // Starts: one offset per segment, from the start of this table; 0 for none.
  const uint64_t segmentCount = data.read<uint32_t>(startsOffset);
  const std::vector<MachOSegment>& segments = file.segments;
  if (segmentCount > segments.size() || 4 + 4 * segmentCount > importsOffset - startsOffset ||
      (segmentCount < segments.size() && segments.back().name != "__CTF")) {
    *error = "its chained fixups list starts for " + std::to_string(segmentCount) + " segments of " +
             std::to_string(segments.size());
    return false;
  }
  uint64_t imageStart = segments.empty() ? 0 : segments.front().address;
  for (const MachOSegment& segment : segments)
    if (segment.name == "__TEXT") imageStart = segment.address;
  uint16_t formatForAll = 0;
  for (uint32_t i = 0; i < segmentCount; ++i) {
    const uint64_t infoOffset = data.read<uint32_t>(startsOffset + 4 + 4 * uint64_t{i});
    if (infoOffset == 0) continue;
    const uint64_t at = startsOffset + infoOffset;
    if (at >= importsOffset || importsOffset - at < kSegmentStartsSize ||
        data.read<uint32_t>(at) > importsOffset - at) {
      *error = segmentNumber(i) + " run into the imports";
      return false;
    }
    const uint64_t infoSize = data.read<uint32_t>(at);
    const uint16_t pageSize = data.read<uint16_t>(at + 4);
    const uint16_t format = data.read<uint16_t>(at + 6);
    const uint64_t segmentOffset = data.read<uint64_t>(at + 8);
    const uint16_t pageCount = data.read<uint16_t>(at + 20);
    if (pageSize != 0x1000 && pageSize != 0x4000) {
      *error = segmentNumber(i) + " have pages of " + std::to_string(pageSize) + " bytes, not 4 or 16 KiB";
      return false;
    }
    if (bindOrdinalBits(format) == 0 || (formatForAll != 0 && format != formatForAll)) {
      *error = segmentNumber(i) + " use pointer format " + std::to_string(format) +
               ", which a 64-bit ARM library does not or the other segments do not";
      return false;
    }
    formatForAll = format;
    const MachOSegment& segment = segments[i];
    const uint64_t pagesInSegment = (segment.size + pageSize - 1) / pageSize;
    // A segment without sections holds no pointers (and LLVM's walker finds no
    // address in it).
    if (segmentOffset != segment.address - imageStart || pageCount > pagesInSegment || segment.sectionCount == 0) {
      *error = segmentNumber(i) + " describe pages outside the segment";
      return false;
    }
    if (kSegmentStartsSize + 2 * uint64_t{pageCount} > infoSize) {
      *error = segmentNumber(i) + " list more page starts than they hold";
      return false;
    }
    const uint64_t entries = (infoSize - kSegmentStartsSize) / 2;
    if (!checkPageStarts(data, at + kSegmentStartsSize, entries, pageCount, pageSize, i, error)) return false;
  }
  if (formatForAll != 0 && importsCount >= (uint64_t{1} << bindOrdinalBits(formatForAll)) - 1) {
    *error = "its chained fixups have more imports than their pointers can name";
    return false;
  }

  // Every import's name lies within the symbols, ended within the data: at or
  // before the last zero byte there.
  uint64_t lastZero = size;
  for (uint64_t at = size; at > symbolsOffset; --at)
    if (*data.at(at - 1) == 0) {
      lastZero = at - 1;
      break;
    }
  for (uint64_t i = 0; i < importsCount; ++i) {
    const uint64_t entry = importsOffset + i * importSize;
    const uint64_t nameOffset =
        importsFormat == 3 ? data.read<uint64_t>(entry) >> 32 : data.read<uint32_t>(entry) >> 9;
    if (lastZero == size || nameOffset > lastZero - symbolsOffset) {
      *error = "its chained import " + std::to_string(i) + " has a name outside the symbols";
      return false;
    }
  }
  return true;
}

}  // namespace sim::guest
