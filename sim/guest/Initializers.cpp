// Finding, checking and calling an image's initialisers as the loader of the
// simulated iOS version does. The two loaders differ in how they call a
// `__mod_init_func` entry of an arm64e image (iOS 14 calls it as stored,
// authenticated; dyld4 signs it first), in the order of the two kinds of
// section and in where an initialiser may lie; both refuse a section outside
// its segment and offsets kept in a writable segment.
#include "sim/guest/Initializers.hpp"

#include <algorithm>
#include <cstring>

#include "sim/guest/Cpu.hpp"
#include "sim/guest/Fault.hpp"
#include "sim/guest/Pointers.hpp"

namespace sim::guest {
namespace {

using Facts = versions::LoaderFacts;

// VM_PROT_WRITE and VM_PROT_EXECUTE (mach/vm_prot.h).
constexpr uint32_t kWritable = 0x2;
constexpr uint32_t kExecutable = 0x4;

bool holds(const MachOSegment& segment, uint64_t address) {
  return segment.size != 0 && address >= segment.address && address - segment.address < segment.size;
}

// Where the image's header lies: the segment that maps the file's start.
uint64_t headerAddress(const MachOFile& file) {
  for (const MachOSegment& segment : file.segments)
    if (segment.fileOffset == 0 && segment.fileSize != 0) return segment.address;
  return file.segments.empty() ? 0 : file.segments.front().address;
}

bool placeAllowed(const MachOFile& file, const Facts& loader, uint64_t unslid) {
  for (const MachOSegment& segment : file.segments)
    if (holds(segment, unslid))
      return loader.initialiserPlace == Facts::InitialiserPlace::kInsideImage || (segment.protections & kExecutable);
  return false;
}

std::string placeRule(const Facts& loader) {
  return loader.initialiserPlace == Facts::InitialiserPlace::kInsideImage ? "outside the image"
                                                                           : "outside every executable segment";
}

// The section's own checks, made by both loaders.
bool checkSection(const MachOFile& file, const MachOInitialiserSection& section, std::string* error) {
  const MachOSegment& segment = file.segments[section.segment];
  const uint64_t end = section.address + section.size;
  if (section.address < segment.address || end < section.address || end > segment.address + segment.size) {
    *error = "its " + section.name + " section lies outside its segment " + segment.name;
    return false;
  }
  if (section.offsets && (segment.protections & kWritable)) {
    *error = "its " + section.name + " section is in " + segment.name + ", a writable segment";
    return false;
  }
  return true;
}

bool readSection(const PlacedImage& image, const Facts& loader, const MachOInitialiserSection& section,
                 std::vector<Initialiser>& out, std::string* error) {
  if (!checkSection(image.file, section, error)) return false;
  const unsigned char* at = image.memory + (section.address - image.start);
  const size_t width = section.offsets ? 4 : 8;
  for (uint64_t i = 0; i + width <= section.size; i += width) {
    Initialiser initialiser;
    initialiser.section = section.name;
    uint64_t unslid = 0;
    if (section.offsets) {
      uint32_t offset = 0;
      std::memcpy(&offset, at + i, 4);
      unslid = headerAddress(image.file) + offset;
      initialiser.address = unslid + static_cast<uint64_t>(image.slide);
      initialiser.stored = initialiser.address;
    } else {
      std::memcpy(&initialiser.stored, at + i, 8);
      initialiser.address = withoutSignature(initialiser.stored);
      unslid = initialiser.address - static_cast<uint64_t>(image.slide);
      initialiser.calledAsStored = loader.initialiserPointers == Facts::InitialiserPointers::kCalledAsStored;
    }
    if (!placeAllowed(image.file, loader, unslid)) {
      *error = "an initialiser in its " + section.name + " section (" + hex(unslid) + ") lies " + placeRule(loader);
      return false;
    }
    out.push_back(initialiser);
  }
  return true;
}

}  // namespace

std::optional<std::vector<Initialiser>> findInitialisers(const PlacedImage& image, const Facts& loader,
                                                         std::string* error) {
  std::vector<const MachOInitialiserSection*> sections;
  for (const MachOInitialiserSection& section : image.file.initialiserSections) sections.push_back(&section);
  if (loader.initialiserOrder == Facts::InitialiserOrder::kPointersThenOffsets)
    std::stable_partition(sections.begin(), sections.end(),
                          [](const MachOInitialiserSection* section) { return !section->offsets; });
  std::vector<Initialiser> initialisers;
  for (const MachOInitialiserSection* section : sections)
    if (!readSection(image, loader, *section, initialisers, error)) return std::nullopt;
  return initialisers;
}

void runInitialisers(const std::vector<Initialiser>& initialisers, const std::string& imageName) {
  for (const Initialiser& initialiser : initialisers) {
    if (initialiser.calledAsStored && pointerAuthenticationInUse()) {
      // A plain pointer passes only if its signature happens to be all zeros,
      // once in tens of thousands of runs; it is taken to fail, so that the
      // outcome does not hang on the run's keys.
      const bool isSigned = initialiser.stored != withoutSignature(initialiser.stored);
      if (!isSigned || !Cpu::instance().authenticatePointer(initialiser.stored, kFunctionSigning.key, 0))
        fault(initialiser.address, "the initialiser in " + initialiser.section + " of " + imageName + " is " +
                                       (isSigned ? "signed otherwise" : "not signed") +
                                       ", and the loader calls it as stored, authenticated with key IA and "
                                       "discriminator 0 (pointer authentication failed)");
    }
    Frame frame;  // argc, argv, envp, apple: none that the library reads
    Cpu::instance().call(initialiser.address, frame, "running the initialiser of " + imageName);
  }
}

}  // namespace sim::guest
