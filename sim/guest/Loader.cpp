// Loading as dyld does: read every image first (the library and what it links
// from the device), check and bind everything, and only then map the images
// into the CPU and run their initialisers, those of an image's dependencies
// before its own (dyld's order). A file that is unfit stops the load before any
// guest code runs. Lazy binds are made at load with the rest, as under
// DYLD_BIND_AT_LAUNCH, so dyld_stub_binder is never reached.
#include <sys/mman.h>
#include <unicorn/unicorn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "sim/guest/BundleCopy.hpp"
#include "sim/guest/Cpu.hpp"
#include "sim/guest/Fault.hpp"
#include "sim/guest/Guest.hpp"
#include "sim/guest/HostPages.hpp"
#include "sim/guest/Images.hpp"
#include "sim/guest/Imports.hpp"
#include "sim/guest/Initializers.hpp"
#include "sim/guest/MachOFile.hpp"
#include "sim/guest/Pointers.hpp"
#include "sim/guest/SegmentChecks.hpp"

namespace sim::guest {
namespace {

constexpr uint64_t kSegmentAlignment = 0x4000;
constexpr uint64_t kCpuPage = 0x1000;
constexpr int kWeakLookup = -3;  // BIND_SPECIAL_DYLIB_WEAK_LOOKUP, the lowest special ordinal

// The libraries the simulated platform itself provides: their functions come
// from the import table, not from a file.
bool isPlatformLibrary(const std::string& installName) {
  static const char* const prefixes[] = {"/usr/lib/libobjc.", "/usr/lib/libSystem.", "/usr/lib/libc++",
                                         "/System/Library/Frameworks/", "@rpath/libsubstrate.dylib",
                                         "/usr/lib/libsubstrate.dylib"};
  for (const char* prefix : prefixes)
    if (installName.rfind(prefix, 0) == 0) return true;
  return false;
}

// A name read from the file, cut short enough for one line and kept to it.
std::string cutShort(const std::string& name) {
  constexpr size_t kLongest = 100;
  std::string shown = name.size() <= kLongest ? name : name.substr(0, kLongest) + "...";
  for (char& c : shown)
    if (c == '\n' || c == '\r') c = '?';
  return shown;
}

uint64_t roundUp(uint64_t value, uint64_t to) { return (value + to - 1) / to * to; }

struct Pending {
  std::filesystem::path path;
  MachOFile file;
  std::vector<int> dependencies;  // as read() gives them: plan indices, kPlatform, kLoadedBefore - i
  unsigned char* memory = nullptr;
  uint64_t start = 0;  // unslid lowest address
  uint64_t size = 0;
  int64_t slide = 0;
  std::vector<Initialiser> initialisers;  // as the version's loader runs them
};

class Loader {
 public:
  Loader(const std::filesystem::path& library, const LoadOptions& options) : library_(library), options_(options) {}

  // With `run` false, everything is read, placed and bound in host memory,
  // then released: nothing reaches the CPU and no guest code runs.
  bool load(std::string* error, bool run = true) {
    if (read(library_, error) == kFailed) return false;
    if (!oneArchitecture(error)) return false;
    // An arm64e process: the platform signs what it hands guest code from here on.
    if (plan_.back().file.architecture == "arm64e") usePointerAuthentication();
    for (Pending& image : plan_)
      if (!place(image, error) || !fixUp(image, error) || !findInitialisers(image, error)) {
        release();
        return false;
      }
    if (!run) {
      release();
      return true;
    }
    for (Pending& image : plan_) publish(image);
    // Dependencies were read, so placed, first.
    for (Pending& image : plan_) runInitialisers(image.initialisers, image.path.filename().string());
    return true;
  }

 private:
  std::string named(const std::filesystem::path& path) const { return "'" + path.filename().string() + "'"; }

  // As dyld, which loads no arm64 code into an arm64e process nor arm64e code
  // into an arm64 one (whose pointers nobody would sign).
  bool oneArchitecture(std::string* error) const {
    for (const Pending& image : plan_)
      if ((image.file.architecture == "arm64e") != (plan_.back().file.architecture == "arm64e")) {
        *error = named(image.path) + " is " + image.file.architecture + " code, which cannot be loaded with " +
                 plan_.back().file.architecture + " code from " + named(plan_.back().path);
        return false;
      }
    return true;
  }

  // Reads an image and, before it, what it links.
  int read(const std::filesystem::path& path, std::string* error) {
    for (size_t i = 0; i < plan_.size(); ++i)
      if (plan_[i].path == path) return static_cast<int>(i);
    if (const Image* loaded = imageWithPath(path)) {
      loaded_.push_back(loaded);
      return kLoadedBefore - static_cast<int>(loaded_.size() - 1);
    }
    if (!reading_.insert(path).second) {
      *error = named(path) + " links itself through its dependencies";
      return kFailed;
    }
    std::string why;
    // What the library links is read in the library's architecture where it
    // has that slice, else in its own.
    std::optional<MachOFile> file = readMachO(path, options_.architecture, &why);
    if (!file && path != library_ && !options_.architecture.empty()) file = readMachO(path, std::string(), &why);
    if (!file) {
      *error = named(path) + ": " + why;
      return kFailed;
    }
    std::vector<int> dependencies;
    for (const std::string& installName : file->libraries) {
      if (isPlatformLibrary(installName)) {
        dependencies.push_back(kPlatform);
        continue;
      }
      std::optional<std::filesystem::path> found = locate(installName, *file);
      if (!found) {
        *error = !installRefusal_.empty()
                     ? installRefusal_
                     : named(path) + " links " + cutShort(installName) + ", which is not on the device";
        return kFailed;
      }
      int index = read(*found, error);
      if (index == kFailed) return kFailed;
      dependencies.push_back(index);
    }
    Pending pending;
    pending.path = path;
    pending.file = std::move(*file);
    pending.dependencies = std::move(dependencies);
    plan_.push_back(std::move(pending));
    return static_cast<int>(plan_.size() - 1);
  }

  // The host file for an install name, looked up in the device's file system
  // (through the run paths for @rpath/), installed from beside the library
  // first when the device lacks it and a copy is there.
  std::optional<std::filesystem::path> locate(const std::string& installName, const MachOFile& from) {
    std::vector<std::string> candidates;
    const std::string rpath = "@rpath/";
    if (installName.rfind(rpath, 0) == 0) {
      for (const std::string& runPath : from.runPaths)
        candidates.push_back(runPath + "/" + installName.substr(rpath.size()));
    } else if (installName.front() == '/') {
      candidates.push_back(installName);
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
      for (const std::string& devicePath : candidates) {
        std::optional<std::filesystem::path> host =
            options_.devicePath ? options_.devicePath(devicePath) : std::nullopt;
        std::error_code ignored;
        if (host && std::filesystem::is_regular_file(*host, ignored)) return std::filesystem::canonical(*host, ignored);
      }
      if (attempt == 0)
        for (const std::string& devicePath : candidates)
          if (installFromBeside(devicePath)) break;
    }
    return std::nullopt;
  }

  // A framework the device lacks, copied from beside the library (or from the
  // folder above, where the rootful build lies): what the kit's package would
  // have installed. A folder that cannot be copied as it stands leaves its
  // reason in installRefusal_.
  bool installFromBeside(const std::string& devicePath) {
    size_t end = devicePath.find(".framework/");
    if (end == std::string::npos || !options_.devicePath) return false;
    const std::string bundleDevicePath = devicePath.substr(0, end + std::string(".framework").size());
    const std::string bundleName = std::filesystem::path(bundleDevicePath).filename().string();
    std::optional<std::filesystem::path> target = options_.devicePath(bundleDevicePath);
    if (!target) return false;
    std::error_code error;
    for (const std::filesystem::path& folder : {library_.parent_path(), library_.parent_path().parent_path()}) {
      std::filesystem::path source = folder / bundleName;
      if (!std::filesystem::exists(std::filesystem::symlink_status(source, error))) continue;
      std::filesystem::create_directories(target->parent_path(), error);
      return copyBundle(source, *target, kLargestImage, &installRefusal_);
    }
    return false;
  }

  // Host memory for the image at a 16 KiB-aligned address, with the file's
  // bytes in place.
  bool place(Pending& image, std::string* error) {
    uint64_t low = UINT64_MAX;
    uint64_t high = 0;
    for (const MachOSegment& segment : image.file.segments) {
      if (segment.size == 0) continue;
      if (segment.address + segment.size < segment.address) high = UINT64_MAX;  // refused below
      low = std::min(low, segment.address);
      high = std::max(high, segment.address + segment.size);
    }
    if (low >= high || high == UINT64_MAX || high - low > kLargestImage) {
      *error = named(image.path) + ": it has no segments of a sensible size";
      return false;
    }
    image.start = low;
    image.size = roundUp(high - low, kSegmentAlignment);
    void* memory =
        mmap(nullptr, image.size + kSegmentAlignment, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
      *error = named(image.path) + ": no memory to load it";
      return false;
    }
    mappings_.emplace_back(memory, image.size + kSegmentAlignment);
    image.memory = reinterpret_cast<unsigned char*>(roundUp(reinterpret_cast<uint64_t>(memory), kSegmentAlignment));
    image.slide = static_cast<int64_t>(reinterpret_cast<uint64_t>(image.memory) - low);
    for (const MachOSegment& segment : image.file.segments)
      if (segment.fileSize > 0)
        std::memcpy(image.memory + (segment.address - low), image.file.bytes.data() + segment.fileOffset,
                    segment.fileSize);
    return true;
  }

  // The segment that holds 8 bytes at `address`, if one does.
  const MachOSegment* segmentHolding(const Pending& image, uint64_t address) const {
    for (const MachOSegment& segment : image.file.segments)
      if (address >= segment.address && address + 8 <= segment.address + segment.size) return &segment;
    return nullptr;
  }

  std::optional<uint64_t> bindTarget(const Pending& image, const MachOFixup& fixup, std::string* error) {
    std::optional<uint64_t> address;
    std::string from = "the platform";
    int ordinal = fixup.ordinal;
    // Past the linked libraries, or below the special ordinals (main executable,
    // flat and weak lookup: BIND_SPECIAL_DYLIB_* in mach-o/loader.h), it names nothing.
    if (ordinal < kWeakLookup || (ordinal > 0 && static_cast<size_t>(ordinal) > image.dependencies.size())) {
      *error = named(image.path) + " imports " + cutShort(fixup.symbol) + " from library " + std::to_string(ordinal) +
               ", but it links " + std::to_string(image.dependencies.size());
      return std::nullopt;
    }
    if (ordinal >= 1) {
      from = image.file.libraries[static_cast<size_t>(ordinal - 1)];
      int index = image.dependencies[static_cast<size_t>(ordinal - 1)];
      address = index == kPlatform ? importAddress(fixup.symbol) : exportOf(index, fixup.symbol);
    } else if (ordinal == 0) {
      from = image.path.filename().string();
      address = exportOf(static_cast<int>(&image - plan_.data()), fixup.symbol);
    } else {
      address = importAddress(fixup.symbol);
    }
    if (!address && fixup.weakImport) return 0;
    if (!address) {
      *error = named(image.path) + " imports " + cutShort(fixup.symbol) + " from " + cutShort(from) +
               ", which the simulator does not provide";
      return std::nullopt;
    }
    return *address + static_cast<uint64_t>(fixup.addend);
  }

  std::optional<uint64_t> exportOf(int index, const std::string& symbol) const {
    if (index <= kLoadedBefore) {
      const Image* loaded = loaded_[static_cast<size_t>(kLoadedBefore - index)];
      auto found = loaded->exports.find(symbol);
      if (found == loaded->exports.end()) return std::nullopt;
      return found->second;
    }
    const Pending& image = plan_[static_cast<size_t>(index)];
    for (const auto& [name, address] : image.file.exports)
      if (name == symbol) return address + static_cast<uint64_t>(image.slide);
    return std::nullopt;
  }

  bool fixUp(Pending& image, std::string* error) {
    for (const MachOFixup& fixup : image.file.fixups) {
      if (segmentHolding(image, fixup.address) == nullptr) {
        *error = named(image.path) + ": a " + (fixup.isBind ? "bind" : "rebase") + " at " + hex(fixup.address) +
                 " lies outside every segment";
        return false;
      }
      unsigned char* slot = image.memory + (fixup.address - image.start);
      uint64_t value = 0;
      if (fixup.isBind) {
        std::optional<uint64_t> target = bindTarget(image, fixup, error);
        if (!target) return false;
        value = *target;
      } else {
        // Opcode rebases hold their unslid target in place; chained ones carry it.
        if (fixup.target != 0)
          value = fixup.target;
        else
          std::memcpy(&value, slot, 8);
        value += static_cast<uint64_t>(image.slide);
        value |= uint64_t{fixup.high8} << 56;
      }
      value = signForGuest(value, fixup.signing, reinterpret_cast<uint64_t>(slot));
      std::memcpy(slot, &value, 8);
    }
    return true;
  }

  void publish(Pending& image) {
    HostPages::holdsPointers(image.memory, image.size);
    Cpu& cpu = Cpu::instance();
    for (const MachOSegment& segment : image.file.segments) {
      if (segment.size == 0) continue;
      cpu.map(segment.address + static_cast<uint64_t>(image.slide), roundUp(segment.size, kCpuPage),
              segment.protections & (UC_PROT_READ | UC_PROT_WRITE | UC_PROT_EXEC));
    }
    Image published;
    published.path = image.path;
    published.name = image.path.filename().string();
    published.start = image.start + static_cast<uint64_t>(image.slide);
    published.end = published.start + image.size;
    for (const auto& [name, address] : image.file.exports)
      published.exports[name] = address + static_cast<uint64_t>(image.slide);
    for (const auto& [address, name] : image.file.symbols)
      published.symbols.emplace_back(address + static_cast<uint64_t>(image.slide), name);
    addImage(std::move(published));
    mappings_.clear();  // kept for the life of the process from here on
  }

  bool findInitialisers(Pending& image, std::string* error) {
    const PlacedImage placed{image.file, image.memory, image.start, image.slide};
    std::optional<std::vector<Initialiser>> found = guest::findInitialisers(placed, options_.loader, error);
    if (!found) {
      *error = named(image.path) + ": " + *error;
      return false;
    }
    image.initialisers = std::move(*found);
    return true;
  }

  void release() {
    for (auto [memory, size] : mappings_) munmap(memory, size);
    mappings_.clear();
  }

  // Read() gives an index into the plan, or one of these; images loaded by an
  // earlier load are kLoadedBefore - i for loaded_[i].
  static constexpr int kFailed = -1;
  static constexpr int kPlatform = -2;
  static constexpr int kLoadedBefore = -3;
  std::vector<const Image*> loaded_;
  std::filesystem::path library_;
  LoadOptions options_;
  std::vector<Pending> plan_;
  std::set<std::filesystem::path> reading_;
  std::vector<std::pair<void*, size_t>> mappings_;
  std::string installRefusal_;
};

std::string& defaultArchitecture() {
  static auto* architecture = new std::string;
  return *architecture;
}

}  // namespace

void setDefaultArchitecture(const std::string& architecture) { defaultArchitecture() = architecture; }

bool isMachO(const std::filesystem::path& file) { return looksLikeMachO(file); }

bool loadLibrary(const std::filesystem::path& library, const LoadOptions& options, std::string* error) {
  std::error_code ignored;
  std::filesystem::path canonical = std::filesystem::canonical(library, ignored);
  if (canonical.empty()) canonical = library;
  if (imageWithPath(canonical) != nullptr) return true;
  LoadOptions chosen = options;
  if (chosen.architecture.empty()) chosen.architecture = defaultArchitecture();
  return Loader(canonical, chosen).load(error);
}

bool checkLibrary(const std::filesystem::path& library, const LoadOptions& options, std::string* error) {
  LoadOptions chosen = options;
  if (chosen.architecture.empty()) chosen.architecture = defaultArchitecture();
  return Loader(library, chosen).load(error, false);
}

void* symbol(const std::filesystem::path& library, const std::string& name) {
  std::error_code ignored;
  std::filesystem::path canonical = std::filesystem::canonical(library, ignored);
  const Image* image = imageWithPath(canonical.empty() ? library : canonical);
  if (image == nullptr) return nullptr;
  auto found = image->exports.find("_" + name);
  return found == image->exports.end() ? nullptr : reinterpret_cast<void*>(found->second);
}

}  // namespace sim::guest
