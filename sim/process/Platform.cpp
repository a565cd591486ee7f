/*
 * Each PlatformModule appends itself to a function-local list when constructed. registerPlatform
 * registers, in ascending order, the modules without a bundle path that the booting process may
 * hold. loadFramework registers a bundled one the first time it is asked for. Framework lookups
 * read the home-screen flag saved by registerPlatform, so they depend on boot having run.
 */
#include "sim/process/Platform.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace sim {
namespace {

struct Entry {
  const char* name;
  int order;
  void (*registerClasses)();
  Availability availability;
  const char* bundlePath;
  bool loaded = false;
};

std::vector<Entry>& modules() {
  static std::vector<Entry> list;
  return list;
}

// Whether the process that booted is the home screen's.
bool bootedHomeScreen = false;

std::set<std::string>& leftOut() {
  static std::set<std::string> names;
  return names;
}

}  // namespace

void leaveOutModule(const char* name) { leftOut().insert(name); }

PlatformModule::PlatformModule(const char* name, int order, void (*registerClasses)(), Availability availability,
                               const char* bundlePath) {
  modules().push_back(Entry{name, order, registerClasses, availability, bundlePath});
}

void registerPlatform(bool homeScreen) {
  bootedHomeScreen = homeScreen;
  // Sorting a copy leaves the shared list in construction order, and stable_sort keeps modules of
  // equal order in that order too.
  std::vector<Entry> sorted = modules();
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
  for (const Entry& entry : sorted)
    if (entry.bundlePath == nullptr && (entry.availability == Availability::Everywhere || homeScreen) &&
        leftOut().count(entry.name) == 0)
      entry.registerClasses();
}

namespace {

Entry* frameworkAt(const std::string& bundlePath) {
  for (Entry& entry : modules())
    if (entry.bundlePath != nullptr && bundlePath == entry.bundlePath && leftOut().count(entry.name) == 0 &&
        (entry.availability == Availability::Everywhere || bootedHomeScreen))
      return &entry;
  return nullptr;
}

}  // namespace

bool hasFramework(const std::string& bundlePath) { return frameworkAt(bundlePath) != nullptr; }

bool loadFramework(const std::string& bundlePath) {
  Entry* framework = frameworkAt(bundlePath);
  if (framework == nullptr) return false;
  if (!framework->loaded) {
    // Marked before registering, so a second call, even one made from inside registerClasses,
    // registers nothing again.
    framework->loaded = true;
    framework->registerClasses();
  }
  return true;
}

}  // namespace sim
