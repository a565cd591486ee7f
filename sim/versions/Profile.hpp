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
  // How an arm64e image's `__mod_init_func` entries are called.
  enum class InitialiserPointers {
    kStrippedAndSigned,  // the loader strips each entry and signs it (key IA, discriminator 0)
    kCalledAsStored,     // called as stored, authenticated with key IA and discriminator 0
  };
  // In which order an image's two kinds of initialiser sections run.
  enum class InitialiserOrder {
    kPointersThenOffsets,  // every `__mod_init_func`, then every `__init_offsets`
    kSectionOrder,         // section by section, as the load commands list them
  };
  // Where each initialiser must lie for the image to load.
  enum class InitialiserPlace {
    kExecutableSegment,  // inside a segment mapped executable
    kInsideImage,        // inside any segment of the image
  };

  // The loader that runs, as Apple publishes it ("dyld-832.7.3", ...).
  std::string_view dyld;
  InitialiserPointers initialiserPointers;
  InitialiserOrder initialiserOrder;
  InitialiserPlace initialiserPlace;
};

// One belief about a version's classes and where it was read: a class dump's
// repository and path, or "unverified: ..." with the reason no dump shows it.
struct ClassFact {
  std::string_view value;
  std::string_view source;
};

// The platform classes the library reaches by name, as the version has them.
// Every value is a class name or a method's type encoding.
struct PlatformFacts {
  ClassFact applicationSuperclass;            // UIApplication's
  ClassFact homeScreenApplicationSuperclass;  // SpringBoard's
  // SBIconController's superclass. A UIViewController presents, dismisses and
  // answers presentedViewController; anything else does none of the three.
  ClassFact iconControllerSuperclass;
  ClassFact thresholdForLevelTypes;  // +[SBLowPowerAlertItem _thresholdForLevel:]
  // The home screen's status bar, outermost first: the bar, its foreground
  // view, the battery item (an object, not a view) and the battery view.
  ClassFact statusBarClass;
  ClassFact statusBarForegroundClass;
  ClassFact batteryItemClass;
  ClassFact batteryViewClass;
  // The battery view's superclass when it is not _UIBatteryView itself.
  ClassFact batteryViewSuperclass;
};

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
