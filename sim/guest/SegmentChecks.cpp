#include "sim/guest/SegmentChecks.hpp"

#include <algorithm>

namespace sim::guest {
namespace {

// The phone's pages are 16 KiB; a segment is mapped whole pages at a time.
constexpr uint64_t kPage = 0x4000;

// A name from the file, fit for one line of a message.
std::string printable(const std::string& name) {
  std::string out = name;
  for (char& c : out)
    if (c < 0x20 || c > 0x7e) c = '?';
  return out;
}

std::string bytes(uint64_t count) { return std::to_string(count) + " bytes"; }

std::string limit() { return "the simulator's limit of " + std::to_string(kLargestImage >> 20) + " MiB"; }

// Segments that take memory, in address order or file order.
std::vector<const MachOSegment*> sorted(const std::vector<MachOSegment>& segments, bool byFile) {
  std::vector<const MachOSegment*> out;
  for (const MachOSegment& segment : segments)
    if ((byFile ? segment.fileSize : segment.size) > 0) out.push_back(&segment);
  std::sort(out.begin(), out.end(), [byFile](const MachOSegment* a, const MachOSegment* b) {
    return byFile ? a->fileOffset < b->fileOffset : a->address < b->address;
  });
  return out;
}

}  // namespace

bool checkSegment(const MachOSegment& segment, uint64_t fileSize, std::string* error) {
  const std::string name = "segment " + printable(segment.name);
  if (segment.size > kLargestImage) {
    *error = name + " is " + bytes(segment.size) + ", beyond " + limit();
    return false;
  }
  if (segment.address + segment.size < segment.address) {
    *error = name + "'s addresses wrap past the top of memory";
    return false;
  }
  if (!withinBytes(segment.fileOffset, segment.fileSize, fileSize)) {
    *error = name + " lies past the end of the file (it is truncated)";
    return false;
  }
  if (segment.fileSize > segment.size) {
    *error = name + " takes more of the file than its own size";
    return false;
  }
  if (segment.size > 0 && (segment.address % kPage != 0 || (segment.fileSize > 0 && segment.fileOffset % kPage != 0))) {
    *error = name + " does not start on a 16 KiB page";
    return false;
  }
  return true;
}

bool checkSegmentLayout(const std::vector<MachOSegment>& segments, std::string* error) {
  const std::vector<const MachOSegment*> inMemory = sorted(segments, false);
  for (size_t i = 1; i < inMemory.size(); ++i)
    if (inMemory[i]->address < inMemory[i - 1]->address + inMemory[i - 1]->size) {
      *error = "segment " + printable(inMemory[i]->name) + " overlaps segment " + printable(inMemory[i - 1]->name);
      return false;
    }
  if (!inMemory.empty()) {
    const uint64_t span = inMemory.back()->address + inMemory.back()->size - inMemory.front()->address;
    if (span > kLargestImage) {
      *error = "its segments span " + bytes(span) + ", beyond " + limit();
      return false;
    }
  }
  const std::vector<const MachOSegment*> inFile = sorted(segments, true);
  for (size_t i = 1; i < inFile.size(); ++i)
    if (inFile[i]->fileOffset < inFile[i - 1]->fileOffset + inFile[i - 1]->fileSize) {
      *error = "segments " + printable(inFile[i - 1]->name) + " and " + printable(inFile[i]->name) +
               " share bytes of the file";
      return false;
    }
  return true;
}

bool checkSection(const MachOSegment& segment, const std::string& name, uint64_t address, uint64_t size,
                  std::string* error) {
  if (address < segment.address || !withinBytes(address - segment.address, size, segment.size)) {
    *error = "section " + printable(name) + " lies outside its segment " + printable(segment.name);
    return false;
  }
  return true;
}

}  // namespace sim::guest
