#pragma once
// The iOS version the simulated device is: what its loader does and which of
// the platform's classes it has. A version is a profile, read as data; the facts
// themselves, with their sources, are written down once in Profiles.cpp.
#include <span>
#include <string>
#include <string_view>

namespace sim::versions {

// What the version's loader does with a library it is asked to insert.
struct LoaderFacts {
  // The loader that runs, as Apple publishes it ("dyld-832.7.3", ...).
  std::string_view dyld;
};

// The platform classes the library reaches by name, as the version has them.
struct PlatformFacts {};

struct Profile {
  std::string_view name;  // "14.4", as --ios takes it
  LoaderFacts loader;
  PlatformFacts platform;
};

// Every profile, oldest first.
std::span<const Profile> profiles();
// The profile named exactly `name`, or nullptr.
const Profile* findProfile(std::string_view name);
// The oldest supported version, which a device is unless told otherwise.
const Profile& defaultProfile();
// "14.4, 15.0, 16.0, 17.0": for messages.
std::string profileNames();

}  // namespace sim::versions
