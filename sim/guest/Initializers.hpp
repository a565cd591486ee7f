#pragma once
// An image's initialisers as the simulated iOS version's loader finds, checks
// and calls them (the facts are the profile's, sim/versions/Profiles.cpp). A
// section or an initialiser the loader refuses is a load error, found before
// any guest code runs; an initialiser the loader would call with a pointer that
// fails authentication is a guest fault when its turn comes, as on the phone.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/guest/MachOFile.hpp"
#include "sim/versions/Profile.hpp"

namespace sim::guest {

// An image placed in memory and fixed up, not yet run.
struct PlacedImage {
  const MachOFile& file;
  const unsigned char* memory;  // holds the unslid address `start`
  uint64_t start;
  int64_t slide;
};

struct Initialiser {
  uint64_t stored = 0;  // the pointer as the image holds it, or the code's address for an offset
  uint64_t address = 0;  // the code it enters, slid
  std::string section;
  bool calledAsStored = false;  // authenticated (IA, 0) as it stands, not signed by the loader
};

// The image's initialisers in the order the loader runs them, or nothing with
// one line in `error` when the loader would refuse the image.
std::optional<std::vector<Initialiser>> findInitialisers(const PlacedImage& image,
                                                         const versions::LoaderFacts& loader,
                                                         std::string* error);

// Calls each in turn. One called as stored that fails authentication is a
// guest fault naming it and the image.
void runInitialisers(const std::vector<Initialiser>& initialisers, const std::string& imageName);

}  // namespace sim::guest
