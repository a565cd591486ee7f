/*
 * Turns an image's chained fixups into MachOFixup records. walkArm64eChains takes the image's
 * start from the __TEXT segment's address and requires every segment's starts to use the same
 * supported pointer format. For each page that has a start, it has a Walker follow the chain.
 * Walker::chain reads each 8-byte pointer through fileOffsetOf, decodes it according to the
 * format, appends the fixup to file.fixups and advances by the pointer's `next` stride until that
 * is zero. The first error stops the walk, and fixups appended before it stay in file.fixups.
 */
#include "sim/guest/Arm64eChains.hpp"

#include <cstring>

#include "sim/guest/Fault.hpp"

namespace sim::guest {
namespace {

// A page start with this value means the page has no chain.
constexpr uint16_t kNoStart = 0xffff;
constexpr uint16_t kMultipleStarts = 0x8000;
constexpr uint16_t kChainedPointer64 = 2;        // DYLD_CHAINED_PTR_64: rebases hold addresses
constexpr uint16_t kChainedPointer64Offset = 6;  // DYLD_CHAINED_PTR_64_OFFSET: rebases hold offsets

// Takes `count` bits starting at bit `low`; bits(raw, 51, 12) is the `next` field of the 64-bit
// formats.
uint64_t bits(uint64_t value, unsigned low, unsigned count) { return (value >> low) & ((uint64_t{1} << count) - 1); }

// The file offset of 8 bytes at unslid `address`, if a segment holds them in the file.
bool fileOffsetOf(const MachOFile& file, uint64_t address, uint64_t* offset) {
  // All 8 bytes must lie in the file-backed part of a segment (fileSize, not its memory size) and
  // within the bytes actually read.
  for (const MachOSegment& segment : file.segments)
    if (address >= segment.address && address + 8 <= segment.address + segment.fileSize) {
      *offset = segment.fileOffset + (address - segment.address);
      return *offset + 8 <= file.bytes.size();
    }
  return false;
}

// Holds references to the import table and the file, so it must not outlive them.
class Walker {
 public:
  Walker(const std::vector<ChainImport>& imports, MachOFile& file, uint64_t imageStart, uint16_t format)
      : imports_(imports), file_(file), imageStart_(imageStart), arm64e_(format == kChainedPointerArm64e),
        offsets_(format == kChainedPointer64Offset) {}

  // A chain stays within its page (dyld's rule), so no pointer is reached twice.
  bool chain(uint64_t address, uint64_t pageEnd, std::string* error) {
    for (;;) {
      uint64_t offset = 0;
      if (!fileOffsetOf(file_, address, &offset)) {
        *error = "a fixup chain runs outside the file's segments at " + hex(address);
        return false;
      }
      uint64_t raw = 0;
      std::memcpy(&raw, file_.bytes.data() + offset, 8);
      if (!add(address, raw, error)) return false;
      // 8-byte strides in 11 bits on arm64e, 4-byte strides in 12 bits otherwise.
      const uint64_t next = arm64e_ ? bits(raw, 51, 11) * 8 : bits(raw, 51, 12) * 4;
      if (next == 0) return true;
      // Written as a subtraction so a large `next` cannot overflow. With 16 bytes left in the
      // page, a next of 8 passes (8 + 8 = 16) and a next of 16 fails.
      if (next + 8 > pageEnd - address) {
        *error = "a fixup chain leaves its page at " + hex(address);
        return false;
      }
      address += next;
    }
  }

 private:
  bool add(uint64_t address, uint64_t raw, std::string* error) {
    return arm64e_ ? addArm64e(address, raw, error) : add64(address, raw, error);
  }

  // DYLD_CHAINED_PTR_64 and _64_OFFSET: bind in bit 63; a bind has its import
  // in bits 0-23 and an addend in 24-31, a rebase its target in 0-35 and a
  // top byte in 36-43.
  bool add64(uint64_t address, uint64_t raw, std::string* error) {
    MachOFixup fixup;
    fixup.address = address;
    fixup.isBind = bits(raw, 63, 1) != 0;
    if (fixup.isBind) {
      if (!bindImport(fixup, bits(raw, 0, 24), error)) return false;
      // The pointer's 8-bit addend is added to the import's own addend.
      fixup.addend += static_cast<int64_t>(bits(raw, 24, 8));
    } else {
      // For _64_OFFSET the target is relative to the image's start; for _64 it is already an
      // address.
      fixup.target = (offsets_ ? imageStart_ : 0) + bits(raw, 0, 36);
      fixup.high8 = static_cast<uint8_t>(bits(raw, 36, 8));
    }
    file_.fixups.push_back(std::move(fixup));
    return true;
  }

  // The ordinal in the pointer indexes the import table; the entry supplies the symbol, its
  // library ordinal, weakness and base addend.
  bool bindImport(MachOFixup& fixup, uint64_t ordinal, std::string* error) const {
    if (ordinal >= imports_.size()) {
      *error = "a bind at " + hex(fixup.address) + " names import " + std::to_string(ordinal) + " of " +
               std::to_string(imports_.size());
      return false;
    }
    const ChainImport& import = imports_[ordinal];
    fixup.symbol = import.symbol;
    fixup.ordinal = import.ordinal;
    fixup.weakImport = import.weakImport;
    fixup.addend = import.addend;
    return true;
  }

  bool addArm64e(uint64_t address, uint64_t raw, std::string* error) {
    // Bit 63 marks the pointer as authenticated and bit 62 marks it as a bind, which gives the
    // four kinds.
    const bool authenticated = bits(raw, 63, 1) != 0;
    MachOFixup fixup;
    fixup.address = address;
    fixup.isBind = bits(raw, 62, 1) != 0;
    if (authenticated) {
      fixup.signing.on = true;
      fixup.signing.diversity = static_cast<uint16_t>(bits(raw, 32, 16));
      fixup.signing.addressDiversity = bits(raw, 48, 1) != 0;
      fixup.signing.key = static_cast<int>(bits(raw, 49, 2));
    }
    if (fixup.isBind) {
      if (!bindImport(fixup, bits(raw, 0, 16), error)) return false;
      if (!authenticated) {
        // 19 bits, sign-extended.
        auto addend = static_cast<int64_t>(bits(raw, 32, 19) << 45) >> 45;
        fixup.addend += addend;
      }
    } else if (authenticated) {
      // An authenticated rebase holds only a 32-bit offset from the image's start, with no high8.
      fixup.target = imageStart_ + bits(raw, 0, 32);
    } else {
      fixup.target = bits(raw, 0, 43);
      fixup.high8 = static_cast<uint8_t>(bits(raw, 43, 8));
    }
    file_.fixups.push_back(std::move(fixup));
    return true;
  }

  const std::vector<ChainImport>& imports_;
  MachOFile& file_;
  uint64_t imageStart_;
  bool arm64e_;
  bool offsets_;
};

}  // namespace

bool walkArm64eChains(const std::vector<ChainStarts>& starts, const std::vector<ChainImport>& imports,
                      MachOFile& file, std::string* error) {
  // If no segment is named __TEXT, the image start stays 0.
  uint64_t imageStart = 0;
  for (const MachOSegment& segment : file.segments)
    if (segment.name == "__TEXT") imageStart = segment.address;
  // With no starts there is nothing to fix up, and the result is success with no fixups added.
  if (starts.empty()) return true;
  const uint16_t format = starts.front().pointerFormat;
  if (format != kChainedPointerArm64e && format != kChainedPointer64 && format != kChainedPointer64Offset) {
    *error = "its chained fixups use pointer format " + std::to_string(format) + ", which the simulator does not read";
    return false;
  }
  Walker walker(imports, file, imageStart, format);
  for (const ChainStarts& segment : starts) {
    // Each segment must repeat the first segment's format, and a zero page size is rejected here
    // as well.
    if (segment.pointerFormat != format || segment.pageSize == 0) {
      *error = "its chained fixups mix pointer formats (" + std::to_string(segment.pointerFormat) + ")";
      return false;
    }
    for (size_t page = 0; page < segment.pageStarts.size(); ++page) {
      const uint16_t start = segment.pageStarts[page];
      if (start == kNoStart) continue;
      if ((start & kMultipleStarts) != 0) {
        *error = "its chained fixups have several starts in one page, which the simulator does not read";
        return false;
      }
      // With imageStart 0x100000000, segmentOffset 0x8000, page 2 and pageSize 0x4000, the page
      // begins at 0x100010000; a start of 0x10 walks from 0x100010010 up to 0x100014000.
      const uint64_t pageStart = imageStart + segment.segmentOffset + page * segment.pageSize;
      if (!walker.chain(pageStart + start, pageStart + segment.pageSize, error)) return false;
    }
  }
  return true;
}

}  // namespace sim::guest
