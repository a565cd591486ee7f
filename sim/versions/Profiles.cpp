// What the simulator believes about each iOS version, and where each belief
// comes from. This is the one place such facts live: the loader and the
// platform classes read them from here.
#include "sim/versions/Profile.hpp"

#include <array>

namespace sim::versions {
namespace {

using Loader = LoaderFacts;

// iOS 14 inserts a library through dyld2 (DYLD_INSERT_LIBRARIES turns the
// closures off, src/dyld2.cpp), whose initialisers run in
// ImageLoaderMachO::doModInitFunctions (apple-oss-distributions/dyld,
// src/ImageLoaderMachO.cpp at dyld-832.7.3): each S_MOD_INIT_FUNC_POINTERS
// entry is called as stored through an authenticated call (IA, 0), only
// S_INIT_FUNC_OFFSETS entries are signed first; sections run in load-command
// order; an initialiser must be in the mapped image (containsAddress).
constexpr Loader kDyld832{
    .dyld = "dyld-832.7.3",
    .initialiserPointers = Loader::InitialiserPointers::kCalledAsStored,
    .initialiserOrder = Loader::InitialiserOrder::kSectionOrder,
    .initialiserPlace = Loader::InitialiserPlace::kInsideImage,
};

// dyld4 (dyld/Loader.cpp, Loader::findAndRunAllInitializers, over
// MachOAnalyzer::forEachInitializer in common/MachOAnalyzer.cpp) turns every
// initialiser into an offset from the image's header and signs it (IA, 0)
// itself; every __mod_init_func section runs before any __init_offsets one;
// an initialiser must be in an executable segment. The same at dyld-940,
// dyld-1042.1 and dyld-1122.1.
constexpr Loader dyld4(std::string_view version) {
  return Loader{
      .dyld = version,
      .initialiserPointers = Loader::InitialiserPointers::kStrippedAndSigned,
      .initialiserOrder = Loader::InitialiserOrder::kPointersThenOffsets,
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
