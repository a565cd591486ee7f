// What the simulator believes about each iOS version, and where each belief
// comes from. This is the one place such facts live: the loader and the
// platform classes read them from here.
#include "sim/versions/Profile.hpp"

#include <array>

namespace sim::versions {
namespace {

using Loader = LoaderFacts;

// iOS 14 inserts a library through dyld2: DYLD_INSERT_LIBRARIES is an
// environment override, which turns closures off (src/dyld2.cpp), so every
// image goes through ImageLoaderMachO. Sources: apple-oss-distributions/dyld
// at dyld-832.7.3, src/ImageLoaderMachO.cpp, doModInitFunctions.
constexpr Loader kDyld832{
    .dyld = "dyld-832.7.3",
    // Each S_MOD_INIT_FUNC_POINTERS entry is called as stored, through an
    // authenticated call (IA, 0); only S_INIT_FUNC_OFFSETS entries are signed
    // by dyld first.
    .initialiserPointers = Loader::InitialiserPointers::kCalledAsStored,
    // One loop over the load commands' sections, each kind as it comes.
    .initialiserOrder = Loader::InitialiserOrder::kSectionOrder,
    // An initialiser must be in the mapped image (containsAddress).
    .initialiserPlace = Loader::InitialiserPlace::kInsideImage,
};

// dyld4, the same at dyld-940, dyld-1042.1 and dyld-1122.1. Sources:
// dyld/Loader.cpp, Loader::findAndRunAllInitializers, over
// MachOAnalyzer::forEachInitializer (common/MachOAnalyzer.cpp).
constexpr Loader dyld4(std::string_view version) {
  return Loader{
      .dyld = version,
      // Every initialiser becomes an offset from the header (pointers are
      // stripped) and is signed (IA, 0) by dyld before the call.
      .initialiserPointers = Loader::InitialiserPointers::kStrippedAndSigned,
      // forEachInitializerPointerSection first, then the offsets sections.
      .initialiserOrder = Loader::InitialiserOrder::kPointersThenOffsets,
      // An initialiser must be in an executable segment.
      .initialiserPlace = Loader::InitialiserPlace::kExecutableSegment,
  };
}

// Apple publishes dyld with each macOS release; each profile names the
// release of its year's systems: dyld-832.7.3 (January 2021, with iOS 14.4),
// dyld-940 (the first dyld4 published, the iOS 15 year), dyld-1042.1
// (October 2022, the iOS 16 year), dyld-1122.1 (September 2023, the iOS 17
// year).
constexpr std::array kProfiles{
    Profile{.name = "14.4", .loader = kDyld832, .platform = {}},
    Profile{.name = "15.0", .loader = dyld4("dyld-940"), .platform = {}},
    Profile{.name = "16.0", .loader = dyld4("dyld-1042.1"), .platform = {}},
    Profile{.name = "17.0", .loader = dyld4("dyld-1122.1"), .platform = {}},
};

}  // namespace

std::span<const Profile> profiles() { return kProfiles; }

const Profile* findProfile(std::string_view name) {
  for (const Profile& profile : kProfiles)
    if (profile.name == name) return &profile;
  return nullptr;
}

const Profile& defaultProfile() { return kProfiles.front(); }

std::string profileNames() {
  std::string names;
  for (const Profile& profile : kProfiles) {
    if (!names.empty()) names += ", ";
    names += profile.name;
  }
  return names;
}

}  // namespace sim::versions
