// What the simulator believes about each iOS version, and where each belief
// comes from. This is the one place such facts live: the loader and the
// platform classes read them from here.
#include "sim/versions/Profile.hpp"

#include <array>

namespace sim::versions {
namespace {

constexpr std::array kProfiles{
    Profile{.name = "14.4", .loader = {.dyld = "dyld-832.7.3"}, .platform = {}},
    Profile{.name = "15.0", .loader = {.dyld = "dyld-940"}, .platform = {}},
    Profile{.name = "16.0", .loader = {.dyld = "dyld-1042.1"}, .platform = {}},
    Profile{.name = "17.0", .loader = {.dyld = "dyld-1122.1"}, .platform = {}},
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
